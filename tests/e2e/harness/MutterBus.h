#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gio/gio.h>

namespace kelvora::e2e {

// A private connection to Mutter's D-Bus session bus. Mutter ends a remote-desktop or screen-cast
// session when the connection that made it closes, so each such session holds one of these.
class MutterBus {
public:
    struct VariantUnref {
        void operator()(GVariant* variant) const { g_variant_unref(variant); }
    };
    using Reply = std::unique_ptr<GVariant, VariantUnref>;

    // Throws when the bus cannot be reached or Mutter does not offer the service in time.
    MutterBus(const std::string& address, std::string service);
    ~MutterBus();
    MutterBus(const MutterBus&) = delete;
    MutterBus& operator=(const MutterBus&) = delete;

    // Sends the call to the service and waits for its answer; throws with Mutter's message when
    // it refuses. Descriptors in the answer go to fds when given.
    Reply Call(const std::string& path, const char* interface, const char* method,
               GVariant* parameters, GUnixFDList** fds = nullptr);
    // Handles what came in (signals) until the condition holds or the timeout passes.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    GDBusConnection* Connection() const { return connection_; }

private:
    GDBusConnection* connection_ = nullptr;
    std::string service_;
};

} // namespace kelvora::e2e
