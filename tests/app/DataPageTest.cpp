#include <vector>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"

namespace {

class DataPage : public MainFormTest {
protected:
    void ShowDataPage(const QString& settingsLines = {}) {
        CreateFormForTrials(settingsLines);
        ShowAtDesignSize();
        Form().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
        ShowPage("TabItemData");
    }

    QTableView* Table() const { return Control<QTableView>("DataStringGrid"); }

    // Through the window system, so that the key goes where a real key would.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Form().windowHandle(), key, modifiers);
    }
};

struct TableKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // Empty when the focus stays in the table.
    const char* focusedControl;
    int row; // the current cell afterwards, from row 1, column 1
    int column;
};

TEST_F(DataPage, TabAndShiftTabLeaveTheTableWhileArrowsMoveInIt) {
    ShowDataPage();
    const std::vector<TableKey> keys{
        {"Tab", Qt::Key_Tab, Qt::NoModifier, "ClearDataTableButton", 1, 1},
        {"Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier, "PageControl1", 1, 1},
        {"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, "PageControl1", 1, 1},
        {"Down", Qt::Key_Down, Qt::NoModifier, "", 2, 1},
        {"Up", Qt::Key_Up, Qt::NoModifier, "", 0, 1},
        {"Right", Qt::Key_Right, Qt::NoModifier, "", 1, 2},
    };
    for (const TableKey& k : keys) {
        SCOPED_TRACE(k.name);
        Table()->setFocus(Qt::OtherFocusReason);
        Table()->setCurrentIndex(Table()->model()->index(1, 1));
        ASSERT_TRUE(Table()->hasFocus());
        Key(k.key, k.modifiers);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (*k.focusedControl == '\0') {
            EXPECT_EQ(focused, Table());
        } else {
            // The tab widget hands its focus to its tab strip.
            const QWidget* expected = Control(k.focusedControl);
            EXPECT_TRUE(focused == expected || focused->focusProxy() == expected ||
                        expected->focusProxy() == focused)
                << focused->metaObject()->className() << " " << focused->objectName().toStdString();
        }
        EXPECT_EQ(Table()->currentIndex().row(), k.row);
        EXPECT_EQ(Table()->currentIndex().column(), k.column);
    }
}

TEST_F(DataPage, NumberColumnIsTheOnlyColumnBeforeTheTimes) {
    ShowDataPage();
    EXPECT_FALSE(Table()->verticalHeader()->isVisible()) << "an empty strip left of Number";
    EXPECT_TRUE(Table()->horizontalHeader()->isVisible());
    // The number column starts at the table's left edge.
    EXPECT_EQ(Table()->columnViewportPosition(0), 0);
    EXPECT_EQ(Table()->viewport()->mapTo(Table(), QPoint(0, 0)).x(), Table()->frameWidth());
}

// The run's end opens the Data page with the focus where the user left it on that page.
TEST_F(DataPage, TabLeavesTheTableThatAFinishedRunFocused) {
    ShowDataPage(QStringLiteral("number_of_measurements=1\n"));
    QTest::mouseClick(Table()->viewport(), Qt::LeftButton, {},
                      Table()->visualRect(Table()->model()->index(0, 1)).center());
    ASSERT_TRUE(Table()->hasFocus());
    ShowPage("TabItemExperiment");
    RunTrial();
    ASSERT_EQ(CurrentPage(), Control("TabItemData"));
    ASSERT_TRUE(Table()->hasFocus());

    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Control("ClearDataTableButton"));
}

TEST_F(DataPage, CopySaysHowManyRowsWentToTheClipboardForAWhile) {
    ShowDataPage();
    auto* status = Control<QLabel>("CopyStatusLabel");
    auto* timer = Form().findChild<QTimer*>("CopyStatusTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(status->isVisible());
    struct {
        int trials; // before this copy
        const char* text;
    } const copies[] = {{0, "The table is empty: the clipboard was emptied."},
                        {1, "1 row copied to the clipboard."},
                        {2, "3 rows copied to the clipboard."}};
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.text);
        if (copy.trials > 0) {
            ShowPage("TabItemExperiment");
            for (int trial = 0; trial < copy.trials; ++trial) {
                RunTrial();
            }
            ShowPage("TabItemData");
        }
        QTest::mouseClick(Control("CopyDataToClipboardButton"), Qt::LeftButton);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "a message box, not the page";
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->text(), copy.text);
        // The whole sentence shows on the page, wrapped if the page is narrow.
        EXPECT_LE(status->heightForWidth(status->width()), status->height());
        EXPECT_LE(status->geometry().right(), Control("TabItemData")->width());
        EXPECT_FALSE(
            status->geometry().intersects(Control("CopyDataToClipboardButton")->geometry()));
        EXPECT_FALSE(status->geometry().intersects(Table()->geometry()));
        // A few seconds, long enough to read, gone before the next copy is likely.
        EXPECT_TRUE(timer->isActive());
        EXPECT_GE(timer->interval(), 2000);
        EXPECT_LE(timer->interval(), 10000);
    }

    timer->setInterval(0); // restarts it; the wait would otherwise be seconds
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->isVisible(); }));
}

} // namespace
