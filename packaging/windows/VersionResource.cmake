# The Windows resource of a program: its icon, its version information (which the About page
# reads) and its manifest.
set(KELVORA_FILE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(KELVORA_MANIFEST "${PROJECT_BINARY_DIR}/packaging/windows/kelvora.manifest")
# Made from the application icon's PNGs by make-icon.sh; packaging/tests checks its sizes.
set(KELVORA_ICON "${CMAKE_CURRENT_LIST_DIR}/kelvora.ico")
configure_file(${CMAKE_CURRENT_LIST_DIR}/kelvora.manifest.in ${KELVORA_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kelvora.rc.in
    ${PROJECT_BINARY_DIR}/packaging/windows/kelvora.rc @ONLY)

function(kelvora_add_version_resource target)
    enable_language(RC)
    target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/packaging/windows/kelvora.rc)
    set_property(SOURCE ${PROJECT_BINARY_DIR}/packaging/windows/kelvora.rc
        DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} APPEND PROPERTY OBJECT_DEPENDS ${KELVORA_MANIFEST} ${KELVORA_ICON})
endfunction()
