/*
 * Has Mutter record its output and learns the PipeWire node that carries the frames. The
 * constructor does all the work in a fixed order: create a session, add the monitor, subscribe to
 * the stream's signal, start, and wait for the node. The bus connection is kept as a member
 * because the session lasts only as long as it does.
 */
#include "MutterScreenCast.h"

#include <chrono>
#include <stdexcept>

#include "MutterBus.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* ScreenCastSession = "org.gnome.Mutter.ScreenCast.Session";
constexpr auto NodeTimeout = 20s;

void StreamAdded(GDBusConnection* /*connection*/, const gchar* /*sender*/, const gchar* /*path*/,
                 const gchar* /*interface*/, const gchar* /*signal*/, GVariant* parameters,
                 gpointer node) {
    // The user data is the address of node_, so the signal writes straight into the object under
    // construction.
    g_variant_get(parameters, "(u)", static_cast<guint32*>(node));
}

} // namespace

MutterScreenCast::MutterScreenCast(const std::string& busAddress)
    : bus_(std::make_unique<MutterBus>(busAddress, "org.gnome.Mutter.ScreenCast")) {
    const auto created = bus_->Call("/org/gnome/Mutter/ScreenCast", "org.gnome.Mutter.ScreenCast",
                                    "CreateSession", g_variant_new_parsed("(@a{sv} {},)"));
    const gchar* session = nullptr;
    // Borrowed from the reply, so created has to stay alive for as long as session is used.
    g_variant_get(created.get(), "(&o)", &session);
    // The empty connector name stands for the primary output, the only one here.
    const auto recorded = bus_->Call(session, ScreenCastSession, "RecordMonitor",
                                     g_variant_new_parsed("('', @a{sv} {})"));
    const gchar* stream = nullptr;
    g_variant_get(recorded.get(), "(&o)", &stream);
    // The node is named once the session starts.
    const guint subscription = g_dbus_connection_signal_subscribe(
        bus_->Connection(), nullptr, "org.gnome.Mutter.ScreenCast.Stream", "PipeWireStreamAdded",
        stream, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &StreamAdded, &node_, nullptr);
    // Comes after the subscription, as a signal sent before anyone listens would be lost.
    bus_->Call(session, ScreenCastSession, "Start", nullptr);
    // The callback runs only while the main context is pumped; 0 means that no node has been named
    // yet.
    const bool named = MutterBus::PumpUntil([this] { return node_ != 0; }, NodeTimeout);
    // Done before the throw as well, since the callback holds a pointer into this object.
    g_dbus_connection_signal_unsubscribe(bus_->Connection(), subscription);
    if (!named) {
        throw std::runtime_error("Mutter named no PipeWire node for its output");
    }
}

MutterScreenCast::~MutterScreenCast() = default;

} // namespace kelvora::e2e
