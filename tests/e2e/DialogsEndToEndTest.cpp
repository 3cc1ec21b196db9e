#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "KelvoraApp.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "XServerSession.h"
#include "XwdScreenshot.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto DialogTimeout = 30s;
constexpr auto DrawTimeout = 5s;

// The toolkit's dialogs draw dark, smoothed text on a light face. A window left undrawn shows
// black, or what lay beneath it on a server that keeps no background; one cleared but not drawn
// shows a single colour. None of them has both, with the grey levels of smoothed text, in place of
// what was there before.
constexpr std::uint8_t LightLevel = 200;
constexpr std::uint8_t DarkLevel = 80;
constexpr double LeastLightShare = 0.5;
constexpr std::size_t LeastTextPixels = 100;
constexpr double LeastChangedShare = 0.25;
constexpr std::size_t LeastColours = 16;

struct FaceCount {
    std::size_t light = 0;
    std::size_t dark = 0;
    std::size_t changed = 0;
    std::size_t colours = 0;
    std::size_t all = 0;
};

std::uint32_t Packed(const Rgb& pixel) {
    return static_cast<std::uint32_t>(pixel.red) << 16U |
           static_cast<std::uint32_t>(pixel.green) << 8U | pixel.blue;
}

// The dialog's area now and the same area of the screen before the dialog came.
FaceCount CountFace(const Image& dialog, const Image& screenBefore, const Rect& area) {
    FaceCount count;
    std::unordered_set<std::uint32_t> colours;
    for (int y = 0; y < dialog.height; ++y) {
        for (int x = 0; x < dialog.width; ++x) {
            const Rgb& pixel = dialog.At(x, y);
            const std::uint8_t lowest = std::min({pixel.red, pixel.green, pixel.blue});
            const std::uint8_t highest = std::max({pixel.red, pixel.green, pixel.blue});
            count.light += lowest >= LightLevel ? 1 : 0;
            count.dark += highest <= DarkLevel ? 1 : 0;
            const int screenX = area.x + x;
            const int screenY = area.y + y;
            const bool covered = screenX >= 0 && screenX < screenBefore.width && screenY >= 0 &&
                                 screenY < screenBefore.height;
            count.changed += !covered || screenBefore.At(screenX, screenY) != pixel ? 1 : 0;
            colours.insert(Packed(pixel));
        }
    }
    count.colours = colours.size();
    count.all = dialog.pixels.size();
    return count;
}

bool ShowsText(const FaceCount& count) {
    const auto all = static_cast<double>(count.all);
    return static_cast<double>(count.light) >= LeastLightShare * all &&
           count.dark >= LeastTextPixels && count.colours >= LeastColours &&
           static_cast<double>(count.changed) >= LeastChangedShare * all;
}

std::ostream& operator<<(std::ostream& out, const FaceCount& count) {
    return out << count.light << " light and " << count.dark << " dark of " << count.all
               << " pixels in " << count.colours << " colours, " << count.changed
               << " of them changed";
}

class DialogsEndToEnd;

struct DialogCase {
    std::string name;
    // The dialog's title as the window manager sees it.
    std::string title;
    SettingsEntries settings;
    // Leads the freshly started program up to the dialog, then brings it up.
    std::function<void(DialogsEndToEnd&)> prepare;
    std::function<void(DialogsEndToEnd&)> bringUp;
};

// The toolkit's scale factors a dialog is read at: design size, and twice that as on a screen of
// high pixel density.
constexpr int Scales[] = {1, 2};

using DialogParam = std::tuple<DisplayServer, WindowManager, int, DialogCase>;

std::string DialogTestName(const DialogParam& param) {
    const auto& [server, windowManager, scale, dialog] = param;
    return Name(server) + "_" + Name(windowManager) + "_Scale" + std::to_string(scale) + "_" +
           dialog.name;
}

class DialogsEndToEnd : public testing::TestWithParam<DialogParam> {
public:
    KelvoraApp& App() { return *app_; }
    XServerSession& Session() { return *session_; }
    XDriver& Driver() { return session_->Driver(); }

protected:
    void SetUp() override {
        const auto& [server, windowManager, scale, dialog] = GetParam();
        artifacts_ = FreshArtifactsFolder("Dialogs_" + DialogTestName(GetParam()));
        session_ = std::make_unique<XServerSession>(server, artifacts_, std::vector<std::string>{},
                                                    windowManager);
        // Unmanaged, the window keeps its design size, where the start text would run through
        // the places the harness finds the page by.
        SettingsEntries settings = dialog.settings;
        settings.emplace_back("show_instructions", "0");
        WriteSettingsFile(configHome_.Path(), settings);
        app_ = std::make_unique<KelvoraApp>(
            *session_, KelvoraApp::Launch{.program = Options().program,
                                          .configHome = configHome_.Path(),
                                          .logFile = artifacts_ / "kelvora.log",
                                          .scale = scale});
    }

    void TearDown() override {
        app_.reset();
        session_.reset();
    }

    std::filesystem::path artifacts_;
    TemporaryFolder configHome_;
    std::unique_ptr<XServerSession> session_;
    std::unique_ptr<KelvoraApp> app_;
};

