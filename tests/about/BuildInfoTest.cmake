# The build information: the platform names, a reproducible date and time from SOURCE_DATE_EPOCH
# written without leading zeros that C++ would read as octal, and a stamp that every build writes
# anew without a configure, touching nothing when it has not changed.
#   cmake -DSOURCE_DIR=src/about -DWORK_DIR=... -DGENERATOR=... -DMAKE_PROGRAM=...
#         -DCXX_COMPILER=... -P BuildInfoTest.cmake
include(${SOURCE_DIR}/BuildInfo.cmake)

set(targets "Linux|8|Linux 64-bit" "Windows|8|Windows 64-bit" "Windows|4|Windows 32-bit"
            "Darwin|8|macOS 64-bit" "FreeBSD|4|FreeBSD 32-bit")
foreach(row IN LISTS targets)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 system)
    list(GET row 1 pointer_size)
    list(GET row 2 expected)
    kelvora_build_target_text(text "${system}" "${pointer_size}")
    if(NOT text STREQUAL expected)
        message(FATAL_ERROR "${system}/${pointer_size}: \"${text}\", expected \"${expected}\"")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")

function(expect_parts what content)
    foreach(part IN LISTS ARGN)
        string(FIND "${content}" "${part};" at)
        if(at EQUAL -1)
            message(FATAL_ERROR "${what}: \"${part};\" missing in\n${content}")
        endif()
    endforeach()
endfunction()

set(header "${WORK_DIR}/header/BuildInfo.h")
kelvora_write_build_info("${SOURCE_DIR}/BuildInfo.h.in" "${header}" "2.0.1" "Linux" 8)
file(READ "${header}" content)
expect_parts("header" "${content}"
    "ProductVersion = \"2.0.1\"" "BuildTargetText = \"Linux 64-bit\"")

# Two moments: 2025-11-14 01:48 UTC and 2024-03-09 13:05:59 UTC.
set(epochs 1763084880 1709989559)
set(expectations "2025|11|14|1|48" "2024|3|9|13|5")
set(names Year Month Day Hour Minute)
foreach(epoch expectation IN ZIP_LISTS epochs expectations)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
    set(stamp "${WORK_DIR}/${epoch}/BuildStamp.cpp")
    kelvora_write_build_stamp("${SOURCE_DIR}/BuildStamp.cpp.in" "${stamp}")
    file(READ "${stamp}" content)
    string(REPLACE "|" ";" values "${expectation}")
    set(parts)
    foreach(name value IN ZIP_LISTS names values)
        list(APPEND parts "Build${name} = ${value}")
    endforeach()
    expect_parts("SOURCE_DATE_EPOCH=${epoch}" "${content}" ${parts})
endforeach()

# A small project that takes its stamp as the program does, built three times after one
# configure: the date follows SOURCE_DATE_EPOCH of each build, and a build that finds the same
# moment compiles and links nothing.
set(project "${WORK_DIR}/project")
file(WRITE "${project}/CMakeLists.txt" "
cmake_minimum_required(VERSION 3.25)
project(BuildStampProbe LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
include(\"${SOURCE_DIR}/BuildInfo.cmake\")
kelvora_write_build_info(\"${SOURCE_DIR}/BuildInfo.h.in\"
    \"\${CMAKE_BINARY_DIR}/generated/about/BuildInfo.h\" 2.0.1 Linux 8)
add_executable(probe probe.cpp)
target_include_directories(probe PRIVATE \"\${CMAKE_BINARY_DIR}/generated\")
kelvora_add_build_stamp(probe \"\${CMAKE_BINARY_DIR}/generated/about/BuildStamp.cpp\")
")
file(WRITE "${project}/probe.cpp" [=[
#include <iostream>

#include "about/BuildInfo.h"

int main() {
    std::cout << kelvora::BuildYear << '|' << kelvora::BuildMonth << '|' << kelvora::BuildDay
              << '|' << kelvora::BuildHour << '|' << kelvora::BuildMinute << '\n';
}
]=])

set(build "${WORK_DIR}/project-build")
unset(ENV{SOURCE_DATE_EPOCH})
execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${project}" -B "${build}" -G "${GENERATOR}"
        "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "configure failed:\n${output}")
endif()

# Builds with the epoch and returns what the probe prints and what the build said.
function(build_probe epoch out_printed out_log)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
            ${CMAKE_COMMAND} --build "${build}" --verbose
        RESULT_VARIABLE rc OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "build at ${epoch} failed:\n${log}")
    endif()
    execute_process(COMMAND "${build}/probe" OUTPUT_VARIABLE printed
        OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out_printed} "${printed}" PARENT_SCOPE)
    set(${out_log} "${log}" PARENT_SCOPE)
endfunction()

build_probe(1763084880 printed log)
if(NOT printed STREQUAL "2025|11|14|1|48")
    message(FATAL_ERROR "first build: the probe prints \"${printed}\"\n${log}")
endif()

build_probe(1709989559 printed log)
if(NOT printed STREQUAL "2024|3|9|13|5")
    message(FATAL_ERROR "second build, a new moment: the probe prints \"${printed}\"\n${log}")
endif()
if(log MATCHES "Re-running CMake")
    message(FATAL_ERROR "the new moment took a configure:\n${log}")
endif()

build_probe(1709989559 printed log)
if(NOT printed STREQUAL "2024|3|9|13|5")
    message(FATAL_ERROR "third build, the same moment: the probe prints \"${printed}\"\n${log}")
endif()
if(NOT log MATCHES "WriteBuildStamp\\.cmake")
    message(FATAL_ERROR "the third build did not write the stamp:\n${log}")
endif()
if(log MATCHES "probe\\.cpp|BuildStamp\\.cpp\\.o|-o probe")
    message(FATAL_ERROR "the same moment compiled or linked again:\n${log}")
endif()
