/*
 * Runs the real main window on damaged, unusual or shared settings files and checks what it shows
 * at start and what it leaves at close. The fixture points XDG_CONFIG_HOME at a fresh folder, and
 * Start builds a window on the path located there. Tests then compare Shown with the expected row,
 * edit through the controls and close, which saves. The result is either an unchanged Snapshot or
 * a file that ExpectRewritten accepts. A kill in the middle of a save is acted out on SaveSettings
 * itself, and two windows on one file show whose values win.
 */
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCheckBox>
#include <QLineEdit>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include "IniLookups.h"
#include "ScopedEnvironmentVariable.h"
#include "SettingsRow.h"
#include "TestFiles.h"
#include "AnsweringPrompts.h"
#include "app/MainWindow.h"
#include "app/RunSession.h"
#include "app/widgets/SLHColorPicker.h"
#include "settings/IniDocument.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

using test::Defaults;
using test::IniLookups;

constexpr std::int32_t Red = 255;
// The red part sits in the lowest byte and the blue part in the third: 16711680 is $FF0000.
constexpr std::int32_t Blue = 16711680;

const std::string HandMade = "; hand-made\r\n[Kelvora]\r\nnumber_of_measurements=12\r\n"
                             "show_instructions=0\r\n\r\n[Other]\r\nkey=value\r\n";
const test::SettingsRow HandMadeShown = Defaults.Count(12).Switches(false, true, true, false);

// Where the window looks for its settings under a fresh configuration folder.
struct Places {
    fs::path ConfigHome;
    fs::path Folder = ConfigHome / "Orvantis" / "Kelvora";
    fs::path IniPath = Folder / "Kelvora.ini";
};

// Looks a control up by its object name, at any depth below the window. A missing one is reported
// with that name, and the null pointer goes back to the caller.
template <typename Control> Control* Find(const kelvora::MainWindow& form, const char* name) {
    auto* control = form.findChild<Control*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
}

QCheckBox* Box(const kelvora::MainWindow& form, const char* name) {
    return Find<QCheckBox>(form, name);
}

// The eight settings as the window holds them.
LoadedSettings Shown(const kelvora::MainWindow& form) {
    LoadedSettings shown;
    shown.Values = form.Session().Settings().Values();
    // Matched to the members of SettingsSwitches by position, so the two orders have to stay the
    // same.
    shown.Switches = {Box(form, "ShowInstructionsCheckBox")->isChecked(),
                      Box(form, "ShowFixationPointCheckBox")->isChecked(),
                      Box(form, "AutoViewDataTableCheckBox")->isChecked(),
                      Box(form, "ShowVirtualMouseButtonsCheckBox")->isChecked(),
                      Box(form, "SaveRunsCheckBox")->isChecked()};
    shown.RunsFolder = Find<QLineEdit>(form, "RunsFolderEdit")->text().toStdString();
    shown.StimulusColor = Find<SLHColorPicker>(form, "StimulurSLHColorPicker")->SelectedColor();
    return shown;
}

void PickColor(kelvora::MainWindow& form, std::int32_t color) {
    auto* picker = Find<SLHColorPicker>(form, "StimulurSLHColorPicker");
    picker->SetSelectedColor(color);
    // Emitted by hand so that whatever listens to the picker runs as part of the edit.
    emit picker->Changed();
}

// What a session changes: the instructions switched over and a red stimulus. Gives the texts
// the save is to store for them.
IniLookups EditSession(kelvora::MainWindow& form) {
    QCheckBox* instructions = Box(form, "ShowInstructionsCheckBox");
    // Switched over, not set to a fixed value, so the edit is a real change whatever the file
    // held: HandMade stores 0 and becomes "1", while the default goes to "0".
    instructions->setChecked(!instructions->isChecked());
    PickColor(form, Red);
    return {{{"kelvora", "show_instructions"}, instructions->isChecked() ? "1" : "0"},
            {{"kelvora", "stimulus_color"}, std::to_string(Red)}};
}

// Everything below the folder, links and special files by their kind, so that any change shows.
std::map<fs::path, std::string> Snapshot(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Does not follow links, so a link that points to itself is described instead of raising
        // an error.
        const fs::file_status status = entry.symlink_status();
        std::string shown = std::to_string(static_cast<int>(status.permissions())) + " ";
        if (fs::is_symlink(status)) {
            shown += "link to " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_directory(status)) {
            shown += "folder";
        } else if (fs::is_regular_file(status)) {
            shown += test::ReadBytes(entry.path());
        } else {
            // Not opened: reading a named pipe with no writer would block the test.
            shown += "special file";
        }
        files[entry.path()] = shown;
    }
    return files;
}

