/*
 * Checks how a run ends at its last measurement and how a new one is started, that the results
 * table cannot be edited, and that it grows when a measurement has no row. Trials are driven
 * through the fixture, and the outcome is read back from the controls, the table cells and the
 * engine's measurement number.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "MainFormFixture.h"
#include "experiment/Captions.h"

namespace {

// A string_view need not end in a null character, so its size is passed along.
QString FromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The parameter is the state of the check box that decides whether the data page opens when the
// run ends.
class RunEnd : public MainFormTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RunEnd, LastMeasurementEndsTheRunAndStartNewMeasurementRearmsIt) {
    const bool autoView = GetParam();
    // With a single measurement the first trial is also the last.
    CreateFormForTrials(QStringLiteral("number_of_measurements=1\n"));
    ShowAtDesignSize();
    Control<QCheckBox>("AutoViewDataTableCheckBox")->setChecked(autoView);
    const auto* timer = Form().findChild<QTimer*>("Timer1");

    ReleaseAfterStimulus();
    // Shown again, so that the end of the run must hide it.
    Control("CircleImage")->show();
    PressRightOnPanel();
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(Control("CircleImage")->isHidden());
    EXPECT_EQ(Control<QLabel>("InstructionsLabel")->text(), FromView(kelvora::CompletedCaption));
    EXPECT_EQ(CurrentPage(), Control(autoView ? "TabItemData" : "TabItemExperiment"));
    EXPECT_EQ(Cell(0, 1), "1");

    ShowPage("TabItemData");
    QTest::mouseClick(Control("ClearDataTableButton"), Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(Control<QLabel>("InstructionsLabel")->text(), FromView(kelvora::RearmCaption));
    EXPECT_EQ(Cell(0, 1), "");
    EXPECT_EQ(Cell(1, 1), "");
    EXPECT_EQ(Cell(2, 1), "");
    EXPECT_EQ(DataRowCount(), 1);
    EXPECT_EQ(CurrentPage(), Control("TabItemExperiment"));
    // Numbering starts over, so the next trial fills row 1 again.
    EXPECT_EQ(Engine().MeasurementNumber(), 1);
}

INSTANTIATE_TEST_SUITE_P(AutoViewDataTable, RunEnd, ::testing::Bool());

} // namespace

TEST_F(MainFormTest, GridCannotBeEdited) {
    CreateForm();
    ShowAtDesignSize();
    ShowPage("TabItemData");
    auto* grid = Control<QTableView>("DataStringGrid");
    const QAbstractItemModel* model = grid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            EXPECT_FALSE(model->flags(model->index(row, column)) & Qt::ItemIsEditable)
                << row << ", " << column;
        }
    }
    // The user's ways to start editing all end without an editor.
    const QModelIndex cell = model->index(0, 1);
    // The double click is sent to the window, so the cell's centre is mapped from the grid's
    // viewport to the form.
    const QRect rect = grid->visualRect(cell);
    QTest::mouseDClick(Form().windowHandle(), Qt::LeftButton, {},
                       grid->viewport()->mapTo(&Form(), rect.center()));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClick(grid, Qt::Key_7);
    // An open editor would be a QLineEdit among the grid's children.
    EXPECT_EQ(grid->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(Cell(1, 1), "");
}

// With no row for it, a measurement gets a new one at the end of the table.
TEST_F(MainFormTest, MeasurementBeyondTheLastRowGrowsTheTable) {
    CreateFormForTrials(QStringLiteral("number_of_measurements=0\n"));
    ShowAtDesignSize();
    ASSERT_EQ(DataRowCount(), 0);
    RunTrial();
    EXPECT_EQ(DataRowCount(), 1);
    EXPECT_EQ(Cell(0, 1), "1");
    EXPECT_FALSE(Cell(1, 1).isEmpty());
    EXPECT_FALSE(Cell(2, 1).isEmpty());
    // The number moves on even though the settings allow for no measurements.
    EXPECT_EQ(Engine().MeasurementNumber(), 2);
}
