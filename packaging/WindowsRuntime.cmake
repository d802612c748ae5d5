# What a Windows program folder needs beside the programs: Qt's DLLs (Qt Serial Port's and Qt
# Print Support's among them), the platform and style plugins, and the compiler's runtime DLLs. They are copied into the
# build's program folder (so the build runs as it is, under Wine too) and installed beside the
# programs.
# Qt Serial Port for the receivers comes from a folder of its own (scripts/windows.sh builds it
# against the cross-built Qt and passes it in QT_ADDITIONAL_PACKAGES_PREFIX_PATH).
find_package(Qt6 REQUIRED COMPONENTS SerialPort)
set(talven_qt_dlls Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::SerialPort)
# The report window prints through Qt Print Support where the Qt it is built with has it.
find_package(Qt6 QUIET COMPONENTS PrintSupport)
if(TARGET Qt6::PrintSupport)
    list(APPEND talven_qt_dlls Qt6::PrintSupport)
endif()
set(talven_qt_plugins "platforms|Qt6::QWindowsIntegrationPlugin" "styles|Qt6::QWindowsVistaStylePlugin")

set(talven_runtime_dlls)
foreach(dll libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
        find_file(path_${dll} ${dll} PATHS /usr/x86_64-w64-mingw32/lib REQUIRED NO_CACHE)
        set(path "${path_${dll}}")
    endif()
    list(APPEND talven_runtime_dlls "${path}")
endforeach()

set(talven_copy_commands)
foreach(target ${talven_qt_dlls})
    list(APPEND talven_copy_commands
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${TALVEN_PROGRAM_DIR}")
    install(FILES "$<TARGET_FILE:${target}>" DESTINATION "${TALVEN_INSTALL_PROGRAM_DIR}")
endforeach()
foreach(entry ${talven_qt_plugins})
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 folder)
    list(GET entry 1 target)
    list(APPEND talven_copy_commands
        COMMAND ${CMAKE_COMMAND} -E make_directory "${TALVEN_PROGRAM_DIR}/${folder}"
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${TALVEN_PROGRAM_DIR}/${folder}")
    install(FILES "$<TARGET_FILE:${target}>" DESTINATION "${TALVEN_INSTALL_PROGRAM_DIR}/${folder}")
endforeach()
foreach(path ${talven_runtime_dlls})
    list(APPEND talven_copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${path}" "${TALVEN_PROGRAM_DIR}")
    install(FILES "${path}" DESTINATION "${TALVEN_INSTALL_PROGRAM_DIR}")
endforeach()
add_custom_target(talven_windows_runtime ALL ${talven_copy_commands} VERBATIM)

# The installed programs and DLLs without their symbols and debugging sections (the compiler's
# libstdc++-6.dll is 23.7 MB with them, 2.0 MB without): for the installer and the portable zip
# alike. Last of the install steps, as packaging/ is the last folder that installs.
if(NOT CMAKE_STRIP)
    message(FATAL_ERROR "No strip for Windows programs (x86_64-w64-mingw32-strip): install binutils-mingw-w64")
endif()
install(CODE "
    file(GLOB_RECURSE binaries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TALVEN_INSTALL_PROGRAM_DIR}/*.exe\"
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TALVEN_INSTALL_PROGRAM_DIR}/*.dll\")
    foreach(binary \${binaries})
        execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all \"\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
")
