/*
 * Checks the run file writer against an in-memory disk: runs and rows are queued, then the
 * resulting file texts, the recorded disk calls and the reported failures are compared with what
 * is expected. The writer does its disk work away from the calling thread, so a test must first
 * wait with WaitUntilWritten or destroy the writer before it reads the disk's state. Expected
 * texts are mostly built with the same header and row formatters that the format tests cover, so
 * these tests are about order, naming, faults and the end of a run. The last tests swap in the
 * BIDS layout, which changes the file names and what the files hold.
 */
#include "results/RunFileWriter.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FakeDisk.h"
#include "results/BidsRunFileLayout.h"
#include "results/RunFileFormat.h"

namespace kelvora {
namespace {

using testing::FakeDisk;
using testing::FakeDiskState;

const std::filesystem::path Folder = "/runs";
// 2027-01-04T14:00:00Z
constexpr std::chrono::nanoseconds EndMoment = std::chrono::seconds(1'799'071'200);

// The start time and the participant make the file name: 2026-12-16 at 8:15:03 with P012 gives
// 2026-12-16_081503_P012.tsv. Changing either here breaks the names spelled out in the tests.
RunFileHeader Header(std::string participant = "P012") {
    RunFileHeader header;
    header.ProgramVersion = "2.0.1";
    header.Start = {2026, 12, 16, 8, 15, 3, 60};
    header.Participant = std::move(participant);
    return header;
}

// The values depend on the number, so a lost, repeated or swapped row changes the text: Row(2) has
// 252.0 ms, 122.0 ms, a delay of 1002 and no early releases. Status and moments keep their
// defaults.
RecordedMeasurement Row(std::int32_t number) {
    RecordedMeasurement row;
    row.Number = number;
    row.StimulusTimeMs = 250.0 + number;
    row.SecondButtonTimeMs = 120.0 + number;
    row.DelayMs = 1000 + number;
    row.EarlyReleases = number % 2;
    return row;
}

// The anchor and the timing flag must match what the writer was given, so rows compared through
// this are appended with false. The participant plays no part in a row's text, which lets runs of
// other participants use it too.
std::string Line(const RecordedMeasurement& row) {
    return RunFileLine(row, Header().Anchor, false);
}

// The whole file of a run that has not been ended: header, then rows 1 to count, with no end line.
// Lines(0) is the header alone.
std::string Lines(std::int32_t count) {
    std::string text = RunFileHeaderText(Header());
    for (std::int32_t number = 1; number <= count; ++number) {
        text += Line(Row(number));
    }
    return text;
}

struct Failure {
    std::uint64_t run;
    std::string reason;
};

class RunFileWriterTest : public ::testing::Test {
protected:
    // The callback takes the mutex because the writer may report a failure while the test's own
    // thread is running.
    RunFileWriterTest()
        : writer_(std::make_unique<FakeDisk>(disk_),
                  [this](std::uint64_t run, const std::string& reason) {
                      const std::lock_guard lock(failuresMutex_);
                      failures_.push_back({run, reason});
                  }) {}

    // Reads only after the writer has done everything queued.
    const std::string& File(const char* name) {
        // Indexing the map adds an empty entry for a name the disk does not hold, so a missing
        // file compares as empty text and also raises the number of files.
        writer_.WaitUntilWritten();
        return disk_.files[Folder / name];
    }
    // Hands out a copy made under the lock, after the queue has drained, so the caller can inspect
    // it without holding the mutex.
    std::vector<Failure> Failures() {
        writer_.WaitUntilWritten();
        const std::lock_guard lock(failuresMutex_);
        return failures_;
    }
    // Leaves the run open on purpose: without EndRun no end line is written, and the file equals
    // Lines(rows).
    void WriteRun(std::int32_t rows) {
        writer_.StartRun(Folder, Header());
        for (std::int32_t number = 1; number <= rows; ++number) {
            writer_.Append(Row(number), false);
        }
    }

    // Declared before the writer so that it is destroyed after it; the writer still uses the disk
    // while it shuts down.
    FakeDiskState disk_;
    RunFileWriter writer_;

private:
    std::mutex failuresMutex_;
    std::vector<Failure> failures_;
};

// Two rows make three pairs of append and sync, since the header is written and synced as a piece
// of its own.
TEST_F(RunFileWriterTest, EveryLineIsSyncedBeforeTheNextIsWritten) {
    WriteRun(2);
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(2));
    EXPECT_EQ(disk_.calls,
              (std::vector<std::string>{"folder /runs", "open 2026-12-16_081503_P012.tsv", "append",
                                        "sync", "append", "sync", "append", "sync"}));
    EXPECT_TRUE(Failures().empty());
}

// Both the plain name and the one with -2 are taken, so the search has to go on to -3.
TEST_F(RunFileWriterTest, ATakenNameGetsASuffixAndItsFileIsLeftAlone) {
    disk_.files[Folder / "2026-12-16_081503_P012.tsv"] = "someone else's";
    disk_.files[Folder / "2026-12-16_081503_P012-2.tsv"] = "an earlier run";
    WriteRun(1);
    EXPECT_EQ(File("2026-12-16_081503_P012-3.tsv"), Lines(1));
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), "someone else's");
    EXPECT_EQ(File("2026-12-16_081503_P012-2.tsv"), "an earlier run");
}

