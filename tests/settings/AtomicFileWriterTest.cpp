/*
 * Drives the writer through replacing a settings file and holds it to one promise: the target has
 * the whole old content or the whole new content. The interrupted tests pass in a callback that
 * stops the write at a chosen step; the others use the default writer on real files in a fresh
 * temporary folder. These cover permissions, targets that must be refused, leftovers of killed
 * writes, and symbolic links. Many tests also count the folder's entries, because a stray
 * temporary shows there and not in the target's content.
 */
#include "settings/AtomicFileWriter.h"

#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

struct InterruptRow {
    ReplaceStep Step;
    // Fail lets the writer tidy up after the failed step; Kill stands for a process that dies
    // there, so a temporary may stay behind.
    StepOutcome Outcome;
    const char* Expected; // the target's content afterwards
};

class AtomicFileWriterInterrupted : public testing::TestWithParam<InterruptRow> {
protected:
    test::TemporaryFolder Folder;
    // Its initialiser reads Folder, so it must stay declared after Folder: members are initialised
    // in the order of their declaration.
    fs::path Target = Folder.Path() / "Kelvora.ini";
};

TEST_P(AtomicFileWriterInterrupted, LeavesTheOldOrTheNewFileWhole) {
    test::WriteBytes(Target, "old content\r\n");
    const InterruptRow row = GetParam();
    // The callback answers Proceed to each step but the row's own, so the write runs normally
    // until it meets the outcome there.
    const AtomicFileWriter writer(
        [row](ReplaceStep step) { return step == row.Step ? row.Outcome : StepOutcome::Proceed; });

    const bool written = writer.Write(Target, "new content\r\n");

    EXPECT_EQ(test::ReadBytes(Target), row.Expected);
    // The result must agree with the disk: a kill at SyncFolder finds the new content in place, so
    // Write returns true; in the other rows the old content stays and it returns false.
    EXPECT_EQ(written, std::string(row.Expected) == "new content\r\n");
    if (row.Outcome == StepOutcome::Fail) {
        EXPECT_EQ(test::CountEntries(Folder.Path()), 1u) << "temporary file left behind";
    }
    // Whatever a killed write left behind, the next one succeeds and clears it away.
    EXPECT_TRUE(AtomicFileWriter().Write(Target, "next\r\n"));
    EXPECT_EQ(test::ReadBytes(Target), "next\r\n");
    EXPECT_EQ(test::CountEntries(Folder.Path()), 1u);
}

// A kill at Rename still leaves the old content and a kill at SyncFolder the new, so the rename is
// the moment of change; no step before it may touch the target.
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
#ifdef _WIN32
    GTEST_SKIP() << "POSIX mode bits: Windows keeps access lists, which a replaced file inherits";
#endif
    test::WriteBytes(Target, "old");
    // Mode 0640, which a new file would not get under the common umasks 022 (0644) or 077 (0600),
    // so a mode that was not copied shows.
    const auto kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(Target, kept);

    EXPECT_TRUE(AtomicFileWriter().Write(Target, "new"));

    EXPECT_EQ(fs::status(Target).permissions(), kept);
    EXPECT_EQ(test::ReadBytes(Target), "new");
}

TEST_F(AtomicFileWriterTest, LeavesAReadOnlyFileAlone) {
    test::WriteBytes(Target, "old");
    // A POSIX rename needs write permission on the folder, not on the file it replaces, so the
    // refusal has to come from the writer's own look at the target.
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

TEST_F(AtomicFileWriterTest, RemovesOnlyTheTemporariesOfKilledWrites) {
    // Each name misses the pattern "Kelvora.ini.<digits>.tmp" in one way: no number, a letter in
    // the number, another file's name, or something after the suffix.
    const std::set<std::string> others{"Kelvora.ini.tmp", "Kelvora.ini.12a.tmp", "Other.ini.12.tmp",
                                       "Kelvora.ini.12.tmp.bak"};
    for (const std::string& name : others) {
        test::WriteBytes(Folder.Path() / name, "kept");
    }
    test::WriteBytes(Folder.Path() / "Kelvora.ini.12.tmp", "left by a killed write");
    test::WriteBytes(Folder.Path() / "Kelvora.ini.987654321.tmp", "");

    EXPECT_TRUE(AtomicFileWriter().Write(Target, "new"));

    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder.Path())) {
        names.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = others;
    expected.insert("Kelvora.ini");
    // Comparing whole sets checks both directions: the near misses survive, and the two numbered
    // leftovers and this write's own temporary are gone.
    EXPECT_EQ(names, expected);
}

