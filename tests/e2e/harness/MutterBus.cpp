/*
 * Opens a connection to a message bus, waits until the wanted service has an owner there, and then
 * makes blocking calls to that service. Failures of GLib calls arrive as GError and leave as
 * exceptions carrying the message. Replies are owned by the caller, and signals are handled only
 * while PumpUntil runs the main context.
 */
#include "MutterBus.h"

#include <stdexcept>
#include <utility>

#include <gio/gunixfdlist.h>

#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int CallTimeoutMs = 10'000;
// Mutter takes its names on the bus while it starts up, about when its socket opens.
constexpr auto ServiceTimeout = 20s;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using Error = std::unique_ptr<GError, ErrorFree>;

} // namespace

MutterBus::MutterBus(const std::string& address, std::string service)
    : service_(std::move(service)) {
    GError* raw = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw);
    if (connection_ == nullptr) {
        // Frees the GError during unwinding, after its message has been copied into the exception.
        const Error error(raw);
        throw std::runtime_error(std::string("cannot reach Mutter's bus: ") + error->message);
    }
    const bool offered = WaitFor(
        [this] {
            // The question goes to the bus itself, not the service. A failed call leaves owned at
            // FALSE and so counts as not there yet.
            GVariant* reply = g_dbus_connection_call_sync(
                connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", service_.c_str()),
                G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, nullptr);
            gboolean owned = FALSE;
            if (reply != nullptr) {
                g_variant_get(reply, "(b)", &owned);
                g_variant_unref(reply);
            }
            return owned == TRUE;
        },
        ServiceTimeout, 50ms);
    if (!offered) {
        // The destructor does not run for an object whose constructor throws, so the reference is
        // dropped here.
        g_object_unref(connection_);
        throw std::runtime_error("Mutter does not offer " + service_);
    }
}

MutterBus::~MutterBus() {
    // Closed explicitly, since dropping a reference would leave the connection open while anything
    // else still held one.
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

MutterBus::Reply MutterBus::Call(const std::string& path, const char* interface, const char* method,
                                 GVariant* parameters, GUnixFDList** fds) {
    GError* raw = nullptr;
    // A floating parameters value is consumed by the call, so callers can pass a fresh
    // g_variant_new without releasing it. No reply type is checked; the caller's format string
    // must fit.
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        connection_, service_.c_str(), path.c_str(), interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, CallTimeoutMs, nullptr, fds, nullptr, &raw);
    if (reply == nullptr) {
        const Error error(raw);
        throw std::runtime_error(std::string("Mutter refused ") + method + ": " + error->message);
    }
    return Reply(reply);
}

bool MutterBus::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return WaitFor(
        [&done] {
            // Handles all that is pending without blocking, so that the condition is tested on
            // up-to-date state.
            while (g_main_context_iteration(nullptr, FALSE) == TRUE) {
            }
            return done();
        },
        timeout, 5ms);
}

} // namespace kelvora::e2e
