#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryFolder.h"

namespace kelvora::bench {

// A private session D-Bus with the AT-SPI bus running on it, as on a desktop where an assistive
// technology is in use. Ends both when destroyed.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const std::filesystem::path& logFolder);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // For DBUS_SESSION_BUS_ADDRESS of the programs that are to find the AT-SPI bus.
    const std::string& SessionAddress() const { return sessionAddress_; }
    // Whether some program's accessibility bridge has connected: the first one to do so has the
    // AT-SPI registry started.
    bool BridgeConnected();

private:
    // Runs dbus-send with these arguments; its output when it succeeded.
    std::optional<std::string> Send(const std::vector<std::string>& arguments);

    e2e::TemporaryFolder folder_;
    std::string sessionAddress_;
    std::string accessibilityAddress_;
    std::unique_ptr<e2e::ChildProcess> sessionBus_;
    std::unique_ptr<e2e::ChildProcess> busLauncher_;
};

} // namespace kelvora::bench
