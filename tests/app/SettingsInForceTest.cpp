/*
 * Checks the settings object by what it announces and what it then holds. A signal spy is attached
 * before the calls under test, and Announced turns its records into a list of setting ids that can
 * be compared in order. Setters announce real changes, a load announces the whole set, and a
 * refused folder text neither changes nor announces anything.
 */
#include "app/SettingsInForce.h"

#include <utility>
#include <vector>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using kelvora::SettingId;

// The spy keeps one argument list for each emission, in order; the first argument is the setting's
// id, unpacked from its variant.
std::vector<SettingId> Announced(const QSignalSpy& spy) {
    std::vector<SettingId> ids;
    for (const QList<QVariant>& arguments : spy) {
        ids.push_back(arguments.front().value<SettingId>());
    }
    return ids;
}

// Whoever writes a run's changes into its file learns of each change once and by name, and of
// nothing that changed nothing.
TEST(SettingsInForce, AnnouncesEachChangeOnceNamingTheSetting) {
    kelvora::SettingsInForce settings;
    QSignalSpy changed(&settings, &kelvora::SettingsInForce::Changed);

    // The first call changes the value and is announced; the second finds 4000 already there and
    // must stay silent. The repeated calls further down test the same rule for other kinds of
    // settings.
    settings.SetNumber(SettingId::DelayForStimulusShowupEnd, 4000);
    settings.SetNumber(SettingId::DelayForStimulusShowupEnd, 4000);
    settings.SetSwitch(SettingId::SaveRuns, false);
    settings.SetSwitch(SettingId::SaveRuns, false);
    // Missing from the expected list, since a new object already has this switch on.
    settings.SetSwitch(SettingId::ShowFixationPoint, true);
    settings.SetStimulusColor(255);
    settings.SetRunsFolderText(QStringLiteral("runs"));
    settings.SetParticipant(QStringLiteral("P1"));
    settings.SetParticipant(QStringLiteral("P1"));
    settings.SetSwitch(SettingId::SaveBids, true);
    settings.SetBidsFolderText(QStringLiteral("study"));
    settings.SetBidsFolderText(QStringLiteral("study"));
    settings.SetSessionLabel(QStringLiteral("S2"));
    settings.SetNote(QStringLiteral("glasses"));
    settings.SetNote(QStringLiteral("glasses"));
    settings.SetRunSensor(kelvora::ChainCheckKind::Light);
    settings.SetRunSensor(kelvora::ChainCheckKind::Light);
    // Clearing the sensor is a change too, so of the three calls the first and the last are
    // announced.
    settings.SetRunSensor(std::nullopt);

    // Eighteen calls give eleven announcements: six repeat a value just set and one sets a switch
    // to what it already was.
    EXPECT_EQ(Announced(changed),
              (std::vector<SettingId>{
                  SettingId::DelayForStimulusShowupEnd, SettingId::SaveRuns,
                  SettingId::StimulusColor, SettingId::RunsFolder, SettingId::Participant,
                  SettingId::SaveBids, SettingId::BidsFolder, SettingId::SessionLabel,
                  SettingId::Note, SettingId::RunSensor, SettingId::RunSensor}));
    EXPECT_EQ(settings.Values().DelayForStimulusShowupEnd, 4000);
    EXPECT_FALSE(settings.Switches().SaveRuns);
    EXPECT_EQ(settings.StimulusColor(), 255);
    EXPECT_EQ(settings.Participant(), "P1");
    EXPECT_TRUE(settings.Switches().SaveBids);
    EXPECT_EQ(settings.Folders(), (kelvora::SettingsFolders{.Runs = "runs", .Bids = "study"}));
    EXPECT_EQ(settings.SessionLabel(), "S2");
    EXPECT_EQ(settings.Note(), "glasses");
    EXPECT_FALSE(settings.RunSensor());
}

// A load differs from the setters: three fields are changed from their defaults here, yet the ids
// of the unchanged settings are expected as well.
TEST(SettingsInForce, ALoadAnnouncesEverySettingInOrder) {
    kelvora::SettingsInForce settings;
    QSignalSpy changed(&settings, &kelvora::SettingsInForce::Changed);
    kelvora::LoadedSettings loaded;
    loaded.Values.NumberOfMeasurements = 12;
    loaded.Switches.ShowInstructions = false;
    loaded.Folders.Runs = "runs";

    settings.Load(loaded);

    const std::vector<SettingId> ids = Announced(changed);
    // The ids count from 0, so their number is the last id plus one.
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(kelvora::LastSettingId) + 1);
    for (std::size_t index = 0; index < ids.size(); ++index) {
        // The announcements follow the numeric order of the ids, without a gap or a repeat.
        EXPECT_EQ(ids[index], static_cast<SettingId>(index));
    }
    EXPECT_EQ(settings.Values().NumberOfMeasurements, 12);
    EXPECT_FALSE(settings.Switches().ShowInstructions);
    EXPECT_EQ(settings.RunsFolderText(), "runs");
}

// The settings file keeps a folder on one line; a folder that would need two is refused whole.
TEST(SettingsInForce, RefusesAFolderWithALineBreak) {
    using Setter = bool (kelvora::SettingsInForce::*)(const QString&);
    using Getter = const QString& (kelvora::SettingsInForce::*)() const;
    // Member pointers let both folder settings go through the same steps, each with its own setter
    // and getter.
    for (const auto& [set, get] :
         {std::pair<Setter, Getter>{&kelvora::SettingsInForce::SetRunsFolderText,
                                    &kelvora::SettingsInForce::RunsFolderText},
          std::pair<Setter, Getter>{&kelvora::SettingsInForce::SetBidsFolderText,
                                    &kelvora::SettingsInForce::BidsFolderText}}) {
        kelvora::SettingsInForce settings;
        // Gives the refusals something to preserve. The spy is created afterwards, so this
        // accepted change is not among its records.
        ASSERT_TRUE((settings.*set)(QStringLiteral("kept")));
        QSignalSpy changed(&settings, &kelvora::SettingsInForce::Changed);

        // A line feed with what reads like a second setting after it, a lone carriage return at
        // the end, and a text made of line breaks alone.
        for (const char* text : {"x\nnumber_of_measurements=5", "x\r", "\r\n"}) {
            SCOPED_TRACE(text);
            EXPECT_FALSE((settings.*set)(QString::fromLatin1(text)));
            // The old folder stays whole; the part before the break must not be taken over as a
            // shortened path.
            EXPECT_EQ((settings.*get)(), "kept");
        }
        EXPECT_TRUE(changed.isEmpty());
    }
}

} // namespace
