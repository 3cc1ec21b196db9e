/*
 * Turns a seed into a repeatable stream of storm events and puts an event into words. Each call of
 * Next draws a weighted kind and then the fields that kind uses, leaving the others at their
 * defaults. The draws all come from one engine through Below, so adding, dropping or reordering a
 * draw shifts the events that follow for a given seed.
 */
#include "StormEventGenerator.h"

#include <sstream>

#include "MouseButtonName.h"

namespace {

// Left stands twice, so a uniform draw gives it 2 chances in 6 and the four others 1 in 6 each.
constexpr std::array<Qt::MouseButton, 6> Buttons{Qt::LeftButton,  Qt::LeftButton,
                                                 Qt::RightButton, Qt::MiddleButton,
                                                 Qt::BackButton,  Qt::ForwardButton};

constexpr std::array<NumberEntry, 12> NumberEntries{{
    {"1", 1},
    {"2", 2},
    {"3", 3},
    {"5", 5},
    {"8", 8},
    {"12", 12},
    {"-4", 4}, // the minus is swallowed
    {"7x", 7}, // so is the letter
    {"0", std::nullopt},
    {"1001", std::nullopt},
    {"000", std::nullopt},
    {"", std::nullopt},
}};

std::string_view KindName(StormEventKind kind) {
    switch (kind) {
    case StormEventKind::MousePress:
        return "press";
    case StormEventKind::MouseRelease:
        return "release";
    case StormEventKind::MouseDoubleClick:
        return "double click";
    case StormEventKind::Tick:
        return "tick";
    case StormEventKind::StartNewMeasurement:
        return "\"Start new measurement\"";
    case StormEventKind::CopyDataToClipboard:
        return "\"Copy data to clipboard\"";
    case StormEventKind::ChangeNumberOfMeasurements:
        return "number of measurements";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

} // namespace

std::string Describe(const StormEvent& event) {
    std::ostringstream text;
    if (event.Posted) {
        text << "posted ";
    }
    switch (event.Kind) {
    case StormEventKind::MousePress:
    case StormEventKind::MouseRelease:
    case StormEventKind::MouseDoubleClick:
        text << kelvora::test::MouseButtonName(event.Button) << ' ' << KindName(event.Kind)
             << " on " << ExperimentControlNames[event.Control];
        break;
    case StormEventKind::Tick:
        text << "tick after " << event.ClockStep.count() << " us";
        break;
    case StormEventKind::ChangeNumberOfMeasurements:
        text << KindName(event.Kind) << " typed \"" << event.Entry.Keys << '"'
             << (event.PressEnter ? ", Enter" : "")
             << (event.LeaveByPageSwitch ? ", left by the page switch" : ", focus moved on");
        break;
    default:
        text << KindName(event.Kind);
        break;
    }
    return text.str();
}

StormEventGenerator::StormEventGenerator(std::uint64_t seed) : random(seed) {}

// bound must not be zero. With bounds this small the remainder's bias is negligible against a
// 64-bit engine.
std::uint64_t StormEventGenerator::Below(std::uint64_t bound) {
    // The standard fixes the engine's numbers but not the distributions' results.
    return random() % bound;
}

StormEvent StormEventGenerator::Next() {
    // Out of 100 rolls, 36 give a press, 36 a release, 6 a double click, 17 a tick, 2 a new
    // measurement, 2 a copy and 1 a number change; 78 is the first roll that gives a tick, 95 the
    // first past them.
    const std::uint64_t roll = Below(100);
    if (roll < 36) {
        return MouseEvent(StormEventKind::MousePress);
    }
    if (roll < 72) {
        return MouseEvent(StormEventKind::MouseRelease);
    }
    if (roll < 78) {
        return MouseEvent(StormEventKind::MouseDoubleClick);
    }
    if (roll < 95) {
        StormEvent tick{.Kind = StormEventKind::Tick, .Posted = OneIn(5)};
        // Whole milliseconds now and then, so that a delay is sometimes met exactly.
        tick.ClockStep = OneIn(2) ? std::chrono::milliseconds(Below(41))
                                  : std::chrono::microseconds(Below(40'001));
        return tick;
    }
    if (roll < 97) {
        return {.Kind = StormEventKind::StartNewMeasurement};
    }
    if (roll < 99) {
        return {.Kind = StormEventKind::CopyDataToClipboard};
    }
    // Braced initialisers are evaluated left to right, so the entry is drawn first, then Enter,
    // then the page switch, whatever the compiler.
    return {.Kind = StormEventKind::ChangeNumberOfMeasurements,
            .Entry = NumberEntries[Below(NumberEntries.size())],
            .PressEnter = OneIn(3),
            .LeaveByPageSwitch = OneIn(2)};
}

StormEvent StormEventGenerator::MouseEvent(StormEventKind kind) {
    StormEvent event{.Kind = kind};
    event.Control = Below(ExperimentControlNames.size());
    event.Button = Buttons[Below(Buttons.size())];
    // Each fraction runs from 0 to 0.999, so the point stays short of the control's far edges.
    event.Where = {static_cast<double>(Below(1000)) / 1000.0,
                   static_cast<double>(Below(1000)) / 1000.0};
    event.Posted = OneIn(3);
    return event;
}
