#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Bracket.h"
#include "ChildProcess.h"
#include "Image.h"
#include "WaylandSession.h"

namespace kelvora::e2e {

// The real program in a Wayland session, seen through the compositor's screenshots.
class WaylandKelvoraApp {
public:
    struct Launch {
        std::filesystem::path program;
        WaylandClient client;
        // XDG_CONFIG_HOME of the program; its runs are saved below it.
        std::filesystem::path configHome;
        std::filesystem::path logFile;
        // Through XWayland without WAYLAND_DISPLAY, as from a launcher that clears the environment.
        bool withoutWaylandDisplay = false;
    };

    // Starts the program and waits until the screen shows its experiment screen; the last
    // screen seen goes to the screenshot file whether or not it does.
    WaylandKelvoraApp(WaylandSession& session, const Launch& launch,
                      const std::filesystem::path& screenshot);
    ~WaylandKelvoraApp();
    WaylandKelvoraApp(const WaylandKelvoraApp&) = delete;
    WaylandKelvoraApp& operator=(const WaylandKelvoraApp&) = delete;

    bool Running() { return process_->Running(); }
    // SIGTERM; the exit status once the program has ended.
    std::optional<int> Terminate(std::chrono::milliseconds timeout);

    // Looks at the screen until it shows the disc: at a few of its pixels where the start-up
    // found the fixation point, else at the whole box. When the first look sees it already,
    // that look stands for the last miss too.
    std::optional<Sighting> WaitForDisc(std::chrono::milliseconds timeout);
    // Presses until the disc shows, up to that many tries sharing the timeout, releasing between
    // them: a press right after the pointer first comes over a fresh window is now and then lost
    // on its way through a compositor, and a participant would press again.
    std::optional<Sighting> PressUntilTheDiscShows(const std::function<void()>& press,
                                                   const std::function<void()>& release,
                                                   std::chrono::milliseconds timeout, int tries);
    // Where input reaches the black experiment screen away from everything drawn there.
    static Point RestingPoint();

private:
    WaylandSession& session_;
    std::unique_ptr<ChildProcess> process_;
    std::optional<Point> discCentre_;
};

// The maximised window's experiment screen: black around the resting point, where only the
// black page can be, and the toolkit's light tab row somewhere above it.
bool ShowsExperimentScreen(const Image& screen);
// The box around the screen's centre where the layout puts the disc.
Rect DiscArea();
// Most of a disc's worth of coloured pixels in that box.
bool ShowsDisc(const Image& discArea);
// The centre of the fixation point, a small light dot in that box of the whole screen, where the
// disc's centre will be; none when the page shows no such dot.
std::optional<Point> FixationPoint(const Image& screen);

} // namespace kelvora::e2e
