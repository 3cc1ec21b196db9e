#include "platform/x11/RawButtonThread.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <future>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xinput.h>

namespace kelvora {

namespace {

// The raw events of masters only: one per click or motion report, whatever device made it.
struct RawEventMask {
    xcb_input_event_mask_t Head{XCB_INPUT_DEVICE_ALL_MASTER, 1};
    std::uint32_t Bits = 0;
};

constexpr std::uint32_t RawButtons =
    XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;

xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return screen != nullptr ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
}

bool SelectRawButtons(xcb_connection_t* connection) {
    const xcb_window_t root = RootWindow(connection);
    if (root == XCB_WINDOW_NONE) {
        return false;
    }
    RawEventMask mask{.Bits = RawButtons};
    const XcbReply<xcb_generic_error_t> error{xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.Head))};
    return !error;
}

// The server tells every client when the pointer's buttons are mapped anew.
bool IsPointerMappingChange(const xcb_generic_event_t& event) {
    return (event.response_type & 0x7F) == XCB_MAPPING_NOTIFY &&
           reinterpret_cast<const xcb_mapping_notify_event_t&>(event).request ==
               XCB_MAPPING_POINTER;
}

} // namespace

std::unique_ptr<RawButtonThread> RawButtonThread::Start(const Clock& clock,
                                                        const RaisePriority& raise) {
    XcbConnection connection = ConnectToDisplay();
    if (!connection) {
        return nullptr;
    }
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection.get(), &xcb_input_id);
    if (extension == nullptr || extension->present == 0) {
        return nullptr;
    }
    // Announcing 2.2 keeps the server from withholding raw events while a client grabs.
    const XcbReply<xcb_input_xi_query_version_reply_t> version{xcb_input_xi_query_version_reply(
        connection.get(), xcb_input_xi_query_version(connection.get(), 2, 2), nullptr)};
    if (!version || version->major_version < 2 ||
        (version->major_version == 2 && version->minor_version < 1)) {
        return nullptr;
    }
    if (!SelectRawButtons(connection.get())) {
        return nullptr;
    }
    const int wakeFd = eventfd(0, EFD_CLOEXEC);
    if (wakeFd < 0) {
        return nullptr;
    }
    return std::unique_ptr<RawButtonThread>(
        new RawButtonThread(std::move(connection), extension->major_opcode, wakeFd, clock, raise));
}

RawButtonThread::RawButtonThread(XcbConnection connection, std::uint8_t inputOpcode, int wakeFd,
                                 const Clock& clock, const RaisePriority& raise)
    : connection_(std::move(connection)), inputOpcode_(inputOpcode), clock_(clock),
      wakeFd_(wakeFd) {
    ReadPointerMapping();
    std::promise<pid_t> started;
    std::future<pid_t> threadId = started.get_future();
    // The promise goes with the thread, so that it outlives the wait for its value.
    thread_ = std::thread([this, started = std::move(started)]() mutable {
        started.set_value(gettid());
        // Named for the tools that list a program's threads; at most 15 characters.
        pthread_setname_np(pthread_self(), "button stamps");
        Run();
    });
    priority_ = raise(thread_.native_handle(), threadId.get());
}

RawButtonThread::~RawButtonThread() {
    stopAsked_ = true;
    Wake();
    thread_.join();
    close(wakeFd_);
}

