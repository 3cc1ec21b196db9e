#include "results/RunFileWriter.h"

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "FakeDisk.h"
#include "results/RunFileFormat.h"

namespace kelvora {
namespace {

using testing::FakeDisk;
using testing::FakeDiskState;

const std::filesystem::path Folder = "/runs";

RunFileHeader Header(std::string participant = "P012") {
    RunFileHeader header;
    header.ProgramVersion = "2.0.1";
    header.Start = {2026, 12, 16, 8, 15, 3, 60};
    header.Participant = std::move(participant);
    return header;
}

RecordedMeasurement Row(std::int32_t number) {
    return {number, 250.0 + number, 120.0 + number, 1000 + number, number % 2, {}};
}

std::string Lines(std::int32_t count) {
    std::string text = RunFileHeaderText(Header());
    for (std::int32_t number = 1; number <= count; ++number) {
        text += RunFileLine(Row(number));
    }
    return text;
}

struct Failure {
    std::uint64_t run;
    std::string reason;
};

class RunFileWriterTest : public ::testing::Test {
protected:
    RunFileWriterTest()
        : writer_(std::make_unique<FakeDisk>(disk_),
                  [this](std::uint64_t run, const std::string& reason) {
                      const std::lock_guard lock(failuresMutex_);
                      failures_.push_back({run, reason});
                  }) {}

    // Reads only after the writer has done everything queued.
    const std::string& File(const char* name) {
        writer_.WaitUntilWritten();
        return disk_.files[Folder / name];
    }
    std::vector<Failure> Failures() {
        writer_.WaitUntilWritten();
        const std::lock_guard lock(failuresMutex_);
        return failures_;
    }
    void WriteRun(std::int32_t rows) {
        writer_.StartRun(Folder, Header());
        for (std::int32_t number = 1; number <= rows; ++number) {
            writer_.Append(Row(number));
        }
    }

    FakeDiskState disk_;
    RunFileWriter writer_;

private:
    std::mutex failuresMutex_;
    std::vector<Failure> failures_;
};

TEST_F(RunFileWriterTest, EveryLineIsSyncedBeforeTheNextIsWritten) {
    WriteRun(2);
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(2));
    EXPECT_EQ(disk_.calls,
              (std::vector<std::string>{"folder /runs", "open 2026-12-16_081503_P012.tsv", "append",
                                        "sync", "append", "sync", "append", "sync"}));
    EXPECT_TRUE(Failures().empty());
}

TEST_F(RunFileWriterTest, ATakenNameGetsASuffixAndItsFileIsLeftAlone) {
    disk_.files[Folder / "2026-12-16_081503_P012.tsv"] = "someone else's";
    disk_.files[Folder / "2026-12-16_081503_P012-2.tsv"] = "an earlier run";
    WriteRun(1);
    EXPECT_EQ(File("2026-12-16_081503_P012-3.tsv"), Lines(1));
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), "someone else's");
    EXPECT_EQ(File("2026-12-16_081503_P012-2.tsv"), "an earlier run");
}

TEST_F(RunFileWriterTest, EachRunHasItsOwnFile) {
    WriteRun(2);
    writer_.StartRun(Folder, Header("Q7"));
    writer_.Append(Row(1));
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(2));
    EXPECT_EQ(File("2026-12-16_081503_Q7.tsv"),
              RunFileHeaderText(Header("Q7")) + RunFileLine(Row(1)));
}

TEST_F(RunFileWriterTest, LinesAfterTheEndOfARunGoNowhere) {
    WriteRun(1);
    writer_.EndRun();
    writer_.Append(Row(2));
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(1));
    EXPECT_EQ(disk_.files.size(), 1U);
}

struct FaultCase {
    const char* name;
    void (*arrange)(FakeDiskState& disk);
    // What the file holds once the run has ended: whole lines up to the fault.
    std::int32_t wholeLines;
    std::string reason;
};

// The file as the writer names it, with the system's separator before its name.
const std::string RunFileText = (Folder / "2026-12-16_081503_P012.tsv").string();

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
            RunFileWriter writer(std::make_unique<FakeDisk>(disk),
                                 [&failures](std::uint64_t run, const std::string& reason) {
                                     failures.push_back({run, reason});
                                 });
            const std::uint64_t run = writer.StartRun(Folder, Header());
            for (std::int32_t number = 1; number <= 5; ++number) {
                writer.Append(Row(number));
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
        EXPECT_LT(file->second.size(), Lines(fault.wholeLines + 1).size()) << file->second;
    }
}

TEST_F(RunFileWriterTest, WithoutAFolderNothingIsWritten) {
    writer_.StartRun({}, Header());
    writer_.Append(Row(1));
    const std::vector<Failure> failures = Failures();
    ASSERT_EQ(failures.size(), 1U);
    EXPECT_EQ(failures.front().reason, "no folder for the run files is known");
    EXPECT_TRUE(disk_.calls.empty());
    EXPECT_TRUE(disk_.files.empty());
}

TEST_F(RunFileWriterTest, TheNextRunTriesAfresh) {
    disk_.appendsBeforeFailure = 1;
    const std::uint64_t failed = writer_.StartRun(Folder, Header());
    writer_.Append(Row(1));
    ASSERT_EQ(Failures().size(), 1U);
    EXPECT_EQ(Failures().front().run, failed);

    const std::uint64_t next = writer_.StartRun(Folder, Header("next"));
    writer_.Append(Row(1));
    EXPECT_NE(next, failed);
    EXPECT_EQ(File("2026-12-16_081503_next.tsv"),
              RunFileHeaderText(Header("next")) + RunFileLine(Row(1)));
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
        ASSERT_TRUE(disk_.gateChanged.wait_for(lock, std::chrono::seconds(30),
                                               [this] { return disk_.appendWaiting; }));
    }
    // With the disk stuck, each of these must come back at once; were one to wait for the disk,
    // the test would hang here.
    for (std::int32_t number = 1; number <= 3; ++number) {
        writer_.Append(Row(number));
    }
    {
        const std::lock_guard lock(disk_.gateMutex);
        disk_.gateOpen = true;
    }
    disk_.gateChanged.notify_all();
    EXPECT_EQ(File("2026-12-16_081503_P012.tsv"), Lines(3));
}

TEST(RunFileWriter, WritesWhatIsQueuedBeforeItEnds) {
    FakeDiskState disk;
    {
        RunFileWriter writer(std::make_unique<FakeDisk>(disk), {});
        writer.StartRun(Folder, Header());
        for (std::int32_t number = 1; number <= 3; ++number) {
            writer.Append(Row(number));
        }
    }
    EXPECT_EQ(disk.files[Folder / "2026-12-16_081503_P012.tsv"], Lines(3));
    EXPECT_EQ(disk.calls.back(), "close");
}

} // namespace
} // namespace kelvora
