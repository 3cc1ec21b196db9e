#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "XDriver.h"

namespace kelvora::e2e {

// A private X server (Xvfb on the first free display) with openbox as window manager, so that
// windows are really maximised and activated. Ends both when destroyed.
class XServerSession {
public:
    // Logs of the server and the window manager go into this folder; the arguments are added to
    // the server's own.
    explicit XServerSession(const std::filesystem::path& logFolder,
                            const std::vector<std::string>& serverArguments = {});
    ~XServerSession();
    XServerSession(const XServerSession&) = delete;
    XServerSession& operator=(const XServerSession&) = delete;

    const std::string& DisplayName() const { return displayName_; }
    XDriver& Driver() { return *driver_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string displayName_;
    std::unique_ptr<XDriver> driver_;
    std::unique_ptr<ChildProcess> windowManager_;
};

} // namespace kelvora::e2e
