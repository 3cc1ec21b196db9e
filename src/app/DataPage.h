#pragma once

#include <cstdint>

#include <QWidget>

#include "experiment/ExperimentLayout.h"
#include "experiment/Geometry.h"
#include "ui_DataPage.h"

class QTimer;

namespace kelvora {

class Prompts;
class RunSession;

// The Data page: the run's table, its copy to the clipboard, the figures and the plot of the run,
// the participant label and the runs folder.
class DataPage final : public QWidget {
    Q_OBJECT

public:
    DataPage(RunSession& session, Prompts& prompts, QWidget* parent = nullptr);

    Place TablePlace() const { return {ui.DataStringGrid->x(), ui.DataStringGrid->y()}; }
    void ApplyLayout(const ExperimentLayout& layout);
    // The page is shown: the figures and the plot catch up with the run.
    void Shown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Ui::DataPage ui;
    void CopyDataToClipboard();
    void CopySelectedCells();
    void CopySummary();
    void OpenRunsFolder();
    void ShowCopyStatus(std::int32_t copiedRows);
    void RunChanged();
    void ShowRunsSavingFailure(const QString& reason);
    void HideRunsSavingStatus();
    void LayOut();

    RunSession& session;
    Prompts& prompts;
    QTimer* copyStatusTimer;
    bool runSummaryShown = false;
};

} // namespace kelvora
