/*
 * Drives the program through whole runs and then checks the files it left on disk against what its
 * Data page showed or what was done to it. The tests wait for the expected lines or files to
 * appear before they end the program, since it writes them from its own process. Rows are copied
 * from the Data page while the program still runs, and serve as the reference for the file's
 * numbers. Two of the tests hand the finished files to outside readers, an R script and a BIDS
 * validator, and judge them by exit code.
 */
#include <gtest/gtest.h>

#include "KelvoraEndToEndFixture.h"

namespace kelvora::e2e {
namespace {

TEST_F(KelvoraEndToEnd, RunFileKeepsEveryRecordedLineThroughAKill) {
    Launch();
    for (int trial = 0; trial < 3; ++trial) {
        ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    }
    // Each line is written once its row is recorded; the kill comes once all three are there.
    ASSERT_TRUE(WaitFor([this] { return RunFileRows().size() == 3; }, 10s))
        << "the run file never held three lines";
    app_->OpenPage(Page::Data);
    const auto copied = CopiedRows();
    ASSERT_TRUE(copied && copied->size() == 3U);

    // SIGKILL cannot be caught, so the program gets no chance to flush or finish anything: what
    // the file holds now was written before.
    ASSERT_EQ(::kill(app_->Pid(), SIGKILL), 0);
    app_.reset();

    const auto files = DataFiles();
    ASSERT_EQ(files.size(), 1U);
    const std::string text = ReadFile(files.front());
    // A closing newline shows that the last line was not cut short.
    EXPECT_TRUE(text.ends_with('\n')) << text;
    auto rows = RunFileRows();
    ASSERT_EQ(rows.size(), 3U) << text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        std::map<std::string, std::string>& row = rows[i];
        EXPECT_EQ(std::stoi(row["trial"]), (*copied)[i].number);
        // The run file and the clipboard must give the same number, not merely one that rounds
        // alike.
        EXPECT_DOUBLE_EQ(std::stod(row["stimulus_ms"]), (*copied)[i].stimulusMs);
        EXPECT_DOUBLE_EQ(std::stod(row["second_button_ms"]), (*copied)[i].secondButtonMs);
        EXPECT_GE(std::stoi(row["delay_ms"]), 300);
        // The range leaves out its end: 300 can be drawn, 700 cannot.
        EXPECT_LT(std::stoi(row["delay_ms"]), 700);
        // The classic timing: the tick showed the disc, the handlers read every time.
        EXPECT_EQ(row["onset_source"], "classic_poll");
        EXPECT_EQ(row["frame_counter"], "NA");
        EXPECT_EQ(row["release_stamp"], "handler_clock");
        EXPECT_EQ(row["second_button_stamp"], "handler_clock");
    }
}

// The Options page's edit of the longest delay, at its design place.
constexpr Rect DelayForStimulusShowupEndEditPlace{128, 48, 65, 23};

// An early release, a measurement, an abandoned trial, a measurement, a change of the delays, a
// measurement, then the window closed: every event has its row or line, and R reads the file
// with the document's column types into the Data page's table.
TEST_F(KelvoraEndToEnd, RunFileTellsTheWholeRunAndReadsIntoR) {
    Launch();
    // Each event once the one before has been handled: a release inside the press's own
    // dispatch would find no trial under way yet.
    const auto settle = [this] {
        // The pause comes first because the disc is also out of sight before the program has acted
        // on the last event; the wait alone could end at once.
        std::this_thread::sleep_for(150ms);
        return WaitFor([this] { return !app_->DiscVisible(); }, 5s);
    };
    // Let go after about 150 ms, before the shortest delay of 300 ms is over, so no disc has shown
    // yet.
    app_->PressLeft();
    std::this_thread::sleep_for(150ms);
    app_->ReleaseLeft();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    ASSERT_TRUE(settle());
    // The disc is seen and the button released, but no second button follows: the abandoned trial.
    app_->PressLeft();
    ASSERT_TRUE(app_->WaitForDisc(DiscTimeout)) << "the disc never showed";
    app_->ReleaseLeft();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    ASSERT_TRUE(settle());
    app_->OpenPage(Page::Options);
    // Changed after two measurements, so that only the last trial carries the new delay.
    app_->ReplaceEditText(DelayForStimulusShowupEndEditPlace, "800");
    app_->OpenPage(Page::Experiment);
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    // Only measured trials count here: the file has five trial lines by now, of which three are
    // measurements.
    ASSERT_TRUE(WaitFor([this] { return RunFileRows().size() == 3; }, 10s))
        << "the run file never held three measurements: "
        << (DataFiles().size() == 1 ? ReadFile(DataFiles().front()) : "");
    app_->OpenPage(Page::Data);
    const auto copied = CopiedRows();
    ASSERT_TRUE(copied && copied->size() == 3U);
    // Closed before the file is read, because the line on how the run ended is written only then.
    ASSERT_EQ(app_->Close(10s), std::optional<int>{0});

    const auto files = DataFiles();
    ASSERT_EQ(files.size(), 1U);
    const std::string text = ReadFile(files.front());
    std::filesystem::copy_file(files.front(), artifacts_ / "run.tsv",
                               std::filesystem::copy_options::overwrite_existing);
    const std::optional<RunFileText> file = ParseRunFileText(text);
    ASSERT_TRUE(file) << text;
    EXPECT_EQ(file->header.at("format_version"), "2");
    const std::vector<std::string> statuses{"early_release", "measured", "abandoned", "measured",
                                            "measured"};
    // The number moves on only after a measurement: the early release shares 1 with the
    // measurement after it, and the abandoned trial shares 2 in the same way.
    const std::vector<std::string> trials{"1", "1", "2", "2", "3"};
    ASSERT_EQ(file->trials.size(), statuses.size()) << text;
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& row = file->trials[i];
        EXPECT_EQ(row.at("status"), statuses[i]);
        EXPECT_EQ(row.at("trial"), trials[i]);
        EXPECT_EQ(row.at("delay_range_end_ms"), i < 4 ? "700" : "800");
        EXPECT_EQ(row.at("release_device"), "mouse");
        EXPECT_NE(row.at("press_ns"), "NA");
    }
    // A trial released early never had an onset; the abandoned one at index 2 had its onset but no
    // second button.
    EXPECT_EQ(file->trials[0].at("onset_ns"), "NA");
    EXPECT_NE(file->trials[2].at("onset_ns"), "NA");
    EXPECT_EQ(file->trials[2].at("second_button_ns"), "NA");
    EXPECT_EQ(file->rows.size(), 3U);
    ASSERT_EQ(file->notes.size(), 2U) << text;
    EXPECT_EQ(file->notes[0], (std::vector<std::string>{"setting", "delay_for_stimulus_showup_end",
                                                        "800", "from_trial", "3"}));
    const std::vector<std::string>& end = file->notes[1];
    ASSERT_EQ(end.size(), 12U) << text;
    EXPECT_EQ(end[1], "window_closed");
    // The totals agree with the statuses above: three measurements and one each of the two kinds
    // of trial that gave none.
    EXPECT_EQ((std::vector<std::string>{end[5], end[7], end[9]}),
              (std::vector<std::string>{"3", "1", "1"}));

