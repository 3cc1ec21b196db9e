/*
 * Drives pointer, keyboard and clipboard through one remote-desktop session, which the constructor
 * creates and starts before anything else can use it. The object path from CreateSession is kept
 * and addresses all later calls. Each input is a blocking call, so events go out in the order of
 * the methods called, and a refusal surfaces as the exception from MutterBus::Call.
 */
#include "MutterRemoteDesktop.h"

#include <array>
#include <cerrno>
#include <stdexcept>

#include <gio/gunixfdlist.h>
#include <poll.h>
#include <unistd.h>

#include "MonotonicClock.h"
#include "MutterBus.h"

namespace kelvora::e2e {
namespace {

constexpr const char* RemoteDesktopSession = "org.gnome.Mutter.RemoteDesktop.Session";
constexpr const char* PlainText = "text/plain;charset=utf-8";
constexpr int ClipboardTimeoutMs = 5'000;
// Farther than any output reaches: the pointer stops at the corner.
constexpr double ToTheCorner = -100'000.0;

} // namespace

MutterRemoteDesktop::MutterRemoteDesktop(const std::string& busAddress)
    : bus_(std::make_unique<MutterBus>(busAddress, "org.gnome.Mutter.RemoteDesktop")) {
    const auto created = bus_->Call("/org/gnome/Mutter/RemoteDesktop",
                                    "org.gnome.Mutter.RemoteDesktop", "CreateSession", nullptr);
    const gchar* path = nullptr;
    g_variant_get(created.get(), "(&o)", &path);
    // The format &o only borrows the string from the reply, so it is copied while the reply is
    // still alive.
    session_ = path;
    bus_->Call(session_, RemoteDesktopSession, "Start", nullptr);
    // The trailing comma makes a tuple of one element, and @a{sv} gives the empty dictionary the
    // type it cannot show by itself.
    bus_->Call(session_, RemoteDesktopSession, "EnableClipboard",
               g_variant_new_parsed("(@a{sv} {},)"));
}

// Closing the connection ends the session with it.
MutterRemoteDesktop::~MutterRemoteDesktop() = default;

// Turns relative motion into an absolute position: the first move pins the pointer to the top left
// corner, and from there a move by (300, 200) ends at (300, 200). Without the first, the result
// would depend on where the pointer was.
void MutterRemoteDesktop::MovePointerTo(int x, int y) {
    bus_->Call(session_, RemoteDesktopSession, "NotifyPointerMotionRelative",
               g_variant_new("(dd)", ToTheCorner, ToTheCorner));
    bus_->Call(session_, RemoteDesktopSession, "NotifyPointerMotionRelative",
               g_variant_new("(dd)", static_cast<double>(x), static_cast<double>(y)));
}

Bracket MutterRemoteDesktop::PressButton(unsigned button) {
    return SendButton(button, true);
}

Bracket MutterRemoteDesktop::ReleaseButton(unsigned button) {
    return SendButton(button, false);
}

Bracket MutterRemoteDesktop::SendButton(unsigned button, bool pressed) {
    Bracket bracket;
    bracket.before = MonotonicNow();
    // The button number is passed on untranslated, so it must be the code Mutter's service
    // expects.
    bus_->Call(session_, RemoteDesktopSession, "NotifyPointerButton",
               g_variant_new("(ib)", static_cast<gint32>(button), static_cast<gboolean>(pressed)));
    bracket.after = MonotonicNow();
    return bracket;
}

void MutterRemoteDesktop::SendKey(unsigned keysym, bool pressed) {
    bus_->Call(session_, RemoteDesktopSession, "NotifyKeyboardKeysym",
               g_variant_new("(ub)", static_cast<guint32>(keysym), static_cast<gboolean>(pressed)));
}

// For Tab with Alt and Shift the events are Alt down, Shift down, Tab down, Tab up, Shift up, Alt
// up.
void MutterRemoteDesktop::TapKey(unsigned keysym, std::initializer_list<unsigned> modifiers) {
    for (const unsigned modifier : modifiers) {
        SendKey(modifier, true);
    }
    SendKey(keysym, true);
    SendKey(keysym, false);
    for (auto modifier = std::rbegin(modifiers); modifier != std::rend(modifiers); ++modifier) {
        SendKey(*modifier, false);
    }
}

std::optional<std::string> MutterRemoteDesktop::ReadClipboard() {
    GUnixFDList* fds = nullptr;
    MutterBus::Reply reply;
    try {
        reply = bus_->Call(session_, RemoteDesktopSession, "SelectionRead",
                           g_variant_new("(s)", PlainText), &fds);
    } catch (const std::runtime_error&) {
        // Nobody owns the clipboard, or not with text.
        return std::nullopt;
    }
    // The reply carries an index into the descriptor list, not the descriptor itself.
    gint32 index = 0;
    g_variant_get(reply.get(), "(h)", &index);
    // The list hands out a duplicate, which outlives the list and has to be closed here on the
    // paths below.
    const int fd = g_unix_fd_list_get(fds, index, nullptr);
    g_object_unref(fds);
    if (fd < 0) {
        return std::nullopt;
    }
    // Mutter fills the pipe from its main loop after answering, and its end does not block.
    std::string text;
    std::array<char, 4096> buffer{};
    pollfd readable{fd, POLLIN, 0};
    // The timeout starts afresh for each piece, so it limits the silence between pieces and not
    // the whole transfer.
    while (poll(&readable, 1, ClipboardTimeoutMs) > 0) {
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        if (got > 0) {
            text.append(buffer.data(), static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EAGAIN) {
            // A read of 0 bytes is the end of the text, while EAGAIN only means nothing is there
            // yet and leads back to poll. A stream that ends at once gives an empty string, not an
            // empty optional.
            close(fd);
            return text;
        }
    }
    close(fd);
    // Mutter never finished: what came is not the whole text.
    return std::nullopt;
}

} // namespace kelvora::e2e
