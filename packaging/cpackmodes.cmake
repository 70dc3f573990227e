# Modes that cpack would take from the packager's umask, set as dpkg-deb sets them, so that
# two builds of one source give the same bytes whatever the umask. cpack runs this twice.
set(folder_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Before it packs the staged files (CPACK_PRE_BUILD_SCRIPTS): the folders it made for the
# staging itself, usr/ among them, are 0755 like those the install rules made.
if(NOT DEFINED CPACK_PACKAGE_FILES)
    file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
    foreach(folder IN LISTS folders)
        if(IS_DIRECTORY "${folder}")
            file(CHMOD "${folder}" DIRECTORY_PERMISSIONS ${folder_mode})
        endif()
    endforeach()
    return()
endif()

# After it has made the .deb (CPACK_POST_BUILD_SCRIPTS): its ar headers record the modes of the
# member files (debian-binary, control.tar.*, data.tar.*); dpkg-deb always records 0644.
set(mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_file}" "100644  ")
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    if(NOT deb MATCHES "\\.deb$")
        continue()
    endif()
    file(READ "${deb}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${deb} is not an ar archive")
    endif()
    file(SIZE "${deb}" total)
    # Each member: a header of 60 bytes (name 16, time 12, owner 6, group 6, mode 8, size 10,
    # end 2), then its data, padded to an even length.
    set(at 8)
    while(at LESS total)
        math(EXPR size_at "${at} + 48")
        file(READ "${deb}" size OFFSET ${size_at} LIMIT 10)
        string(STRIP "${size}" size)
        if(NOT size MATCHES "^[0-9]+$")
            message(FATAL_ERROR "${deb}: no ar member header at byte ${at}")
        endif()
        math(EXPR mode_at "${at} + 40")
        execute_process(COMMAND dd "of=${deb}" bs=1 seek=${mode_at} conv=notrunc status=none
            INPUT_FILE "${mode_file}"
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR at "${at} + 60 + ${size} + ${size} % 2")
    endwhile()
endforeach()
