# Game controllers: SDL2's headers only, the library is loaded when a pad may first be there
# (sdllibrary.cpp). Included from this folder's CMakeLists.txt.
pkg_check_modules(SDL2 REQUIRED sdl2)
target_sources(tarvelox_desktop PRIVATE
    gamepad.cpp gamepad.h
    paddevices.cpp paddevices.h
    sdllibrary.cpp sdllibrary.h
)
target_include_directories(tarvelox_desktop PRIVATE ${SDL2_INCLUDE_DIRS})
target_link_libraries(tarvelox_desktop PUBLIC Qt6::Core PRIVATE ${CMAKE_DL_LIBS})
