/*
 * Runs the program in a Wayland session and judges its state from screenshots alone. The
 * constructor launches it, waits for the experiment screen and looks there for the fixation point.
 * WaitForDisc then captures a small probe at that point, or the whole disc box if none was found,
 * and returns the last look without the disc together with the first one showing it.
 * PressUntilTheDiscShows repeats a press around that wait.
 */
#include "WaylandKelvoraApp.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>

#include "DiscProbe.h"
#include "MonotonicClock.h"
#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

// A busy shared machine starting a compositor, XWayland and the program.
constexpr auto WindowTimeout = 60s;
constexpr int BlockSize = 8;
// The toolkit's light window colour, which neither compositor's background nor panel has.
constexpr int LightLevel = 200;
// The disc's picture is 200 x 200; the box around the screen's centre holds most of it wherever
// the window's decorations shift the page, and the fixation point is a few pixels.
constexpr int DiscBox = 240;
// Out of the box's 57,600 pixels; a fixation point of at most 150 falls far short of it.
constexpr int DiscPixels = 10'000;
// A fixation point's worth of light pixels: more than stray ones, fewer than any text.
constexpr int FixationPixelsLeast = 30;
constexpr int FixationPixelsMost = 150;

// All three channels must reach the level, so a strong single colour such as pure red is not
// light.
bool IsLight(const Rgb& pixel) {
    return pixel.red >= LightLevel && pixel.green >= LightLevel && pixel.blue >= LightLevel;
}

} // namespace

bool ShowsExperimentScreen(const Image& screen) {
    const Point rest = WaylandKelvoraApp::RestingPoint();
    for (int dy = 0; dy < BlockSize; ++dy) {
        for (int dx = 0; dx < BlockSize; ++dx) {
            if (!screen.At(rest.x + dx, rest.y + dy).IsBlack()) {
                return false;
            }
        }
    }
    // A black block alone would also fit an entirely black screen, so a light pixel is required in
    // the column above it.
    for (int above = 0; above < rest.y; ++above) {
        if (IsLight(screen.At(rest.x, above))) {
            return true;
        }
    }
    return false;
}

Rect DiscArea() {
    return {(WaylandSession::ScreenWidth - DiscBox) / 2,
            (WaylandSession::ScreenHeight - DiscBox) / 2, DiscBox, DiscBox};
}

bool ShowsDisc(const Image& discArea) {
    const auto coloured =
        std::ranges::count_if(discArea.pixels, [](const Rgb& pixel) { return !pixel.IsBlack(); });
    return coloured >= DiscPixels;
}

std::optional<Point> FixationPoint(const Image& screen) {
    const Rect box = DiscArea();
    int count = 0;
    long sumX = 0;
    long sumY = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            if (IsLight(screen.At(x, y))) {
                ++count;
                sumX += x;
                sumY += y;
            }
        }
    }
    // Too many light pixels mean something larger than the dot is in the box. The lower bound also
    // keeps the division below from meeting a count of zero.
    if (count < FixationPixelsLeast || count > FixationPixelsMost) {
        return std::nullopt;
    }
    // The centre is the mean position: 50 light pixels whose x values add up to 48,000 give x =
    // 960.
    return Point{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

Point WaylandKelvoraApp::RestingPoint() {
    return {WaylandSession::ScreenWidth * 3 / 4, WaylandSession::ScreenHeight * 3 / 4};
}

WaylandKelvoraApp::WaylandKelvoraApp(WaylandSession& session, const Launch& launch,
                                     const std::filesystem::path& screenshot)
    : session_(session) {
    auto environment = session.ClientEnvironment(launch.client);
    environment.insert({{"XDG_CONFIG_HOME", launch.configHome.string()},
                        {"XDG_DATA_HOME", (launch.configHome / "share").string()},
                        // Times with a point, whatever the machine's locale.
                        {"LC_ALL", "C.UTF-8"},
                        {"LANG", "C.UTF-8"}});
    if (launch.withoutWaylandDisplay) {
        // Assignment replaces an entry the session's environment already holds, where the insert
        // above would leave it.
        environment["WAYLAND_DISPLAY"] = "";
    }
    process_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{{launch.program.string()}, environment, launch.logFile, -1});
    std::optional<Image> screen;
    const bool shown = WaitFor(
        [&] {
            // Throwing from the condition ends the wait at once instead of letting it run the full
            // 60 seconds.
            if (!process_->Running()) {
                throw std::runtime_error("the program ended during start-up");
            }
            screen = session_.Capture();
            return screen && ShowsExperimentScreen(*screen);
        },
        WindowTimeout, 300ms);
    // Saved before the failure is thrown, so a start-up that timed out still leaves a picture of
    // what was on the screen.
    if (screen) {
        WritePng(*screen, screenshot);
    }
    if (!shown) {
        throw std::runtime_error("no experiment screen on the compositor's output");
    }
    // May stay empty, in which case WaitForDisc falls back to counting pixels in the whole box.
    discCentre_ = FixationPoint(*screen);
}

WaylandKelvoraApp::~WaylandKelvoraApp() = default;

std::optional<int> WaylandKelvoraApp::Terminate(std::chrono::milliseconds timeout) {
    kill(process_->Pid(), SIGTERM);
    return process_->WaitForExit(timeout);
}

std::optional<Sighting>
WaylandKelvoraApp::PressUntilTheDiscShows(const std::function<void()>& press,
                                          const std::function<void()>& release,
                                          std::chrono::milliseconds timeout, int tries) {
    std::optional<Sighting> seen;
    // Each try gets an equal share: 6 s over 3 tries is 2 s each. The button is released only
    // before another press, so it is still held on return and the caller has to release it.
    for (int attempt = 0; attempt < tries && !seen; ++attempt) {
        if (attempt > 0) {
            release();
        }
        press();
        seen = WaitForDisc(timeout / tries);
    }
    return seen;
}

std::optional<Sighting> WaylandKelvoraApp::WaitForDisc(std::chrono::milliseconds timeout) {
    std::optional<Bracket> lastMiss;
    Sighting sighting;
    const bool visible = WaitFor(
        [&] {
            Bracket look;
            // The capture takes time and the picture dates from somewhere within it, so the clock
            // is read on both sides.
            look.before = MonotonicNow();
            const auto area = session_.Capture(discCentre_ ? DiscProbe(*discCentre_) : DiscArea());
            look.after = MonotonicNow();
            if (!area || !(discCentre_ ? NoneBlack(*area) : ShowsDisc(*area))) {
                lastMiss = look;
                return false;
            }
            // Pairing the last miss with this look bounds the time at which the disc appeared; a
            // first look that succeeds has no miss and stands for both.
            sighting = {lastMiss.value_or(look), look};
            return true;
        },
        timeout, discCentre_ ? DiscLookInterval : 1ms);
    return visible ? std::optional(sighting) : std::nullopt;
}

} // namespace kelvora::e2e
