/*
 * Builds the main window and acts as the view of the trial engine. Mouse input from the window,
 * the panel, the label, the pictures and the virtual buttons ends in FormMouseDown and
 * FormMouseUp, which stamp it for the engine, while Timer1 drives the engine's ticks. The engine
 * answers through the TrialView methods at the end, which set the caption, show the circle, switch
 * pages and fill or clear the table and its statistics. Order matters at startup: settings come
 * before pictures and table, and the virtual buttons must exist before the first resize lays them
 * out.
 */
#include "app/Kelvora_unit.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include "app/CloseOnTerminationSignals.h"
#include "app/MouseButtonFromQt.h"
#include "app/widgets/TextFittedPage.h"
#include "table/CopyReport.h"
#include "experiment/ButtonGeometry.h"
#include "experiment/Captions.h"
#include "experiment/ExperimentLayout.h"
#include "graphics/ShapeDrawing.h"
#include "platform/PreciseTiming.h"

using kelvora::MouseButton;

// Points at the window constructed last, and turns null when that very window is destroyed.
TMainForm* MainForm = nullptr;

namespace {

// The length is passed along, so the text is not cut at an embedded null character.
QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

kelvora::Extent ExtentOf(const QWidget* control) {
    return {control->width(), control->height()};
}

// Two quick clicks arrive as press, release, double click, release. Counting the third as a press
// keeps the downs and ups that reach the engine paired.
bool IsPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

TMainForm::TMainForm(QWidget* parent) : TMainForm(steadyClock, parent) {}

TMainForm::TMainForm(const kelvora::Clock& timeSource, QWidget* parent)
    : QMainWindow(parent), clock(timeSource) {
    MainForm = this;
    setupUi(this);
    // The side of the Data page follows the table and the buttons wherever the fitter put them.
    connect(new kelvora::TextFittedPage(*TabItemData, {CopyStatusLabel, DataToolsPanel,
                                                       RunsSavingStatusLabel, RunSummaryPanel}),
            &kelvora::TextFittedPage::Fitted, this, &TMainForm::LayOutDataPage);
    new kelvora::TextFittedPage(*TabItemOptions);
    // Has to follow setupUi, which creates the label this helper works on.
    instructionsCaption.emplace(*InstructionsLabel);
    // A press that a control of the Data, Options or About page leaves unhandled would otherwise
    // bubble up to the window's own mouse handlers and reach the trial engine.
    PageControl1->setAttribute(Qt::WA_NoMousePropagation);
    // A form description cannot carry the lone carriage return of this hint.
    StimulurSLHColorPicker->SetSLPickerHintFormat(QStringLiteral("S: %s L: %l\rHex: %hex"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Qt's default timer type may drift by some percent of the interval to save wakeups; the
    // precise type aims at the millisecond.
    Timer1->setTimerType(Qt::PreciseTimer);
    // One tick every 20 ms, so the engine is asked about 50 times a second while a run is active.
    Timer1->setInterval(20);
    copyStatusTimer = new QTimer(this);
    copyStatusTimer->setObjectName(QStringLiteral("CopyStatusTimer"));
    copyStatusTimer->setSingleShot(true);
    copyStatusTimer->setInterval(4000);
    // The view gets its model before SetUpDataTable sets the column widths, because a table view
    // without a model has no columns to size.
    DataStringGrid->setModel(&dataTable);
    // The message box and the opening of a folder are held as callables, so either can be replaced
    // without touching the code that uses it.
    ShowMessage = [this](const QString& text) {
        QMessageBox::information(this, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Ok);
    };
    OpenUrl = [](const QUrl& folder) {
        QDesktopServices::openUrl(folder);
    };
    SetUpRunFiles();
    ConnectHandlers();
    SetUpFullScreenKeys();
    FormCreate();
    CreateCheckTimingButton();
    // Started last, since a tick goes straight to the engine, which FormCreate has made by now.
    Timer1->start();
}

TMainForm::~TMainForm() {
    // A window constructed later may have taken the pointer over; destroying this one must not
    // clear it then.
    if (MainForm == this) {
        MainForm = nullptr;
    }
}

// Sets up the engine, then what depends on the loaded settings. The steps build on one another, so
// they can't be reordered freely.
void TMainForm::FormCreate() {
    settings = kelvora::SettingsValues{};
    // The circle stays hidden until SetCircleVisible shows it.
    CircleImage->hide();
    QFont instructionsFont = InstructionsLabel->font();
    instructionsFont.setPointSize(24);
    InstructionsLabel->setFont(instructionsFont);
    PageControl1->setCurrentWidget(TabItemExperiment);
    // The conversion to the base is done here, inside the class, which works even where
    // make_unique would have no access to that base.
    kelvora::TrialView& view = *this;
    engine = std::make_unique<kelvora::TrialEngine>(view, clock, settings);
    StoreWindowSize();
    LoadSettings();
    // Draws the circle in the picker's current color, so the settings are loaded first.
    BuildStimulusImages();
    SetUpDataTable();
    engine->SetMeasurementNumber(1);
    // Needed before the first row is written, because WriteMeasurementRow hands the separator to
    // the table.
    ReadDecimalSeparator();
    ComposeAboutText();
}

void TMainForm::ConnectHandlers() {
    BackgroundBlackPanel->installEventFilter(this);
    InstructionsLabel->installEventFilter(this);
    TabItemData->installEventFilter(this);
    // The edits share this one filter; eventFilter finds out which of them sent an event through
    // OptionsEditFor.
    for (QLineEdit* edit : {DelayForStimulusShowupStartEdit, DelayForStimulusShowupEndEdit,
                            NumberOfMeasurementsEdit}) {
        edit->installEventFilter(this);
    }
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        FitPageControlToWindowState();
        if (PageControl1->currentWidget() == TabItemOptions) {
            TabItemOptionsShow();
        }
    });
    // Qt runs the slots of a signal in the order they were connected, so the page control is
    // fitted to the window state before the Data page catches up.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == TabItemData) {
            TabItemDataShow();
        }
    });
    using kelvora::ImageControl;
    // The event filter watches neither the circle nor the fixation point, so a press on one of
    // them gets to the engine through these signals.
    connect(CircleImage, &ImageControl::MouseDown, this, &TMainForm::CircleImageMouseDown);
    connect(CircleImage, &ImageControl::MouseUp, this, &TMainForm::CircleImageMouseUp);
    connect(FixationPointImage, &ImageControl::MouseDown, this,
            &TMainForm::FixationPointImageMouseDown);
    connect(FixationPointImage, &ImageControl::MouseUp, this,
            &TMainForm::FixationPointImageMouseUp);
    connect(LeftButtonRoundImage, &ImageControl::MouseDown, this,
            &TMainForm::LeftButtonRoundImageMouseDown);
    connect(LeftButtonRoundImage, &ImageControl::MouseUp, this,
            &TMainForm::LeftButtonRoundImageMouseUp);
    connect(RightButtonRoundImage, &ImageControl::MouseDown, this,
            &TMainForm::RightButtonRoundImageMouseDown);
    connect(RightButtonRoundImage, &ImageControl::MouseUp, this,
            &TMainForm::RightButtonRoundImageMouseUp);
    connect(Timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(ClearDataTableButton, &QPushButton::clicked, this,
            &TMainForm::ClearDataTableButtonClick);
    connect(CopyDataToClipboardButton, &QPushButton::clicked, this,
            &TMainForm::CopyDataToClipboardButtonClick);
    // Hiding the label changes what the page has to place, so the page is laid out again, just as
    // ShowCopyStatus does after showing it.
    connect(copyStatusTimer, &QTimer::timeout, this, [this] {
        CopyStatusLabel->hide();
        LayOutDataPage();
    });
    connect(CopySummaryButton, &QPushButton::clicked, this, &TMainForm::CopySummaryButtonClick);
    connect(OpenRunsFolderButton, &QPushButton::clicked, this,
            &TMainForm::OpenRunsFolderButtonClick);
    connect(ShowInstructionsCheckBox, &QCheckBox::toggled, this,
            &TMainForm::ShowInstructionsCheckBoxChange);
    connect(ShowFixationPointCheckBox, &QCheckBox::toggled, this,
            &TMainForm::ShowFixationPointCheckBoxChange);
    connect(ShowVirtualMouseButtonsCheckBox, &QCheckBox::toggled, this,
            &TMainForm::ShowVirtualMouseButtonsCheckBoxChange);
    connect(StimulurSLHColorPicker, &kelvora::SLHColorPicker::Changed, this,
            &TMainForm::StimulurSLHColorPickerChange);
    connect(PreciseTimingCheckBox, &QCheckBox::toggled, this,
            &TMainForm::PreciseTimingCheckBoxChange);
}

