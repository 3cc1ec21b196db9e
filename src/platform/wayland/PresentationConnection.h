#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "clock/Clock.h"
#include "platform/wayland/PrivateEventQueue.h"
#include "timing/PresentationFeedback.h"

struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_surface;
struct wp_presentation;
struct wp_presentation_feedback;

namespace kelvora {

// A compositor's presentation reports, bound on an event queue of our own beside the toolkit's,
// whose reading thread fills it. Stamps come on the stopwatch's clock.
class PresentationConnection {
public:
    // A commit's report: its frame, or none when the compositor discarded the commit.
    using Answer = std::function<void(wp_presentation_feedback* feedback,
                                      const std::optional<PresentedFrame>& frame)>;

    // None when the compositor offers no presentation reports; the clock is that of the
    // stopwatch the stamps are carried onto.
    static std::unique_ptr<PresentationConnection> Bind(wl_display* display, const Clock& clock);
    ~PresentationConnection();
    PresentationConnection(const PresentationConnection&) = delete;
    PresentationConnection& operator=(const PresentationConnection&) = delete;

    std::uint32_t ClockId() const { return clockId_; }
    wl_display* Display() const { return display_; }
    void OnAnswer(Answer answer) { answer_ = std::move(answer); }

    // Asks for the report of the surface's next commit.
    wp_presentation_feedback* RequestFeedback(wl_surface* surface);
    // Commits one unchanged pixel again, so that the compositor shows a frame and reports it.
    wp_presentation_feedback* ProbeFrame(wl_surface* surface);
    // Answers already read; and, with a round trip, all the compositor sent before it.
    void Dispatch();
    bool RoundTrip();
    static void Drop(wp_presentation_feedback*& feedback);

private:
    PresentationConnection(wl_display* display, const Clock& clock);
    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemoved(void* data, wl_registry* registry, std::uint32_t name);
    static void ClockIdEvent(void* data, wp_presentation* presentation, std::uint32_t clockId);
    static void SyncOutput(void* data, wp_presentation_feedback* feedback, wl_output* output);
    static void Presented(void* data, wp_presentation_feedback* feedback, std::uint32_t secondsHigh,
                          std::uint32_t secondsLow, std::uint32_t nanoseconds,
                          std::uint32_t refresh, std::uint32_t sequenceHigh,
                          std::uint32_t sequenceLow, std::uint32_t flags);
    static void Discarded(void* data, wp_presentation_feedback* feedback);

    wl_display* display_;
    const Clock& clock_;
    std::unique_ptr<PrivateEventQueue> queue_;
    wp_presentation* presentation_ = nullptr;
    std::uint32_t clockId_ = 0;
    bool clockKnown_ = false;
    Answer answer_;
};

} // namespace kelvora
