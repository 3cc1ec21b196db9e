/*
 * Drives the program from outside, as a user at an X server would: it launches the process, sends
 * pointer and key input through the session's driver, and judges the result from captured pixels
 * and the clipboard. The constructor waits for a settled, painted window and then measures the
 * black panel around a resting point. Clicks on the page, the disc probe and the tab row are all
 * derived from that panel, so nothing else can run before it. Tabs are found by trial on the first
 * page switch and remembered. The window geometry measured at start-up is not refreshed later.
 */
#include "KelvoraApp.h"

#include <algorithm>
#include <csignal>
#include <stdexcept>
#include <thread>

#include "Clipboard.h"
#include "DiscProbe.h"
#include "MonotonicClock.h"
#include "WaitFor.h"

namespace kelvora::e2e {
namespace {

// X numbers the buttons 1 left, 2 middle, 3 right.
constexpr unsigned LeftButton = 1;
constexpr unsigned RightButton = 3;
// The stimulus disc's picture is 200 x 200; its centre is covered by the fixation point.
constexpr int DiscSize = 200;
// The page region whose look tells the pages apart: their top left holds each page's controls.
constexpr int SignatureWidth = 420;
constexpr int SignatureHeight = 150;
// Far more than a blinking text cursor, far less than a page switch.
constexpr std::size_t PageChangePixels = 300;
// The step has to stay narrower than a tab, or the search along the row could jump over one.
constexpr int TabProbeStep = 10;
constexpr int TabRowAbovePanel = 10;
// Each probing click that changes nothing costs this whole wait, so it bounds the time the tab
// search takes.
constexpr auto PageSwitchTimeout = std::chrono::milliseconds(250);
// More than the digits any of the Options page's numbers has.
constexpr int EditErasures = 12;

// An image without pixels counts as black.
bool AllBlack(const Image& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(),
                       [](const Rgb& pixel) { return pixel.IsBlack(); });
}

// Images of unequal pixel count differ by the sum of both counts, so two full signatures of
// unequal size are far over the page-change threshold.
std::size_t DifferingPixels(const Image& a, const Image& b) {
    if (a.pixels.size() != b.pixels.size()) {
        return a.pixels.size() + b.pixels.size();
    }
    std::size_t count = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        count += a.pixels[i] == b.pixels[i] ? 0 : 1;
    }
    return count;
}

// Black pixels along a captured line, from its first (forward) or last pixel up to one that is not.
int BlackRun(const Image& line, bool forward) {
    // The image is one pixel wide or one pixel high, so the longer side is the line's length, and
    // a width above 1 means it runs horizontally.
    const int length = std::max(line.width, line.height);
    const auto at = [&line](int i) {
        return line.width > 1 ? line.At(i, 0) : line.At(0, i);
    };
    int run = 0;
    for (int i = forward ? 0 : length - 1; forward ? i < length : i >= 0; i += forward ? 1 : -1) {
        if (!at(i).IsBlack()) {
            break;
        }
        ++run;
    }
    return run;
}

} // namespace

KelvoraApp::KelvoraApp(XServerSession& session, const Launch& launch)
    : session_(session), driver_(session.Driver()), scale_(launch.scale) {
    // Taken before the process starts, so the start-up time includes the launch itself.
    const auto launched = MonotonicNow();
    std::map<std::string, std::string> environment = launch.environment;
    if (scale_ != 1) {
        environment["QT_SCALE_FACTOR"] = std::to_string(scale_);
    }
    // Inserting keeps keys that are already there: the launch's own environment wins over these
    // values, and these win over the session's.
    environment.insert(
        {{"DISPLAY", session.DisplayName()},
         {"XDG_CONFIG_HOME", launch.configHome.string()},
         {"XDG_DATA_HOME", launch.dataHome.empty() ? (launch.configHome / "share").string()
                                                   : launch.dataHome.string()},
         {"QT_QPA_PLATFORM", "xcb"},
         // Times with a point, whatever the machine's locale.
         {"LC_ALL", "C.UTF-8"},
         {"LANG", "C.UTF-8"}});
    environment.insert(session.ProgramEnvironment().begin(), session.ProgramEnvironment().end());
    process_ = std::make_unique<ChildProcess>(
        ChildProcess::Options{{launch.program.string()}, environment, launch.logFile, -1});
    // Sets the client area and resting point that locating the panel reads, so the order matters.
    // The start-up time is taken in between to leave the panel's captures out of it.
    WaitForShownWindow();
    startUpTime_ = MonotonicNow() - launched;
    LocatePanel();
}