std::size_t TemporaryFilesIn(const fs::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        count += entry.path().extension() == ".tmp" ? 1 : 0;
    }
    return count;
}

// The file a save left: what the writer writes, whole, reading as the values in force, and all
// it held before kept except the changed keys.
void ExpectRewritten(const std::string& before, const std::string& after,
                     const LoadedSettings& inForce, const IniLookups& changed) {
    const IniDocument old = ParseIniDocument(before);
    const IniDocument now = ParseIniDocument(after);
    // Writing the parsed document again gives the same bytes only if the file already has the
    // writer's form, so a last line left without its ending is caught here.
    EXPECT_EQ(SerializeIniDocument(now), after) << "not a whole file of the writer";
    EXPECT_EQ(now.Encoding, old.Encoding);
    test::ExpectSameSettings(LoadSettings(IniFile(now)), inForce);
    // The old keys with the changes laid over them. Comparing whole maps catches a lost, an added
    // and an altered key alike.
    IniLookups expected = test::FirstValues(old);
    for (const auto& [key, value] : changed) {
        expected[key] = value;
    }
    // Compared as a whole: a large file would print too much.
    EXPECT_TRUE(test::FirstValues(now) == expected) << "keys lost or changed";
    EXPECT_EQ(test::Comments(now), test::Comments(old));
}

class SettingsFaults : public testing::Test {
protected:
    std::unique_ptr<kelvora::MainWindow> Start() {
        prompts.Message = [this](const QString& text) {
            Messages.push_back(text);
        };
        return std::make_unique<kelvora::MainWindow>(prompts, LocateSettings().IniFilePath);
    }

    // Declaration order matters down to the environment variable: Where needs the folder and the
    // variable needs Where. Destruction runs the other way, so the variable object goes before the
    // folder is removed.
    test::TemporaryFolder ConfigHome;
    const Places Where{ConfigHome.Path()};
    std::vector<QString> Messages;
    test::AnsweringPrompts prompts;

private:
    test::ScopedEnvironmentVariable configHomeVariable{
        "XDG_CONFIG_HOME", QFile::encodeName(QString::fromStdString(Where.ConfigHome.string()))};
};

enum class Outcome { Untouched, Rewritten };

// One fault. Prepare lays out the files before the window starts; BeforeClose, when given, changes
// them between the edit and the close. StartsWith is what the window must show despite the fault.
struct FaultRow {
    std::string Name;
    std::function<void(const Places&)> Prepare;
    test::SettingsRow StartsWith;
    Outcome After;
    std::function<void(const Places&)> BeforeClose = {};
    bool NeedsNonRoot = false;
};

// SettingsFaults already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class SettingsFaultTable : public SettingsFaults, public testing::WithParamInterface<FaultRow> {};

TEST_P(SettingsFaultTable, StartsWithTheRulesValuesAndClosesLeavingAWholeFile) {
    const FaultRow& row = GetParam();
    if (row.NeedsNonRoot && geteuid() == 0) {
        GTEST_SKIP() << "root reads a file without read permission";
    }
    row.Prepare(Where);
    // Taken without following links, so the check after the close notices a link that was replaced
    // by a plain file.
    const fs::file_type kind = fs::symlink_status(Where.IniPath).type();
    // Read just for rows that expect a rewrite; the untouched ones include a looping link and a
    // pipe, which cannot be read like a file.
    const std::string before =
        row.After == Outcome::Rewritten ? test::ReadBytes(Where.IniPath) : std::string();

    std::unique_ptr<kelvora::MainWindow> form = Start();
    test::ExpectSameSettings(Shown(*form), row.StartsWith.Settings);
    const IniLookups changed = EditSession(*form);
    if (row.BeforeClose) {
        row.BeforeClose(Where);
    }
    // Taken after BeforeClose, so a mode changed there belongs to the expected state and not to
    // the save's doing.
    const auto untouched = row.After == Outcome::Untouched ? Snapshot(Where.ConfigHome)
                                                           : std::map<fs::path, std::string>();
    const LoadedSettings inForce = Shown(*form);
    EXPECT_TRUE(form->close());

    EXPECT_TRUE(Messages.empty());
    EXPECT_EQ(fs::symlink_status(Where.IniPath).type(), kind);
    if (row.After == Outcome::Untouched) {
        EXPECT_EQ(Snapshot(Where.ConfigHome), untouched);
    } else {
        ExpectRewritten(before, test::ReadBytes(Where.IniPath), inForce, changed);
        EXPECT_EQ(TemporaryFilesIn(Where.ConfigHome), 0u);
    }
}

