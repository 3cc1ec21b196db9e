#pragma once

#include <filesystem>
#include <optional>

namespace kelvora::bench {

struct BenchOptions {
    std::filesystem::path program;
    std::filesystem::path csv = "kelvora-bench.csv";
    int trials = 200;
    // The delay fixed through the settings file (start and end equal), milliseconds.
    int delayMs = 1000;
    int launches = 10;
    int idleSeconds = 10;
    unsigned seed = 1;
    // A real X.Org server with the dummy driver instead of Xvfb.
    bool xorg = false;
    // Xvfb's simulated frame rate; 0 leaves the server's own (60 Hz).
    int framesPerSecond = 0;
    // Qt's accessibility bridge on, with a session bus and the AT-SPI bus running.
    bool accessibility = false;
    // The instructions and the fixation point hidden instead of shown as by default.
    bool hidden = false;
    // The program told that the X server has no Present extension, so that precise timing takes
    // its fallback.
    bool withoutPresent = false;
    // The program told to stamp responses from the server's time alone, without its input thread.
    bool withoutInputThread = false;
    // Whether the program saves each run to a file while it is measured.
    bool saveRuns = true;
    // A Wayland compositor nested in the X server, with the program as its client; the observer
    // drives the X server and reads its screen as without.
    enum class Nested { None, Sway, Weston };
    Nested nested = Nested::None;
    // The program a client of the compositor's XWayland instead of a native Wayland client.
    bool xwayland = false;
};

// --kelvora=PATH (required), --csv=PATH, --trials=N, --delay=MS, --launches=N, --idle=S, --seed=N,
// --xorg, --fps=N, --a11y, --hidden, --without-present, --without-input-thread, --save-runs=0|1,
// --nested=sway|weston, --xwayland.
std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv);

// The X server's frame rate: the one asked for, or the server's own.
int ServerFramesPerSecond(const BenchOptions& options);

} // namespace kelvora::bench
