# Where the DLLs of a mingw-w64 build come from, for running the tests under Wine and for the
# Windows packages: the compiler's runtime (libstdc++, libgcc), the sysroot's (winpthread, zlib)
# and Qt's.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++-6.dll
    OUTPUT_VARIABLE stdcxx OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET stdcxx PARENT_PATH KELVORA_MINGW_COMPILER_DLL_DIR)
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libwinpthread-1.dll
    OUTPUT_VARIABLE winpthread OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET winpthread PARENT_PATH KELVORA_MINGW_SYSROOT_DLL_DIR)
cmake_path(NORMAL_PATH KELVORA_MINGW_SYSROOT_DLL_DIR)
set(KELVORA_WINDOWS_RUNTIME_DLLS
    ${KELVORA_MINGW_COMPILER_DLL_DIR}/libstdc++-6.dll
    ${KELVORA_MINGW_COMPILER_DLL_DIR}/libgcc_s_seh-1.dll
    ${KELVORA_MINGW_SYSROOT_DLL_DIR}/libwinpthread-1.dll
    ${KELVORA_MINGW_SYSROOT_DLL_DIR}/zlib1.dll)
foreach(dll IN LISTS KELVORA_WINDOWS_RUNTIME_DLLS)
    if(NOT EXISTS ${dll})
        message(FATAL_ERROR "The Windows build needs ${dll} (Debian: g++-mingw-w64-x86-64-posix, "
                            "libz-mingw-w64-dev)")
    endif()
endforeach()
set(KELVORA_QT_WINDOWS_DLL_DIR ${KELVORA_QT_WINDOWS_PREFIX}/bin)

# Test programs run under Wine in a prefix of this build's own (scripts/windows/wine-run.sh),
# finding the DLLs where they lie. Wine hands QT_* of the Unix environment on only when spelled
# WINEQT_*; the offscreen platform needs a font folder to draw text.
set(KELVORA_WINE_PATH "${KELVORA_QT_WINDOWS_DLL_DIR}:${KELVORA_MINGW_COMPILER_DLL_DIR}:${KELVORA_MINGW_SYSROOT_DLL_DIR}")
set(CMAKE_CROSSCOMPILING_EMULATOR
    env
    "KELVORA_WINE_PREFIX=${PROJECT_BINARY_DIR}/wine-prefix"
    "KELVORA_WINE_PATH=${KELVORA_WINE_PATH}"
    WINEQT_FORCE_STDERR_LOGGING=1
    WINEQT_QPA_FONTDIR=Z:/usr/share/fonts/truetype/dejavu
    ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run.sh)

# The prefix is made by the build, once: making it takes longer than a test may take to list
# its cases.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/wine-prefix/.kelvora-ready
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows/make-wine-prefix.sh
            ${PROJECT_BINARY_DIR}/wine-prefix --test-folders
    DEPENDS ${PROJECT_SOURCE_DIR}/scripts/windows/make-wine-prefix.sh
    COMMENT "Making the Wine prefix of the tests"
    VERBATIM)
add_custom_target(kelvora_wine_prefix ALL DEPENDS ${PROJECT_BINARY_DIR}/wine-prefix/.kelvora-ready)