void RawButtonThread::Wake() {
    const std::uint64_t one = 1;
    // An eventfd takes a write of 1 unless its count is about to overflow, which the thread's
    // reading of it after each wake keeps it far from.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

void RawButtonThread::ReadPointerMapping() {
    const XcbReply<xcb_get_pointer_mapping_reply_t> reply{xcb_get_pointer_mapping_reply(
        connection_.get(), xcb_get_pointer_mapping(connection_.get()), nullptr)};
    if (!reply) {
        pointerMapping_.clear();
        return;
    }
    const std::uint8_t* map = xcb_get_pointer_mapping_map(reply.get());
    pointerMapping_.assign(map, map + xcb_get_pointer_mapping_map_length(reply.get()));
}

void RawButtonThread::Run() {
    std::array<pollfd, 2> watched{
        {{xcb_get_file_descriptor(connection_.get()), POLLIN, 0}, {wakeFd_, POLLIN, 0}}};
    while (xcb_connection_has_error(connection_.get()) == 0) {
        // One read off the socket; what comes in later waits for the next round and its reading.
        XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(connection_.get())};
        // Every event of that read came in before this moment.
        std::chrono::nanoseconds arrival = clock_.Now();
        while (event) {
            if (IsPointerMappingChange(*event)) {
                ReadPointerMapping();
                // Waiting for the reply may have read events that came in after the first reading.
                arrival = clock_.Now();
            } else {
                LogRawEvent(*event, arrival);
            }
            event.reset(xcb_poll_for_queued_event(connection_.get()));
        }
        if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) {
            return;
        }
        if (watched[1].revents != 0) {
            std::uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &wakes, sizeof wakes);
            if (stopAsked_) {
                return;
            }
            SelectAsked();
        }
    }
}

void RawButtonThread::SelectAsked() {
    const bool asked = motionAsked_;
    RawEventMask mask{.Bits = asked ? RawButtons | XCB_INPUT_XI_EVENT_MASK_RAW_MOTION : RawButtons};
    // Checked only to learn that the server has it: it replaces the start's selection, which the
    // server took. Events read while waiting are stamped when the loop comes back to them, a
    // moment later, as after a mapping change.
    const XcbReply<xcb_generic_error_t> answer{xcb_request_check(
        connection_.get(), xcb_input_xi_select_events_checked(
                               connection_.get(), RootWindow(connection_.get()), 1, &mask.Head))};
    {
        const std::lock_guard lock(selectionMutex_);
        motionSelected_ = asked;
    }
    selectionMade_.notify_all();
}

void RawButtonThread::WaitForMotionSelected(bool selected) {
    std::unique_lock lock(selectionMutex_);
    // Bounded for a thread that lost its connection and answers no more.
    selectionMade_.wait_for(lock, std::chrono::seconds(1),
                            [this, selected] { return motionSelected_ == selected; });
}

// The server sends motion events only while they are asked for: a run's thread reads none.
void RawButtonThread::StartMotionArrivals() {
    motion_.Start();
    motionAsked_ = true;
    Wake();
    WaitForMotionSelected(true);
}

std::vector<std::chrono::nanoseconds> RawButtonThread::StopMotionArrivals() {
    std::vector<std::chrono::nanoseconds> arrivals = motion_.Stop();
    motionAsked_ = false;
    Wake();
    WaitForMotionSelected(false);
    return arrivals;
}

void RawButtonThread::LogRawEvent(const xcb_generic_event_t& event,
                                  std::chrono::nanoseconds arrival) {
    if ((event.response_type & 0x7F) != XCB_GE_GENERIC ||
        reinterpret_cast<const xcb_ge_generic_event_t&>(event).extension != inputOpcode_) {
        return;
    }
    const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    if (raw.event_type == XCB_INPUT_RAW_MOTION) {
        motion_.Add(arrival);
        return;
    }
    if (raw.event_type != XCB_INPUT_RAW_BUTTON_PRESS &&
        raw.event_type != XCB_INPUT_RAW_BUTTON_RELEASE) {
        return;
    }
    // Raw events carry the button as the device numbers it; toolkits see it mapped.
    const auto physical = static_cast<std::uint8_t>(raw.detail);
    log_.Add({{MapPhysicalButton(physical, pointerMapping_),
               raw.event_type == XCB_INPUT_RAW_BUTTON_PRESS ? ButtonTransition::Press
                                                            : ButtonTransition::Release,
               raw.time},
              arrival});
}

} // namespace kelvora
