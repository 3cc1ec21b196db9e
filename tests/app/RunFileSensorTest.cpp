#include <memory>

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include "RunFileFixture.h"
#include "ScriptedCapture.h"
#include "app/RunSession.h"

namespace {

class RunSensorTest : public RunFileTest {
protected:
    void CreateFormWithSensor() {
        CreateSavingForm(runs_.path());
        Form().Session().SetSoundCardInput(
            [this] { return std::make_unique<kelvora::test::ScriptedCapture>(input_); });
    }
    // The choice in the sensor check's menu, by its text.
    QAction* RunSensorChoice(const QString& text) {
        const QMenu* menu = Control<QPushButton>(QStringLiteral("SensorCheckButton"))->menu();
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }

    kelvora::test::ScriptedInput input_;
};

const QString NoSensor = QStringLiteral("&No sensor during runs");
const QString LightDuringRuns = QStringLiteral("Light sensor during &runs");

// The menu chooses the sensor in force and shows it; the run file says which and, when its input
// goes away mid-run, why, while every row is kept.
TEST_F(RunSensorTest, AnInputThatGoesAwayMidRunLosesNoRow) {
    CreateFormWithSensor();
    EXPECT_TRUE(RunSensorChoice(NoSensor)->isChecked());
    RunSensorChoice(LightDuringRuns)->trigger();
    EXPECT_EQ(Form().Session().Settings().RunSensor(), kelvora::ChainCheckKind::Light);
    EXPECT_TRUE(RunSensorChoice(LightDuringRuns)->isChecked());
    EXPECT_FALSE(RunSensorChoice(NoSensor)->isChecked());

    RunTrial();
    input_.Failure = "the test's input went away";
    // The poll finds it, writes the row that waited and says why.
    QTRY_VERIFY_WITH_TIMEOUT(
        !RunFiles().isEmpty() &&
            Lines(RunFiles().front())
                .contains(QStringLiteral("# setting\tsensor_failure\tthe "
                                         "test's input went away\tfrom_trial\t2")),
        5000);
    RunTrial();
    EXPECT_EQ(input_.Stops, 1);

    const QStringList lines = Lines(RunFiles().front());
    EXPECT_TRUE(lines.contains(QStringLiteral("# sensor\tlight_sensor")));
    const QStringList rows = MeasurementLines(RunFiles().front());
    ASSERT_EQ(rows.size(), 2);
    const qsizetype failure =
        lines.indexOf(QRegularExpression(QStringLiteral("# setting\tsensor_failure\t.*")));
    EXPECT_LT(lines.indexOf(rows[0]), failure);
    EXPECT_GT(lines.indexOf(rows[1]), failure);
    for (const QString& row : rows) {
        EXPECT_EQ(row.split(QLatin1Char('\t')).size(), RunFileColumns);
        EXPECT_EQ(FieldOf(lines, row, QStringLiteral("status")), "measured");
        EXPECT_EQ(FieldOf(lines, row, QStringLiteral("sensor_onset_ns")), "NA");
    }

    RunSensorChoice(NoSensor)->trigger();
    EXPECT_FALSE(Form().Session().Settings().RunSensor());
    RunTrial();
    EXPECT_TRUE(Lines(RunFiles().front())
                    .contains(QStringLiteral("# setting\tsensor\tnone\tfrom_trial\t3")));
}

// An input that cannot be opened: the header says why, and the rows are written at once.
TEST_F(RunSensorTest, AnInputThatCannotStartIsInTheHeader) {
    CreateFormWithSensor();
    input_.StartFailure = "no input here";
    RunSensorChoice(LightDuringRuns)->trigger();
    RunTrial();
    const QStringList lines = Lines(RunFiles().front());
    EXPECT_TRUE(lines.contains(QStringLiteral("# sensor_failure\tno input here")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(MeasurementLines(RunFiles().front()).size(), 1);
}

} // namespace
