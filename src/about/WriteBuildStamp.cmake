# Run by the build on every build: cmake -DTEMPLATE=... -DOUTPUT=... -P WriteBuildStamp.cmake
include(${CMAKE_CURRENT_LIST_DIR}/BuildInfo.cmake)
kelvora_write_build_stamp("${TEMPLATE}" "${OUTPUT}")
