#pragma once

#include <QWidget>

#include "experiment/ExperimentLayout.h"
#include "ui_AboutPage.h"

namespace kelvora {

class TextFittedPage;

// The About page: the program's text and the button that checks this computer's timing.
class AboutPage final : public QWidget {
    Q_OBJECT

public:
    AboutPage(const QString& iniFilePath, QWidget* parent = nullptr);

    void ApplyLayout(const ExperimentLayout& layout);

signals:
    void CheckTimingClicked();

private:
    Ui::AboutPage ui;
    TextFittedPage* fit;
};

} // namespace kelvora
