# Checks that includes run one way through the tree (cmake -P, run by CTest):
#   a folder includes only itself and the folders its row of the table below names, so a new
#   dependency between subsystems is a decision written here, not an accident; GUI-free files
#   include no window code; Qt Widgets only in ui/ folders and the programs and tests made for windows.
# Usage: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=<QtWidgets include folder> -P check_layers.cmake

# Which folder may include which. update/protocol (the update exchange) and update/tools (the
# updater and the simulator, its only users besides the tests) count apart from the rest of update/.
set(allowed_includes
    "common:"
    "config: common"
    "comm: common"
    "meters: common"
    "version: common"
    "lang: common version"                    # Software Options holds the version check's switches
    "image: common comm meters"               # the image is built from ParGen.xml and the meter list
    "update: common"
    "update/protocol: common image update"    # the device checks bank.bin; the updater's arguments
    "update/tools: common update update/protocol"
    "app: common config comm meters image update lang version"
    "cli: common config comm meters image update"
    "tools: common comm meters image update app"
    "bench: common comm meters image update lang version app tests"
    "fuzz: common comm meters image update update/protocol version tests"
    "tests: common config comm meters image update update/protocol lang version app")

set(folders "")
foreach(row ${allowed_includes})
    string(REGEX REPLACE ":.*$" "" folder "${row}")
    string(REGEX REPLACE "^[^:]*:[ ]*" "" targets "${row}")
    string(REPLACE " " ";" targets "${targets}")
    set(allowed_${folder} ${targets})
    list(APPEND folders ${folder})
endforeach()

# The table's folder of a file or header path.
function(folder_of path out)
    if(path MATCHES "^update/(protocol|tools)/")
        string(REGEX MATCH "^update/[a-z]+" folder "${path}")
    else()
        string(REGEX MATCH "^[^/]+" folder "${path}")
    endif()
    set(${out} "${folder}" PARENT_SCOPE)
endfunction()

set(problems "")
# Every top folder with sources that CMake builds must have its row.
file(GLOB top_entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry ${top_entries})
    if(IS_DIRECTORY "${SOURCE_DIR}/${entry}" AND EXISTS "${SOURCE_DIR}/${entry}/CMakeLists.txt")
        file(GLOB_RECURSE entry_sources "${SOURCE_DIR}/${entry}/*.cpp" "${SOURCE_DIR}/${entry}/*.h")
        list(FIND folders "${entry}" row)
        if(entry_sources AND row EQUAL -1)
            string(APPEND problems "${entry}/: no row in the table of allowed includes\n")
        endif()
    endif()
endforeach()

set(patterns "")
foreach(folder ${folders})
    if(NOT folder MATCHES "/")
        list(APPEND patterns "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    endif()
endforeach()
file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" ${patterns})
string(REPLACE ";" "|" folder_pattern "${folders}")

foreach(source ${sources})
    file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    folder_of("${source}" from)
    set(window_code FALSE)
    if(source MATCHES "(^|/)ui/" OR source MATCHES "^(tests/gui|tests/support/gui|bench/gui|tools)/" OR source STREQUAL "app/main.cpp"
       OR source MATCHES "^(app/tools|lang/flags)/")
        set(window_code TRUE)
    endif()
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" header "${line}")
        if(header MATCHES "^(${folder_pattern})/")
            folder_of("${header}" to)
            if(NOT to STREQUAL from)
                list(FIND allowed_${from} "${to}" found)
                if(found EQUAL -1)
                    string(APPEND problems "${source}: ${from} may not include ${to} (${header})\n")
                endif()
            endif()
            if(header MATCHES "(^|/)ui/" AND NOT window_code)
                string(APPEND problems "${source}: GUI-free, includes window code ${header}\n")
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
