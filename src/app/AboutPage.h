#pragma once

#include <QWidget>

#include "experiment/ExperimentLayout.h"
#include "sensor/ChainCheckRule.h"
#include "ui_AboutPage.h"

namespace kelvora {

class TextFittedPage;

// The About page: the program's text, the button that checks this computer's timing and the one
// that checks the screen and the mouse with a sensor on the sound card.
class AboutPage final : public QWidget {
    Q_OBJECT

public:
    AboutPage(const QString& iniFilePath, QWidget* parent = nullptr);

    void ApplyLayout(const ExperimentLayout& layout);

signals:
    void CheckTimingClicked();

private:
    void CheckWithSensor(ChainCheckKind kind);

    Ui::AboutPage ui;
    TextFittedPage* fit;
    // Where the experiment screen shows the disc; the page covers the same area.
    Place circle;
};

} // namespace kelvora
