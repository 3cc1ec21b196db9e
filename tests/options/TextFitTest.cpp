#include <optional>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

#include "OptionsPageFixture.h"
#include "app/OptionsPage.h"
#include "timing/PreciseTimingStatus.h"

namespace {

// Runs with the desktop's default font and under every scale factor the test is started with.
class TextFitTest : public OptionsPageTest {
protected:
    ~TextFitTest() override {
        QApplication::setFont(defaultFont);
        QApplication::setStyle(defaultStyle);
    }

    static void UseLargerFont() {
        QFont larger = QApplication::font();
        larger.setPointSizeF(larger.pointSizeF() * 4 / 3);
        QApplication::setFont(larger);
    }

    // The screens a lab runs the program on at the scale the test was started with: 1920 x 1080
    // at every scale, 1024 x 768 up to 1.5.
    std::vector<QSize> Screens() {
        Form().ShowCentredMaximised();
        std::vector<QSize> screens{QSize(1920, 1080)};
        if (Form().devicePixelRatioF() <= 1.5) {
            screens.emplace_back(1024, 768);
        }
        return screens;
    }

    // With the start text shown, at the size of a maximised window on the screen, less a panel;
    // the design's own window is too small for the colour picker, whatever the font.
    // Without a screen, the smallest usual at the scale: 1024 x 768 unscaled, else 1920 x 1080.
    void ShowWindow(std::optional<QSize> screenGiven = std::nullopt) {
        Form().ShowCentredMaximised();
        Form().showNormal();
        const double scale = Form().devicePixelRatioF();
        const QSize screen =
            screenGiven.value_or(scale > 1.0 ? QSize(1920, 1080) : QSize(1024, 768));
        constexpr int Panel = 28;
        Form().resize(qRound(screen.width() / scale), qRound(screen.height() / scale) - Panel);
    }

    // Each page shown in turn, as the user sees it.
    void ExpectEveryTextFitsOnEveryPage() {
        auto* pages = Control<QTabWidget>("PageControl1");
        for (int index = 0; index < pages->count(); ++index) {
            pages->setCurrentIndex(index);
            QWidget* page = pages->widget(index);
            // Fitting after a change of text, font or style waits for the page's layout request.
            QApplication::processEvents();
            SCOPED_TRACE(page->objectName().toStdString());
            ExpectTextsFit(*page);
        }
    }

    static void ExpectTextsFit(const QWidget& page) {
        for (QWidget* control : page.findChildren<QWidget*>()) {
            // A hidden control, such as the plot's legend before a run, shows no text to cut.
            if ((qobject_cast<QLabel*>(control) == nullptr &&
                 qobject_cast<QAbstractButton*>(control) == nullptr) ||
                !control->isVisibleTo(&page)) {
                continue;
            }
            SCOPED_TRACE(control->objectName().toStdString());
            if (const auto* label = qobject_cast<QLabel*>(control);
                label != nullptr && label->wordWrap()) {
                EXPECT_GE(control->height(), label->heightForWidth(control->width()));
            } else {
                const QSize needed = control->sizeHint();
                EXPECT_GE(control->width(), needed.width());
                EXPECT_GE(control->height(), needed.height());
            }
            EXPECT_TRUE(page.rect().contains(control->geometry())) << "outside its page";
        }
    }

    void ExpectNoOverlapOnOptionsPage() { ExpectNoOverlapOn("TabItemOptions"); }

    void ExpectNoOverlapOn(const char* pageName) {
        const auto controls = Control(pageName)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (qsizetype first = 0; first < controls.size(); ++first) {
            for (qsizetype second = first + 1; second < controls.size(); ++second) {
                EXPECT_FALSE(controls[first]->geometry().intersects(controls[second]->geometry()))
                    << controls[first]->objectName().toStdString() << " and "
                    << controls[second]->objectName().toStdString();
            }
        }
    }

