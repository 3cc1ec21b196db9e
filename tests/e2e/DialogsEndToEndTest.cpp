#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "E2eOptions.h"
#include "KelvoraApp.h"
#include "SettingsFile.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"
#include "XServerSession.h"

namespace kelvora::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto DialogTimeout = 30s;
constexpr auto DrawTimeout = 5s;

// The toolkit's dialogs draw dark text on a light face. A window left undrawn shows black, one
// cleared but not drawn a single colour: neither has both.
constexpr std::uint8_t LightLevel = 200;
constexpr std::uint8_t DarkLevel = 80;
constexpr double LeastLightShare = 0.5;
constexpr std::size_t LeastTextPixels = 100;

struct FaceCount {
    std::size_t light = 0;
    std::size_t dark = 0;
    std::size_t all = 0;
};

FaceCount CountFace(const Image& image) {
    FaceCount count;
    for (const Rgb& pixel : image.pixels) {
        const std::uint8_t lowest = std::min({pixel.red, pixel.green, pixel.blue});
        const std::uint8_t highest = std::max({pixel.red, pixel.green, pixel.blue});
        count.light += lowest >= LightLevel ? 1 : 0;
        count.dark += highest <= DarkLevel ? 1 : 0;
    }
    count.all = image.pixels.size();
    return count;
}

bool ShowsText(const FaceCount& count) {
    return static_cast<double>(count.light) >= LeastLightShare * static_cast<double>(count.all) &&
           count.dark >= LeastTextPixels;
}

std::ostream& operator<<(std::ostream& out, const FaceCount& count) {
    return out << count.light << " light and " << count.dark << " dark of " << count.all
               << " pixels";
}

class DialogsEndToEnd;

struct DialogCase {
    std::string name;
    // The dialog's title as the window manager sees it.
    std::string title;
    SettingsEntries settings;
    // Brings the dialog up from the freshly started program.
    std::function<void(DialogsEndToEnd&)> open;
};

using DialogParam = std::tuple<DisplayServer, WindowManager, DialogCase>;

class DialogsEndToEnd : public testing::TestWithParam<DialogParam> {
public:
    KelvoraApp& App() { return *app_; }
    XDriver& Driver() { return session_->Driver(); }

protected:
    void SetUp() override {
        const auto& [server, windowManager, dialog] = GetParam();
        artifacts_ = Options().artifacts /
                     ("Dialogs_" + Name(server) + "_" + Name(windowManager) + "_" + dialog.name);
        std::filesystem::remove_all(artifacts_);
        std::filesystem::create_directories(artifacts_);
        session_ = std::make_unique<XServerSession>(server, artifacts_, std::vector<std::string>{},
                                                    windowManager);
        // Unmanaged, the window keeps its design size, where the start text would run through
        // the places the harness finds the page by.
        SettingsEntries settings = dialog.settings;
        settings.emplace_back("show_instructions", "0");
        WriteSettingsFile(configHome_.Path(), settings);
        app_ = std::make_unique<KelvoraApp>(
            *session_,
            KelvoraApp::Launch{Options().program, configHome_.Path(), artifacts_ / "kelvora.log"});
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

TEST_P(DialogsEndToEnd, DialogDrawsItsText) {
    const DialogCase& dialog = std::get<2>(GetParam());
    dialog.open(*this);
    if (HasFatalFailure()) {
        return;
    }
    std::optional<WindowId> window;
    ASSERT_TRUE(WaitFor(
        [&] { return (window = Driver().FindDialog(App().Window(), dialog.title)).has_value(); },
        DialogTimeout, 50ms))
        << "no dialog \"" << dialog.title << "\" came up";
    FaceCount face;
    const bool drawn = WaitFor(
        [&] {
            face = CountFace(Driver().Capture(Driver().ClientGeometry(*window)));
            return ShowsText(face);
        },
        DrawTimeout, 100ms);
    // What the test saw, to look at whatever the outcome.
    App().SaveScreenshot(artifacts_ / "dialog.png");
    EXPECT_TRUE(drawn) << "the dialog shows " << face;
}

// Trials whose rows are neither saved nor copied make closing ask first.
void RunOneTrial(DialogsEndToEnd& test) {
    test.App().PressLeft();
    ASSERT_TRUE(test.App().WaitForDisc(15s)) << "the disc never showed";
    test.App().ReleaseLeft();
    test.App().PressRight();
}

const DialogCase DialogCases[] = {
    {"OptionsRefusal",
     "Kelvora",
     {},
     [](DialogsEndToEnd& test) {
         test.App().OpenPage(Page::Options);
         test.App().ReplaceEditText(NumberOfMeasurementsEditPlace, "5000");
     }},
    {"CloseQuestion",
     "Kelvora",
     {{"number_of_measurements", "5"},
      {"delay_for_stimulus_showup_start", "300"},
      {"delay_for_stimulus_showup_end", "700"},
      {"save_runs", "0"}},
     [](DialogsEndToEnd& test) {
         RunOneTrial(test);
         test.Driver().RequestClose(test.App().Window());
     }},
    // The check reads for several seconds while its progress shows.
    {"TimingCheckProgress",
     "Check timing \u2014 Kelvora",
     {},
     [](DialogsEndToEnd& test) {
         test.App().OpenPage(Page::About);
         test.Driver().TapKey("t", {"Alt_L"});
     }},
    {"TimingReport",
     "Timing check \u2014 Kelvora",
     {},
     [](DialogsEndToEnd& test) {
         test.App().OpenPage(Page::About);
         test.Driver().TapKey("t", {"Alt_L"});
     }},
};

INSTANTIATE_TEST_SUITE_P(Servers, DialogsEndToEnd,
                         testing::Combine(testing::ValuesIn(AllDisplayServers),
                                          testing::ValuesIn(AllWindowManagers),
                                          testing::ValuesIn(DialogCases)),
                         [](const testing::TestParamInfo<DialogParam>& info) {
                             return Name(std::get<0>(info.param)) + "_" +
                                    Name(std::get<1>(info.param)) + "_" +
                                    std::get<2>(info.param).name;
                         });

} // namespace
} // namespace kelvora::e2e
