/*
 * Checks how a run's file name is built from its start time, the participant's label and an
 * attempt number, and that no label can lead out of the run folder. One table of labels serves two
 * tests: first for the cleaned text itself, then for complete names joined to a folder.
 */
#include "results/RunFileName.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

constexpr CivilTime Start{2026, 12, 16, 8, 15, 3, 60};

struct LabelCase {
    const char* label;
    const char* safe;
};

// Each character outside the kept set becomes one underscore, so "../../x y/.." turns into six
// underscores, x, one, y and three. The last row is cut from 43 characters to 40.
const std::vector<LabelCase> LabelCases{
    {"P012", "P012"},
    {"", ""},
    {"ann-b_C9", "ann-b_C9"},
    {"../../x y/..", "______x_y___"},
    {"..", "__"},
    {"a\\b:c*d?e", "a_b_c_d_e"},
    {"/etc/passwd", "_etc_passwd"},
    {"Müller", "M_ller"},
    {"日本語", "___"},
    {"Zoë 😀", "Zo___"},
    {"bad\xff\xfe", "bad__"},
    {"cut\xc3", "cut_"},
    {"tab\there\nnew", "tab_here_new"},
    {"0123456789012345678901234567890123456789", "0123456789012345678901234567890123456789"},
    {"0123456789012345678901234567890123456789XYZ", "0123456789012345678901234567890123456789"},
};

TEST(FileNameSafeLabel, KeepsLettersDigitsDashAndUnderscoreOnly) {
    for (const auto& [label, safe] : LabelCases) {
        SCOPED_TRACE(label);
        EXPECT_EQ(FileNameSafeLabel(label), safe);
    }
}

TEST(FileNameSafeLabel, CountsCharactersNotBytes) {
    std::string label;
    for (int i = 0; i < 45; ++i) {
        // This letter takes two bytes in UTF-8, so a cut at 40 bytes would leave 20 underscores,
        // not 40.
        label += "ä";
    }
    EXPECT_EQ(FileNameSafeLabel(label), std::string(MaxLabelInFileName, '_'));
}

TEST(RunFileName, StartTimeThenLabel) {
    EXPECT_EQ(RunFileName(Start, "P012", 1), "2026-12-16_081503_P012.tsv");
    EXPECT_EQ(RunFileName(Start, "", 1), "2026-12-16_081503.tsv");
    EXPECT_EQ(RunFileName(Start, "P012", 2), "2026-12-16_081503_P012-2.tsv");
    EXPECT_EQ(RunFileName(Start, "", 11), "2026-12-16_081503-11.tsv");
}

TEST(RunFileName, NoLabelLeavesTheFolder) {
    const std::filesystem::path folder = "/data/runs";
    for (const auto& [label, safe] : LabelCases) {
        SCOPED_TRACE(label);
        const std::filesystem::path name = RunFileName(Start, label, 1);
        EXPECT_EQ(name.filename(), name);
        // Normalising resolves any ".." left in the name, which would change the parent folder.
        EXPECT_EQ((folder / name).lexically_normal().parent_path(), folder);
    }
}

} // namespace
} // namespace kelvora
