#include "SteadyPointerMotion.h"

#include <cmath>
#include <numbers>

namespace kelvora::e2e {

namespace {

// Every step of the circle is a pixel or more, so that each motion moves the pointer.
constexpr int Steps = 64;
constexpr double Radius = 40.0;

} // namespace

SteadyPointerMotion::SteadyPointerMotion(const std::string& displayName,
                                         std::chrono::microseconds interval,
                                         std::optional<Point> centre)
    : driver_(displayName) {
    const Rect screen = driver_.ScreenGeometry();
    const Point around =
        centre.value_or(Point{screen.x + screen.width / 2, screen.y + screen.height / 2});
    thread_ = std::thread([this, interval, around] { Run(interval, around); });
}

SteadyPointerMotion::~SteadyPointerMotion() {
    stop_ = true;
    thread_.join();
}

void SteadyPointerMotion::Run(std::chrono::microseconds interval, Point centre) {
    // Each motion at its own moment on the grid, so that a late one does not delay the rest.
    auto next = std::chrono::steady_clock::now();
    for (int step = 0; !stop_.load(); ++step) {
        const double angle = 2.0 * std::numbers::pi * (step % Steps) / Steps;
        driver_.MovePointer(centre.x + static_cast<int>(std::lround(Radius * std::cos(angle))),
                            centre.y + static_cast<int>(std::lround(Radius * std::sin(angle))));
        next += interval;
        std::this_thread::sleep_until(next);
    }
}

} // namespace kelvora::e2e
