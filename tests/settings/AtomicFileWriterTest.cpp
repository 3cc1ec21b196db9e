#include "settings/AtomicFileWriter.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

struct InterruptRow {
    ReplaceStep Step;
    StepOutcome Outcome;
    const char* Expected; // the target's content afterwards
};

class AtomicFileWriterInterrupted : public testing::TestWithParam<InterruptRow> {
protected:
    test::TemporaryFolder Folder;
    fs::path Target = Folder.Path() / "Kelvora.ini";
};

TEST_P(AtomicFileWriterInterrupted, LeavesTheOldOrTheNewFileWhole) {
    test::WriteBytes(Target, "old content\r\n");
    const InterruptRow row = GetParam();
    const AtomicFileWriter writer(
        [row](ReplaceStep step) { return step == row.Step ? row.Outcome : StepOutcome::Proceed; });

    const bool written = writer.Write(Target, "new content\r\n");

    EXPECT_EQ(test::ReadBytes(Target), row.Expected);
    EXPECT_EQ(written, std::string(row.Expected) == "new content\r\n");
    if (row.Outcome == StepOutcome::Fail) {
        EXPECT_EQ(test::CountEntries(Folder.Path()), 1u) << "temporary file left behind";
    }
    // Whatever a killed write left behind, the next one succeeds.
    EXPECT_TRUE(AtomicFileWriter().Write(Target, "next\r\n"));
    EXPECT_EQ(test::ReadBytes(Target), "next\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Steps, AtomicFileWriterInterrupted,
    testing::Values(
        InterruptRow{ReplaceStep::CreateTemporary, StepOutcome::Kill, "old content\r\n"},
        InterruptRow{ReplaceStep::WriteData, StepOutcome::Kill, "old content\r\n"},
        InterruptRow{ReplaceStep::FlushData, StepOutcome::Kill, "old content\r\n"},
        InterruptRow{ReplaceStep::CopyPermissions, StepOutcome::Kill, "old content\r\n"},
        InterruptRow{ReplaceStep::Rename, StepOutcome::Kill, "old content\r\n"},
        InterruptRow{ReplaceStep::SyncFolder, StepOutcome::Kill, "new content\r\n"},
        InterruptRow{ReplaceStep::CreateTemporary, StepOutcome::Fail, "old content\r\n"},
        InterruptRow{ReplaceStep::WriteData, StepOutcome::Fail, "old content\r\n"},
        InterruptRow{ReplaceStep::FlushData, StepOutcome::Fail, "old content\r\n"},
        InterruptRow{ReplaceStep::CopyPermissions, StepOutcome::Fail, "old content\r\n"},
        InterruptRow{ReplaceStep::Rename, StepOutcome::Fail, "old content\r\n"}));

class AtomicFileWriterTest : public testing::Test {
protected:
    test::TemporaryFolder Folder;
    fs::path Target = Folder.Path() / "Kelvora.ini";
};

TEST_F(AtomicFileWriterTest, CreatesANewFile) {
    EXPECT_TRUE(AtomicFileWriter().Write(Target, "[Kelvora]\r\n"));
    EXPECT_EQ(test::ReadBytes(Target), "[Kelvora]\r\n");
    EXPECT_EQ(test::CountEntries(Folder.Path()), 1u);
}

TEST_F(AtomicFileWriterTest, KeepsTheOldFilesPermissions) {
    test::WriteBytes(Target, "old");
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(Target, kept);

    EXPECT_TRUE(AtomicFileWriter().Write(Target, "new"));

    EXPECT_EQ(fs::status(Target).permissions(), kept);
    EXPECT_EQ(test::ReadBytes(Target), "new");
}

TEST_F(AtomicFileWriterTest, LeavesAReadOnlyFileAlone) {
    test::WriteBytes(Target, "old");
    fs::permissions(Target, fs::perms::owner_read | fs::perms::group_read);

    EXPECT_FALSE(AtomicFileWriter().Write(Target, "new"));

    EXPECT_EQ(test::ReadBytes(Target), "old");
    EXPECT_EQ(test::CountEntries(Folder.Path()), 1u);
}

TEST_F(AtomicFileWriterTest, LeavesAFolderInTheFilesPlaceAlone) {
    fs::create_directory(Target);
    test::WriteBytes(Target / "inside", "kept");

    EXPECT_FALSE(AtomicFileWriter().Write(Target, "new"));

    EXPECT_EQ(test::ReadBytes(Target / "inside"), "kept");
    EXPECT_EQ(test::CountEntries(Folder.Path()), 1u);
}

} // namespace
} // namespace kelvora
