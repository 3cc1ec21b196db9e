/*
 * Asks a Wayland compositor for its name and presentation clock and then, given a surface, sends
 * it probe commits one at a time and collects the answers. Each step that fails returns what was
 * learned so far, so a caller may get a name alone, or a name and a clock without frames. The
 * variant for XWayland opens a connection of its own and stops before the probes.
 */
#include "platform/check/wayland/WaylandReaders.h"

#include <memory>
#include <thread>

#include <wayland-client.h>

#include "clock/Clock.h"
#include "platform/wayland/CompositorName.h"
#include "platform/wayland/PresentationConnection.h"
#include "timing/PresentationFeedback.h"
#include "timing/check/PresentedFrames.h"

namespace kelvora {

namespace {

// A commit that goes unanswered this long is given up: the compositor does not answer.
constexpr std::chrono::milliseconds AnswerTimeout{250};
constexpr std::chrono::milliseconds AnswerPoll{1};

struct DisplayDisconnect {
    void operator()(wl_display* display) const { wl_display_disconnect(display); }
};

} // namespace

WaylandReading ReadWaylandCompositor(wl_display* display, wl_surface* surface, int frames,
                                     std::chrono::milliseconds limit,
                                     const std::atomic<bool>& cancelled) {
    WaylandReading reading;
    reading.Compositor.Name = CompositorName(display);
    const SteadyClock clock;
    auto connection = PresentationConnection::Bind(display, clock);
    if (!connection) {
        return reading;
    }
    reading.Compositor.PresentationClock = connection->ClockId();
    if (surface == nullptr || !PresentationClockUsable(connection->ClockId())) {
        return reading;
    }
    reading.Compositor.PresentationAsked = true;
    std::vector<PresentedFrame> presented;
    wp_presentation_feedback* pending = nullptr;
    bool answered = false;
    connection->OnAnswer(
        [&](wp_presentation_feedback* feedback, const std::optional<PresentedFrame>& frame) {
            // Answers to a commit other than the one being waited for must not end the wait.
            if (feedback != pending) {
                return;
            }
            PresentationConnection::Drop(pending);
            answered = true;
            // A commit answered without a frame ends the wait but does not count, so another probe
            // is sent in its place.
            if (frame) {
                presented.push_back(*frame);
                reading.Compositor.PresentedFlags.push_back(frame->Flags);
            }
        });
    const auto deadline = clock.Now() + limit;
    while (static_cast<int>(presented.size()) < frames && clock.Now() < deadline &&
           !cancelled.load()) {
        answered = false;
        pending = connection->ProbeFrame(surface);
        const auto answerBy = clock.Now() + AnswerTimeout;
        while (!answered && clock.Now() < answerBy && connection->RoundTrip()) {
            std::this_thread::sleep_for(AnswerPoll);
        }
        // Reached after 250 ms of silence or a failed round trip. Frames collected before that are
        // kept.
        if (!answered) {
            break;
        }
    }
    PresentationConnection::Drop(pending);
    // With no frame presented the field stays unset, which differs from an empty list.
    if (!presented.empty()) {
        reading.Frames = FrameReportsFromPresented(presented);
    }
    return reading;
}

std::optional<WaylandCompositorFacts> ReadXWaylandCompositor() {
    const std::unique_ptr<wl_display, DisplayDisconnect> display(wl_display_connect(nullptr));
    if (!display) {
        return std::nullopt;
    }
    // Never read: the null surface makes the call return before the probing loop.
    const std::atomic<bool> notCancelled{false};
    return ReadWaylandCompositor(display.get(), nullptr, 0, std::chrono::milliseconds::zero(),
                                 notCancelled)
        .Compositor;
}

} // namespace kelvora