    const std::filesystem::path reading = artifacts_ / "r-reading.txt";
    // The script's output goes to the log file, which the test then parses as its result.
    ChildProcess reader({.arguments = {"Rscript", KELVORA_E2E_R_READER, files.front().string(),
                                       KELVORA_RUN_FILE_DOC},
                         .environment = {},
                         .logFile = reading,
                         .inheritedDescriptor = -1});
    ASSERT_EQ(reader.WaitForExit(60s), std::optional<int>{0}) << ReadFile(reading);
    std::istringstream lines(ReadFile(reading));
    for (const TableRow& row : *copied) {
        SCOPED_TRACE(row.number);
        int number = 0;
        double stimulusMs = 0;
        double secondButtonMs = 0;
        // Each measurement takes three numbers parted by white space, in the order of the Data
        // page; a missing one fails the extraction.
        ASSERT_TRUE(lines >> number >> stimulusMs >> secondButtonMs) << ReadFile(reading);
        EXPECT_EQ(number, row.number);
        EXPECT_DOUBLE_EQ(stimulusMs, row.stimulusMs);
        EXPECT_DOUBLE_EQ(secondButtonMs, row.secondButtonMs);
    }
}

// With BIDS saving on and its folder in the settings, each run is also a BIDS behavioural file of
// the participant, and the folder is a dataset that the BIDS validator passes.
TEST_F(KelvoraEndToEnd, RunsFormABidsDatasetTheValidatorPasses) {
    const std::filesystem::path dataset = dataHome_.Path() / "study";
    // Has to come before the launch; two measurements are enough to complete the run.
    WriteSettingsFile(configHome_.Path(), {{"number_of_measurements", "2"},
                                           {"delay_for_stimulus_showup_start", "300"},
                                           {"delay_for_stimulus_showup_end", "700"},
                                           {"precise_timing", "0"},
                                           {"save_bids", "1"},
                                           {"bids_folder", dataset.string()}});
    Launch();
    app_->OpenPage(Page::Data);
    // The hyphen is dropped in the file names, sub-P012, since BIDS uses hyphens to part a key
    // from its value.
    app_->ReplaceFieldText("p", "P-012");
    app_->OpenPage(Page::Experiment);
    app_->PressLeft();
    std::this_thread::sleep_for(150ms);
    app_->ReleaseLeft();
    std::this_thread::sleep_for(150ms);
    for (int trial = 0; trial < 2; ++trial) {
        ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
        ASSERT_TRUE(WaitFor([this] { return !app_->DiscVisible(); }, 5s));
    }
    const std::filesystem::path beh = dataset / "sub-P012" / "beh";
    const std::filesystem::path sidecar = beh / "sub-P012_task-simplert_run-1_beh.json";
    // The sidecar is awaited while the program is still open, so it must come from completing the
    // run and not from closing the window.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(sidecar); }, 10s))
        << "the completed run left no sidecar in " << beh;
    ASSERT_EQ(app_->Close(10s), std::optional<int>{0});

    const std::string table = ReadFile(beh / "sub-P012_task-simplert_run-1_beh.tsv");
    std::istringstream lines(table);
    // The titles, the early release and the two measurements; nothing else, "n/a" for NA.
    std::vector<std::string> rows;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with('#')) << table;
        // The tab in front limits the search to fields that begin with NA.
        EXPECT_EQ(line.find("\tNA"), std::string::npos) << line;
        rows.push_back(line);
    }
    // One line of titles, one early release and two measurements make four.
    ASSERT_EQ(rows.size(), 4U) << table;
    EXPECT_NE(table.find("\tearly_release\t"), std::string::npos) << table;
    // Copied before the validator runs, so the dataset is kept with the artifacts even if it does
    // not pass.
    std::filesystem::copy(dataset, artifacts_ / "bids",
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);

    const std::filesystem::path report = artifacts_ / "bids-validator.txt";
    ChildProcess validator({.arguments = {KELVORA_BIDS_VALIDATOR, dataset.string()},
                            .environment = {},
                            .logFile = report,
                            .inheritedDescriptor = -1});
    EXPECT_EQ(validator.WaitForExit(120s), std::optional<int>{0}) << ReadFile(report);
}

// The label holds path separators, parent folders and a space; the file name must neutralise them
// while the header keeps the label as typed.
TEST_F(KelvoraEndToEnd, ParticipantLabelCannotNameAPathOutsideTheRunsFolder) {
    const std::string label = "../../x y/..";
    Launch();
    app_->OpenPage(Page::Data);
    app_->ReplaceFieldText("p", label);
    app_->OpenPage(Page::Experiment);
    ASSERT_TRUE(RunTrial(0ms, 100ms)) << "the disc never showed";
    ASSERT_TRUE(WaitFor([this] { return RunFileRows().size() == 1; }, 10s))
        << "no run file with one line below " << dataHome_.Path();

    const auto files = DataFiles();
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(files.front().parent_path(), RunsFolder());
    // Every character but x and y becomes an underscore: six for "../../", one for the space and
    // three for "/..". The seventh one in front of x parts the label from the rest of the name.
    EXPECT_TRUE(files.front().filename().string().ends_with("_______x_y___.tsv")) << files.front();
    EXPECT_NE(ReadFile(files.front()).find("# participant\t" + label + "\n"), std::string::npos);
    EXPECT_EQ(app_->Close(10s), std::optional<int>{0});
}

} // namespace
} // namespace kelvora::e2e
