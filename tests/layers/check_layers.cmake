# Checks that includes run one way through the tree (cmake -P, run by CTest):
#   a folder includes only itself and the folders its row of the table below names, so a new
#   dependency between subsystems is a decision written here, not an accident; GUI-free files
#   include no window code; Qt Widgets only in ui/ folders and the programs and tests made for windows.
# Usage: cmake -DSOURCE_DIR=... -DWIDGETS_DIR=<QtWidgets include folder> -P check_layers.cmake

# Which folder may include which. The build already refuses a header of a library that a target
# does not link (each library publishes only its own headers); this table also holds the folders
# apart that one library's headers make visible together, and the programs, tests and tools that
# link everything. A folder's ui/ counts apart from its core, and update/protocol (the update
# exchange) apart from the rest of update/.
set(allowed_includes
    "base:"
    "texts: base"
    "files: base texts"
    "xml: base files texts"
    "settings: base files texts xml"
    "i18n: base files settings texts"
    "session: base files i18n settings texts"
    "config: base files settings texts"
    "wmbus: base"
    "receivers: base wmbus"
    "comm: base files texts xml"
    "meters: base files texts wmbus xml"
    "listen: base comm config files history meters receivers texts wmbus"
    "listen/ui: base config files history listen meters receivers session settings texts widgets wmbus"
    "checks: base comm meters settings texts xml"
    "image: base checks comm config files meters settings texts xml"    # a batch locks each configuration; an update's image is checked first
    "history: base checks comm config files image meters settings texts update wmbus xml"
    "report: base checks comm config files history image meters report settings texts wmbus xml" # report/pdf: the PDF module
    "report/ui: base config files history image meters report session settings texts widgets wmbus"
    "ping: base files texts"
    "update: base settings texts"
    "update/protocol: base files image settings update"   # the device checks bank.bin; the updater's arguments
    "releasecheck: base"
    "widgets: base config files texts"
    "comm/ui: base comm config files history session settings texts widgets xml"
    "meters/ui: base config files history listen listen/ui meters receivers session settings texts widgets wmbus xml"
    "i18n/ui: base files i18n releasecheck session settings texts widgets" # Software Options holds the release check's switches
    "update/ui: base config files history ping session settings texts update widgets"
    "app: base files settings texts"
    "app/ui: app base checks comm comm/ui config files history i18n i18n/ui image meters meters/ui releasecheck report report/ui session settings texts update update/ui widgets wmbus"
    "talvencfg: app app/ui base i18n session settings texts widgets"   # app/main.cpp, the program
    "cli: base checks comm config files history i18n image listen meters ping receivers report settings texts update wmbus xml"
    "updater: base files update update/protocol"
    "simulator: base files update update/protocol"
    "receiver-sim: base receivers wmbus"
    "tools: app app/ui base comm image listen listen/ui meters meters/ui settings texts update update/ui widgets"
    "bench: app app/ui base comm files i18n i18n/ui image listen listen/ui meters receivers releasecheck session settings tests texts update update/ui wmbus xml"
    "fuzz: base checks comm files image meters ping receivers releasecheck settings tests texts update update/protocol wmbus xml"
    "tests: app app/ui base checks cli comm history report report/ui comm/ui config files i18n i18n/ui image listen listen/ui meters meters/ui ping receivers releasecheck session settings texts update update/protocol update/ui widgets wmbus xml")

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
    if(path STREQUAL "app/main.cpp")
        set(${out} "talvencfg" PARENT_SCOPE)
        return()
    endif()
    if(path MATCHES "^update/protocol/" OR path MATCHES "^[a-z0-9]+/ui/")
        string(REGEX MATCH "^[a-z0-9]+/[a-z]+" folder "${path}")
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
    if(source MATCHES "(^|/)ui/" OR source MATCHES "^(widgets|tests/widgets|tests/app|tests/packaging|tests/support/gui|bench/gui|tools)/"
       OR source STREQUAL "app/main.cpp" OR source MATCHES "^i18n/flags/")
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
            if((header MATCHES "(^|/)ui/" OR header MATCHES "^widgets/") AND NOT window_code)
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