// The second run starts without an EndRun for the first, whose file then simply stops after its
// rows.
TEST_F(RunFileWriterTest, EachRunHasItsOwnFile) {
    WriteRun(2);
    writer_.StartRun(Folder, Header("Q7"));
    writer_.Append(Row(1), false);
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(2));
    EXPECT_EQ(File("2026-12-16_081503_Q7.tsv"), RunFileHeaderText(Header("Q7")) + Line(Row(1)));
}

// Row(1) carries an early-release count of 1, yet the end line says early_releases 0: it counts
// rows by their status, not the counts inside them. The refresh rate is NA because no row showed a
// frame.
TEST_F(RunFileWriterTest, LinesAfterTheEndOfARunGoNowhere) {
    WriteRun(1);
    writer_.EndRun(RunEndReason::NewMeasurement, EndMoment);
    writer_.Append(Row(2), false);
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"),
              Lines(1) + "# end\tnew_measurement\tat\t2027-01-04T14:00:00.000Z\tmeasured\t1\t"
                         "early_releases\t0\tabandoned\t0\trefresh_rate_measured_hz\tNA\n");
    EXPECT_EQ(disk_.files.size(), 1U);
}

// A trial that showed its disc on frame `counter`, stamped `stampUs`.
RecordedMeasurement Presented(std::int32_t number, TrialStatus status, std::uint64_t counter,
                              std::int64_t stampUs) {
    RecordedMeasurement row = Row(number);
    row.Status = status;
    // A row's frame is written only if the trial reached its onset, so the frame fields below need
    // this moment.
    row.Moments.Onset = std::chrono::seconds(number);
    row.Timing.Presentation.Source = OnsetSource::PresentedFrame;
    row.Timing.Presentation.FrameCounter = counter;
    row.Timing.Presentation.FrameStamp = std::chrono::microseconds(stampUs);
    return row;
}

