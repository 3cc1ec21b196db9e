# Build information compiled into the About text. Kept free of project state so that a
# script (cmake -P) can call it as well.

set(KELVORA_BUILD_INFO_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The platform a build is for, in the form "Linux 64-bit".
function(kelvora_build_target_text out system_name pointer_size)
    if(system_name STREQUAL "Darwin")
        set(system_name "macOS")
    endif()
    math(EXPR bits "${pointer_size} * 8")
    set(${out} "${system_name} ${bits}-bit" PARENT_SCOPE)
endfunction()

# Writes the header of what only a configure can change: the version and the platform.
function(kelvora_write_build_info template output version system_name pointer_size)
    kelvora_build_target_text(KELVORA_BUILD_TARGET_TEXT "${system_name}" "${pointer_size}")
    set(KELVORA_PRODUCT_VERSION "${version}")
    configure_file("${template}" "${output}" @ONLY)
endfunction()

# Writes the source with the date and time, UTC, from the template. string(TIMESTAMP) takes them
# from SOURCE_DATE_EPOCH when it is set, so a reproducible build gives the same text. The file
# is touched only when its text changes, so that a build in the same minute compiles nothing.
function(kelvora_write_build_stamp template output)
    # One reading of the clock, so that date and time cannot straddle a minute.
    string(TIMESTAMP stamp "%Y;%m;%d;%H;%M" UTC)
    set(names YEAR MONTH DAY HOUR MINUTE)
    foreach(name value IN ZIP_LISTS names stamp)
        # A leading zero would make an octal literal in C++.
        string(REGEX REPLACE "^0+([0-9])" "\\1" value "${value}")
        set(KELVORA_BUILD_${name} "${value}")
    endforeach()
    configure_file("${template}" "${output}" @ONLY)
endfunction()

# Adds to the target the build stamp source, written by every build of the target rather than
# by the configure.
function(kelvora_add_build_stamp target output)
    add_custom_target(${target}_build_stamp
        COMMAND ${CMAKE_COMMAND}
            -DTEMPLATE=${KELVORA_BUILD_INFO_DIR}/BuildStamp.cpp.in
            -DOUTPUT=${output}
            -P ${KELVORA_BUILD_INFO_DIR}/WriteBuildStamp.cmake
        # Declared so that Ninja looks at the file again and skips the compile when unchanged.
        BYPRODUCTS ${output}
        VERBATIM)
    target_sources(${target} PRIVATE ${output})
    add_dependencies(${target} ${target}_build_stamp)
endfunction()