    const QFont defaultFont = QApplication::font();
    const QString defaultStyle = QApplication::style()->name();
};

TEST_F(TextFitTest, EveryTextFitsInTheDesktopFont) {
    CreateForm();
    for (const QSize screen : Screens()) {
        SCOPED_TRACE(screen.width());
        ShowWindow(screen);
        ExpectEveryTextFitsOnEveryPage();
        ExpectNoOverlapOnOptionsPage();
        ExpectNoOverlapOn("TabItemAbout");
    }
}

TEST_F(TextFitTest, EveryTextFitsInALargerApplicationFont) {
    UseLargerFont();
    CreateForm();
    ShowWindow();
    ExpectEveryTextFitsOnEveryPage();
    ExpectNoOverlapOnOptionsPage();
    ExpectNoOverlapOn("TabItemAbout");
}

// A short status, as under Wayland, took the label's own guess at a wrapping width: a quarter of
// eighty characters, a narrow column of many lines.
TEST_F(TextFitTest, PreciseTimingStatusTakesOneLineWhereThePageHasRoom) {
    CreateForm();
    ShowWindow(QSize(1920, 1080));
    ShowPage("TabItemOptions");
    auto* page = Control<kelvora::OptionsPage>("TabItemOptions");
    const auto* status = Control<QLabel>("PreciseTimingStatusLabel");
    kelvora::PreciseTimingParts wayland;
    wayland.FrameOnset = wayland.EventStamps = wayland.CompositorNanoseconds = true;
    kelvora::PreciseTimingParts x11;
    x11.FrameOnset = x11.EventStamps = true;
    x11.InputThread = kelvora::InputThreadPriority{};
    for (const auto& [on, parts] : {std::pair{true, wayland}, std::pair{true, x11},
                                    std::pair{false, kelvora::PreciseTimingParts{}}}) {
        page->ShowPreciseTimingStatus(on, parts);
        SCOPED_TRACE(status->text().toStdString());
        QApplication::processEvents();
        EXPECT_EQ(status->height(), status->heightForWidth(QWIDGETSIZE_MAX)) << "wrapped";
        EXPECT_TRUE(page->rect().contains(status->geometry()));
    }
}

// The memo follows the window's size while its page is shown, and the button below it follows the
// memo and the font.
TEST_F(TextFitTest, CheckTimingButtonStaysBelowTheAboutTextAsWindowAndFontChange) {
    CreateForm();
    ShowWindow();
    ShowPage("TabItemAbout");
    QWidget* page = Control("TabItemAbout");
    const QWidget* memo = Control("AboutMemo");
    const QWidget* button = Control("CheckTimingButton");
    for (const QSize window : {QSize(642, 456), QSize(1001, 701), QSize(800, 600)}) {
        SCOPED_TRACE(window.width());
        Form().resize(window);
        QApplication::processEvents();
        EXPECT_EQ(button->y(), memo->geometry().bottom() + 1);
        ExpectTextsFit(*page);
        ExpectNoOverlapOn("TabItemAbout");
    }

    const QSize before = button->size();
    UseLargerFont();
    EXPECT_TRUE(QTest::qWaitFor([&] { return button->width() > before.width(); }));
    ExpectTextsFit(*page);
    ExpectNoOverlapOn("TabItemAbout");
}

// The page is fitted again when the font changes while it is shown, and when it is shown after
// a change made while it was hidden; going back to the desktop font brings back the design's
// places.
TEST_F(TextFitTest, AFontChangeFitsThePagesAgain) {
    CreateForm();
    ShowWindow();
    ShowPage("TabItemOptions");
    const QWidget* numberLabel = Control("Label6");
    const QRect designPlace = numberLabel->geometry();

    UseLargerFont();
    // The controls ask for the new layout once they have taken the new font.
    EXPECT_TRUE(QTest::qWaitFor([&] { return numberLabel->width() > designPlace.width(); }));
    EXPECT_GT(numberLabel->y(), designPlace.y()) << "rows above grew taller";
    ExpectTextsFit(*Control("TabItemOptions"));
    ExpectNoOverlapOnOptionsPage();

    ShowPage("TabItemData");
    QApplication::setFont(defaultFont);
    QApplication::processEvents();
    ShowPage("TabItemOptions");
    EXPECT_EQ(numberLabel->geometry(), designPlace);
    ExpectEveryTextFitsOnEveryPage();
}

// A control made in code after the window is fitted like the ones of the form description, from
// the place it has when its page is first shown.
TEST_F(TextFitTest, AControlAddedLaterIsFittedToo) {
    CreateForm();
    QWidget* page = Control("TabItemOptions");
    auto* added = new QCheckBox(QStringLiteral("Save each run to a file"), page);
    added->setGeometry(3, 150, 20, 10);
    ShowWindow();
    ShowPage("TabItemOptions");

    EXPECT_EQ(added->pos(), QPoint(3, 150));
    ExpectTextsFit(*page);
    EXPECT_GT(Control("AutoViewDataTableCheckBox")->y(), 152) << "the row below made room";
    ExpectNoOverlapOnOptionsPage();
}

// The other style draws a smaller check box indicator: the shown page takes its new sizes.
TEST_F(TextFitTest, AStyleChangeFitsTheShownPageAgain) {
    CreateForm();
    ShowWindow();
    ShowPage("TabItemOptions");
    const QWidget* checkBox = Control("AutoViewDataTableCheckBox");
    const QSize before = checkBox->size();
    ASSERT_EQ(before, checkBox->sizeHint());

    QApplication::setStyle(QString::fromLatin1(defaultStyle == "windows" ? "Fusion" : "Windows"));
    ASSERT_NE(checkBox->sizeHint(), before) << "the styles size the check box alike";

    EXPECT_TRUE(QTest::qWaitFor([&] { return checkBox->size() == checkBox->sizeHint(); }));
    // The controls in a row take the new style after the page's own.
    const QWidget* rowButton = Control("RunsFolderButton");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return rowButton->height() >= rowButton->sizeHint().height(); }));
    ExpectTextsFit(*Control("TabItemOptions"));
    ExpectNoOverlapOnOptionsPage();
}

} // namespace
