# Fails unless COPYING states the terms and the credit line the game is built with, word for word
# (its lines may break anywhere between words).
#   cmake -DCOPYING=FILE -DTARVELOX_TERMS=TEXT -DTARVELOX_CREDIT_LINE=TEXT -P terms.cmake
file(READ "${COPYING}" copying)
string(REGEX REPLACE "[ \t\r\n]+" " " copying "${copying}")
foreach(setting TARVELOX_TERMS TARVELOX_CREDIT_LINE)
    string(REGEX REPLACE "[ \t\r\n]+" " " text "${${setting}}")
    string(FIND "${copying}" "${text}" at)
    if(text STREQUAL "" OR at EQUAL -1)
        message(FATAL_ERROR "COPYING does not state the build's ${setting}: ${text}")
    endif()
endforeach()
