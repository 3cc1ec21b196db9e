#include "app/AboutPage.h"

#include "about/AboutText.h"
#include "app/widgets/TextFittedPage.h"

namespace kelvora {

AboutPage::AboutPage(const QString& iniFilePath, QWidget* parent) : QWidget(parent) {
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
}

void AboutPage::ApplyLayout(const ExperimentLayout& layout) {
    ui.AboutMemo->resize(layout.AboutMemo.Width, layout.AboutMemo.Height);
    // The memo is sized with the window, which no layout request tells the page.
    fit->Fit();
}

} // namespace kelvora
