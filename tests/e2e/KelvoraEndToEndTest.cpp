#include <gtest/gtest.h>

#include "KelvoraEndToEndFixture.h"

namespace kelvora::e2e {
namespace {

TEST_F(KelvoraEndToEnd, TrialRecordsSecondButtonTimeOfThePause) {
    Launch();
    const auto trial = RunTrial(0ms, 250ms);
    ASSERT_TRUE(trial) << "the disc never showed";
    app_->OpenPage(Page::Data);
    const auto text = app_->CopyDataToClipboard();
    ASSERT_TRUE(text) << "nothing on the clipboard";
    const auto rows = ParseTableText(*text);
    ASSERT_TRUE(rows) << "not the table's clipboard text: " << *text;
    ASSERT_EQ(rows->size(), 1U) << *text;
    EXPECT_EQ(rows->front().number, 1);
    EXPECT_GT(rows->front().stimulusMs, 0.0) << *text;
    EXPECT_NEAR(rows->front().secondButtonMs, ToMilliseconds(trial->rightPressed - trial->released),
                SecondButtonToleranceMs)
        << *text;
}

TEST_F(KelvoraEndToEnd, StimulusTimeRunsFromTheDiscOnScreenToTheRelease) {
    Launch();
    EXPECT_FALSE(app_->DiscVisible()) << "the disc shows before any trial";
    const auto trial = RunTrial(200ms, 150ms);
    ASSERT_TRUE(trial) << "the disc never showed";
    EXPECT_TRUE(WaitFor([this] { return !app_->DiscVisible(); }, 2s))
        << "the disc stays after the release";
    app_->OpenPage(Page::Data);
    const auto rows = CopiedRows();
    ASSERT_TRUE(rows && rows->size() == 1U);
    const double sightToRelease = ToMilliseconds(trial->released - trial->seen);
    // The disc is made visible, then painted, then seen: the recorded time may exceed what the
    // test saw by the paint, never fall short of it.
    EXPECT_GE(rows->front().stimulusMs, sightToRelease - StimulusEarlyToleranceMs);
    EXPECT_LE(rows->front().stimulusMs, sightToRelease + StimulusLateToleranceMs);
}

// The keys of a spreadsheet in the results table: the whole table, as the button copies it.
TEST_F(KelvoraEndToEnd, SelectAllAndCopyInTheTableCopiesTheWholeTable) {
    Launch();
    for (int trial = 0; trial < 2; ++trial) {
        ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    }
    app_->OpenPage(Page::Data);
    const auto byKeys = app_->CopyTableWithKeys();
    ASSERT_TRUE(byKeys) << "Ctrl+C put nothing new on the clipboard";
    const auto rows = ParseTableText(*byKeys);
    ASSERT_TRUE(rows) << *byKeys;
    ASSERT_EQ(rows->size(), 2u) << *byKeys;
    EXPECT_EQ((*rows)[0].number, 1);
    EXPECT_EQ((*rows)[1].number, 2);
    // The button's copy of the same table is the same text.
    EXPECT_EQ(app_->CopyDataToClipboard(), byKeys);
}

TEST_F(KelvoraEndToEnd, NumberOfMeasurementsSetOnOptionsPageHoldsAfterRestart) {
    Launch();
    app_->OpenPage(Page::Options);
    app_->ReplaceEditText(NumberOfMeasurementsEditPlace, "2");
    // Leave the page so that the edit's check has run before the window closes.
    app_->OpenPage(Page::Experiment);
    // A sanitizer's finding at exit shows as a non-zero status.
    ASSERT_EQ(app_->Close(10s), std::optional<int>{0})
        << "the program did not end cleanly when its window was closed";

    Launch();
    ASSERT_TRUE(RunTrial(0ms, 100ms));
    // The second trial's disc shows only while the run is still open after the first.
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the run ended after one trial";
    EXPECT_TRUE(WaitFor([this] { return !app_->ShowsExperimentPage(); }, 5s))
        << "the Data page did not open at the end of the run";
    const auto rows = CopiedRows();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2U);
}

// A logout, a Ctrl+C in the terminal, a session manager: each closes the window as the window
// manager does, so that a setting changed on the Options page is saved.
class ClosedBySignal : public KelvoraEndToEnd,
                       public testing::WithParamInterface<std::tuple<DisplayServer, int>> {
protected:
    DisplayServer Server() const override { return std::get<0>(GetParam()); }
};

TEST_P(ClosedBySignal, SavesTheSettingsAndEndsWithStatusZero) {
    Launch();
    app_->OpenPage(Page::Options);
    app_->ReplaceEditText(NumberOfMeasurementsEditPlace, "7");
    app_->OpenPage(Page::Experiment);
    ASSERT_EQ(ReadSettingsValue(configHome_.Path(), "number_of_measurements"), "5");

    // The raw wait status: 0 is a normal exit with status 0, not a death by the signal.
    EXPECT_EQ(app_->SendSignal(std::get<1>(GetParam()), 10s), std::optional<int>{0});
    EXPECT_EQ(ReadSettingsValue(configHome_.Path(), "number_of_measurements"), "7");
}

INSTANTIATE_TEST_SUITE_P(Signals, ClosedBySignal,
                         testing::Combine(testing::ValuesIn(AllDisplayServers),
                                          testing::Values(SIGTERM, SIGINT, SIGHUP)),
                         [](const testing::TestParamInfo<std::tuple<DisplayServer, int>>& info) {
                             return Name(std::get<0>(info.param)) + "_" +
                                    sigabbrev_np(std::get<1>(info.param));
                         });

// Full screen is the window manager's and the server's work.
class OnEachServer : public KelvoraEndToEnd, public testing::WithParamInterface<DisplayServer> {
protected:
    DisplayServer Server() const override { return GetParam(); }
};

TEST_P(OnEachServer, FullScreenByKeyOrWindowManagerShowsTheExperimentScreenAlone) {
    Launch();
    const Rect screen = session_->Driver().ScreenGeometry();
    const Rect maximised = app_->WindowArea();
    ASSERT_NE(maximised, screen);
    ASSERT_FALSE(app_->BlackFromTheTopEdge()) << "no tab strip on the maximised window";
    struct Route {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const Route routes[] = {
        {"F11 in, F11 out", [this] { app_->PressKey("F11"); },
         [this] {
             app_->PressKey("F11");
         }},
        {"F11 in, Escape out", [this] { app_->PressKey("F11"); },
         [this] {
             app_->PressKey("Escape");
         }},
        {"window manager in and out", [this] { app_->RequestFullScreen(true); },
         [this] {
             app_->RequestFullScreen(false);
         }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        route.enter();
        EXPECT_TRUE(WaitFor([&] { return ExperimentScreenCovers(screen); }, 5s))
            << "the experiment screen does not cover the screen";
        route.leave();
        EXPECT_TRUE(WaitFor(
            [&] {
                return !app_->IsFullScreen() && app_->WindowArea() == maximised &&
                       !app_->BlackFromTheTopEdge();
            },
            5s))
            << "the maximised window with its tab strip did not come back";
    }
    // Trials still work on the restored window.
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
}

// F11 on another page is asked for the experiment: its black screen alone covers the screen.
TEST_F(KelvoraEndToEnd, FullScreenFromTheDataOrOptionsPageShowsTheExperimentScreenAlone) {
    Launch();
    const Rect screen = session_->Driver().ScreenGeometry();
    for (const Page page : {Page::Options, Page::Data}) {
        SCOPED_TRACE(static_cast<int>(page));
        app_->OpenPage(page);
        ASSERT_FALSE(app_->ShowsExperimentPage());
        app_->PressKey("F11");
        EXPECT_TRUE(WaitFor([&] { return ExperimentScreenCovers(screen); }, 5s))
            << "the page's tabs and controls show instead of the experiment screen";
        app_->PressKey("Escape");
        ASSERT_TRUE(WaitFor([&] { return !app_->IsFullScreen(); }, 5s));
    }
}

// The disc's frame is drawn ahead of its moment; a layout that changes meanwhile must not leave
// part of a disc where the old layout had it.
TEST_P(OnEachServer, FullScreenDuringAPreciseDelayLeavesNoDiscWhereItWasBefore) {
    WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "5"},
                                           {"delay_for_stimulus_showup_start", "3000"},
                                           {"delay_for_stimulus_showup_end", "3000"},
                                           {"precise_timing", "1"}});
    Launch();
    const Rect screen = session_->Driver().ScreenGeometry();
    const Rect maximised = app_->WindowArea();
    // A frame drawn for the maximised window keeps its place in the window, which the full
    // screen moves to the screen's corner: a little below where the full-screen layout puts the
    // disc. Its lowest part lies outside the disc shown there.
    const Point staleDisc{app_->DiscCentre().x - maximised.x, app_->DiscCentre().y - maximised.y};
    const Point belowFullScreenDisc{staleDisc.x, staleDisc.y + 95};
    ASSERT_GT(belowFullScreenDisc.y - screen.height / 2, 103) << "the disc hardly moves";
    app_->PressLeft();
    // Once the trial has started and its frame is drawn.
    std::this_thread::sleep_for(300ms);
    app_->RequestFullScreen(true);
    ASSERT_TRUE(WaitFor([&] { return app_->IsFullScreen() && app_->WindowArea() == screen; }, 2s))
        << "full screen took longer than the delay";
    ASSERT_TRUE(app_->WaitForDisc(DiscTimeout)) << "the disc never showed";
    std::this_thread::sleep_for(100ms);
    XDriver& driver = session_->Driver();
    EXPECT_FALSE(driver.Pixel(screen.width / 2, screen.height / 2 + 60).IsBlack())
        << "no disc where the full-screen layout puts it";
    EXPECT_TRUE(driver.Pixel(belowFullScreenDisc.x, belowFullScreenDisc.y).IsBlack())
        << "part of a disc where the maximised layout had it";
    app_->ReleaseLeft();
    app_->PressRight();
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(driver.Pixel(belowFullScreenDisc.x, belowFullScreenDisc.y).IsBlack())
        << "part of a disc left on the screen after the trial";
}