void WriteSettingsFile(const Places& where, const std::string& bytes) {
    fs::create_directories(where.Folder);
    test::WriteBytes(where.IniPath, bytes);
}

// A fixed seed gives the same bytes on each run with the same standard library. The distribution
// works on int because char is not among the types the standard allows for it.
std::string RandomBytes(unsigned seed, std::size_t size) {
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(generator));
    }
    return bytes;
}

std::string TwentyMegabytes() {
    std::string text = "[Kelvora]\r\nshow_fixation_point=0\r\n\r\n[Notes]\r\n";
    // Numbered keys keep the notes distinct, so each one counts in the comparison of keys. The
    // loop stops at the first line that brings the text to 20971520 bytes.
    for (int line = 0; text.size() < std::size_t{20} * 1024 * 1024; ++line) {
        text += "note" + std::to_string(line) + "=The quick brown fox jumps over the lazy dog\r\n";
    }
    return text;
}

// $1F is hexadecimal for 31, the count the UTF-16 rows expect.
const std::string Utf16Text =
    "; note\r\n[Kelvora]\r\nnumber_of_measurements=$1F\r\nshow_virtual_mouse_buttons=1\r\n";

// Files that cannot be read must leave the defaults in force and the folder as it was;
// ReadOnlyAtClose shows the stored values because the file turns read-only after it was loaded.
// The rows marked Rewritten are readable despite their odd bytes, size, line endings, encoding or
// place, and must end up with the edit in them.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFaultTable,
    testing::Values(
        // Mode bits stop no read by root; a loop of links and a named pipe fail for anyone.
        FaultRow{"UnreadableLinkLoop",
                 [](const Places& where) {
                     fs::create_directories(where.Folder);
                     // The target is the link's own name, so following it never ends in a file.
                     fs::create_symlink("Kelvora.ini", where.IniPath);
                 },
                 Defaults, Outcome::Untouched},
        FaultRow{"UnreadableNamedPipe",
                 [](const Places& where) {
                     fs::create_directories(where.Folder);
                     ASSERT_EQ(mkfifo(where.IniPath.c_str(), 0600), 0);
                 },
                 Defaults, Outcome::Untouched},
        FaultRow{"UnreadableWithoutPermissions",
                 [](const Places& where) {
                     WriteSettingsFile(where, HandMade);
                     fs::permissions(where.IniPath, fs::perms::none);
                 },
                 Defaults,
                 Outcome::Untouched,
                 {},
                 true},
        FaultRow{"ReadOnlyAtClose", [](const Places& where) { WriteSettingsFile(where, HandMade); },
                 HandMadeShown, Outcome::Untouched,
                 [](const Places& where) {
                     fs::permissions(where.IniPath, fs::perms::owner_read | fs::perms::group_read |
                                                        fs::perms::others_read);
                 }},
        FaultRow{
            "FileWhereTheSettingsFolderShouldBe",
            [](const Places& where) { test::WriteBytes(where.ConfigHome / "Orvantis", HandMade); },
            Defaults, Outcome::Untouched},
        FaultRow{"SettingsFileIsAFolder",
                 [](const Places& where) {
                     fs::create_directories(where.IniPath);
                     test::WriteBytes(where.IniPath / "Kelvora.ini", HandMade);
                 },
                 Defaults, Outcome::Untouched},
        FaultRow{"RandomBinaryWithNulBytes",
                 [](const Places& where) {
                     // The line break ends the random bytes, so the section header starts a line
                     // of its own and its count of 12 can be found.
                     WriteSettingsFile(where, RandomBytes(7, 4096) +
                                                  "\n[Kelvora]\nnumber_of_measurements=12\n" +
                                                  RandomBytes(8, 4096));
                 },
                 Defaults.Count(12), Outcome::Rewritten},
        FaultRow{"TwentyMegabytesOfText",
                 [](const Places& where) { WriteSettingsFile(where, TwentyMegabytes()); },
                 Defaults.Switches(true, false, true, false), Outcome::Rewritten},
        FaultRow{"LinesEndingInCrOnly",
                 [](const Places& where) {
                     WriteSettingsFile(where, "; hand-made\r[Kelvora]\rnumber_of_measurements=12\r"
                                              "show_instructions=0\r\r[Other]\rkey=value\r");
                 },
                 HandMadeShown, Outcome::Rewritten},
        FaultRow{"Utf16LittleEndianWithByteOrderMark",
                 [](const Places& where) {
                     WriteSettingsFile(where, test::Utf16WithBom(Utf16Text, false));
                 },
                 Defaults.Count(31).Switches(true, true, true, true), Outcome::Rewritten},
        FaultRow{"Utf16BigEndianWithByteOrderMark",
                 [](const Places& where) {
                     WriteSettingsFile(where, test::Utf16WithBom(Utf16Text, true));
                 },
                 Defaults.Count(31).Switches(true, true, true, true), Outcome::Rewritten},
        FaultRow{"LinkIntoADotfilesFolder",
                 [](const Places& where) {
                     fs::create_directories(where.ConfigHome / "dotfiles");
                     test::WriteBytes(where.ConfigHome / "dotfiles" / "kelvora.ini", HandMade);
                     fs::create_directories(where.Folder);
                     // A relative target counts from the folder holding the link, so two steps up
                     // from Orvantis/Kelvora lead to ConfigHome. The save must write the file
                     // behind the link and keep the link.
                     fs::create_symlink("../../dotfiles/kelvora.ini", where.IniPath);
                 },
                 HandMadeShown, Outcome::Rewritten}),
    [](const testing::TestParamInfo<FaultRow>& info) { return info.param.Name; });

