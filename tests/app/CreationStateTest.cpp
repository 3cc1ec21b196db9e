/*
 * Checks what a user finds before doing anything: the state right after creation, the empty
 * results table, and the window's text and place once it is shown. The first two tests never show
 * the form, so they read state that holds without a visible window.
 */
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "MainFormFixture.h"
#include "table/ResultsTable.h"
#include "experiment/Captions.h"

namespace {

// A string_view need not end in a null character, so its length is passed along.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TEST_F(MainFormTest, CreationLeavesTheExperimentPageReadyForARun) {
    CreateForm();
    EXPECT_EQ(CurrentPage(), Control("TabItemExperiment"));
    // Tells an explicitly hidden widget from one whose window is just not shown yet; isVisible()
    // would be false for every control here.
    EXPECT_TRUE(Control("CircleImage")->isHidden());
    EXPECT_EQ(Control("InstructionsLabel")->font().pointSize(), 24);
    EXPECT_EQ(Engine().MeasurementNumber(), 1);
    EXPECT_FALSE(Engine().FirstButtonDown());
    EXPECT_FALSE(Engine().StimulusShown());
    EXPECT_FALSE(Engine().SecondButtonDone());

    // Without a settings file the boxes keep their designed states.
    EXPECT_TRUE(Control<QCheckBox>("AutoViewDataTableCheckBox")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ShowInstructionsCheckBox")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>("ShowFixationPointCheckBox")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>("ShowVirtualMouseButtonsCheckBox")->isChecked());
}

// The title row is the grid's header; the default 30 measurements give 30 data rows below it.
TEST_F(MainFormTest, TableHasTitleRowAndOneRowPerMeasurement) {
    CreateForm();
    auto* grid = Control<QTableView>("DataStringGrid");
    EXPECT_EQ(DataRowCount(), 30);
    ASSERT_EQ(grid->model()->columnCount(), 3);
    EXPECT_FALSE(grid->horizontalHeader()->isHidden());
    const char* titles[] = {"Number", "Stimulus", "2nd button"};
    for (int column = 0; column < 3; ++column) {
        SCOPED_TRACE(column);
        EXPECT_EQ(grid->model()->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(grid->columnWidth(column), kelvora::ResultsTable::ColumnWidths[column]);
    }
    // Cell takes the column first, then the row, with data rows counted from 1: these are the
    // first and the last cell of the empty table.
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(2, 30), "");
}

TEST_F(MainFormTest, ShowingPutsTheStartTextCentresAndMaximises) {
    CreateForm();
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Taken before showing, since maximising changes the size.
    const QSize window = Form().size();
    Form().ShowCentredMaximised();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form()));

    EXPECT_EQ(Control<QLabel>("InstructionsLabel")->text(), FromView(kelvora::StartCaption));
    EXPECT_TRUE(Form().isMaximized());
    // Restoring brings back the centred place; whole-number division truncates toward zero.
    const QPoint centred((screen.width() - window.width()) / 2,
                         (screen.height() - window.height()) / 2);
    // For example, a 642 by 456 window on an 800 by 800 screen belongs at (79, 172).
    EXPECT_EQ(Form().normalGeometry(), QRect(centred, window));
}
