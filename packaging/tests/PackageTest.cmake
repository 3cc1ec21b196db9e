# Builds the Debian package, checks its file list, licence terms, description and dependencies,
# unpacks it and starts the unpacked program on the offscreen platform.
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}/config")

execute_process(COMMAND "${CPACK_COMMAND}" --config "${CPACK_CONFIG}" -G DEB -B "${WORK_DIR}/out"
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
file(GLOB debs "${WORK_DIR}/out/*.deb")
list(LENGTH debs count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
    message(FATAL_ERROR "cpack failed (${rc}, ${count} packages):\n${output}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --contents "${debs}" OUTPUT_VARIABLE listing
    COMMAND_ERROR_IS_FATAL ANY)
set(expected
    ./usr/bin/kelvora
    ./usr/share/applications/${APP_ID}.desktop
    ./usr/share/doc/kelvora/copyright
    ./usr/share/metainfo/${APP_ID}.metainfo.xml)
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")
foreach(size IN LISTS ICON_SIZES)
    list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected)
    string(FIND "${listing}" " ${path}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${path} missing from the package:\n${listing}")
    endif()
endforeach()

# Debian's rules for the licence terms: a plain file readable by everyone, owned by root.
string(REGEX MATCH "[^\n]* \\./usr/share/doc/kelvora/copyright\n" entry "${listing}")
if(NOT entry MATCHES "^-rw-r--r-- root/root ")
    message(FATAL_ERROR "The copyright file is not a plain 0644 file of root: ${entry}")
endif()

# Longer description lines are cut or wrapped badly by the package tools.
execute_process(COMMAND "${DPKG_DEB}" --field "${debs}" Description OUTPUT_VARIABLE description
    COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE ";" "," description "${description}")
string(REPLACE "\n" ";" lines "${description}")
foreach(line IN LISTS lines)
    string(LENGTH "${line}" length)
    if(length GREATER 80)
        message(FATAL_ERROR "Description line of ${length} characters:\n${line}")
    endif()
endforeach()

# Without the Qt and X libraries among its dependencies the package would not start on a clean
# system.
execute_process(COMMAND "${DPKG_DEB}" --field "${debs}" Depends OUTPUT_VARIABLE depends
    COMMAND_ERROR_IS_FATAL ANY)
foreach(library IN ITEMS libqt6widgets6 libqt6charts6 libxcb-present0 libxcb-randr0
        libxcb-xinput0)
    if(NOT depends MATCHES "${library}")
        message(FATAL_ERROR "Depends lacks the library ${library}: ${depends}")
    endif()
endforeach()

# Without the Wayland platform plugin a Wayland desktop runs the program through XWayland.
execute_process(COMMAND "${DPKG_DEB}" --field "${debs}" Recommends OUTPUT_VARIABLE recommends
    COMMAND_ERROR_IS_FATAL ANY)
if(NOT recommends MATCHES "qt6-wayland")
    message(FATAL_ERROR "Recommends lacks Qt's Wayland platform plugin: ${recommends}")
endif()
if(NOT recommends MATCHES "libpipewire-0.3-modules")
    message(FATAL_ERROR "Recommends lacks PipeWire's client modules: ${recommends}")
endif()

execute_process(COMMAND "${DPKG_DEB}" --extract "${debs}" "${WORK_DIR}/root"
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${COPYRIGHT}"
    "${WORK_DIR}/root/usr/share/doc/kelvora/copyright" RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "The packaged copyright file differs from ${COPYRIGHT}")
endif()

set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
# The program runs until its window is closed; still running after two seconds means it came
# up, and timeout then reports 124.
execute_process(COMMAND timeout --kill-after=5 2 "${WORK_DIR}/root/usr/bin/kelvora"
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT rc EQUAL 124)
    message(FATAL_ERROR "The unpacked program ended by itself (${rc}):\n${output}")
endif()
