/*
 * Checks what SaveSettings leaves on disk and in memory and what it returns. One table drives
 * ordinary saves and compares the bytes, the number of replacements and what loading gives back. A
 * second table makes the save fail and expects the folder unchanged, and the last test stops it at
 * each step of each write. The hook passed to the save links these tests: it is told of a step
 * before it happens, and its answer lets the step go on, fail or end the save as if the process
 * had died.
 */
#include "settings/SettingsFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SettingsRow.h"
#include "TestFiles.h"
#include "settings/IniFile.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

using test::Defaults;

// One save: the file found, the values in force, and the exact bytes and number of writes
// expected. gtest needs Name to be unique and free of spaces.
struct SaveRow {
    std::string Name;
    std::optional<std::string> Before; // no file when missing
    test::SettingsRow InForce;
    std::string After;
    // Each stored key costs one replacement of the file, so a row that stores a count, a switch
    // and the colour expects 3.
    int Writes;
};

class SettingsSave : public testing::TestWithParam<SaveRow> {
protected:
    // Must stay above Path, whose initialiser calls Folder.Path(); members are initialised in
    // declaration order.
    test::TemporaryFolder Folder;
    fs::path Path = Folder.Path() / "Kelvora.ini";
};

TEST_P(SettingsSave, WritesWhatDiffersAndKeepsTheRest) {
    const SaveRow& row = GetParam();
    if (row.Before) {
        test::WriteBytes(Path, *row.Before);
    }
    // A copy, because the row is const and the save can correct numbers in place. The final
    // comparison uses the copy as the save left it.
    LoadedSettings settings = row.InForce.Settings;
    int writes = 0;
    // Only observes: the rename is the step that puts a new file in place, so counting it counts
    // replacements, and Proceed lets the save go on undisturbed.
    const auto countWrites = [&writes](ReplaceStep step) {
        writes += step == ReplaceStep::Rename ? 1 : 0;
        return StepOutcome::Proceed;
    };

    EXPECT_TRUE(SaveSettings(Path, settings.Values, settings.Switches, settings.StimulusColor,
                             settings.RunsFolder, countWrites));

    EXPECT_EQ(test::ReadBytes(Path), row.After);
    EXPECT_EQ(writes, row.Writes);
    // Whether written or not, the next start finds the values in force.
    test::ExpectSameSettings(LoadSettings(IniFile::Open(Path)), settings);
}

// The file that saving the defaults creates from nothing: the colour is stored even when it is the
// default, the other keys only when they differ.
const std::string FirstClose = "[Kelvora]\r\nstimulus_color=16777215\r\n";

std::string Kelvora(const std::string& lines) {
    return "[Kelvora]\r\n" + lines;
}

