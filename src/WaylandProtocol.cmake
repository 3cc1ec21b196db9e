# Client code for a Wayland protocol, made by wayland-scanner in the build tree and compiled into
# TARGET, which alone sees its header. The caller enables C, which only a folder's scope can do.
function(kelvora_wayland_protocol target scanner protocol)
    get_filename_component(name ${protocol} NAME_WE)
    set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland-protocols)
    file(MAKE_DIRECTORY ${generated})
    add_custom_command(
        OUTPUT ${generated}/${name}-client-protocol.h ${generated}/${name}-protocol.c
        COMMAND ${scanner} client-header ${protocol} ${generated}/${name}-client-protocol.h
        COMMAND ${scanner} private-code ${protocol} ${generated}/${name}-protocol.c
        DEPENDS ${protocol}
        VERBATIM)
    target_sources(${target} PRIVATE
        ${generated}/${name}-client-protocol.h ${generated}/${name}-protocol.c)
    target_include_directories(${target} SYSTEM PRIVATE ${generated})
endfunction()