// Where the settings file is a link, the link's name, the link itself and the file it leads to.
struct LinkRow {
    const char* Name;
    const char* LinkText; // relative to the settings folder's "dotfiles" sibling when relative
    bool TargetExists;
};

class AtomicFileWriterThroughLink : public testing::TestWithParam<LinkRow> {
protected:
    test::TemporaryFolder Folder;
};

TEST_P(AtomicFileWriterThroughLink, ReplacesTheLinkedFileAndKeepsTheLink) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links: Windows users lack the right to make them";
#endif
    const LinkRow& row = GetParam();
    const fs::path dotfiles = Folder.Path() / "dotfiles";
    const fs::path settingsFolder = Folder.Path() / "config";
    fs::create_directories(dotfiles);
    fs::create_directories(settingsFolder);
    const fs::path linked = dotfiles / "kelvora.ini";
    if (row.TargetExists) {
        test::WriteBytes(linked, "old");
        fs::permissions(linked, fs::perms::owner_read | fs::perms::owner_write);
    }
    // The temporary folder's path is unknown when the table is built, so the word "absolute"
    // stands in for it there. The std::string makes this a comparison of text, not of pointers.
    const fs::path linkText =
        std::string(row.LinkText) == "absolute" ? linked : fs::path(row.LinkText);
    const fs::path link = settingsFolder / "Kelvora.ini";
    // In the TargetNotYetThere row the link dangles here, and the write has to create the file it
    // leads to.
    fs::create_symlink(linkText, link);

    EXPECT_TRUE(AtomicFileWriter().Write(link, "new"));

    // An ASSERT, because read_symlink throws when the path is no longer a link.
    ASSERT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), linkText);
    EXPECT_EQ(test::ReadBytes(linked), "new");
    if (row.TargetExists) {
        EXPECT_EQ(fs::status(linked).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_EQ(test::CountEntries(settingsFolder), 1u);
    EXPECT_EQ(test::CountEntries(dotfiles), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, AtomicFileWriterThroughLink,
    testing::Values(LinkRow{"Relative", "../dotfiles/kelvora.ini", true},
                    LinkRow{"Absolute", "absolute", true},
                    LinkRow{"TargetNotYetThere", "../dotfiles/kelvora.ini", false}),
    [](const testing::TestParamInfo<LinkRow>& info) { return std::string(info.param.Name); });

TEST_F(AtomicFileWriterTest, FollowsAChainOfLinksAndRefusesALoop) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links: Windows users lack the right to make them";
#endif
    test::WriteBytes(Folder.Path() / "real.ini", "old");
    fs::create_symlink("real.ini", Folder.Path() / "middle.ini");
    fs::create_symlink("middle.ini", Target);
    fs::create_symlink("loop-b.ini", Folder.Path() / "loop-a.ini");
    fs::create_symlink("loop-a.ini", Folder.Path() / "loop-b.ini");

    EXPECT_TRUE(AtomicFileWriter().Write(Target, "new"));
    EXPECT_FALSE(AtomicFileWriter().Write(Folder.Path() / "loop-a.ini", "new"));

    EXPECT_EQ(test::ReadBytes(Folder.Path() / "real.ini"), "new");
    EXPECT_TRUE(fs::is_symlink(Target));
    EXPECT_TRUE(fs::is_symlink(Folder.Path() / "middle.ini"));
    EXPECT_TRUE(fs::is_symlink(Folder.Path() / "loop-a.ini"));
    // The five are real.ini, middle.ini, Kelvora.ini and the two loop links; neither the write
    // through the chain nor the refused one adds a sixth.
    EXPECT_EQ(test::CountEntries(Folder.Path()), 5u);
}

} // namespace
} // namespace kelvora
