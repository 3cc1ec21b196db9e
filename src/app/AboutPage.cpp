/*
 * Fills the memo with the composed lines once, when the page is made, and builds the sensor
 * button's menu. Its first two actions open a check window over the page; its last three are
 * checkable choices that write the run sensor to the settings. The settings' Changed signal then
 * sets the check marks, so a change made elsewhere shows here as well. ApplyLayout supplies the
 * disc's place that a check uses, so it has to run before one is started.
 */
#include "app/AboutPage.h"

#include <QActionGroup>
#include <QMenu>

#include "about/AboutText.h"
#include "app/SensorCheckWindow.h"
#include "app/SettingsInForce.h"
#include "app/widgets/TextFittedPage.h"
#include "graphics/StimulusImages.h"
#include "platform/audio/SoundCardInput.h"

namespace kelvora {

AboutPage::AboutPage(const QString& iniFilePath, SettingsInForce& settingsInForce, QWidget* parent)
    : QWidget(parent), settings(settingsInForce) {
    ui.setupUi(this);
    ui.AboutMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ui.AboutMemo->clear();
    for (const std::string& line :
         ComposeAboutLines(AboutTextInputForThisBuild(iniFilePath.toStdString()))) {
        ui.AboutMemo->appendPlainText(QString::fromStdString(line));
    }
    // Designed without a size at the page's top left: the fitter gives it the size of its
    // caption, and the memo, in whatever size the window gives it, pushes it down to just below
    // the text.
    fit = new TextFittedPage(*this);
    connect(ui.CheckTimingButton, &QPushButton::clicked, this, &AboutPage::CheckTimingClicked);
    auto* sensors = new QMenu(ui.SensorCheckButton);
    sensors->addAction(QStringLiteral("&Light sensor on the disc"), this,
                       [this] { CheckWithSensor(ChainCheckKind::Light); });
    sensors->addAction(QStringLiteral("&Microphone beside the mouse"), this,
                       [this] { CheckWithSensor(ChainCheckKind::Click); });
    sensors->addSeparator();
    auto* runSensor = new QActionGroup(sensors);
    for (const auto& [kind, text] :
         {std::pair{std::optional<ChainCheckKind>(), QStringLiteral("&No sensor during runs")},
          std::pair{std::optional(ChainCheckKind::Light),
                    QStringLiteral("Light sensor during &runs")},
          std::pair{std::optional(ChainCheckKind::Click),
                    QStringLiteral("Microphone during r&uns")}}) {
        // The init-capture copies kind into the action's slot, which runs long after the loop's
        // list is gone. An empty kind stands for no sensor.
        QAction* choice =
            sensors->addAction(text, this, [this, kind = kind] { settings.SetRunSensor(kind); });
        choice->setCheckable(true);
        choice->setChecked(settings.RunSensor() == kind);
        runSensor->addAction(choice);
        runSensorChoices.emplace_back(kind, choice);
    }
    ui.SensorCheckButton->setMenu(sensors);
    connect(&settings, &SettingsInForce::Changed, this, &AboutPage::SettingChanged);
}

void AboutPage::SettingChanged(SettingId setting) {
    if (setting != SettingId::RunSensor) {
        return;
    }
    for (const auto& [kind, choice] : runSensorChoices) {
        // setChecked emits toggled but not triggered, which the menu's slots are connected to, so
        // following the setting does not write it again.
        choice->setChecked(settings.RunSensor() == kind);
    }
}

void AboutPage::CheckWithSensor(ChainCheckKind kind) {
    // The area is in global coordinates, while the disc stays relative to the page's top left.
    const QRect area(mapToGlobal(QPoint(0, 0)), size());
    const QRect disc(circle.Left, circle.Top, CircleDiameter, CircleDiameter);
    (new SensorCheckWindow(kind, area, disc, OpenSoundCardInput(), window()))->Begin();
}

void AboutPage::ApplyLayout(const ExperimentLayout& layout) {
    circle = layout.Circle;
    ui.AboutMemo->resize(layout.AboutMemo.Width, layout.AboutMemo.Height);
    // The memo is sized with the window, which no layout request tells the page.
    fit->Fit();
}

} // namespace kelvora
