#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/CompositorInputTimes.h"
#include "platform/wayland/PrivateEventQueue.h"
#include "timing/MotionArrivalLog.h"
#include "timing/RawButtonLog.h"

struct wl_display;
struct wl_pointer;
struct wl_registry;
struct wl_seat;
struct zwp_input_timestamps_manager_v1;
struct zwp_input_timestamps_v1;

namespace kelvora {

// The compositor's nanosecond times of button events (zwp_input_timestamps_v1), read from a
// pointer of our own on an event queue of our own beside the toolkit's: the compositor sends each
// button event to both pointers, and the toolkit's reading thread fills our queue as it reads.
// The times of motion over the program's window are kept while the timing check asks.
class PointerTimestamps final : public CompositorInputTimes {
public:
    // None when the compositor does not offer the times or the seat has no pointer.
    static std::unique_ptr<PointerTimestamps> Bind(wl_display* display);
    ~PointerTimestamps() override;
    PointerTimestamps(const PointerTimestamps&) = delete;
    PointerTimestamps& operator=(const PointerTimestamps&) = delete;

    std::optional<std::chrono::nanoseconds> Take(const ButtonEventKey& key) override;

    bool ReadsMotion() const override { return true; }
    void StartMotionArrivals() override;
    std::vector<std::chrono::nanoseconds> StopMotionArrivals() override;

private:
    PointerTimestamps() = default;
    bool RoundTrip();

    static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void GlobalRemoved(void* data, wl_registry* registry, std::uint32_t name);
    static void Capabilities(void* data, wl_seat* seat, std::uint32_t capabilities);
    static void Timestamp(void* data, zwp_input_timestamps_v1* timestamps,
                          std::uint32_t secondsHigh, std::uint32_t secondsLow,
                          std::uint32_t nanoseconds);
    static void Motion(void* data, wl_pointer* pointer, std::uint32_t time, std::int32_t x,
                       std::int32_t y);
    static void Button(void* data, wl_pointer* pointer, std::uint32_t serial, std::uint32_t time,
                       std::uint32_t button, std::uint32_t state);

    std::unique_ptr<PrivateEventQueue> queue_;
    wl_seat* seat_ = nullptr;
    zwp_input_timestamps_manager_v1* manager_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    zwp_input_timestamps_v1* timestamps_ = nullptr;
    // The time sent just before the event it belongs to.
    std::optional<std::chrono::nanoseconds> pending_;
    RawButtonLog log_;
    MotionArrivalLog motion_;
};

} // namespace kelvora
