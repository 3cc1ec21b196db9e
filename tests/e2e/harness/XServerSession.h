#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "XDriver.h"

namespace kelvora::e2e {

// The X servers a session can run. Xvfb keeps its screen in memory and simulates its frames;
// X.Org runs with the dummy video driver, so it needs no graphics card, only root.
enum class DisplayServer { Xvfb, Xorg };

inline constexpr std::array AllDisplayServers{DisplayServer::Xvfb, DisplayServer::Xorg};

// For test names and messages.
std::string Name(DisplayServer server);
std::ostream& operator<<(std::ostream& out, DisplayServer server);

// Openbox really maximises and activates windows; without a window manager they keep the place
// and size the program gives them, and the keyboard follows the pointer. Openbox runs with the
// harness's bindings (see XServerSession.cpp), or as installed (StockOpenbox): its own rc.xml
// from /etc/xdg, beside a session bus whose accessibility bus the program's bridge joins, as on
// a desktop a person logs into.
enum class WindowManager { Openbox, StockOpenbox, None };

inline constexpr std::array AllWindowManagers{WindowManager::Openbox, WindowManager::StockOpenbox,
                                              WindowManager::None};

std::string Name(WindowManager windowManager);
std::ostream& operator<<(std::ostream& out, WindowManager windowManager);

// A private X server on the first free display, with its window manager. Ends both when
// destroyed.
class XServerSession {
public:
    // Logs of the server and the window manager go into this folder; the server options are
    // added to the server's command line (such as Xvfb's -fakescreenfps 120).
    XServerSession(DisplayServer server, const std::filesystem::path& logFolder,
                   const std::vector<std::string>& serverOptions = {},
                   WindowManager windowManager = WindowManager::Openbox);
    ~XServerSession();
    XServerSession(const XServerSession&) = delete;
    XServerSession& operator=(const XServerSession&) = delete;

    DisplayServer Server() const { return kind_; }
    const std::string& DisplayName() const { return displayName_; }
    // What a program started in this session adds to its environment.
    const std::map<std::string, std::string>& ProgramEnvironment() const {
        return programEnvironment_;
    }
    XDriver& Driver() { return *driver_; }

private:
    DisplayServer kind_;
    std::unique_ptr<ChildProcess> server_;
    std::string displayName_;
    std::unique_ptr<XDriver> driver_;
    std::unique_ptr<ChildProcess> sessionBus_;
    std::map<std::string, std::string> programEnvironment_;
    std::unique_ptr<ChildProcess> windowManager_;
};

} // namespace kelvora::e2e