// The header describes the set-up as this server gives it: the screen in device pixels, the disc
// as drawn, the system; the last line says the window was closed.
TEST_P(OnEachServer, RunFileHeaderDescribesTheScreenAndTheSystem) {
    Launch();
    const Rect screen = session_->Driver().ScreenGeometry();
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    ASSERT_TRUE(WaitFor([this] { return RunFileRows().size() == 1; }, 10s));
    ASSERT_EQ(app_->Close(10s), std::optional<int>{0});
    const auto files = DataFiles();
    ASSERT_EQ(files.size(), 1U);
    std::filesystem::copy_file(files.front(), artifacts_ / "run.tsv",
                               std::filesystem::copy_options::overwrite_existing);
    const std::optional<RunFileText> file = ParseRunFileText(ReadFile(files.front()));
    ASSERT_TRUE(file);
    const std::map<std::string, std::string>& header = file->header;
    EXPECT_EQ(header.at("screen_px"),
              std::to_string(screen.width) + ".000x" + std::to_string(screen.height) + ".000");
    EXPECT_EQ(header.at("device_pixel_ratio"), "1.000");
    EXPECT_EQ(header.at("show_instructions"), "1");
    EXPECT_NE(FieldNumber(header.at("disc_diameter_px")).value_or(0.0), 0.0);
    for (const char* known : {"operating_system", "operating_system_version", "computer_name",
                              "qt_version", "kelvora_build", "refresh_rate_claimed_hz"}) {
        SCOPED_TRACE(known);
        EXPECT_NE(header.at(known), "NA");
    }
    ASSERT_FALSE(file->notes.empty());
    EXPECT_EQ(file->notes.back().at(1), "window_closed");
}

INSTANTIATE_TEST_SUITE_P(Servers, OnEachServer, testing::ValuesIn(AllDisplayServers),
                         [](const testing::TestParamInfo<DisplayServer>& info) {
                             return Name(info.param);
                         });

} // namespace
} // namespace kelvora::e2e
