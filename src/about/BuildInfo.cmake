# Build information compiled into the About text. Kept free of project state so that a
# script (cmake -P) can call it as well.

# The platform a build is for, in the form "Linux 64-bit".
function(kelvora_build_target_text out system_name pointer_size)
    if(system_name STREQUAL "Darwin")
        set(system_name "macOS")
    endif()
    math(EXPR bits "${pointer_size} * 8")
    set(${out} "${system_name} ${bits}-bit" PARENT_SCOPE)
endfunction()

# Writes the header from the template. The date and time are UTC; string(TIMESTAMP) takes
# them from SOURCE_DATE_EPOCH when it is set, so a reproducible build gives the same text.
function(kelvora_write_build_info template output version system_name pointer_size)
    kelvora_build_target_text(KELVORA_BUILD_TARGET_TEXT "${system_name}" "${pointer_size}")
    set(KELVORA_PRODUCT_VERSION "${version}")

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