void TMainForm::FormShow() {
    // Centers the window on the primary screen: 1920 wide with a window of 1000 gives a left edge
    // of 460, and 800 wide with a window of 1001 gives -199 / 2 = -99.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Integer division truncates toward zero, also for a screen narrower than the window.
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    SetInstructionsCaption(std::string(kelvora::StartCaption));
    showMaximized();
    // Comes after showMaximized, since showing the window is what creates its native window.
    AttachPreciseTiming();
}

// The question is the last of the three conditions, so it appears only when results would be lost
// and no termination is under way. If the user declines, FormClose does not run: the window stays
// open with its pictures intact.
void TMainForm::closeEvent(QCloseEvent* event) {
    // A logout or a Ctrl+C cannot wait for an answer.
    if (CloseLosesResults() && !kelvora::TerminationCloseUnderWay() &&
        !AskToClose(QStringLiteral("The measurements of this run are neither saved to a file nor "
                                   "copied to the clipboard. Close anyway?"))) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TMainForm::FormClose() {
    SaveSettings();
    // An empty bitmaps also tells ShowVirtualButtonFace that the window has closed, should a press
    // or release still be in progress.
    bitmaps.reset();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

// Reads the size of the whole window, which FormResize then feeds to the layout.
void TMainForm::StoreWindowSize() {
    WindowHeight = height();
    WindowWidth = width();
}

// Computes the layout from the new window size and the controls' present sizes, then places
// everything. It dereferences both virtual buttons, so BuildStimulusImages must have run; Qt holds
// the resize event of a hidden window back until it is shown, which leaves the constructor time
// for that.
void TMainForm::FormResize() {
    StoreWindowSize();
    const kelvora::ExperimentLayout layout = kelvora::ComputeExperimentLayout({
        .WindowWidth = WindowWidth,
        .WindowHeight = WindowHeight,
        .FixationPoint = ExtentOf(FixationPointImage),
        .Circle = ExtentOf(CircleImage),
        .LeftButton = ExtentOf(LeftButtonRoundImage),
        .RightButton = ExtentOf(RightButtonRoundImage),
        .DataStringGrid = {DataStringGrid->x(), DataStringGrid->y()},
    });
    FixationPointImage->move(layout.FixationPoint.Left, layout.FixationPoint.Top);
    CircleImage->move(layout.Circle.Left, layout.Circle.Top);
    LeftButtonRoundImage->move(layout.LeftButton.Left, layout.LeftButton.Top);
    RightButtonRoundImage->move(layout.RightButton.Left, layout.RightButton.Top);
    // A virtual button's next face comes with its own position, so the button must learn the new
    // center along with its picture's move.
    leftVirtualButton->SetCenter(layout.LeftButtonCenter);
    rightVirtualButton->SetCenter(layout.RightButtonCenter);
    // Only the height follows the window; the table keeps its width.
    DataStringGrid->resize(DataStringGrid->width(), layout.DataStringGridHeight);
    LayOutDataPage();
    AboutMemo->resize(layout.AboutMemo.Width, layout.AboutMemo.Height);
    FitAboutPage();
    ExperimentScreenLaidOut();
    // Last on purpose: it processes pending events, and a handler that runs inside it should find
    // every control in its new place.
    RepaintInstructionsAndDispatch();
}

void TMainForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        // The new separator is read before the summary is shown anew, and rows written from now on
        // use it.
        ReadDecimalSeparator();
        ShowRunSummary();
    } else if (event->type() == QEvent::WindowStateChange) {
        FitPageControlToWindowState();
        ExperimentScreenLaidOut();
    }
    QMainWindow::changeEvent(event);
}

