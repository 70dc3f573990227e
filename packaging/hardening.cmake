# Debian's hardening, as its packages get it from dpkg-buildflags: stack protector, fortified
# calls, format checks, PIE, full RELRO. The build type keeps choosing optimisation and debug
# information, and the reproducible builds' own prefix maps stay ours. The sanitizer and fuzzing
# builds are left as they are: their instrumentation is what they are for.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()

function(tarvelox_buildflags out name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
            ${DPKG_BUILDFLAGS} --get ${name}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-g|^-O|^-f(file|debug|macro)-prefix-map=")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

tarvelox_buildflags(cppflags CPPFLAGS)
tarvelox_buildflags(cxxflags CXXFLAGS)
tarvelox_buildflags(ldflags LDFLAGS)
# Debian 13's dpkg-buildflags adds these two on its own; Debian 12's compiler has them as well.
foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "have${flag}" have)
    if(NOT flag IN_LIST cxxflags)
        check_cxx_compiler_flag(${flag} ${have})
        if(${have})
            list(APPEND cxxflags ${flag})
        endif()
    endif()
endforeach()

# glibc fortifies only optimised code, and warns about every file of an unoptimised build.
foreach(flag IN LISTS cppflags)
    if(flag MATCHES "^-D_FORTIFY_SOURCE")
        add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>)
    else()
        add_compile_options(${flag})
    endif()
endforeach()
add_compile_options(${cxxflags})
add_link_options(${ldflags})
list(JOIN cppflags " " cppflags_text)
list(JOIN cxxflags " " cxxflags_text)
list(JOIN ldflags " " ldflags_text)
message(STATUS "Hardened as Debian's packages: ${cppflags_text} ${cxxflags_text} ${ldflags_text}")