// The end line counts each kind of row and takes the refresh rate from the frames of the rows
// that showed a disc; a setting's line stays where it was queued.
TEST_F(RunFileWriterTest, TheEndLineCountsTheRowsAndTheFrames) {
    RecordedMeasurement early = Row(2);
    early.Status = TrialStatus::EarlyRelease;
    // The frames run from 1000 to 1300 while the stamps run from 5 s to 10 s: 300 frames in 5 s
    // give 60.000 Hz. The abandoned trial lies on the same line, 150 frames after 2.5 s, and the
    // early release has no frame to offer.
    const std::vector<RecordedMeasurement> rows{
        Presented(1, TrialStatus::Measured, 1000, 5'000'000), early,
        Presented(2, TrialStatus::Abandoned, 1150, 7'500'000),
        Presented(2, TrialStatus::Measured, 1300, 10'000'000)};
    writer_.StartRun(Folder, Header());
    writer_.Append(rows[0], true);
    // Queued between the first and second rows, so its line must stand between them in the file.
    writer_.SettingChanged({"delay_for_stimulus_showup_end", "5000"}, 2);
    for (std::size_t i = 1; i < rows.size(); ++i) {
        writer_.Append(rows[i], true);
    }
    writer_.EndRun(RunEndReason::Complete, EndMoment);
    std::string expected = RunFileHeaderText(Header()) +
                           RunFileLine(rows[0], Header().Anchor, true) +
                           "# setting\tdelay_for_stimulus_showup_end\t5000\tfrom_trial\t2\n";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        expected += RunFileLine(rows[i], Header().Anchor, true);
    }
    expected += "# end\tcomplete\tat\t2027-01-04T14:00:00.000Z\tmeasured\t2\tearly_releases\t1\t"
                "abandoned\t1\trefresh_rate_measured_hz\t60.000\n";
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), expected);
}

// One way for the disk to fail and what must follow from it. A wholeLines of -1 means that no file
// may exist at all, while 0 means the header without a row.
struct FaultCase {
    const char* name;
    void (*arrange)(FakeDiskState& disk);
    // What the file holds once the run has ended: whole lines up to the fault.
    std::int32_t wholeLines;
    std::string reason;
};

// The file as the writer names it, with the system's separator before its name.
const std::string RunFileText = (Folder / "2026-12-16_081503_P012.tsv").string();

// The header uses up the first append and the first sync. With three appends allowed, the header
// and rows 1 and 2 get through and row 3 fails, leaving two whole rows. With two syncs allowed, it
// is row 2's sync that fails, but its text is already in the file, so again two rows remain.
const std::vector<FaultCase> FaultCases{
    {"folder cannot be made",
     [](FakeDiskState& disk) {
         disk.folderError = std::make_error_code(std::errc::permission_denied);
     },
     -1, "the folder /runs cannot be made (Permission denied)"},
    {"file cannot be created",
     [](FakeDiskState& disk) {
         disk.openError = std::make_error_code(std::errc::read_only_file_system);
     },
     -1, RunFileText + " cannot be created (Read-only file system)"},
    {"write fails",
     [](FakeDiskState& disk) {
         disk.appendsBeforeFailure = 1;
         disk.appendError = std::make_error_code(std::errc::io_error);
     },
     0, RunFileText + " cannot be written (Input/output error)"},
    {"disk fills after two lines", [](FakeDiskState& disk) { disk.appendsBeforeFailure = 3; }, 2,
     RunFileText + " cannot be written (No space left on device)"},
    {"sync fails", [](FakeDiskState& disk) { disk.syncsBeforeFailure = 2; }, 2,
     RunFileText + " cannot be stored on the disk (Input/output error)"},
    {"file vanished",
     [](FakeDiskState& disk) {
         disk.syncsBeforeFailure = 1;
         // This error gets a wording of its own instead of the system's message, as the file is
         // gone rather than the disk failing.
         disk.syncError = std::make_error_code(std::errc::no_such_file_or_directory);
     },
     1, RunFileText + " was deleted or moved"},
};

