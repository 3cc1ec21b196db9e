# Which folder of src/ may include which. What a library links decides what it sees; the edge
# below says what no link may ever bring in. tests/layers checks the includes against both.

# The edge of the program, from the display server up to the window. No core includes any of it,
# and no part of it includes a part after it in this list.
set(KELVORA_EDGE platform app)

# The allowed edges, written here and nowhere else: each folder of src/ with every folder its
# libraries see, directly or through one another. tests/layers fails on a link that its row does
# not name, on a row that names a folder no longer linked, and on a folder without a row.
set(KELVORA_ALLOWED_USES
    "about:"
    "app: about app/widgets clock experiment graphics layout platform platform/audio platform/check results sensor settings table timing timing/check"
    "app/widgets: graphics layout results table"
    "clock:"
    "experiment: clock settings table timing"
    "graphics:"
    "layout:"
    "platform: clock experiment settings table timing"
    "platform/audio: clock experiment results sensor settings table timing timing/check"
    "platform/check: clock experiment platform settings table timing timing/check"
    "results: clock experiment settings table timing timing/check"
    "sensor: clock experiment results settings table timing timing/check"
    "settings:"
    "table:"
    "timing:"
    "timing/check: clock timing")

# Gives a library an include root holding one link, named after its folder of src/, so that with
# the include form "folder/File.h" it sees its own folder and those of the libraries it links.
function(kelvora_include_root target)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "." rootName ${folder})
    set(root ${PROJECT_BINARY_DIR}/include_roots/${rootName})
    cmake_path(GET folder PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
    set_property(TARGET ${target} PROPERTY KELVORA_FOLDER ${folder})
    set_property(GLOBAL APPEND PROPERTY KELVORA_LIBRARIES ${target})
endfunction()

# The libraries whose include roots a target sees while compiling: what it links, and what
# those pass on.
function(kelvora_visible_libraries target outVar)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen)
    while(pending)
        list(POP_FRONT pending library)
        if(NOT TARGET ${library} OR library IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${library})
        get_target_property(passedOn ${library} INTERFACE_LINK_LIBRARIES)
        if(passedOn)
            # A static library's private links reach the linker only, not the compiler.
            list(FILTER passedOn EXCLUDE REGEX "^\\$<LINK_ONLY:")
            list(APPEND pending ${passedOn})
        endif()
    endwhile()
    set(${outVar} ${seen} PARENT_SCOPE)
endfunction()

# Writes each folder's folders as its libraries' links make them, the table's rows and the edge,
# for the include check to read.
function(kelvora_write_layers file)
    get_property(libraries GLOBAL PROPERTY KELVORA_LIBRARIES)
    set(folders)
    foreach(library IN LISTS libraries)
        get_target_property(folder ${library} KELVORA_FOLDER)
        list(APPEND folders ${folder})
        kelvora_visible_libraries(${library} visible)
        foreach(other IN LISTS visible)
            get_target_property(otherFolder ${other} KELVORA_FOLDER)
            if(otherFolder)
                list(APPEND "uses_${folder}" ${otherFolder})
                list(APPEND "through_${folder}_${otherFolder}" ${library})
            endif()
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(SORT folders)
    set(text "# Written by src/Layers.cmake at configure time.\n")
    string(APPEND text "set(KELVORA_FOLDERS \"${folders}\")\n")
    string(APPEND text "set(KELVORA_EDGE \"${KELVORA_EDGE}\")\n")
    set(rowFolders)
    foreach(row IN LISTS KELVORA_ALLOWED_USES)
        string(REGEX MATCH "^([^:]+):(.*)$" matched "${row}")
        set(rowFolder ${CMAKE_MATCH_1})
        string(STRIP "${CMAKE_MATCH_2}" allowed)
        string(REGEX REPLACE " +" ";" allowed "${allowed}")
        list(APPEND rowFolders ${rowFolder})
        string(APPEND text "set(\"KELVORA_ALLOWED_${rowFolder}\" \"${allowed}\")\n")
    endforeach()
    string(APPEND text "set(KELVORA_ROWS \"${rowFolders}\")\n")
    foreach(folder IN LISTS folders)
        set(uses ${uses_${folder}})
        list(REMOVE_DUPLICATES uses)
        list(REMOVE_ITEM uses ${folder})
        list(SORT uses)
        string(APPEND text "set(\"KELVORA_USES_${folder}\" \"${uses}\")\n")
        foreach(other IN LISTS uses)
            set(through ${through_${folder}_${other}})
            list(REMOVE_DUPLICATES through)
            string(APPEND text "set(\"KELVORA_THROUGH_${folder}_${other}\" \"${through}\")\n")
        endforeach()
    endforeach()
    file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
