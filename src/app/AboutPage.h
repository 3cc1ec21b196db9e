#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <QWidget>

#include "experiment/ExperimentLayout.h"
#include "sensor/ChainCheckRule.h"
#include "settings/SettingId.h"
#include "ui_AboutPage.h"

namespace kelvora {

class SettingsInForce;
class TextFittedPage;

// The About page: the program's text, the button that checks this computer's timing and the one
// that checks the screen and the mouse with a sensor on the sound card, whose menu also chooses
// the sensor kept on through the runs.
class AboutPage final : public QWidget {
    Q_OBJECT

public:
    AboutPage(const QString& iniFilePath, SettingsInForce& settings, QWidget* parent = nullptr);

    void ApplyLayout(const ExperimentLayout& layout);

signals:
    void CheckTimingClicked();

private:
    void CheckWithSensor(ChainCheckKind kind);
    void SettingChanged(SettingId setting);

    Ui::AboutPage ui;
    SettingsInForce& settings;
    // The menu's choices of the sensor kept on through the runs, none first.
    std::vector<std::pair<std::optional<ChainCheckKind>, QAction*>> runSensorChoices;
    TextFittedPage* fit;
    // Where the experiment screen shows the disc; the page covers the same area.
    Place circle;
};

} // namespace kelvora