TEST_F(RunFileWriterTest, AFaultIsReportedOnceAndStopsOnlyTheFile) {
    for (const FaultCase& fault : FaultCases) {
        SCOPED_TRACE(fault.name);
        FakeDiskState disk;
        fault.arrange(disk);
        std::vector<Failure> failures;
        {
            // The inner block ends the writer before the file is examined, while the disk and the
            // failures outlive it.
            RunFileWriter writer(std::make_unique<FakeDisk>(disk),
                                 [&failures](std::uint64_t run, const std::string& reason) {
                                     failures.push_back({run, reason});
                                 });
            const std::uint64_t run = writer.StartRun(Folder, Header());
            // More rows than any fault lets through, so some are queued after the failure; they
            // must neither be written nor reported again.
            for (std::int32_t number = 1; number <= 5; ++number) {
                writer.Append(Row(number), false);
            }
            writer.WaitUntilWritten();
            ASSERT_EQ(failures.size(), 1U);
            EXPECT_EQ(failures.front().run, run);
            EXPECT_EQ(failures.front().reason, fault.reason);
        }
        const auto file = disk.files.find(Folder / "2026-12-16_081503_P012.tsv");
        if (fault.wholeLines < 0) {
            EXPECT_EQ(file, disk.files.end());
            continue;
        }
        ASSERT_NE(file, disk.files.end());
        // At most the line being written is cut; nothing after it is written.
        const std::string whole = Lines(fault.wholeLines);
        EXPECT_TRUE(file->second.starts_with(whole)) << file->second;
        // A torn last line is allowed, but the file must stay shorter than it would be with one
        // more complete row.
        EXPECT_LT(file->second.size(), Lines(fault.wholeLines + 1).size()) << file->second;
    }
}

TEST_F(RunFileWriterTest, WithoutAFolderNothingIsWritten) {
    writer_.StartRun({}, Header());
    writer_.Append(Row(1), false);
    const std::vector<Failure> failures = Failures();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures.front().reason, "no folder for the run files is known");
    // The missing folder is noticed before the disk is asked for anything, not even to make a
    // folder.
    EXPECT_TRUE(disk_.calls.empty());
    EXPECT_TRUE(disk_.files.empty());
}

TEST_F(RunFileWriterTest, TheNextRunTriesAfresh) {
    // Lets the first run's header through and fails its row. The test never resets the disk, so it
    // relies on the fake accepting appends again after that failure.
    disk_.appendsBeforeFailure = 1;
    const std::uint64_t failed = writer_.StartRun(Folder, Header());
    writer_.Append(Row(1), false);
    // Also waits for the failed run to be finished with before the next one is queued.
    ASSERT_EQ(Failures().size(), 1U);
    EXPECT_EQ(Failures().front().run, failed);

    const std::uint64_t next = writer_.StartRun(Folder, Header("next"));
    writer_.Append(Row(1), false);
    EXPECT_NE(next, failed);
    EXPECT_EQ(File("2026-12-16_081503_next.tsv"), RunFileHeaderText(Header("next")) + Line(Row(1)));
    EXPECT_EQ(Failures().size(), 1U);
}

TEST_F(RunFileWriterTest, QueuingNeverWaitsForTheDisk) {
    {
        const std::lock_guard lock(disk_.gateMutex);
        disk_.gateOpen = false;
    }
    writer_.StartRun(Folder, Header());
    {
        // The writer is now stuck inside the header's append.
        std::unique_lock lock(disk_.gateMutex);
        // The wait gives up the mutex while it sleeps, and the time limit turns a writer that
        // never reaches the disk into a failed check.
        ASSERT_TRUE(disk_.gateChanged.wait_for(lock, std::chrono::seconds(30),
                                               [this] { return disk_.appendWaiting; }));
    }
    // With the disk stuck, each of these must come back at once; were one to wait for the disk,
    // the test would hang here.
    for (std::int32_t number = 1; number <= 3; ++number) {
        writer_.Append(Row(number), false);
    }
    {
        const std::lock_guard lock(disk_.gateMutex);
        // Changed under the mutex so that the waiting append cannot miss it between testing the
        // gate and going to sleep.
        disk_.gateOpen = true;
    }
    disk_.gateChanged.notify_all();
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(3));
}

