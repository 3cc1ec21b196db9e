# Fails, naming file and line, for every #include of "folder/..." in SOURCE_DIR that its folder may
# not use: one its libraries do not link, or one of the edge (see src/Layers.cmake); and for every
# link that the table of allowed edges does not name, or that it names and no library makes.
#   cmake -DSOURCE_DIR=<src> -DLAYERS=<build>/layers.cmake -P CheckIncludes.cmake
cmake_minimum_required(VERSION 3.25)

include(${LAYERS})

# The folder of KELVORA_FOLDERS that holds a path, the deepest that matches; empty when none.
function(folder_of path outVar)
    set(best "")
    foreach(folder IN LISTS KELVORA_FOLDERS)
        string(LENGTH "${folder}" length)
        string(LENGTH "${best}" bestLength)
        if(path MATCHES "^${folder}/" AND length GREATER bestLength)
            set(best ${folder})
        endif()
    endforeach()
    set(${outVar} "${best}" PARENT_SCOPE)
endfunction()

# Why the edge forbids `from` to use `to`, or empty when it does not.
function(edge_forbids from to outVar)
    string(REGEX REPLACE "/.*" "" fromTop ${from})
    string(REGEX REPLACE "/.*" "" toTop ${to})
    list(FIND KELVORA_EDGE ${fromTop} fromPlace)
    list(FIND KELVORA_EDGE ${toTop} toPlace)
    set(reason "")
    list(JOIN KELVORA_EDGE "/, " edge)
    if(toPlace GREATER_EQUAL 0 AND fromPlace EQUAL -1)
        set(reason "no core includes the edge (${edge}/)")
    elseif(toPlace GREATER fromPlace AND fromPlace GREATER_EQUAL 0)
        set(reason "${fromTop}/ comes before ${toTop}/ at the edge (${edge}/)")
    endif()
    set(${outVar} "${reason}" PARENT_SCOPE)
endfunction()

set(failures "")

# The links themselves first: a link to the edge would make its includes compile.
foreach(folder IN LISTS KELVORA_FOLDERS)
    foreach(used IN LISTS "KELVORA_USES_${folder}")
        edge_forbids(${folder} ${used} reason)
        if(reason)
            string(APPEND failures "${folder}/ links ${used}/ "
                "(${KELVORA_THROUGH_${folder}_${used}}): ${reason}\n")
        endif()
    endforeach()
endforeach()

# The links against the table of allowed edges (src/Layers.cmake), both ways, so that the table
# stays what the links are.
set(table "the table of allowed edges in src/Layers.cmake")
foreach(folder IN LISTS KELVORA_FOLDERS)
    if(NOT folder IN_LIST KELVORA_ROWS)
        string(APPEND failures "${folder}/ has no row in ${table}\n")
        continue()
    endif()
    foreach(used IN LISTS "KELVORA_USES_${folder}")
        if(NOT used IN_LIST "KELVORA_ALLOWED_${folder}")
            string(APPEND failures "${folder}/ links ${used}/ "
                "(${KELVORA_THROUGH_${folder}_${used}}), which its row in ${table} does not name\n")
        endif()
    endforeach()
    foreach(allowed IN LISTS "KELVORA_ALLOWED_${folder}")
        if(NOT allowed IN_LIST "KELVORA_USES_${folder}")
            string(APPEND failures "${folder}/: its row in ${table} names ${allowed}/, "
                "which it does not link\n")
        endif()
    endforeach()
endforeach()
foreach(row IN LISTS KELVORA_ROWS)
    if(NOT row IN_LIST KELVORA_FOLDERS)
        string(APPEND failures "${table} has a row for ${row}/, which no library holds\n")
    endif()
endforeach()

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp
     ${SOURCE_DIR}/*.h.in)
list(SORT files)
foreach(file IN LISTS files)
    folder_of(${file} folder)
    if(NOT folder)
        # Its includes would go unchecked, and a library of its own would see all of src/.
        string(APPEND failures "src/${file}: in no library's folder (kelvora_include_root)\n")
        continue()
    endif()
    file(READ ${SOURCE_DIR}/${file} content)
    # One list item a line: the characters a CMake list gives meaning to never occur in an include.
    string(REGEX REPLACE "[][;\\]" " " content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(lineNumber 0)
    foreach(line IN LISTS lines)
        math(EXPR lineNumber "${lineNumber} + 1")
        if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
            continue()
        endif()
        set(included ${CMAKE_MATCH_1})
        folder_of(${included} target)
        if(NOT target OR target STREQUAL folder)
            continue()
        endif()
        edge_forbids(${folder} ${target} reason)
        if(NOT reason AND NOT target IN_LIST "KELVORA_USES_${folder}")
            set(reason "${folder}/ links no library of ${target}/")
        endif()
        if(reason)
            string(APPEND failures "src/${file}:${lineNumber}: includes \"${included}\": ${reason}\n")
        endif()
    endforeach()
endforeach()

if(failures)
    string(STRIP "${failures}" failures)
    message(NOTICE "${failures}")
    message(FATAL_ERROR "Includes and links above break the layers.")
endif()
list(LENGTH files count)
message(STATUS "The includes of ${count} files keep to the layers.")
