#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Bracket.h"
#include "ChildProcess.h"
#include "Image.h"
#include "XServerSession.h"

namespace kelvora::e2e {

enum class Page { Experiment = 0, Data = 1, Options = 2, About = 3 };

// The real program in a session's X server, seen and driven from outside as a user would: what it
// knows of the window comes from the screen, its input goes through the X server.
class KelvoraApp {
public:
    struct Launch {
        std::filesystem::path program;
        // XDG_CONFIG_HOME of the program, where its settings file lives.
        std::filesystem::path configHome;
        std::filesystem::path logFile;
        // XDG_DATA_HOME of the program, below which it saves its runs; beside the configuration
        // when empty, never the user's own.
        std::filesystem::path dataHome = {};
        // More variables for the program, such as the test hooks it reads.
        std::map<std::string, std::string> environment = {};
        // The toolkit's scale factor (QT_SCALE_FACTOR), by which design places grow on screen.
        int scale = 1;
    };

    // Starts the program and waits until its window is maximised and painted.
    KelvoraApp(XServerSession& session, const Launch& launch);
    ~KelvoraApp();
    KelvoraApp(const KelvoraApp&) = delete;
    KelvoraApp& operator=(const KelvoraApp&) = delete;

    pid_t Pid() const { return process_->Pid(); }
    WindowId Window() const { return window_; }
    // From the launch to the first sight of the maximised, painted window.
    std::chrono::nanoseconds StartUpTime() const { return startUpTime_; }

    // Trial input on the black experiment screen, at a point away from everything drawn there.
    // Each returns the bracket in which the X server took the event.
    Bracket PressLeft();
    Bracket ReleaseLeft();
    Bracket PressRight();
    bool DiscVisible();
    // Where the layout of the maximised window puts the disc's centre, in root coordinates.
    Point DiscCentre() const { return discCentre_; }
    // Polls the screen through the X server until it sees the disc. When the first look sees it
    // already, that look stands for the last miss too: the disc may have been there before.
    std::optional<Sighting> WaitForDisc(std::chrono::milliseconds timeout);

    // A key by its X keysym name, to whatever has the keyboard focus.
    void PressKey(const std::string& keysymName);
    // Asks the window manager, as a pager or a desktop's own key would.
    void RequestFullScreen(bool fullScreen);
    bool IsFullScreen();
    // The client area as it is now, in root coordinates.
    Rect WindowArea();
    // Black from the top edge of the window's right part down to its middle: no title bar and
    // no tab strip above the experiment screen.
    bool BlackFromTheTopEdge();

    void OpenPage(Page page);
    bool ShowsExperimentPage();
    // Clicks "Copy data to clipboard" on the Data page and reads the clipboard back.
    std::optional<std::string> CopyDataToClipboard();
    // Clicks into the results table on the Data page, selects it all with Ctrl+A, copies it
    // with Ctrl+C and reads the clipboard back.
    std::optional<std::string> CopyTableWithKeys();
    // Gives the focus to a field through its label's Alt shortcut and types a new text into it.
    void ReplaceFieldText(const std::string& mnemonic, const std::string& text);
    // Clicks the middle of a control of the open page, given by its design place.
    void ClickControl(const Rect& control);
    // Types a new text into an Options page edit, given by its design place, and leaves it with
    // Tab.
    void ReplaceEditText(const Rect& edit, const std::string& text);

    // Closes the window through the window manager; the program's exit status once it has ended.
    std::optional<int> Close(std::chrono::milliseconds timeout);
    // Sends the signal to the program alone; its exit status once it has ended.
    std::optional<int> SendSignal(int signal, std::chrono::milliseconds timeout);
    bool SaveScreenshot(const std::filesystem::path& path);

private:
    void WaitForShownWindow();
    void LocatePanel();
    void LocateTabs();
    Image PageSignature();
    bool WaitForPageChange(const Image& before, std::chrono::milliseconds timeout);
    void ClickAt(int x, int y);
    void ClickOnPage(int designX, int designY);
    void ClickTab(int x);

    XServerSession& session_;
    XDriver& driver_;
    std::unique_ptr<ChildProcess> process_;
    WindowId window_ = 0;
    std::chrono::nanoseconds startUpTime_{};
    int scale_ = 1;
    Rect client_;
    Rect panel_;
    int restX_ = 0;
    int restY_ = 0;
    Point discCentre_;
    // A point inside each tab, in root coordinates along the tab row.
    std::optional<std::array<int, 4>> tabX_;
    int tabRowY_ = 0;
};

// Design places of the controls the tests use, relative to their page.
inline constexpr Rect CopyDataToClipboardButtonPlace{216, 16, 184, 33};
inline constexpr Rect DataStringGridPlace{8, 56, 248, 369};
inline constexpr Rect NumberOfMeasurementsEditPlace{3, 112, 65, 23};
inline constexpr Rect RunsFolderButtonPlace{604, 280, 30, 23};

} // namespace kelvora::e2e