void PrintTo(const DialogCase& dialog, std::ostream* out) {
    *out << dialog.name;
}

// The screen's pixels as the server holds them, and as a person's screenshot saves them; either
// may miss a fault the other shows.
struct ScreenReadings {
    Image root;
    std::optional<Image> screenshot;
};

ScreenReadings ReadScreen(DialogsEndToEnd& test, const std::filesystem::path& folder) {
    return {test.Driver().Capture(test.Driver().ScreenGeometry()),
            XwdScreenshot(test.Session().DisplayName(), folder)};
}

TEST_P(DialogsEndToEnd, DialogDrawsItsText) {
    const DialogCase& dialog = std::get<3>(GetParam());
    dialog.prepare(*this);
    if (HasFatalFailure()) {
        return;
    }
    const ScreenReadings before = ReadScreen(*this, artifacts_);
    ASSERT_TRUE(before.screenshot) << "xwd saved no screenshot: see " << artifacts_;
    dialog.bringUp(*this);
    std::optional<WindowId> window;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = Driver().FindDialog(App().Window(), dialog.title)).has_value(); },
        DialogTimeout, 50ms))
        << "no dialog \"" << dialog.title << "\" came up";
    FaceCount onScreen;
    FaceCount inScreenshot;
    ScreenReadings now;
    const bool drawn = WaitFor(
        [&] {
            const Rect area = Driver().ClientGeometry(*window);
            now = ReadScreen(*this, artifacts_);
            onScreen = CountFace(Crop(now.root, area), before.root, area);
            inScreenshot = now.screenshot
                               ? CountFace(Crop(*now.screenshot, area), *before.screenshot, area)
                               : FaceCount{};
            return ShowsText(onScreen) && ShowsText(inScreenshot);
        },
        DrawTimeout, 100ms);
    // What the test saw, to look at whatever the outcome.
    WritePng(now.root, artifacts_ / "dialog.png");
    if (now.screenshot) {
        WritePng(*now.screenshot, artifacts_ / "dialog-xwd.png");
    }
    EXPECT_TRUE(drawn) << "on the screen the dialog shows " << onScreen
                       << "; in a screenshot it shows " << inScreenshot;
}

// Trials whose rows are neither saved nor copied make closing ask first.
void RunOneTrial(DialogsEndToEnd& test) {
    test.App().PressLeft();
    ASSERT_TRUE(test.App().WaitForDisc(15s)) << "the disc never showed";
    test.App().ReleaseLeft();
    test.App().PressRight();
}

void OpenAboutPage(DialogsEndToEnd& test) {
    test.App().OpenPage(Page::About);
}

void CheckTiming(DialogsEndToEnd& test) {
    test.Driver().TapKey("t", {"Alt_L"});
}

const DialogCase DialogCases[] = {
    {"OptionsRefusal",
     "Kelvora",
     {},
     [](DialogsEndToEnd& test) { test.App().OpenPage(Page::Options); },
     [](DialogsEndToEnd& test) {
         test.App().ReplaceEditText(NumberOfMeasurementsEditPlace, "5000");
     }},
    {"CloseQuestion",
     "Kelvora",
     {{"number_of_measurements", "5"},
      {"delay_for_stimulus_showup_start", "300"},
      {"delay_for_stimulus_showup_end", "700"},
      {"save_runs", "0"}},
     RunOneTrial,
     [](DialogsEndToEnd& test) {
         test.Driver().RequestClose(test.App().Window());
     }},
    // The check reads for several seconds while its progress shows.
    {"TimingCheckProgress", "Check timing \u2014 Kelvora", {}, OpenAboutPage, CheckTiming},
    {"TimingReport", "Timing check \u2014 Kelvora", {}, OpenAboutPage, CheckTiming},
    // The toolkit's own folder dialog: the program runs without a desktop's file dialog service.
    {"FolderChooser",
     "Folder for the run files (empty: the default folder) \u2014 Kelvora",
     {},
     [](DialogsEndToEnd& test) { test.App().OpenPage(Page::Options); },
     [](DialogsEndToEnd& test) {
         test.App().ClickControl(RunsFolderButtonPlace);
     }},
};

// Unmanaged, the window keeps its design size, which at twice the scale runs off the test screen.
std::vector<DialogParam> DialogParams() {
    std::vector<DialogParam> params;
    for (const DisplayServer server : AllDisplayServers) {
        for (const WindowManager windowManager : AllWindowManagers) {
            for (const int scale : Scales) {
                if (windowManager == WindowManager::None && scale != 1) {
                    continue;
                }
                for (const DialogCase& dialog : DialogCases) {
                    params.emplace_back(server, windowManager, scale, dialog);
                }
            }
        }
    }
    return params;
}

INSTANTIATE_TEST_SUITE_P(Servers, DialogsEndToEnd, testing::ValuesIn(DialogParams()),
                         [](const testing::TestParamInfo<DialogParam>& info) {
                             return DialogTestName(info.param);
                         });

} // namespace
} // namespace kelvora::e2e