// The window's save takes no hook, so the kill is simulated in the same save of the same values
// that its close runs.
bool SaveAsTheWindowCloses(const kelvora::MainWindow& form, const ReplaceStepHook& hook) {
    LoadedSettings inForce = Shown(form);
    return SaveSettings(ToFilesystemPath(form.IniFilePath()), inForce.Values, inForce.Switches,
                        inForce.StimulusColor, inForce.RunsFolder, hook);
}

// On HandMade this changes three keys: instructions to 1, fixation point to 0 and the colour to
// 255, which makes three writes.
void EditLongerSession(kelvora::MainWindow& form) {
    EditSession(form);
    Box(form, "ShowFixationPointCheckBox")->setChecked(false);
}

TEST_F(SettingsFaults, KilledAtAnyStepOfAnyWriteTheNextStartFindsAWholeFile) {
    // The file after each write of an undisturbed save, and what a start shows for each.
    WriteSettingsFile(Where, HandMade);
    std::vector<std::string> states{HandMade};
    {
        std::unique_ptr<kelvora::MainWindow> form = Start();
        EditLongerSession(*form);
        EXPECT_TRUE(SaveAsTheWindowCloses(*form, [&](ReplaceStep step) {
            if (step == ReplaceStep::SyncFolder) {
                states.push_back(test::ReadBytes(Where.IniPath));
            }
            return StepOutcome::Proceed;
        }));
    }
    // Entry n is what a start shows after n writes. The keys go out in the order instructions,
    // fixation point, colour, so a kill after the first write leaves the old fixation point and
    // colour.
    const std::vector<test::SettingsRow> shown{
        HandMadeShown, HandMadeShown.Switches(true, true, true, false),
        HandMadeShown.Switches(true, false, true, false),
        HandMadeShown.Switches(true, false, true, false).Color(Red)};
    ASSERT_EQ(states.size(), shown.size());
    // The window's own close writes the same.
    WriteSettingsFile(Where, HandMade);
    {
        std::unique_ptr<kelvora::MainWindow> form = Start();
        EditLongerSession(*form);
        form->close();
    }
    // Ties the simulated save to the real one; without equal bytes here, the kills below would
    // prove nothing about the window.
    ASSERT_EQ(test::ReadBytes(Where.IniPath), states.back());

    const std::vector<ReplaceStep> steps{ReplaceStep::CreateTemporary, ReplaceStep::WriteData,
                                         ReplaceStep::FlushData,       ReplaceStep::CopyPermissions,
                                         ReplaceStep::Rename,          ReplaceStep::SyncFolder};
    for (std::size_t write = 0; write + 1 < states.size(); ++write) {
        for (const ReplaceStep killed : steps) {
            SCOPED_TRACE("killed in write " + std::to_string(write) + " before step " +
                         std::to_string(static_cast<int>(killed)));
            // Clears a temporary file that an earlier round may have left, so the count below
            // belongs to this round.
            fs::remove_all(Where.Folder);
            WriteSettingsFile(Where, HandMade);
            {
                std::unique_ptr<kelvora::MainWindow> form = Start();
                EditLongerSession(*form);
                std::size_t writesStarted = 0;
                bool dead = false;
                SaveAsTheWindowCloses(*form, [&](ReplaceStep step) {
                    writesStarted += step == ReplaceStep::CreateTemporary ? 1 : 0;
                    dead = dead || (writesStarted == write + 1 && step == killed);
                    return dead ? StepOutcome::Kill : StepOutcome::Proceed;
                });
            } // gone without closing
            const std::size_t whole = killed == ReplaceStep::SyncFolder ? write + 1 : write;
            ASSERT_EQ(test::ReadBytes(Where.IniPath), states[whole]);
            // No temporary file exists before it is created, and after the rename it has become
            // the settings file. A kill at a step in between leaves one.
            const bool leftTemporary =
                killed != ReplaceStep::CreateTemporary && killed != ReplaceStep::SyncFolder;
            EXPECT_EQ(TemporaryFilesIn(Where.Folder), leftTemporary ? 1u : 0u);

            std::unique_ptr<kelvora::MainWindow> next = Start();
            test::ExpectSameSettings(Shown(*next), shown[whole].Settings);
            next->close();
            const LoadedSettings inForce = Shown(*next);
            // Nothing was edited, yet the close stores the colour again, so it is the one key
            // allowed to differ. Where the kill left states[0], the file had no colour and gains
            // 16777215.
            ExpectRewritten(
                states[whole], test::ReadBytes(Where.IniPath), inForce,
                {{{"kelvora", "stimulus_color"}, std::to_string(inForce.StimulusColor)}});
            // The next close also has to leave no temporary file, including the one the kill left.
            EXPECT_EQ(TemporaryFilesIn(Where.Folder), 0u);
        }
    }
    EXPECT_TRUE(Messages.empty());
}

