/*
 * Checks the answer to whether run files could be made in a folder: nothing when they could,
 * otherwise a message whose opening words tell the cases apart. Each case uses a fresh temporary
 * folder and then counts entries, since the question must not create anything.
 */
#include "settings/RunsFolderCheck.h"

#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

struct FolderRow {
    const char* Name;
    const char* Below; // below a fresh folder that holds a file "plain"; null: no folder at all
    const char* Says;  // the start of the problem; null: a run file can be made there
};

// Looking leaves nothing behind, wherever it looked.
TEST(RunsFolderProblem, SaysWhyNoRunFileCouldBeMadeThere) {
    const FolderRow rows[] = {
        {"existing", "", nullptr},
        {"missing, made below an existing folder", "new/deeper/runs", nullptr},
        {"a file", "plain", "the folder "},
        {"below a file", "plain/runs", "the folder "},
        {"none", nullptr, "no folder for the run files is known"},
    };
    for (const FolderRow& row : rows) {
        SCOPED_TRACE(row.Name);
        const test::TemporaryFolder root;
        test::WriteBytes(root.Path() / "plain", "x");
        // An empty Below gives the root folder itself, while null gives an empty path, the case of
        // no known folder.
        const fs::path folder = row.Below == nullptr ? fs::path() : root.Path() / row.Below;

        const std::optional<std::string> problem = RunsFolderProblem(folder);

        if (row.Says == nullptr) {
            // The message is evaluated only when the check fails, and problem then holds a value
            // to dereference.
            EXPECT_FALSE(problem) << *problem;
        } else {
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->rfind(row.Says, 0), 0u) << *problem;
        }
        // The one entry is "plain"; for "new/deeper/runs" this proves that not even "new" was
        // made.
        EXPECT_EQ(test::CountEntries(root.Path()), 1u);
    }
}

TEST(RunsFolderProblem, SaysWhenTheFolderTakesNoNewFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root creates files in a folder without write permission";
    }
    const test::TemporaryFolder root;
    const fs::path locked = root.Path() / "locked";
    fs::create_directories(locked);
    // The folder can be listed and entered but takes no new entry.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);

    const std::optional<std::string> inside = RunsFolderProblem(locked);
    const std::optional<std::string> below = RunsFolderProblem(locked / "runs");

    // Comes before the first ASSERT, which could otherwise end the test with the folder still
    // locked.
    fs::permissions(locked, fs::perms::owner_all);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->rfind("no file can be created in the folder ", 0), 0u) << *inside;
    ASSERT_TRUE(below);
    EXPECT_EQ(below->rfind("the folder ", 0), 0u) << *below;
    EXPECT_NE(below->find(" cannot be made in "), std::string::npos) << *below;
    EXPECT_EQ(test::CountEntries(locked), 0u);
}

} // namespace
} // namespace kelvora
