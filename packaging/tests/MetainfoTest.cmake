# The AppStream metainfo passes the validator, and it names the project's licence: the validator
# checks a licence only when one is given.
execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${METAINFO}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate failed (${rc}):\n${output}")
endif()

file(READ "${METAINFO}" content)
string(REGEX MATCHALL "<project_license>[^<]*</project_license>" licences "${content}")
if(NOT licences STREQUAL "<project_license>GPL-3.0-or-later</project_license>")
    message(FATAL_ERROR "Expected one project_license GPL-3.0-or-later, found: \"${licences}\"")
endif()