KelvoraApp::~KelvoraApp() = default;

void KelvoraApp::WaitForShownWindow() {
    std::optional<Rect> previous;
    const bool shown = WaitFor(
        [this, &previous] {
            // Ends the wait at once instead of letting a crashed program use up the thirty
            // seconds.
            if (!process_->Running()) {
                throw std::runtime_error("the program ended during start-up");
            }
            const auto window = driver_.FindClientWindow("Kelvora");
            if (!window || !driver_.IsMaximised(*window)) {
                return false;
            }
            const Rect client = driver_.ClientGeometry(*window);
            // The first look has no predecessor and is never stable; the window must report the
            // same geometry in two looks running.
            const bool stable = previous && previous->x == client.x && previous->y == client.y &&
                                previous->width == client.width &&
                                previous->height == client.height;
            previous = client;
            window_ = *window;
            client_ = client;
            // Three quarters across and down lies clear of the centred disc: in a 1920 x 1080
            // client at the origin this is (1440, 810), while a disc centred at x 960 ends near
            // 1060.
            restX_ = client.x + client.width * 3 / 4;
            restY_ = client.y + client.height * 3 / 4;
            if (!stable || !AllBlack(driver_.Capture({restX_, restY_, 4, 4}))) {
                return false;
            }
            // Painted once the tab row above the black page is drawn.
            const Image above = driver_.Capture({restX_, client.y, 1, restY_ - client.y + 1});
            // A run as long as the column means that everything above the resting point is still
            // black, so the tab row is not drawn yet.
            return BlackRun(above, false) < above.height;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(2));
    if (!shown) {
        throw std::runtime_error("no maximised, painted window titled Kelvora");
    }
}

// Measures black runs from the resting point in four directions. Both runs of an axis include the
// resting pixel, hence the corrections by one: with black from x 2 to 1917 and rest at 1440, left
// is 1439 and right 478, giving corner 2 and width 1916. The experiment page must be showing, with
// nothing drawn along these lines.
void KelvoraApp::LocatePanel() {
    const Rect& c = client_;
    const int above = BlackRun(driver_.Capture({restX_, c.y, 1, restY_ - c.y + 1}), false);
    const int below = BlackRun(driver_.Capture({restX_, restY_, 1, c.y + c.height - restY_}), true);
    const int left = BlackRun(driver_.Capture({c.x, restY_, restX_ - c.x + 1, 1}), false);
    const int right = BlackRun(driver_.Capture({restX_, restY_, c.x + c.width - restX_, 1}), true);
    panel_ = {restX_ - left + 1, restY_ - above + 1, left + right - 1, above + below - 1};
    // The layout centres the disc on the window's client size, from the panel's corner.
    discCentre_ = {panel_.x + (c.width - DiscSize) / 2 + DiscSize / 2,
                   panel_.y + (c.height - DiscSize) / 2 + DiscSize / 2};
    tabRowY_ = panel_.y - TabRowAbovePanel;
}

Bracket KelvoraApp::PressLeft() {
    driver_.MovePointer(restX_, restY_);
    return driver_.PressButton(LeftButton);
}

Bracket KelvoraApp::ReleaseLeft() {
    return driver_.ReleaseButton(LeftButton);
}

// The bracket returned is the press's; the release that follows is not timed.
Bracket KelvoraApp::PressRight() {
    driver_.MovePointer(restX_, restY_);
    const auto pressed = driver_.PressButton(RightButton);
    driver_.ReleaseButton(RightButton);
    return pressed;
}

// Every pixel of the probe must be lit, so a partly drawn block does not count as the disc.
bool KelvoraApp::DiscVisible() {
    return NoneBlack(driver_.Capture(DiscProbe(discCentre_)));
}

std::optional<Sighting> KelvoraApp::WaitForDisc(std::chrono::milliseconds timeout) {
    // The disc came on between the start of the last look that missed it and the end of the first
    // that saw it: a miss at 10.0 to 10.2 ms and a hit at 10.7 to 10.9 ms put it within 10.0 to
    // 10.9. If the first look already sees it, that look fills both places.
    std::optional<Bracket> lastMiss;
    Sighting sighting;
    const bool visible = WaitFor(
        [this, &lastMiss, &sighting] {
            Bracket look;
            look.before = MonotonicNow();
            const bool disc = DiscVisible();
            look.after = MonotonicNow();
            if (!disc) {
                lastMiss = look;
                return false;
            }
            sighting = {lastMiss.value_or(look), look};
            return true;
        },
        timeout, DiscLookInterval);
    return visible ? std::optional(sighting) : std::nullopt;
}

// Tells the experiment page by its black resting point, so the disc may be showing but the other
// pages must not be black there.
bool KelvoraApp::ShowsExperimentPage() {
    return AllBlack(driver_.Capture({restX_, restY_, 4, 4}));
}

void KelvoraApp::PressKey(const std::string& keysymName) {
    driver_.TapKey(keysymName);
}

void KelvoraApp::RequestFullScreen(bool fullScreen) {
    driver_.RequestFullScreen(window_, fullScreen);
}

bool KelvoraApp::IsFullScreen() {
    return driver_.IsFullScreen(window_);
}

// Asks the server each time, so it follows a switch to full screen, which the stored client area
// does not.
Rect KelvoraApp::WindowArea() {
    return driver_.ClientGeometry(window_);
}

bool KelvoraApp::BlackFromTheTopEdge() {
    const Rect area = WindowArea();
    // Right of the instructions, which start at the top left.
    return AllBlack(driver_.Capture({area.x + area.width * 3 / 4, area.y, 1, area.height / 2}));
}

Image KelvoraApp::PageSignature() {
    return driver_.Capture({panel_.x, panel_.y, std::min(SignatureWidth, panel_.width),
                            std::min(SignatureHeight, panel_.height)});
}

// The earlier signature must be captured before the click, or a fast switch would go unnoticed.
bool KelvoraApp::WaitForPageChange(const Image& before, std::chrono::milliseconds timeout) {
    return WaitFor(
        [this, &before] { return DifferingPixels(before, PageSignature()) > PageChangePixels; },
        timeout, std::chrono::milliseconds(5));
}

void KelvoraApp::ClickAt(int x, int y) {
    driver_.MovePointer(x, y);
    driver_.ClickButton(LeftButton);
}

// Takes unscaled positions from the panel's corner: at scale 2, (100, 40) lands 200 right and 80
// down.
void KelvoraApp::ClickOnPage(int designX, int designY) {
    ClickAt(panel_.x + designX * scale_, panel_.y + designY * scale_);
}

void KelvoraApp::ClickTab(int x) {
    ClickAt(x, tabRowY_);
}

// The tab captions' widths depend on the font, so the tabs are found by clicking along the tab
// row and watching the page change; such clicks never reach the experiment.
void KelvoraApp::LocateTabs() {
    std::array<int, 4> found{};
    std::array<bool, 4> known{};
    // Index 0 is kept for the Experiment page; the others get 1, 2 and 3 from left to right, in
    // the order the clicks reach them.
    int nextOther = 1;
    Image before = PageSignature();
    for (int x = client_.x + 3; x < client_.x + client_.width / 2 && nextOther < 4;
         x += TabProbeStep) {
        ClickTab(x);
        if (!WaitForPageChange(before, PageSwitchTimeout)) {
            continue;
        }
        // Lets the new page finish painting before it is identified and becomes the picture the
        // next click is compared with.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const int index = ShowsExperimentPage() ? 0 : nextOther++;
        found[static_cast<std::size_t>(index)] = x;
        known[static_cast<std::size_t>(index)] = true;
        before = PageSignature();
    }
    // Started on the Experiment page: its tab shows itself once another page is open.
    for (int x = client_.x + 3; !known[0] && nextOther == 4 && x < found[1]; x += TabProbeStep) {
        // Reached only with the three other tabs known, and searched only left of the first of
        // them. The picture compared with is still that of the last page opened.
        ClickTab(x);
        if (WaitForPageChange(before, PageSwitchTimeout) && ShowsExperimentPage()) {
            found[0] = x;
            known[0] = true;
        }
    }
    if (!std::all_of(known.begin(), known.end(), [](bool k) { return k; })) {
        throw std::runtime_error("the four tabs were not found on the tab row");
    }
    // Stored only when all four are known, so a failed search leaves nothing half filled.
    tabX_ = found;
}

void KelvoraApp::OpenPage(Page page) {
    if (!tabX_) {
        LocateTabs();
    }
    ClickTab((*tabX_)[static_cast<std::size_t>(page)]);
    // Settled once two looks in a row agree and the page is the one asked for.
    Image last = PageSignature();
    const bool settled = WaitFor(
        [this, &last, page] {
            Image now = PageSignature();
            // Small differences are let through, as a blinking text cursor would otherwise keep
            // the page from settling.
            const bool same = DifferingPixels(last, now) <= PageChangePixels;
            last = std::move(now);
            return same && ShowsExperimentPage() == (page == Page::Experiment);
        },
        std::chrono::seconds(5), std::chrono::milliseconds(40));
    if (!settled) {
        throw std::runtime_error("the page did not open");
    }
}

// Waits for text that differs from what the clipboard held before the click. Copying identical
// text therefore takes the full three seconds, and after a timeout the last text read is returned,
// which may be the old one.
std::optional<std::string> KelvoraApp::CopyDataToClipboard() {
    const auto before = ReadClipboard(session_.DisplayName());
    ClickControl(CopyDataToClipboardButtonPlace);
    std::optional<std::string> text;
    WaitFor(
        [this, &text, &before] {
            text = ReadClipboard(session_.DisplayName());
            return text && text != before;
        },
        std::chrono::seconds(3), std::chrono::milliseconds(50));
    return text;
}

std::optional<std::string> KelvoraApp::CopyTableWithKeys() {
    const auto before = ReadClipboard(session_.DisplayName());
    const Rect& table = DataStringGridPlace;
    // A cell of the first data row, below the title row.
    ClickOnPage(table.x + table.width / 2, table.y + 40);
    driver_.TapKey("a", {"Control_L"});
    driver_.TapKey("c", {"Control_L"});
    std::optional<std::string> text;
    WaitFor(
        [this, &text, &before] {
            text = ReadClipboard(session_.DisplayName());
            return text && text != before;
        },
        std::chrono::seconds(3), std::chrono::milliseconds(50));
    return text;
}

// Alt with the mnemonic moves the focus to the field, and the typed text replaces the selection.
void KelvoraApp::ReplaceFieldText(const std::string& mnemonic, const std::string& text) {
    driver_.TapKey(mnemonic, {"Alt_L"});
    driver_.TapKey("a", {"Control_L"});
    driver_.TypeText(text);
}

void KelvoraApp::ClickControl(const Rect& control) {
    ClickOnPage(control.x + control.width / 2, control.y + control.height / 2);
}

// Clicks just inside the right edge for the focus; erasures beyond the last digit do nothing, and
// Tab then leaves the field.
void KelvoraApp::ReplaceEditText(const Rect& edit, const std::string& text) {
    ClickOnPage(edit.x + edit.width - 5, edit.y + edit.height / 2);
    // The edits take only digits and a few editing keys, so no select-all: erase from the end.
    driver_.TapKey("End");
    for (int i = 0; i < EditErasures; ++i) {
        driver_.TapKey("BackSpace");
    }
    driver_.TypeText(text);
    driver_.TapKey("Tab");
}

std::optional<int> KelvoraApp::Close(std::chrono::milliseconds timeout) {
    driver_.RequestClose(window_);
    return process_->WaitForExit(timeout);
}

// Signals the program's process alone, not its group. The result is empty if it is still running
// at the timeout.
std::optional<int> KelvoraApp::SendSignal(int signal, std::chrono::milliseconds timeout) {
    kill(process_->Pid(), signal);
    return process_->WaitForExit(timeout);
}

bool KelvoraApp::SaveScreenshot(const std::filesystem::path& path) {
    // Starts at the screen's corner rather than the window's, so whatever lies above or left of
    // the client area is in the picture too.
    const Rect screen{0, 0, client_.x + client_.width, client_.y + client_.height};
    return WritePng(driver_.Capture(screen), path);
}

} // namespace kelvora::e2e
