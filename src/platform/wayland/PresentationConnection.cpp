/*
 * Carries the compositor's answers about surface commits to a single callback. Bind sets up the
 * presentation object on a private queue and learns which clock its stamps use; RequestFeedback
 * then ties a report to a commit. Reports reach the callback only while Dispatch or RoundTrip runs
 * that queue, so it runs on the thread that calls them. The feedback objects belong to the
 * requester, who releases them with Drop.
 */
#include "platform/wayland/PresentationConnection.h"

#include <cstring>
#include <ctime>
#include <utility>

#include <wayland-client.h>

#include "presentation-time-client-protocol.h"

namespace kelvora {

namespace {

std::chrono::nanoseconds ReadClock(std::uint32_t clockId) {
    timespec now{};
    clock_gettime(static_cast<clockid_t>(clockId), &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

} // namespace

void PresentationConnection::Global(void* data, wl_registry* registry, std::uint32_t name,
                                    const char* interface, std::uint32_t /*version*/) {
    auto* self = static_cast<PresentationConnection*>(data);
    // Only the first matching global is bound. The object inherits the registry's queue, so its
    // events stay off the toolkit's.
    if (std::strcmp(interface, wp_presentation_interface.name) == 0 &&
        self->presentation_ == nullptr) {
        self->presentation_ = static_cast<wp_presentation*>(
            wl_registry_bind(registry, name, &wp_presentation_interface, 1));
        static constexpr wp_presentation_listener Listener{&ClockIdEvent};
        wp_presentation_add_listener(self->presentation_, &Listener, self);
    }
}

// libwayland aborts on an event whose handler is null, so even ignored events need a function.
void PresentationConnection::GlobalRemoved(void* /*data*/, wl_registry* /*registry*/,
                                           std::uint32_t /*name*/) {}

void PresentationConnection::ClockIdEvent(void* data, wp_presentation* /*presentation*/,
                                          std::uint32_t clockId) {
    auto* self = static_cast<PresentationConnection*>(data);
    self->clockId_ = clockId;
    // A flag of its own, because clock id 0 is a valid clock (CLOCK_REALTIME on Linux) and cannot
    // mean "not told yet".
    self->clockKnown_ = true;
}

void PresentationConnection::SyncOutput(void* /*data*/,
                                        struct wp_presentation_feedback* /*feedback*/,
                                        wl_output* /*output*/) {}

void PresentationConnection::Presented(void* data, struct wp_presentation_feedback* feedback,
                                       std::uint32_t secondsHigh, std::uint32_t secondsLow,
                                       std::uint32_t nanoseconds, std::uint32_t refresh,
                                       std::uint32_t sequenceHigh, std::uint32_t sequenceLow,
                                       std::uint32_t flags) {
    auto* self = static_cast<PresentationConnection*>(data);
    PresentedFrame frame = DecodePresented(secondsHigh, secondsLow, nanoseconds, refresh,
                                           sequenceHigh, sequenceLow, flags);
    if (self->clockId_ != static_cast<std::uint32_t>(CLOCK_MONOTONIC)) {
        // The stopwatch is read between two readings of the compositor's clock, and their midpoint
        // stands for the same moment. With readings of 1000 ns and 1400 ns the pair is matched at
        // 1200 ns, at most 200 ns off however the thread was delayed in between.
        const auto before = ReadClock(self->clockId_);
        const auto now = self->clock_.Now();
        const auto after = ReadClock(self->clockId_);
        frame.Stamp = OnStopwatchClock(frame.Stamp, before + (after - before) / 2, now);
    }
    if (self->answer_) {
        self->answer_(feedback, frame);
    }
}

void PresentationConnection::Discarded(void* data, struct wp_presentation_feedback* feedback) {
    auto* self = static_cast<PresentationConnection*>(data);
    if (self->answer_) {
        self->answer_(feedback, std::nullopt);
    }
}

// The listeners keep the object's bare address, so it lives on the heap from the start; handing
// over the unique_ptr does not move it.
std::unique_ptr<PresentationConnection> PresentationConnection::Bind(wl_display* display,
                                                                     const Clock& clock) {
    std::unique_ptr<PresentationConnection> connection(new PresentationConnection(display, clock));
    auto& c = *connection;
    static constexpr wl_registry_listener Listener{&Global, &GlobalRemoved};
    c.queue_ = PrivateEventQueue::Create(display, Listener, &c);
    if (c.queue_ == nullptr) {
        return nullptr;
    }
    // The globals, then the events of what was bound among them.
    if (!c.RoundTrip() || c.presentation_ == nullptr || !c.RoundTrip() || !c.clockKnown_) {
        return nullptr;
    }
    return connection;
}

PresentationConnection::PresentationConnection(wl_display* display, const Clock& clock)
    : display_(display), clock_(clock) {}

// The presentation object goes here, in the body, because queue_ is destroyed only afterwards and
// must outlive what was bound on it.
PresentationConnection::~PresentationConnection() {
    if (presentation_ != nullptr) {
        wp_presentation_destroy(presentation_);
    }
}

// The report covers the surface's next commit, so call this before committing. Nothing is flushed
// here.
struct wp_presentation_feedback* PresentationConnection::RequestFeedback(wl_surface* surface) {
    struct wp_presentation_feedback* feedback = wp_presentation_feedback(presentation_, surface);
    static constexpr wp_presentation_feedback_listener Listener{&SyncOutput, &Presented,
                                                                &Discarded};
    wp_presentation_feedback_add_listener(feedback, &Listener, this);
    return feedback;
}

struct wp_presentation_feedback* PresentationConnection::ProbeFrame(wl_surface* surface) {
    struct wp_presentation_feedback* feedback = RequestFeedback(surface);
    // A commit without damage may not bring about a new frame, hence the one pixel. The commit
    // also applies any other state pending on the surface.
    wl_surface_damage(surface, 0, 0, 1, 1);
    wl_surface_commit(surface);
    wl_display_flush(display_);
    return feedback;
}

// Clears the caller's pointer too, so a second call does nothing. Once dropped, a feedback no
// longer reaches the callback.
void PresentationConnection::Drop(struct wp_presentation_feedback*& feedback) {
    if (feedback != nullptr) {
        wp_presentation_feedback_destroy(feedback);
        feedback = nullptr;
    }
}

// Does not read the socket or wait, unlike RoundTrip, which blocks until the compositor replies.
void PresentationConnection::Dispatch() {
    queue_->DispatchPending();
}

bool PresentationConnection::RoundTrip() {
    return queue_->RoundTrip();
}

} // namespace kelvora
