# The include check on small trees of its own: what it lets pass and what it reports.
#   cmake -DCHECK=<CheckIncludes.cmake> -DWORK_DIR=<scratch folder> -P CheckIncludesTest.cmake
cmake_minimum_required(VERSION 3.25)

set(problems "")

# Starts a fresh tree under WORK_DIR for the case `name`.
function(begin_case name)
    string(MAKE_C_IDENTIFIER "${name}" id)
    set(caseDir ${WORK_DIR}/${id})
    file(REMOVE_RECURSE ${caseDir})
    file(MAKE_DIRECTORY ${caseDir}/src)
    set(caseName "${name}" PARENT_SCOPE)
    set(caseDir ${caseDir} PARENT_SCOPE)
endfunction()

function(source path content)
    file(WRITE ${caseDir}/src/${path} "${content}\n")
endfunction()

# The layers file as src/Layers.cmake would write it.
function(layers content)
    file(WRITE ${caseDir}/layers.cmake "${content}")
endfunction()

# PASS or FAIL; SAYS patterns the output must each match, NOT_SAYS patterns it must not.
function(expect outcome)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SAYS;NOT_SAYS")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${caseDir}/src -DLAYERS=${caseDir}/layers.cmake
                -P ${CHECK}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    set(found "")
    if(outcome STREQUAL "PASS" AND NOT result EQUAL 0)
        set(found "failed where it should pass")
    elseif(outcome STREQUAL "FAIL" AND result EQUAL 0)
        set(found "passed where it should fail")
    endif()
    foreach(pattern IN LISTS arg_SAYS)
        if(NOT output MATCHES "${pattern}")
            string(APPEND found " / says nothing matching '${pattern}'")
        endif()
    endforeach()
    foreach(pattern IN LISTS arg_NOT_SAYS)
        if(output MATCHES "${pattern}")
            string(APPEND found " / says '${pattern}'")
        endif()
    endforeach()
    if(found)
        set(problems "${problems}${caseName}: ${found}\n--- its output:\n${output}\n"
            PARENT_SCOPE)
    endif()
endfunction()

begin_case("an include of a linked folder passes")
source(a/A.cpp [=[#include "a/A.h"
#include "b/B.h"
#include <b/Other.h>]=])
layers([=[
set(KELVORA_FOLDERS "a;b")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "b")
set(KELVORA_ROWS "a;b")
set(KELVORA_ALLOWED_a "b")
]=])
expect(PASS)

begin_case("an unlinked folder fails with file and line")
source(a/A.cpp [=[#include "a/A.h"
int table[2] = {1, 2}; // [ ; \
#include <vector>
  #  include "b/B.h"]=])
layers([=[
set(KELVORA_FOLDERS "a;b")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "")
set(KELVORA_ROWS "a;b")
]=])
expect(FAIL SAYS "src/a/A\\.cpp:4: includes \"b/B\\.h\": a/ links no library of b/")

begin_case("angle brackets are read too")
source(a/A.cpp [=[#include <b/B.h>]=])
layers([=[
set(KELVORA_FOLDERS "a;b")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "")
set(KELVORA_ROWS "a;b")
]=])
expect(FAIL SAYS "src/a/A\\.cpp:1: includes \"b/B\\.h\"")

begin_case("a core may not include the edge even when it links it")
source(core/Core.h [=[#include "app/Window.h"]=])
layers([=[
set(KELVORA_FOLDERS "app;core")
set(KELVORA_EDGE "platform;app")
set(KELVORA_USES_core "app")
set(KELVORA_THROUGH_core_app "kelvora_core")
set(KELVORA_ROWS "app;core")
set(KELVORA_ALLOWED_core "app")
]=])
expect(FAIL SAYS "core/ links app/ \\(kelvora_core\\): no core includes the edge"
       "src/core/Core\\.h:1: includes \"app/Window\\.h\": no core includes the edge")

begin_case("the edge keeps its order")
source(platform/Presenter.cpp [=[#include "app/Window.h"]=])
source(app/Window.cpp [=[#include "platform/Presenter.h"]=])
layers([=[
set(KELVORA_FOLDERS "app;platform")
set(KELVORA_EDGE "platform;app")
set(KELVORA_USES_platform "app")
set(KELVORA_USES_app "platform")
set(KELVORA_ROWS "app;platform")
set(KELVORA_ALLOWED_app "platform")
set(KELVORA_ALLOWED_platform "app")
]=])
# The window including the display server is the one direction allowed.
expect(FAIL
    SAYS "platform/ links app/"
         "src/platform/Presenter\\.cpp:1: includes \"app/Window\\.h\": platform/ comes before app/"
    NOT_SAYS "src/app/Window" "app/ links")

begin_case("the deepest folder decides")
source(t/Frame.cpp [=[#include "t/check/Report.h"]=])
source(t/check/Report.cpp [=[#include "t/Frame.h"]=])
layers([=[
set(KELVORA_FOLDERS "t;t/check")
set(KELVORA_EDGE "")
set(KELVORA_USES_t "")
set(KELVORA_USES_t/check "t")
set(KELVORA_ROWS "t;t/check")
set(KELVORA_ALLOWED_t/check "t")
]=])
expect(FAIL SAYS "src/t/Frame\\.cpp:1: includes \"t/check/Report\\.h\": t/ links no library of t/check/")

begin_case("headers outside the folders are left alone")
source(a/A.cpp [=[#include "ui_Form.h"
#include <QWidget>
#include <gtest/gtest.h>
// #include "b/B.h" is only mentioned here]=])
layers([=[
set(KELVORA_FOLDERS "a;b")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "")
set(KELVORA_ROWS "a;b")
]=])
expect(PASS)

begin_case("a file outside every library's folder fails")
source(a/A.cpp [=[#include "a/A.h"]=])
source(loose/Loose.cpp [=[#include "a/A.h"]=])
layers([=[
set(KELVORA_FOLDERS "a")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "")
set(KELVORA_ROWS "a")
]=])
expect(FAIL SAYS "src/loose/Loose\\.cpp: in no library's folder" NOT_SAYS "src/a/A")

begin_case("the table of allowed edges and the links agree both ways")
source(a/A.cpp [=[#include "b/B.h"]=])
layers([=[
set(KELVORA_FOLDERS "a;b;c;d")
set(KELVORA_EDGE "")
set(KELVORA_USES_a "b")
set(KELVORA_THROUGH_a_b "kelvora_a")
set(KELVORA_USES_c "a")
set(KELVORA_ROWS "b;c;d;e")
set(KELVORA_ALLOWED_c "b")
]=])
expect(FAIL
    SAYS "a/ has no row in the table of allowed edges"
         "c/ links a/ \\(\\), which its row in the table of allowed edges in src/Layers\\.cmake does not name"
         "c/: its row in the table of allowed edges in src/Layers\\.cmake names b/, which it does not link"
         "has a row for e/, which no library holds"
    NOT_SAYS "b/ has no row" "d/ has no row")

if(problems)
    message(FATAL_ERROR "${problems}")
endif()
