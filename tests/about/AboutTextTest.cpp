/*
 * Checks the About text line by line. A table of cases composes the text from fixed build data and
 * compares it with the complete expected list; only the version, the time of day and the settings
 * path vary between rows. A last test uses the data of the running build, whose date and time
 * cannot be known beforehand, and so matches those by pattern.
 */
#include "about/AboutText.h"

#include <ostream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

// The fixed wording, with the three lines that vary filled in.
std::vector<std::string> ExpectedLines(const std::string& line1, const std::string& line12,
                                       const std::string& line18) {
    // The parameters are numbered from 1 and blank lines count, so line12 is element 11 and line18
    // is element 17 of the list.
    return {
        line1,
        "",
        "A tool for psychophysics laboratory experiments.",
        "Measures reaction time between:",
        " 1) appearance of visual stimulus and the release of the first button;",
        " 2) the release of the first button and pressing of the second button.",
        "",
        "",
        "\"Kelvora\" is free open-source cross-platform software made by Orvantis",
        "https://orvantis.example/",
        "",
        line12,
        "",
        "Please check out official \"Lumidra\" site which is available at the address:",
        "https://lumidra.example/",
        "",
        "INI file location:",
        line18,
    };
}

// The target and date are the same for every row and must agree with CompiledPrefix below. The
// one-digit day shows that the date is padded: 4 becomes "04".
AboutTextInput Input(std::string version, int hour, int minute, std::string iniFilePath) {
    return {
        .ProductVersion = std::move(version),
        .BuildTargetText = "Windows 64-bit",
        .BuildYear = 2025,
        .BuildMonth = 11,
        .BuildDay = 4,
        .BuildHour = hour,
        .BuildMinute = minute,
        .MakerWebAddress = "https://orvantis.example/",
        .OtherProductWebAddress = "https://lumidra.example/",
        .IniFilePath = std::move(iniFilePath),
    };
}

// Name also becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct AboutCase {
    std::string Name;
    AboutTextInput Input;
    std::vector<std::string> Expected;
};

const std::string Ini = "/home/ada/.config/Kelvora/Kelvora.ini";
const std::string CompiledPrefix =
    "Kelvora compiled for Windows 64-bit, compilation date: 2025/11/04";

// Names the row in failure messages instead of dumping its bytes.
void PrintTo(const AboutCase& row, std::ostream* os) {
    *os << row.Name;
}

class AboutTextTest : public testing::TestWithParam<AboutCase> {};

TEST_P(AboutTextTest, ComposesEighteenLines) {
    // Whole lists are compared, so a missing, extra or misplaced line fails as well as a wrong
    // one.
    EXPECT_EQ(ComposeAboutLines(GetParam().Input), GetParam().Expected);
}

// The times cover the 24-hour clock and the padding: 13 and 5 give "13:05", and midnight gives
// "00:00". A missing version leaves "v. " with its trailing space, and an empty path leaves its
// line blank but present.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutTextTest,
    testing::Values(
        AboutCase{"Normal", Input("2.0.1", 1, 48, Ini),
                  ExpectedLines("Kelvora v. 2.0.1", CompiledPrefix + ", time: 01:48", Ini)},
        AboutCase{"MissingVersion", Input("", 1, 48, Ini),
                  ExpectedLines("Kelvora v. ", CompiledPrefix + ", time: 01:48", Ini)},
        AboutCase{"EmptySettingsPath", Input("2.0.1", 1, 48, ""),
                  ExpectedLines("Kelvora v. 2.0.1", CompiledPrefix + ", time: 01:48", "")},
        AboutCase{"AfternoonSingleDigitMinute", Input("2.0.1", 13, 5, Ini),
                  ExpectedLines("Kelvora v. 2.0.1", CompiledPrefix + ", time: 13:05", Ini)},
        AboutCase{"Midnight", Input("2.0.1", 0, 0, Ini),
                  ExpectedLines("Kelvora v. 2.0.1", CompiledPrefix + ", time: 00:00", Ini)}),
    [](const testing::TestParamInfo<AboutCase>& info) { return info.param.Name; });

TEST(AboutTextForThisBuild, CarriesTheCompiledVersionTargetAndPath) {
    const auto lines = ComposeAboutLines(AboutTextInputForThisBuild("/tmp/k.ini"));
    // Stops the test here on a wrong count, since the elements read below might not exist.
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[0], "Kelvora v. " KELVORA_EXPECTED_VERSION);
    // regex_match must cover the whole line, so text before or after the pattern fails too.
    EXPECT_TRUE(
        std::regex_match(lines[11], std::regex("Kelvora compiled for [A-Za-z]+ (32|64)-bit, "
                                               "compilation date: \\d{4}/\\d{2}/\\d{2}, "
                                               "time: \\d{2}:\\d{2}")))
        << lines[11];
    EXPECT_EQ(lines[17], "/tmp/k.ini");
#ifdef _WIN32
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    EXPECT_EQ(lines[11].rfind("Kelvora compiled for Windows 64-bit, ", 0), 0U) << lines[11];
#endif
}

} // namespace
} // namespace kelvora
