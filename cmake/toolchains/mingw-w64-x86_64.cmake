# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix threads, for std::thread).
# KELVORA_QT_WINDOWS_PREFIX (cache or environment) names the Qt built by
# scripts/build-windows-qt.sh; without it only the toolchain is set, as for building Qt itself.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KelvoraMingwTriplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KelvoraMingwTriplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KelvoraMingwTriplet}-g++-posix)
set(CMAKE_RC_COMPILER ${KelvoraMingwTriplet}-windres)

if(NOT KELVORA_QT_WINDOWS_PREFIX AND DEFINED ENV{KELVORA_QT_WINDOWS_PREFIX})
    set(KELVORA_QT_WINDOWS_PREFIX "$ENV{KELVORA_QT_WINDOWS_PREFIX}" CACHE PATH
        "Qt built for Windows by scripts/build-windows-qt.sh")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KELVORA_QT_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KelvoraMingwTriplet})
if(KELVORA_QT_WINDOWS_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH "${KELVORA_QT_WINDOWS_PREFIX}")
    # Qt's tools (moc, uic, rcc) run on this machine: Debian's own Qt of the same version.
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Otherwise pkg-config finds this machine's xcb and Wayland and the build tries to use them.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KelvoraMingwTriplet}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
