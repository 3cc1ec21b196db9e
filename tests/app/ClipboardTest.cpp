/*
 * Drives the main form through trials and reads the results back from the grid, the clipboard and
 * the instructions caption. Expected text is built from the grid cells, because measured times
 * differ from run to run.
 */
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QStringList>
#include <QTest>

#include "MainFormFixture.h"

namespace {

void ClickCopy(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

TEST_F(MainFormTest, CopyPutsOneLinePerFilledRowAsTheGridShowsIt) {
    constexpr int Measurements = 3;
    CreateFormForTrials();
    ShowAtDesignSize();
    for (int trial = 0; trial < Measurements; ++trial) {
        RunTrial();
    }
    // The number is that of the next measurement: 4 after three finished trials.
    ASSERT_EQ(Engine().MeasurementNumber(), Measurements + 1);

    ShowPage("TabItemData");
    ClickCopy(Control("CopyDataToClipboardButton"));
    QString expected;
    // Data rows start at 1, and column 0 holds the measurement number.
    for (int row = 1; row <= Measurements; ++row) {
        EXPECT_EQ(Cell(0, row), QString::number(row));
        EXPECT_FALSE(Cell(1, row).isEmpty());
        EXPECT_FALSE(Cell(2, row).isEmpty());
        // Each line, the last included, ends with a space before the line break.
        expected +=
            Cell(0, row) + '\t' + Cell(1, row) + '\t' + Cell(2, row) + QStringLiteral(" \r\n");
    }
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text().count(QStringLiteral("\r\n")), Measurements);
    EXPECT_EQ(CurrentPage(), Control("TabItemData"));
}

TEST_F(MainFormTest, CopyOfAnEmptyTableEmptiesTheClipboard) {
    CreateForm();
    // Without earlier text, an empty clipboard would not prove that the copy cleared it.
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    ClickCopy(Control("CopyDataToClipboardButton"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "");
}

TEST_F(MainFormTest, TimesTakeTheCommaOfTheRegionalSettingsAfterALocaleChange) {
    CreateFormForTrials();
    ShowAtDesignSize();
    QLocale::setDefault(QLocale(QLocale::German)); // the fixture restores the previous one
    QEvent change(QEvent::LocaleChange);
    // Delivered synchronously, so the form has handled the change before the trial produces its
    // times.
    QCoreApplication::sendEvent(&Form(), &change);

    RunTrial();
    const QString times = Cell(1, 1) + Cell(2, 1);
    // A whole-millisecond time has no separator at all, so one of the two must show it.
    EXPECT_TRUE(times.contains(',')) << times.toStdString();
    EXPECT_FALSE(times.contains('.')) << times.toStdString();
    const QString caption = Control<QLabel>("InstructionsLabel")->text();
    EXPECT_TRUE(caption.contains(Cell(1, 1) + QStringLiteral(" ms (visual stimulus)")));
    EXPECT_TRUE(caption.contains(Cell(2, 1) + QStringLiteral(" ms (second button)")));
}