// A key is written when the file would not read back as the value in force: a stored 20000 gives
// way to 30, while abc already reads as the default and stays. The colour differs: decimal text is
// stored again even when equal, but clRed and $000080FF stay because they read as 255 and 33023.
// In the layout row, text before the first section goes unless it is a comment, and a stray line
// gains a leading equals sign. Its 3 writes are the count, the virtual buttons and the colour.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsSave,
    testing::Values(
        SaveRow{"FirstCloseWithoutFile", std::nullopt, Defaults, FirstClose, 1},
        SaveRow{"FirstCloseWithChangesInKeyOrder", std::nullopt,
                Defaults.Count(50).Switches(false, true, true, false),
                Kelvora("number_of_measurements=50\r\nshow_instructions=0\r\n"
                        "stimulus_color=16777215\r\n"),
                3},
        SaveRow{"RunSavingWrittenOnlyWhenChanged", std::nullopt,
                Defaults.Runs(false, "/data/Kelvora runs/ü"),
                Kelvora("save_runs=0\r\nstimulus_color=16777215\r\n"
                        "runs_folder=/data/Kelvora runs/ü\r\n"),
                3},
        SaveRow{"RunsFolderThatReadingWouldChangeIsQuoted", Kelvora("runs_folder=/x\r\n"),
                Defaults.Runs(true, " 'quoted' "),
                Kelvora("runs_folder=\" 'quoted' \"\r\nstimulus_color=16777215\r\n"), 2},
        SaveRow{"RunsFolderBackToTheDefault",
                Kelvora("runs_folder=/x\r\nstimulus_color=clWhite\r\n"), Defaults,
                Kelvora("runs_folder=\r\nstimulus_color=clWhite\r\n"), 1},
        SaveRow{"PreciseTimingOffWrittenAsZero", FirstClose, Defaults.PreciseTiming(false),
                Kelvora("stimulus_color=16777215\r\nprecise_timing=0\r\n"), 2},
        SaveRow{"PreciseTimingOffWrittenAsZeroOverAOne",
                Kelvora("precise_timing=1\r\nstimulus_color=16777215\r\n"),
                Defaults.PreciseTiming(false),
                Kelvora("precise_timing=0\r\nstimulus_color=16777215\r\n"), 2},
        SaveRow{"PreciseTimingOnWrittenAsOneOverAZero",
                Kelvora("precise_timing=0\r\nstimulus_color=16777215\r\n"), Defaults,
                Kelvora("precise_timing=1\r\nstimulus_color=16777215\r\n"), 2},
        SaveRow{"PreciseTimingOnKeptAsWritten",
                Kelvora("precise_timing=1\r\nstimulus_color=16777215\r\n"), Defaults,
                Kelvora("precise_timing=1\r\nstimulus_color=16777215\r\n"), 1},
        SaveRow{"SecondCloseRewritesOnlyTheColour", FirstClose, Defaults, FirstClose, 1},
        SaveRow{"ColourNameOfTheColourInForceUntouched", Kelvora("stimulus_color=clRed\r\n"),
                Defaults.Color(255), Kelvora("stimulus_color=clRed\r\n"), 0},
        SaveRow{"DecimalColourWrittenAgain", Kelvora("stimulus_color=255\r\n"), Defaults.Color(255),
                Kelvora("stimulus_color=255\r\n"), 1},
        SaveRow{"HexadecimalColourUntouched", Kelvora("stimulus_color=$000080FF\r\n"),
                Defaults.Color(33023), Kelvora("stimulus_color=$000080FF\r\n"), 0},
        SaveRow{"StoredOutOfRangeCountRewritten",
                Kelvora("number_of_measurements=20000\r\nstimulus_color=clWhite\r\n"), Defaults,
                Kelvora("number_of_measurements=30\r\nstimulus_color=clWhite\r\n"), 1},
        SaveRow{"UnreadableCountKeptWhileTheDefaultIsInForce",
                Kelvora("number_of_measurements=abc\r\nstimulus_color=clWhite\r\n"), Defaults,
                Kelvora("number_of_measurements=abc\r\nstimulus_color=clWhite\r\n"), 0},
        SaveRow{"SpelledOutTrueAlreadyReadsAsUnchecked",
                Kelvora("show_instructions=true\r\nstimulus_color=clWhite\r\n"),
                Defaults.Switches(false, true, true, false),
                Kelvora("show_instructions=true\r\nstimulus_color=clWhite\r\n"), 0},
        SaveRow{"EmptyBooleanReadsAsChecked",
                Kelvora("show_instructions=\r\nstimulus_color=clWhite\r\n"), Defaults,
                Kelvora("show_instructions=\r\nstimulus_color=clWhite\r\n"), 0},
        SaveRow{"LayoutCommentsCaseAndByteOrderMarkSurvive",
                "\xEF\xBB\xBF; leading comment\r\nignored=line\r\n\r\n[Other]\r\nkey = value\r\n"
                "; other comment\r\n\r\n[kelvora]\r\n; kept comment\r\n"
                "Number_Of_Measurements = 30\r\nstray line\r\n\r\n\r\n[Last]\r\nx=1",
                Defaults.Count(40).Switches(true, true, true, true).Color(255),
                "\xEF\xBB\xBF; leading comment\r\n[Other]\r\nkey=value\r\n; other comment\r\n\r\n"
                "[kelvora]\r\n; kept comment\r\nNumber_Of_Measurements=40\r\n=stray line\r\n"
                "show_virtual_mouse_buttons=1\r\nstimulus_color=255\r\n\r\n[Last]\r\nx=1\r\n",
                3},
        SaveRow{"Utf16WrittenBackAsUtf16",
                test::Utf16WithBom("[Kelvora]\nnumber_of_measurements=30\n", true), Defaults,
                test::Utf16WithBom(Kelvora("number_of_measurements=30\r\n"
                                           "stimulus_color=16777215\r\n"),
                                   true),
                1},
        SaveRow{"MissingSectionAppended", "; only a comment\n[Other]\na=b\n", Defaults,
                "; only a comment\r\n[Other]\r\na=b\r\n\r\n" + FirstClose, 1}),
    [](const testing::TestParamInfo<SaveRow>& info) { return info.param.Name; });

