# Checks that includes run one way through the tree (cmake -P, run by CTest):
#   common/ at the bottom includes no subsystem; the subsystems never include app/; GUI-free files
#   include no window code; Qt Widgets only in ui/ folders and the programs and tests made for windows;
#   the update exchange only in the updater, the simulator and their tests.
# Usage: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=<QtWidgets include folder> -P check_layers.cmake
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/common/*.h" "${SOURCE_DIR}/common/*.cpp"
    "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp"
    "${SOURCE_DIR}/comm/*.h" "${SOURCE_DIR}/comm/*.cpp"
    "${SOURCE_DIR}/meters/*.h" "${SOURCE_DIR}/meters/*.cpp"
    "${SOURCE_DIR}/image/*.h" "${SOURCE_DIR}/image/*.cpp"
    "${SOURCE_DIR}/update/*.h" "${SOURCE_DIR}/update/*.cpp"
    "${SOURCE_DIR}/lang/*.h" "${SOURCE_DIR}/lang/*.cpp"
    "${SOURCE_DIR}/cli/*.h" "${SOURCE_DIR}/cli/*.cpp"
    "${SOURCE_DIR}/tests/*.h" "${SOURCE_DIR}/tests/*.cpp"
    "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/fuzz/*.cpp" "${SOURCE_DIR}/tools/*.cpp")

set(problems "")
foreach(source ${sources})
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    string(REGEX MATCH "^[^/]+" top "${source}")
    set(window_code FALSE)
    if(source MATCHES "(^|/)ui/" OR source MATCHES "^(tests/gui|tests/support/gui|bench/gui|tools)/" OR source STREQUAL "app/main.cpp"
       OR source MATCHES "^(app/tools|lang/flags)/")
        set(window_code TRUE)
    endif()
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        if(header MATCHES "^(common|app|comm|meters|image|update|lang|cli)/")
            string(REGEX MATCH "^[^/]+" target "${header}")
            if(top STREQUAL "common" AND NOT target STREQUAL "common")
                string(APPEND problems "${source}: common/ includes ${header}\n")
            endif()
            if(target STREQUAL "app" AND NOT top MATCHES "^(app|cli|tests|bench|tools)$")
                string(APPEND problems "${source}: below app/, includes ${header}\n")
            endif()
            if(header MATCHES "(^|/)ui/" AND NOT window_code)
                string(APPEND problems "${source}: GUI-free, includes window code ${header}\n")
            endif()
            if(header MATCHES "^update/protocol/" AND NOT source MATCHES "^(update/protocol|update/tools|tests|bench|fuzz)/")
                string(APPEND problems "${source}: includes the update exchange ${header}\n")
            endif()
        elseif(NOT window_code AND (EXISTS "${WIDGETS_DIR}/${header}" OR header MATCHES "^QtWidgets"))
            string(APPEND problems "${source}: GUI-free, includes Qt Widgets <${header}>\n")
        endif()
    endforeach()
endforeach()

if(problems)
    message(FATAL_ERROR "Includes against the layers:\n${problems}")
endif()
list(LENGTH sources count)
message(STATUS "Layers hold in ${count} files")