void TMainForm::ReadDecimalSeparator() {
    // Kept as a string because a separator need not fit in one char: the Arabic one, U+066B, takes
    // two bytes in UTF-8.
    decimalSeparator = QLocale().decimalPoint().toStdString();
}

// The window's own surface; on the Experiment page the panel covers it.
void TMainForm::mousePressEvent(QMouseEvent* event) {
    FormMouseDown(this, kelvora::MouseButtonFromQt(event->button()), event->modifiers(),
                  event->position());
}

void TMainForm::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void TMainForm::mouseReleaseEvent(QMouseEvent* event) {
    FormMouseUp(this, kelvora::MouseButtonFromQt(event->button()), event->modifiers(),
                event->position());
}

// The panel and the label report their presses here, neither passing one on to its parent;
// the Options page's edits report focus and keys.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // The experiment screen first: nothing else stands between a press and the trial engine.
    if (watched == BackgroundBlackPanel || watched == InstructionsLabel) {
        const bool press = IsPress(event);
        // Paints, moves and other events of these two controls go on as usual; only mouse buttons
        // are intercepted.
        if (!press && event->type() != QEvent::MouseButtonRelease) {
            return QMainWindow::eventFilter(watched, event);
        }
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (watched == BackgroundBlackPanel) {
            press ? BackgroundBlackPanelMouseDown(watched, mouse->button(), mouse->modifiers(),
                                                  mouse->position())
                  : BackgroundBlackPanelMouseUp(watched, mouse->button(), mouse->modifiers(),
                                                mouse->position());
        } else {
            press ? InstructionsLabelMouseDown(watched, mouse->button(), mouse->modifiers(),
                                               mouse->position())
                  : InstructionsLabelMouseUp(watched, mouse->button(), mouse->modifiers(),
                                             mouse->position());
        }
        // Marks the event as handled, so the panel or label does not process it as well.
        return true;
    }
    // A watched object that is not one of the bound edits yields null and falls through to the
    // checks below.
    if (const OptionsEditBinding* binding = OptionsEditFor(watched)) {
        return OptionsEditEvent(*binding, event);
    }
    // The page learns its new size only after the window's own resize.
    if (watched == TabItemData && event->type() == QEvent::Resize) {
        // The event is not reported as handled, because the page itself must still receive its
        // resize.
        LayOutDataPage();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The common end of the press handlers. Sender, modifiers and position are ignored; only the
// button and the stamp taken here go to the engine.
void TMainForm::FormMouseDown(QObject*, MouseButton Button, Qt::KeyboardModifiers, QPointF) {
    engine->MouseDown(Button, TakeInputStamp());
}

void TMainForm::FormMouseUp(QObject*, MouseButton Button, Qt::KeyboardModifiers, QPointF) {
    engine->MouseUp(Button, TakeInputStamp());
}

// This handler and those like it below only translate Qt's button into the engine's type and pass
// the rest along.
void TMainForm::BackgroundBlackPanelMouseDown(QObject* Sender, Qt::MouseButton Button,
                                              Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseDown(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::BackgroundBlackPanelMouseUp(QObject* Sender, Qt::MouseButton Button,
                                            Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseUp(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::InstructionsLabelMouseDown(QObject* Sender, Qt::MouseButton Button,
                                           Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseDown(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::InstructionsLabelMouseUp(QObject* Sender, Qt::MouseButton Button,
                                         Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseUp(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

// The image's signal names no sender, so the handler supplies the control itself.
void TMainForm::CircleImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                     QPointF Position) {
    FormMouseDown(CircleImage, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::CircleImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                   QPointF Position) {
    FormMouseUp(CircleImage, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::FixationPointImageMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                            QPointF Position) {
    FormMouseDown(FixationPointImage, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::FixationPointImageMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                                          QPointF Position) {
    FormMouseUp(FixationPointImage, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::BackgroundImageMouseDown(QObject* Sender, Qt::MouseButton Button,
                                         Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseDown(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

void TMainForm::BackgroundImageMouseUp(QObject* Sender, Qt::MouseButton Button,
                                       Qt::KeyboardModifiers Shift, QPointF Position) {
    FormMouseUp(Sender, kelvora::MouseButtonFromQt(Button), Shift, Position);
}

// The real button is ignored: a right click on the left picture still counts as Left, the button
// this virtual button was constructed with.
void TMainForm::LeftButtonRoundImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers Shift,
                                              QPointF Position) {
    // Stored before Press, because the MouseDown hook reads the sender, modifiers and position
    // from here when the virtual button fires it.
    virtualButtonEvent = {LeftButtonRoundImage, Shift, Position};
    leftVirtualButton->Press();
}

void TMainForm::LeftButtonRoundImageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers Shift,
                                            QPointF Position) {
    // Overwrites what the press stored, so the release is reported with its own modifiers and
    // position.
    virtualButtonEvent = {LeftButtonRoundImage, Shift, Position};
    leftVirtualButton->Release();
}

void TMainForm::RightButtonRoundImageMouseDown(Qt::MouseButton, Qt::KeyboardModifiers Shift,
                                               QPointF Position) {
    // Both virtual buttons share this one record; it describes whichever was pressed or released
    // last.
    virtualButtonEvent = {RightButtonRoundImage, Shift, Position};
    rightVirtualButton->Press();
}

void TMainForm::RightButtonRoundImageMouseUp(Qt::MouseButton, Qt::KeyboardModifiers Shift,
                                             QPointF Position) {
    virtualButtonEvent = {RightButtonRoundImage, Shift, Position};
    rightVirtualButton->Release();
}

void TMainForm::ShowVirtualButtonFace(kelvora::ImageControl* image,
                                      const kelvora::ButtonFace& face) {
    // A close handled inside the press or release has released the pictures; a closed window
    // shows no face.
    if (!bitmaps) {
        return;
    }
    // Corner and size both come with the face, so a pressed face may differ in size from the
    // unpressed one.
    image->setGeometry(face.TopLeft.Left, face.TopLeft.Top, face.Size.Width, face.Size.Height);
    image->SetPicture(face.Pressed ? bitmaps->PressedButtonBitmap : bitmaps->ButtonBitmap);
}

void TMainForm::Timer1Timer() {
    engine->Tick();
}

void TMainForm::ClearDataTableButtonClick() {
    engine->RearmRun();
}

void TMainForm::CopyDataToClipboardButtonClick() {
    // Read once, so that the copied text and the row count in the message refer to the same
    // measurement number.
    const std::int32_t measurementNumber = engine->MeasurementNumber();
    const std::string text = dataTable.Table().BuildDataTableText(measurementNumber);
    QGuiApplication::clipboard()->setText(FromUtf8(text));
    // With the text on the clipboard the rows no longer count as uncopied. ClearDataTable lowers
    // the same flag, as no rows are left then.
    rowsNotCopied = false;
    ShowCopyStatus(dataTable.Table().FilledRowCount(measurementNumber));
}

void TMainForm::ShowCopyStatus(std::int32_t copiedRows) {
    const QString sentence = FromUtf8(kelvora::CopiedRowsSentence(copiedRows));
    CopyStatusLabel->setText(sentence);
    CopyStatusLabel->show();
    // The label is filled and shown first, so the layout works with its new text and visibility.
    LayOutDataPage();
    // Starting a running timer begins its period anew: with copies at 0 s and 3 s the message
    // stays until 7 s, not 4 s.
    copyStatusTimer->start();
}

void TMainForm::ShowInstructionsCheckBoxChange() {
    InstructionsLabel->setVisible(ShowInstructionsCheckBox->isChecked());
}

void TMainForm::ShowFixationPointCheckBoxChange() {
    FixationPointImage->setVisible(ShowFixationPointCheckBox->isChecked());
}

void TMainForm::ShowVirtualMouseButtonsCheckBoxChange() {
    ShowVirtualMouseButtons = ShowVirtualMouseButtonsCheckBox->isChecked();
    RightButtonRoundImage->setVisible(ShowVirtualMouseButtons);
    LeftButtonRoundImage->setVisible(ShowVirtualMouseButtons);
}

// Redraws the circle alone; the fixation point and the button faces stay as BuildStimulusImages
// drew them. The control is then given the changed picture again.
void TMainForm::StimulurSLHColorPickerChange() {
    kelvora::RedrawCircle(bitmaps->CircleBitmap, StimulurSLHColorPicker->SelectedColor());
    CircleImage->SetPicture(bitmaps->CircleBitmap);
}

// Draws the pictures, sizes their controls and makes the two virtual buttons. FormResize relies on
// both results: it reads the controls' sizes and sets the buttons' centers.
void TMainForm::BuildStimulusImages() {
    bitmaps = kelvora::DrawStimulusImages(
        StimulurSLHColorPicker->SelectedColor(), QSize(kelvora::ButtonWidth, kelvora::ButtonHeight),
        QSize(kelvora::PressedButtonWidth, kelvora::PressedButtonHeight));
    CircleImage->resize(bitmaps->CircleBitmap.size());
    CircleImage->SetPicture(bitmaps->CircleBitmap);
    FixationPointImage->resize(bitmaps->FixationPointBitmap.size());
    FixationPointImage->SetPicture(bitmaps->FixationPointBitmap);
    RightButtonRoundImage->resize(kelvora::ButtonWidth, kelvora::ButtonHeight);
    RightButtonRoundImage->SetPicture(bitmaps->ButtonBitmap);
    LeftButtonRoundImage->resize(kelvora::ButtonWidth, kelvora::ButtonHeight);
    LeftButtonRoundImage->SetPicture(bitmaps->ButtonBitmap);

    // The button comes from the virtual button, while sender, modifiers and position come from
    // virtualButtonEvent, which the image handlers fill in beforehand. From there a virtual press
    // takes the same path as a real one.
    const auto hooks = [this](kelvora::ImageControl* image) {
        return kelvora::VirtualButtonHooks{
            .MouseDown =
                [this](MouseButton button) {
                    FormMouseDown(virtualButtonEvent.Sender, button, virtualButtonEvent.Shift,
                                  virtualButtonEvent.Position);
                },
            .MouseUp =
                [this](MouseButton button) {
                    FormMouseUp(virtualButtonEvent.Sender, button, virtualButtonEvent.Shift,
                                virtualButtonEvent.Position);
                },
            .ShowFace =
                [this, image](const kelvora::ButtonFace& face) {
                    ShowVirtualButtonFace(image, face);
                }};
    };
    leftVirtualButton =
        std::make_unique<kelvora::VirtualButton>(MouseButton::Left, hooks(LeftButtonRoundImage));
    rightVirtualButton =
        std::make_unique<kelvora::VirtualButton>(MouseButton::Right, hooks(RightButtonRoundImage));
}

void TMainForm::SetUpDataTable() {
    // Asks for one more than the number of measurements, so a setting of 20 passes 21. The
    // settings must be loaded by now.
    dataTable.SetUp(settings.NumberOfMeasurements + 1);
    for (int column = 0; column < kelvora::ResultsTable::ColumnCount; ++column) {
        DataStringGrid->setColumnWidth(column, kelvora::ResultsTable::ColumnWidths[column]);
    }
}

// kelvora::TrialView

void TMainForm::SetInstructionsCaption(const std::string& caption) {
    instructionsCaption->SetText(FromUtf8(caption));
}

void TMainForm::RepaintInstructionsAndDispatch() {
    InstructionsLabel->repaint();
    // Runs whatever events are pending, input and timer ticks included, so handlers of this window
    // can run inside the call. A caller should have its own state in order first.
    QCoreApplication::processEvents();
}

void TMainForm::SetCircleVisible(bool visible) {
    CircleImage->setVisible(visible);
}

bool TMainForm::RunActive() const {
    // The timer itself records whether a run is active, so there is no separate flag to keep in
    // step with it.
    return Timer1->isActive();
}

void TMainForm::SetRunActive(bool active) {
    // Enabling a running timer must not restart its period.
    if (active && !Timer1->isActive()) {
        // With the next tick due in 5 ms, an unconditional start would push it back to a full 20
        // ms.
        Timer1->start();
    } else if (!active) {
        Timer1->stop();
    }
}

bool TMainForm::AutoViewDataTable() const {
    return AutoViewDataTableCheckBox->isChecked();
}

void TMainForm::ShowPage(kelvora::Page page) {
    // Any page other than Data leads to the Experiment page.
    PageControl1->setCurrentWidget(page == kelvora::Page::Data ? TabItemData : TabItemExperiment);
}

void TMainForm::WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                                    double secondButtonTimeMs) {
    dataTable.WriteMeasurementRow(row, stimulusTimeMs, secondButtonTimeMs, decimalSeparator);
    // The statistics get the plain numbers; the separator concerns only the table. The summary is
    // shown after this, so it includes the new row.
    runStatistics.Record(row, stimulusTimeMs, secondButtonTimeMs);
    ShowRunSummary();
}

// Everything tied to the rows goes with them: the uncopied flag, the run file and the statistics.
// Statistics left behind would let the summary describe rows the table no longer holds.
void TMainForm::ClearDataTable() {
    dataTable.ClearDataTable();
    rowsNotCopied = false;
    EndRunFile();
    runStatistics.Clear();
    ShowRunSummary();
}

// Returns a copy, so a later locale change does not alter the text a caller already has.
std::string TMainForm::DecimalSeparator() const {
    return decimalSeparator;
}