class SettingsSaveTest : public testing::Test {
protected:
    test::TemporaryFolder Folder;
    fs::path Path = Folder.Path() / "Kelvora.ini";
};

TEST_F(SettingsSaveTest, ReplacesOutOfRangeValuesInForce) {
    // Each number lies outside its accepted range. The save puts the defaults back through the
    // reference, and since these defaults need no entry in a new file, just the colour is stored.
    SettingsValues values{20000, -1, 1000001};

    EXPECT_TRUE(SaveSettings(Path, values, {}, WhiteColor, ""));

    EXPECT_EQ(values.NumberOfMeasurements, DefaultNumberOfMeasurements);
    EXPECT_EQ(values.DelayForStimulusShowupStart, DefaultDelayForStimulusShowupStart);
    EXPECT_EQ(values.DelayForStimulusShowupEnd, DefaultDelayForStimulusShowupEnd);
    EXPECT_EQ(test::ReadBytes(Path), FirstClose);
}

// A folder that reached the save with a line break in it must not plant a setting of its own.
TEST_F(SettingsSaveTest, AFolderWithALineBreakIsNotWrittenAndSetsNothingElse) {
    SettingsValues values;

    // The refused folder makes the save report failure, yet the rest is still stored, so the file
    // holds the colour instead of being absent.
    EXPECT_FALSE(SaveSettings(Path, values, {}, WhiteColor, "x\nnumber_of_measurements=5"));

    EXPECT_EQ(test::ReadBytes(Path), FirstClose);
    EXPECT_EQ(LoadSettings(IniFile::Open(Path)).Values.NumberOfMeasurements,
              DefaultNumberOfMeasurements);
}

TEST_F(SettingsSaveTest, CreatesTheMissingFolders) {
    const fs::path nested = Folder.Path() / "Orvantis" / "Kelvora" / "Kelvora.ini";
    SettingsValues values;

    EXPECT_TRUE(SaveSettings(nested, values, {}, WhiteColor, ""));

    EXPECT_EQ(test::ReadBytes(nested), FirstClose);
}

TEST_F(SettingsSaveTest, EmptyPathWritesNothingAnywhere) {
    const fs::path previous = fs::current_path();
    // An empty path could be taken as relative to the working directory, so that is moved into the
    // empty test folder, where a stray file would be counted.
    fs::current_path(Folder.Path());
    SettingsValues values{50, 1000, 10000};

    EXPECT_FALSE(SaveSettings({}, values, {}, 255, ""));

    // The working directory belongs to the whole process, so it is put back before later tests run
    // and before the folder is removed.
    fs::current_path(previous);
    EXPECT_EQ(test::CountEntries(Folder.Path()), 0u);
}

// Every file below the folder with its content, to show that nothing changed.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Folders have no bytes to read, so a marker stands for them. Paths are part of the map,
        // so a left-over temporary file shows up as an extra entry.
        files[entry.path()] = entry.is_directory() ? "<folder>" : test::ReadBytes(entry.path());
    }
    return files;
}

// One way to make a save fail. The fault comes either from what Prepare sets up, with an empty
// hook, or from a hook that fails one step over a normal file.
struct FailureRow {
    std::string Name;
    // Prepares the folder and gives the settings file's path and the writer's hook.
    std::function<fs::path(const fs::path& folder)> Prepare;
    ReplaceStepHook Hook;
};

class SettingsSaveFailing : public testing::TestWithParam<FailureRow> {
protected:
    test::TemporaryFolder Folder;
};

TEST_P(SettingsSaveFailing, LosesNothingAndReportsFailure) {
    const fs::path path = GetParam().Prepare(Folder.Path());
    // Taken after Prepare, so the files it makes belong to the expected state.
    const auto before = Snapshot(Folder.Path());
    SettingsValues values{50, 2000, 3000};

    EXPECT_FALSE(SaveSettings(path, values, {false, false, false, true}, 255, "", GetParam().Hook));

    EXPECT_EQ(Snapshot(Folder.Path()), before);
}

const std::string OldFile = "; hand-made\r\n[Kelvora]\r\nnumber_of_measurements=12\r\n";

fs::path OldFileIn(const fs::path& folder) {
    test::WriteBytes(folder / "Kelvora.ini", OldFile);
    return folder / "Kelvora.ini";
}