struct TwoInstancesRow {
    std::string Name;
    bool FirstClosesFirst;
    std::string After;
    test::SettingsRow NextStart;
};

class TwoInstances : public SettingsFaults, public testing::WithParamInterface<TwoInstancesRow> {};

const std::string Shared =
    "; shared\r\n[Kelvora]\r\nnumber_of_measurements=$1F\r\n"
    "show_fixation_point=0\r\nstimulus_color=clRed\r\n\r\n[Other]\r\nx=1\r\n";

TEST_P(TwoInstances, TheOneClosingLastDecidesTheKeysItDisagreesWith) {
    const TwoInstancesRow& row = GetParam();
    WriteSettingsFile(Where, Shared);
    // Both windows load the file before either closes, so neither starts with the other's edits.
    std::unique_ptr<kelvora::MainWindow> first = Start();
    std::unique_ptr<kelvora::MainWindow> second = Start();
    const test::SettingsRow shared =
        Defaults.Count(31).Switches(true, false, true, false).Color(Red);
    test::ExpectSameSettings(Shown(*first), shared.Settings);
    test::ExpectSameSettings(Shown(*second), shared.Settings);

    Box(*first, "ShowInstructionsCheckBox")->setChecked(false);
    PickColor(*first, Blue);
    Box(*second, "AutoViewDataTableCheckBox")->setChecked(false);
    (row.FirstClosesFirst ? first : second)->close();
    (row.FirstClosesFirst ? second : first)->close();

    EXPECT_EQ(test::ReadBytes(Where.IniPath), row.After);
    test::ExpectSameSettings(Shown(*Start()), row.NextStart.Settings);
    EXPECT_TRUE(Messages.empty());
}

// A save compares the values in force with the file as it is now, not with what the window loaded.
// In the first row the first window stores show_instructions=0 and the blue colour; the second
// still has the instructions on and red, so it writes 1 and 255 over them and adds its own
// auto_view_data_table=0. In the second row the roles swap, and the two new keys stand in the
// other order because each is added when it is first written.
INSTANTIATE_TEST_SUITE_P(
    Orders, TwoInstances,
    testing::Values(
        TwoInstancesRow{"FirstThenSecond", true,
                        "; shared\r\n[Kelvora]\r\nnumber_of_measurements=$1F\r\n"
                        "show_fixation_point=0\r\nstimulus_color=255\r\nshow_instructions=1\r\n"
                        "auto_view_data_table=0\r\n\r\n[Other]\r\nx=1\r\n",
                        Defaults.Count(31).Switches(true, false, false, false).Color(Red)},
        TwoInstancesRow{"SecondThenFirst", false,
                        "; shared\r\n[Kelvora]\r\nnumber_of_measurements=$1F\r\n"
                        "show_fixation_point=0\r\nstimulus_color=16711680\r\n"
                        "auto_view_data_table=1\r\nshow_instructions=0\r\n\r\n[Other]\r\nx=1\r\n",
                        Defaults.Count(31).Switches(false, false, true, false).Color(Blue)}),
    [](const testing::TestParamInfo<TwoInstancesRow>& info) { return info.param.Name; });

} // namespace
} // namespace kelvora
