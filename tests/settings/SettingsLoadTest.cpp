/*
 * Checks how the text of a settings file becomes settings, and above all what happens to values
 * that are missing, malformed or out of range. Each row's text is parsed into a document, wrapped
 * in an IniFile and loaded without touching the disk, and the result is compared with the expected
 * settings. Expectations start from the defaults and name the values that the text should change.
 * One row spells the defaults out as numbers, because comparing Defaults with an empty file alone
 * would not reveal a default changed on both sides.
 */
#include "settings/SettingsFile.h"

#include <string>

#include <gtest/gtest.h>

#include "SettingsRow.h"
#include "TestFiles.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"

namespace kelvora {
namespace {

using test::Bytes;
using test::Defaults;

struct LoadRow {
    // Becomes part of the test's name, so it must be unique in the table and hold only characters
    // that GoogleTest accepts there, such as letters and digits.
    std::string Name;
    // The raw bytes of the file, including any byte order mark; rows with NULs build it with Bytes
    // or Utf16WithBom so that it is not cut short.
    std::string File;
    // A value that the loader rejects is expected at its default, not at the nearest bound: a
    // count of 10001 gives 30, not 10000.
    test::SettingsRow Expected;
};

class SettingsLoad : public testing::TestWithParam<LoadRow> {};

// Bounds are checked per key: a start delay of 100001 falls back to 1000 while an end delay of
// 1000000 is taken. The pair is not put in order either, so a start of 5000 with an end of 2000
// stays as written.
TEST_P(SettingsLoad, GivesTheValuesOfTheRules) {
    test::ExpectSameSettings(LoadSettings(IniFile(ParseIniDocument(GetParam().File))),
                             GetParam().Expected.Settings);
}

// Puts the lines under the section that the loader reads. Rows about line ends, encodings or the
// section's spelling write their own header instead.
std::string Kelvora(const std::string& lines) {
    return "[Kelvora]\r\n" + lines;
}

// Colours keep red in the lowest byte: clRed is 255, clNavy is 0x800000, and $000080FF is 128 *
// 256 + 255 = 33023. 16777216 is one above 0xFFFFFF and so gives white. 4294967297 and $100000001
// are both 2^32 + 1, which would pass as 1 if cut to 32 bits; they must give the defaults. For
// switches "1abc" is on, "true" is off and an empty value keeps the default. Of repeated sections
// only the first counts, so show_instructions=0 in the second [KELVORA] has no effect.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsLoad,
    testing::Values(
        LoadRow{"NoContent", "", Defaults},
        // The defaults as numbers, so that a changed initialiser shows here.
        LoadRow{"NoContentGivesTheseDefaults", "",
                Defaults.Count(30)
                    .Delays(1000, 10000)
                    .Switches(true, true, true, false)
                    .Runs(true, "")
                    .PreciseTiming(true)
                    .Color(0xFFFFFF)},
        LoadRow{"HexadecimalAfterDollar", Kelvora("number_of_measurements=$1F\r\n"),
                Defaults.Count(31)},
        LoadRow{"QuotesRemoved",
                Kelvora("number_of_measurements=\"45\"\r\nstimulus_color='clRed'\r\n"),
                Defaults.Count(45).Color(255)},
        LoadRow{"UnpairedQuoteKept", Kelvora("number_of_measurements=\"45\r\n"), Defaults},
        LoadRow{"CapitalKeyInLowerCaseSection", "[kelvora]\nNUMBER_OF_MEASUREMENTS=12\n",
                Defaults.Count(12)},
        LoadRow{"BlanksAndControlCodesStripped",
                " \t[Kelvora] \x01\n\t number_of_measurements \t=  9 \x1F\n", Defaults.Count(9)},
        LoadRow{"SpelledOutBooleansAreFalseEmptyOnesDefault",
                Kelvora("show_instructions=true\r\nshow_fixation_point=\r\n"
                        "auto_view_data_table=0\r\nshow_virtual_mouse_buttons=1abc\r\n"),
                Defaults.Switches(false, true, false, true)},
        LoadRow{"RunsSavedUnlessTurnedOff", Kelvora("save_runs=0\r\n"), Defaults.Runs(false, "")},
        LoadRow{"RunsFolderAsWrittenWithoutItsQuotes",
                Kelvora("save_runs=1\r\nruns_folder=\"  /data/k runs \"\r\n"),
                Defaults.Runs(true, "  /data/k runs ")},
        LoadRow{"BidsOffUnlessTurnedOn", Kelvora("bids_folder=/data/study 1\r\n"),
                Defaults.Bids(false, "/data/study 1")},
        LoadRow{"BidsOn", Kelvora("save_bids=1\r\n"), Defaults.Bids(true, "")},
        LoadRow{"PreciseTimingOn", Kelvora("precise_timing=1\r\n"), Defaults.PreciseTiming(true)},
        LoadRow{"PreciseTimingOffKeepsTheClassicTiming", Kelvora("precise_timing=0\r\n"),
                Defaults.PreciseTiming(false)},
        LoadRow{"PreciseTimingSpelledOutIsOff", Kelvora("precise_timing=yes\r\n"),
                Defaults.PreciseTiming(false)},
        LoadRow{"PreciseTimingEmptyKeepsItsDefault", Kelvora("precise_timing=\r\n"), Defaults},
        LoadRow{"CountOfZeroAccepted", Kelvora("number_of_measurements=0\r\n"), Defaults.Count(0)},
        LoadRow{"CountUpperBoundAccepted", Kelvora("number_of_measurements=10000\r\n"),
                Defaults.Count(10000)},
        LoadRow{"CountBelowRange", Kelvora("number_of_measurements=-1\r\n"), Defaults},
        LoadRow{"CountAboveRange", Kelvora("number_of_measurements=10001\r\n"), Defaults},
        LoadRow{"CountNotANumber", Kelvora("number_of_measurements=abc\r\n"), Defaults},
        LoadRow{"StartAboveEndTaken",
                Kelvora("delay_for_stimulus_showup_start=5000\r\n"
                        "delay_for_stimulus_showup_end=2000\r\n"),
                Defaults.Delays(5000, 2000)},
        LoadRow{"DelayBounds",
                Kelvora("delay_for_stimulus_showup_start=100001\r\n"
                        "delay_for_stimulus_showup_end=1000000\r\n"),
                Defaults.Delays(1000, 1000000)},
        LoadRow{"NegativeEndReplaced", Kelvora("delay_for_stimulus_showup_end=-5\r\n"), Defaults},
        LoadRow{"BeyondThirtyTwoBitsReadsAsDefault",
                Kelvora("number_of_measurements=4294967297\r\n"
                        "delay_for_stimulus_showup_start=$100000001\r\n"),
                Defaults},
        LoadRow{"ColourName", Kelvora("stimulus_color=clRed\r\n"), Defaults.Color(255)},
        LoadRow{"ColourNameAnyCase", Kelvora("stimulus_color=CLNAVY\r\n"),
                Defaults.Color(0x800000)},
        LoadRow{"ColourDecimal", Kelvora("stimulus_color=255\r\n"), Defaults.Color(255)},
        LoadRow{"ColourHexadecimal", Kelvora("stimulus_color=$000080FF\r\n"),
                Defaults.Color(33023)},
        LoadRow{"ColourBlack", Kelvora("stimulus_color=0\r\n"), Defaults.Color(0)},
        LoadRow{"ColourEmptyIsWhite", Kelvora("stimulus_color=\r\n"), Defaults},
        LoadRow{"ColourUnknownNameIsWhite", Kelvora("stimulus_color=blue\r\n"), Defaults},
        LoadRow{"SystemColourIsWhite", Kelvora("stimulus_color=clBtnFace\r\n"), Defaults},
        LoadRow{"NoneColourIsWhite", Kelvora("stimulus_color=clNone\r\n"), Defaults},
        LoadRow{"ColourAboveRgbIsWhite", Kelvora("stimulus_color=16777216\r\n"), Defaults},
        LoadRow{"NegativeColourIsWhite", Kelvora("stimulus_color=-1\r\n"), Defaults},
        LoadRow{"CarriageReturnLines", "[Kelvora]\rnumber_of_measurements=7\rshow_instructions=0\r",
                Defaults.Count(7).Switches(false, true, true, false)},
        LoadRow{"MixedLineEnds", "[Kelvora]\r\nnumber_of_measurements=7\n\rshow_instructions=0",
                Defaults.Count(7).Switches(false, true, true, false)},
        LoadRow{"Utf8ByteOrderMark", "\xEF\xBB\xBF[Kelvora]\r\nnumber_of_measurements=8\r\n",
                Defaults.Count(8)},
        LoadRow{"Utf16LittleEndian",
                test::Utf16WithBom("[Kelvora]\r\nnumber_of_measurements=16\r\n", false),
                Defaults.Count(16)},
        LoadRow{"Utf16BigEndian",
                test::Utf16WithBom("[Kelvora]\r\nstimulus_color=clLime\r\n", true),
                Defaults.Color(0x00FF00)},
        LoadRow{"FirstKeyAndFirstSectionCount",
                "[Kelvora]\nnumber_of_measurements=5\nNumber_Of_Measurements=6\n"
                "[KELVORA]\nnumber_of_measurements=7\nshow_instructions=0\n",
                Defaults.Count(5)},
        LoadRow{"OtherSectionsAndCommentsIgnored",
                "number_of_measurements=1\n; number_of_measurements=2\n[Other]\n"
                "number_of_measurements=3\n[Kelvora]\n;number_of_measurements=4\n"
                "number_of_measurements\n",
                Defaults},
        LoadRow{"SectionNameIsTheWholeBracketText", "[ Kelvora ]\nnumber_of_measurements=3\n",
                Defaults},
        LoadRow{"BinaryNoise", Bytes("\0\xFF[Kel\0vora]\n\x80\x81=\n\0"), Defaults}),
    [](const testing::TestParamInfo<LoadRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