// Nothing waits for the queue here: the destructor itself must write what is left and then close
// the file. It adds no end line, as the run was never ended.
TEST(RunFileWriter, WritesWhatIsQueuedBeforeItEnds) {
    FakeDiskState disk;
    {
        RunFileWriter writer(std::make_unique<FakeDisk>(disk), {});
        writer.StartRun(Folder, Header());
        for (std::int32_t number = 1; number <= 3; ++number) {
            writer.Append(Row(number), false);
        }
    }
    EXPECT_EQ(disk.files[Folder / "2026-12-16_081503_P012.tsv"], Lines(3));
    EXPECT_EQ(disk.calls.back(), "close");
}

// A BIDS run takes the first free run number of its subject, holds the titles and its rows with
// "n/a", and gets its sidecar and the dataset's description once it has ended.
TEST(BidsRunFileWriter, FirstFreeRunThenSidecarAndDatasetDescription) {
    FakeDiskState disk;
    // Run 1 is taken and the dataset already has a description, so the new run must become run-2
    // and both existing files must keep their text.
    disk.files[Folder / "sub-P012/beh/sub-P012_task-simplert_run-1_beh.tsv"] = "an earlier run";
    disk.files[Folder / "dataset_description.json"] = "the lab's own";
    {
        RunFileWriter writer(std::make_unique<FakeDisk>(disk), nullptr,
                             std::make_unique<BidsRunFileLayout>());
        writer.StartRun(Folder, Header("P-012"));
        writer.Append(Row(1), false);
        writer.SettingChanged({"precise_timing", "1"}, 2);
        writer.EndRun(RunEndReason::Complete, EndMoment);
    }
    std::string row = Line(Row(1));
    // Searching on from the same place ends, because the text put in holds no upper-case NA.
    for (std::size_t at = row.find("NA"); at != std::string::npos; at = row.find("NA", at)) {
        row.replace(at, 2, "n/a");
    }
    // The table holds neither the header's lines nor a line for the changed setting or the end of
    // the run, although both were queued.
    EXPECT_EQ(disk.files[Folder / "sub-P012/beh/sub-P012_task-simplert_run-2_beh.tsv"],
              std::string(RunFileColumnTitles) + '\n' + row);
    EXPECT_EQ(disk.files[Folder / "sub-P012/beh/sub-P012_task-simplert_run-2_beh.json"],
              BidsSidecarText(Header("P-012")));
    EXPECT_EQ(disk.files[Folder / "dataset_description.json"], "the lab's own");
    EXPECT_EQ(disk.files[Folder / "sub-P012/beh/sub-P012_task-simplert_run-1_beh.tsv"],
              "an earlier run");
}

TEST(BidsRunFileWriter, ALabelWithoutLettersOrDigitsHasNoFile) {
    FakeDiskState disk;
    std::vector<std::string> reasons;
    {
        RunFileWriter writer(
            std::make_unique<FakeDisk>(disk),
            [&reasons](std::uint64_t, const std::string& reason) { reasons.push_back(reason); },
            std::make_unique<BidsRunFileLayout>());
        writer.StartRun(Folder, Header("-_ ."));
        writer.Append(Row(1), false);
    }
    // One reason for the whole run: the row queued after the refused start adds no second report.
    EXPECT_EQ(reasons, (std::vector<std::string>{
                           "a BIDS file needs a participant label with letters or digits"}));
    EXPECT_TRUE(disk.files.empty());
}

TEST(BidsLabel, LettersAndDigitsOnly) {
    EXPECT_EQ(BidsLabel("P-012_a b"), "P012ab");
    // The two escaped bytes are one accented letter in UTF-8; both are dropped, so letters outside
    // ASCII do not count.
    EXPECT_EQ(BidsLabel("Zo\xc3\xab 7"), "Zo7");
    EXPECT_EQ(BidsLabel("../"), "");
}

} // namespace
} // namespace kelvora