StepOutcome FailStep(ReplaceStep failing, ReplaceStep step) {
    return step == failing ? StepOutcome::Fail : StepOutcome::Proceed;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SettingsSaveFailing,
    testing::Values(FailureRow{"ReadOnlyFile",
                               [](const fs::path& folder) {
                                   fs::path path = OldFileIn(folder);
                                   // On POSIX systems a rename needs write permission on the
                                   // folder, not on the file it replaces, so this row relies on
                                   // the save heeding the file's own mode.
                                   fs::permissions(path, fs::perms::owner_read);
                                   return path;
                               },
                               {}},
                    FailureRow{"SettingsFileIsAFolder",
                               [](const fs::path& folder) {
                                   fs::create_directory(folder / "Kelvora.ini");
                                   test::WriteBytes(folder / "Kelvora.ini" / "inside", OldFile);
                                   return folder / "Kelvora.ini";
                               },
                               {}},
                    FailureRow{"FileWhereTheFolderShouldBe",
                               [](const fs::path& folder) {
                                   test::WriteBytes(folder / "Orvantis", OldFile);
                                   return folder / "Orvantis" / "Kelvora" / "Kelvora.ini";
                               },
                               {}},
                    FailureRow{"DiskFull", OldFileIn,
                               [](ReplaceStep step) {
                                   return FailStep(ReplaceStep::WriteData, step);
                               }},
                    FailureRow{"FlushFails", OldFileIn,
                               [](ReplaceStep step) {
                                   return FailStep(ReplaceStep::FlushData, step);
                               }},
                    FailureRow{"RenameFails", OldFileIn,
                               [](ReplaceStep step) {
                                   return FailStep(ReplaceStep::Rename, step);
                               }}),
    [](const testing::TestParamInfo<FailureRow>& info) { return info.param.Name; });

TEST_F(SettingsSaveTest, KilledAtAnyStepOfAnyWriteLeavesAWholeFile) {
    const std::string old = OldFile;
    const SettingsSwitches switches{false, true, true, false};
    // Starts from fresh numbers on each call, as the save may alter them. The result is ignored
    // because killed saves also come through here; the file is what counts.
    const auto save = [&](const ReplaceStepHook& hook) {
        SettingsValues values{50, 2000, 3000};
        SaveSettings(Path, values, switches, 255, "", hook);
    };
    // The file after each completed write of an undisturbed save.
    test::WriteBytes(Path, old);
    std::vector<std::string> states{old};
    save([&](ReplaceStep step) {
        // The folder is synced after the rename, so at this moment the path already holds the
        // finished write. states[0] is the old file and states[n] the file after n writes.
        if (step == ReplaceStep::SyncFolder) {
            states.push_back(test::ReadBytes(Path));
        }
        return StepOutcome::Proceed;
    });
    ASSERT_EQ(states.size(), 6u); // three numbers, one switch, the colour

    const std::vector<ReplaceStep> steps{ReplaceStep::CreateTemporary, ReplaceStep::WriteData,
                                         ReplaceStep::FlushData,       ReplaceStep::CopyPermissions,
                                         ReplaceStep::Rename,          ReplaceStep::SyncFolder};
    for (std::size_t write = 0; write + 1 < states.size(); ++write) {
        for (const ReplaceStep killed : steps) {
            test::WriteBytes(Path, old);
            std::size_t writesStarted = 0;
            bool dead = false;
            save([&](ReplaceStep step) {
                // Creating the temporary file opens each write, so this counter tells which write
                // is under way.
                writesStarted += step == ReplaceStep::CreateTemporary ? 1 : 0;
                // Stays true once set: a dead process takes no further step, so later calls must
                // answer Kill too.
                dead = dead || (writesStarted == write + 1 && step == killed);
                return dead ? StepOutcome::Kill : StepOutcome::Proceed;
            });
            // Until the rename is done the path still holds the previous file. With write at 2, a
            // kill before Rename leaves states[2], and one before SyncFolder leaves states[3].
            const std::size_t whole = killed == ReplaceStep::SyncFolder ? write + 1 : write;
            EXPECT_EQ(test::ReadBytes(Path), states[whole])
                << "killed in write " << write << " before step " << static_cast<int>(killed);

            // The next close finishes the job.
            save({});
            // The repeated save starts from a half-finished series and perhaps a left-over
            // temporary file, yet must end in the same bytes as the undisturbed one.
            EXPECT_EQ(test::ReadBytes(Path), states.back());
        }
    }
}

} // namespace
} // namespace kelvora
