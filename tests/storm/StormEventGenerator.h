#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include <QPointF>
#include <Qt>

// The controls of the Experiment page by their design names.
inline constexpr std::array<std::string_view, 6> ExperimentControlNames{
    "BackgroundBlackPanel", "InstructionsLabel",    "CircleImage",
    "FixationPointImage",   "LeftButtonRoundImage", "RightButtonRoundImage"};

enum class StormEventKind {
    MousePress,
    MouseRelease,
    MouseDoubleClick,
    Tick,
    StartNewMeasurement,
    CopyDataToClipboard,
    ChangeNumberOfMeasurements,
};

// Keys typed into the number-of-measurements edit over its whole text (none: the text erased),
// and the number the page must take from them, none when it must refuse them.
struct NumberEntry {
    std::string_view Keys;
    std::optional<std::int32_t> Accepted;
};

struct StormEvent {
    StormEventKind Kind = StormEventKind::Tick;
    // Mouse events.
    std::size_t Control = 0;
    Qt::MouseButton Button = Qt::NoButton;
    QPointF Where{};     // as fractions of the control's width and height
    bool Posted = false; // queued, so that a handler's dispatch may run it nested (ticks too)
    // Ticks.
    std::chrono::microseconds ClockStep{0};
    // Options page.
    NumberEntry Entry{};
    bool PressEnter = false;
    bool LeaveByPageSwitch = false;
};

std::string Describe(const StormEvent& event);

// The same seed gives the same stream on every platform.
class StormEventGenerator {
public:
    explicit StormEventGenerator(std::uint64_t seed);

    StormEvent Next();

private:
    // A whole number in [0, bound).
    std::uint64_t Below(std::uint64_t bound);
    bool OneIn(std::uint64_t chances) { return Below(chances) == 0; }
    StormEvent MouseEvent(StormEventKind kind);

    std::mt19937_64 random;
};
