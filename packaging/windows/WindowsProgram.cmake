# The Windows resources of a program: the product's icon and a version block (product name and
# version from the project() line, a description, the copyright of packaging/copyright). Included
# by the folders of the four programs; does nothing outside a Windows build.
#   talven_windows_program(TARGET "description")
if(NOT WIN32)
    function(talven_windows_program target description)
    endfunction()
    return()
endif()

enable_language(RC)
set(TALVEN_WINDOWS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The icon, written once at configure time from the shipped pictures (an icon may hold PNG images
# as they are); a changed picture configures again.
set(TALVEN_WINDOWS_ICON "${CMAKE_BINARY_DIR}/packaging/windows/talvencfg.ico")
get_property(talven_icon_made GLOBAL PROPERTY TALVEN_WINDOWS_ICON_MADE)
if(NOT talven_icon_made)
    set_property(GLOBAL PROPERTY TALVEN_WINDOWS_ICON_MADE TRUE)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(pictures)
    foreach(size 16 32 48 64 128)
        list(APPEND pictures "${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/talvencfg.png")
    endforeach()
    list(APPEND pictures "${CMAKE_SOURCE_DIR}/packaging/talvencfg.png")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/packaging/windows")
    execute_process(COMMAND "${Python3_EXECUTABLE}" "${TALVEN_WINDOWS_DIR}/make_ico.py" "${TALVEN_WINDOWS_ICON}"
        ${pictures} COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${pictures} "${TALVEN_WINDOWS_DIR}/make_ico.py")
endif()

function(talven_windows_program target description)
    set(TALVEN_RC_NAME "${target}")
    set(TALVEN_RC_FILE "${target}.exe")
    set(TALVEN_RC_DESCRIPTION "${description}")
    set(TALVEN_RC_ICON "${TALVEN_WINDOWS_ICON}")
    # FILEVERSION has four numbers: 1.104 is 1,104,0,0.
    string(REPLACE "." ";" numbers "${PROJECT_VERSION}")
    list(APPEND numbers 0 0 0)
    list(SUBLIST numbers 0 4 numbers)
    string(JOIN "," TALVEN_RC_VERSION_COMMAS ${numbers})
    file(STRINGS "${CMAKE_SOURCE_DIR}/packaging/copyright" holder REGEX "^Copyright: " LIMIT_COUNT 1)
    string(REGEX REPLACE "^Copyright: *" "Copyright " TALVEN_RC_COPYRIGHT "${holder}")
    # The holder without the years: "2026 TalvenCfg developers" is made by "TalvenCfg developers".
    string(REGEX REPLACE "^Copyright: *[-0-9, ]* " "" TALVEN_RC_COMPANY "${holder}")
    set(rc "${CMAKE_CURRENT_BINARY_DIR}/${target}.rc")
    configure_file("${TALVEN_WINDOWS_DIR}/program.rc.in" "${rc}" @ONLY)
    target_sources(${target} PRIVATE "${rc}")
    # The icon is no source of the target: windres reads it, so a new icon builds the resource again.
    set_source_files_properties("${rc}" PROPERTIES OBJECT_DEPENDS "${TALVEN_WINDOWS_ICON}")
endfunction()
