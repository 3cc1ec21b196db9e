#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QPointF>
#include <QString>
#include <QUrl>

#include "app/ResultsTableModel.h"
#include "app/widgets/AutoSizedLabel.h"
#include "clock/Clock.h"
#include "experiment/MouseButton.h"
#include "experiment/TrialEngine.h"
#include "experiment/TrialView.h"
#include "experiment/VirtualButton.h"
#include "graphics/StimulusImages.h"
#include "platform/check/TimingReaders.h"
#include "results/RunFileWriter.h"
#include "results/RunStatistics.h"
#include "settings/OptionsRules.h"
#include "settings/SettingsValues.h"
#include "timing/check/TimingReport.h"
#include "ui_TMainForm.h"

class QPushButton;
class QShortcut;
class QTimer;
namespace kelvora {
class PreciseTiming;
struct StimulusSurface;
class TextFittedPage;
} // namespace kelvora
// One pattern serves the three edits of the Options page.
struct OptionsEditBinding;

// The one window of the program. Its controls are members under their design names; each
// handler hands its event to the subsystem that owns it.
class TMainForm : public QMainWindow, private Ui::TMainForm, private kelvora::TrialView {
    Q_OBJECT

public:
    explicit TMainForm(QWidget* parent = nullptr);
    // Tests step the stopwatches and the random seed by hand through their own clock.
    explicit TMainForm(const kelvora::Clock& clock, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Every refusal on the Options page goes through here; tests answer it in advance.
    std::function<void(const QString& text)> ShowMessage;
    // The question before a close that would lose results; true closes.
    std::function<bool(const QString& text)> AskToClose;
    // The folder chooser of the runs folder; an empty result keeps the folder.
    std::function<QString(const QString& current)> ChooseFolder;
    // Hands a folder to the desktop's file manager; tests see the call instead.
    std::function<void(const QUrl& folder)> OpenUrl;

    // Where the timing check gets its readings; tests replace them.
    std::function<std::vector<kelvora::TimingReader>()> TimingCheckReaders;

    void FormShow();

    // The mouse handlers act on the button alone.
    void FormMouseDown(QObject* Sender, kelvora::MouseButton Button, Qt::KeyboardModifiers Shift,
                       QPointF Position);
    void FormMouseUp(QObject* Sender, kelvora::MouseButton Button, Qt::KeyboardModifiers Shift,
                     QPointF Position);

    void BackgroundBlackPanelMouseDown(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, QPointF Position);
    void BackgroundBlackPanelMouseUp(QObject* Sender, Qt::MouseButton Button,
                                     Qt::KeyboardModifiers Shift, QPointF Position);
    void InstructionsLabelMouseDown(QObject* Sender, Qt::MouseButton Button,
                                    Qt::KeyboardModifiers Shift, QPointF Position);
    void InstructionsLabelMouseUp(QObject* Sender, Qt::MouseButton Button,
                                  Qt::KeyboardModifiers Shift, QPointF Position);
    void CircleImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                              QPointF Position);
    void CircleImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, QPointF Position);
    void FixationPointImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                     QPointF Position);
    void FixationPointImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                   QPointF Position);
    // Published like the others, though no control is bound to them.
    void BackgroundImageMouseDown(QObject* Sender, Qt::MouseButton Button,
                                  Qt::KeyboardModifiers Shift, QPointF Position);
    void BackgroundImageMouseUp(QObject* Sender, Qt::MouseButton Button,
                                Qt::KeyboardModifiers Shift, QPointF Position);
    void LeftButtonRoundImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                       QPointF Position);
    void LeftButtonRoundImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                     QPointF Position);
    void RightButtonRoundImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                        QPointF Position);
    void RightButtonRoundImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                      QPointF Position);

    void Timer1Timer();
    void ClearDataTableButtonClick();
    void CopyDataToClipboardButtonClick();
    void CopySummaryButtonClick();
    void OpenRunsFolderButtonClick();

    void ShowInstructionsCheckBoxChange();
    void ShowFixationPointCheckBoxChange();
    void ShowVirtualMouseButtonsCheckBoxChange();
    void StimulurSLHColorPickerChange();
    void PreciseTimingCheckBoxChange();
    void CheckTimingButtonClick();

    // F11; Escape only leaves full screen.
    void ToggleFullScreen();

    void TabItemOptionsShow();
    void TabItemDataShow();
    void DelayForStimulusShowupStartEditEnter();
    void DelayForStimulusShowupStartEditExit();
    void DelayForStimulusShowupStartEditKeyDown(int& Key);
    void DelayForStimulusShowupEndEditEnter();
    void DelayForStimulusShowupEndEditExit();
    void DelayForStimulusShowupEndEditKeyDown(int& Key);
    void NumberOfMeasurementsEditEnter();
    void NumberOfMeasurementsEditExit();
    void NumberOfMeasurementsEditKeyDown(int& Key);

    // Read-only views for tests and for the About text.
    const kelvora::TrialEngine& Engine() const { return *engine; }
    const kelvora::SettingsValues& Settings() const { return settings; }
    const QString& IniFilePathText() const { return IniFilePath; }
    // The folder run files go to: the one set on the Options page, else the default.
    QString RunsFolderInForce() const;
    // Blocks until every line recorded so far is on the disk.
    void WaitUntilRunsWritten() { runFileWriter->WaitUntilWritten(); }
    // The report of the last finished timing check, for the run files.
    const std::optional<kelvora::TimingReport>& LastTimingReport() const {
        return lastTimingReport;
    }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Creation, resize and closing steps.
    void FormCreate();
    void FormResize();
    void FormClose();
    void StoreWindowSize();
    void LoadSettings();
    void SaveSettings();
    void BuildStimulusImages();
    void SetUpDataTable();
    void ComposeAboutText();
    void ReadDecimalSeparator();
    void ConnectHandlers();
    const OptionsEditBinding* OptionsEditFor(const QObject* watched) const;
    bool OptionsEditEvent(const OptionsEditBinding& binding, QEvent* event);
    void EnterOptionsEdit(kelvora::OptionsEdit edit);
    void ExitOptionsEdit(kelvora::OptionsEdit edit);
    void OptionsEditKeyDown(kelvora::OptionsEdit edit, int& key);
    void ShowVirtualButtonFace(kelvora::ImageControl* image, const kelvora::ButtonFace& face);
    void ShowCopyStatus(std::int32_t copiedRows);
    void SetUpFullScreenKeys();
    // Whoever changed the window state, F11 or the window manager, the page follows it.
    void FitPageControlToWindowState();
    void SetUpRunFiles();
    void SaveMeasurement(const kelvora::RecordedMeasurement& measurement);
    kelvora::RunFileHeader RunHeaderNow() const;
    bool PreciseTimingInForce() const;
    void ShowRunsSavingFailure(std::uint64_t run, const QString& reason);
    void EndRunFile();
    bool CloseLosesResults() const;
    void RunsFolderButtonClick();
    // Precise timing.
    kelvora::StimulusSurface ExperimentScreenSurface();
    QImage RenderStimulusFrame(QPoint& nativeTopLeft);
    void AttachPreciseTiming();
    void ExperimentScreenLaidOut();
    std::optional<std::chrono::nanoseconds> TakeInputStamp();
    void ShowRunSummary();
    void LayOutDataPage();
    // Timing check.
    void CreateCheckTimingButton();
    void FitAboutPage();

    // kelvora::TrialView
    void SetInstructionsCaption(const std::string& caption) override;
    void RepaintInstructionsAndDispatch() override;
    void SetCircleVisible(bool visible) override;
    bool RunActive() const override;
    void SetRunActive(bool active) override;
    bool AutoViewDataTable() const override;
    void ShowPage(kelvora::Page page) override;
    void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                             double secondButtonTimeMs) override;
    void MeasurementRecorded(const kelvora::RecordedMeasurement& measurement) override;
    void ClearDataTable() override;
    void EarlyReleaseRejected() override;
    std::string DecimalSeparator() const override;

    kelvora::SteadyClock steadyClock;
    const kelvora::Clock& clock;
    kelvora::SettingsValues settings;
    std::unique_ptr<kelvora::TrialEngine> engine;
    QTimer* Timer1 = nullptr;
    QTimer* copyStatusTimer = nullptr;
    QShortcut* leaveFullScreenShortcut = nullptr;
    ResultsTableModel dataTable;
    // The figures and the plot follow the table's rows.
    kelvora::RunStatistics runStatistics;
    bool runSummaryShown = false;
    std::optional<kelvora::AutoSizedLabel> instructionsCaption;
    std::optional<kelvora::StimulusImages> bitmaps;
    std::string decimalSeparator = ".";
    QString IniFilePath;

    std::int32_t WindowWidth = 0;
    std::int32_t WindowHeight = 0;
    bool ShowVirtualMouseButtons = false;

    kelvora::SettingsValues previousValues;
    // The page refresh detaches the exit handlers while it fills the edits.
    bool optionsExitHandlersAttached = true;

    // What a virtual button forwards besides its own button value.
    struct ForwardedMouseEvent {
        QObject* Sender = nullptr;
        Qt::KeyboardModifiers Shift;
        QPointF Position;
    };
    ForwardedMouseEvent virtualButtonEvent;
    std::unique_ptr<kelvora::VirtualButton> leftVirtualButton;
    std::unique_ptr<kelvora::VirtualButton> rightVirtualButton;

    // The run whose file is being written; none until the run's first saved row.
    std::optional<std::uint64_t> runFile;
    bool rowsNotCopied = false;
    std::unique_ptr<kelvora::RunFileWriter> runFileWriter;
    // Made when precise timing is first switched on.
    std::unique_ptr<kelvora::PreciseTiming> preciseTiming;

    QPushButton* CheckTimingButton = nullptr;
    kelvora::TextFittedPage* aboutPageFit = nullptr;
    std::optional<kelvora::TimingReport> lastTimingReport;
};

// The program's window, set before its creation steps run.
extern TMainForm* MainForm;
