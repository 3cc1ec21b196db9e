/*
 * Runs the object from OpenSystemFiles against the real file system, in a fresh temporary folder
 * for each test. The tests take it through folder, open, append, sync and close, then read the
 * bytes back through a stream of their own. What happens when an open file is deleted depends on
 * the platform: Windows refuses the deletion, while elsewhere it succeeds and the next sync has to
 * report it.
 */
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "results/AppendOnlyFile.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

class SystemFiles : public ::testing::Test {
protected:
    // The random suffix keeps test processes that run at the same time out of each other's folder.
    SystemFiles()
        : folder_(fs::temp_directory_path() /
                  ("kelvora-results-" + std::to_string(std::random_device{}()))) {
        fs::create_directories(folder_);
    }
    ~SystemFiles() override { fs::remove_all(folder_); }

    static std::string Read(const fs::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder_;
    std::unique_ptr<AppendOnlyFile> files_ = OpenSystemFiles();
};

TEST_F(SystemFiles, AppendsToANewFileAndNeverTakesAnExistingOne) {
    const fs::path path = folder_ / "runs" / "deeper" / "run.tsv";
    ASSERT_FALSE(files_->MakeFolder(path.parent_path()));
    ASSERT_FALSE(files_->Open(path));
    ASSERT_FALSE(files_->Append("one\n"));
    ASSERT_FALSE(files_->Sync());
    ASSERT_FALSE(files_->Append("two\n"));
    ASSERT_FALSE(files_->Sync());
    EXPECT_EQ(Read(path), "one\ntwo\n");
    files_->Close();

    // Close leaves the object ready for another Open, but an existing file is an error and keeps
    // its bytes.
    EXPECT_EQ(files_->Open(path), std::errc::file_exists);
    EXPECT_EQ(Read(path), "one\ntwo\n");
}

TEST_F(SystemFiles, AFolderBelowAFileCannotBeMade) {
    std::ofstream(folder_ / "plain").put('x');
    EXPECT_TRUE(files_->MakeFolder(folder_ / "plain" / "runs"));
    // Here the path itself is a plain file, which fails too.
    EXPECT_TRUE(files_->MakeFolder(folder_ / "plain"));
}

#ifdef _WIN32
// Windows refuses to delete a file that the writer holds open, and the writer lets others read
// it but not write it, so the run file stays whole where it is to the end.
TEST_F(SystemFiles, AnOpenFileCannotBeDeletedNorOverwritten) {
    const fs::path path = folder_ / "run.tsv";
    ASSERT_FALSE(files_->Open(path));
    ASSERT_FALSE(files_->Append("one\n"));
    std::error_code removal;
    EXPECT_FALSE(fs::remove(path, removal));
    EXPECT_TRUE(removal);
    EXPECT_FALSE(std::ofstream(path, std::ios::trunc).is_open());
    EXPECT_TRUE(std::ifstream(path).is_open());
    ASSERT_FALSE(files_->Append("two\n"));
    EXPECT_FALSE(files_->Sync());
    files_->Close();
    EXPECT_EQ(Read(path), "one\ntwo\n");
}
#else
TEST_F(SystemFiles, ADeletedOrReplacedFileIsNoticedAtTheNextSync) {
    const fs::path path = folder_ / "run.tsv";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        ASSERT_FALSE(files_->Open(path));
        ASSERT_FALSE(files_->Append("one\n"));
        ASSERT_FALSE(files_->Sync());
        fs::remove(path);
        if (replaced) {
            std::ofstream(path) << "another file\n";
        }
        // The open file outlives its name, so the append still succeeds and the loss shows at the
        // sync.
        ASSERT_FALSE(files_->Append("two\n"));
        // A replacement gives the same error as a deletion, although something exists at the path
        // again.
        EXPECT_EQ(files_->Sync(), std::errc::no_such_file_or_directory);
        files_->Close();
        // Open refuses an existing file, so the second round needs the path free.
        fs::remove(path);
    }
}
#endif

} // namespace
} // namespace kelvora
