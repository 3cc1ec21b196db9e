/*
 * Turns presses and releases on the page into calls on the RunSession, and shows what the session
 * and the settings signal back: the caption, the disc, its color and which controls are visible.
 * Real buttons arrive through the images' signals or the event filter, virtual ones through the
 * VirtualButton hooks, and both meet in ButtonDown and ButtonUp, where they are stamped. The first
 * stimulus color draws the pictures and sizes the controls, which a layout then measures and
 * places. Precise timing is made when first switched on, is kept from then on, and reaches back to
 * the page through the functions of Surface().
 */
#include "app/ExperimentScreen.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "app/Utf8Text.h"
#include "app/MouseButtonFromQt.h"
#include "app/RunSession.h"
#include "app/StimulusFrame.h"
#include "experiment/ButtonGeometry.h"
#include "experiment/Captions.h"
#include "graphics/ShapeDrawing.h"
#include "platform/PreciseTiming.h"
#include "platform/StimulusSurface.h"

namespace kelvora {

namespace {

constexpr int InstructionsPointSize = 24;
// What a display scale of 1 means to the toolkit.
constexpr double StandardDotsPerInch = 96.0;

Extent ExtentOf(const QWidget* control) {
    return {control->width(), control->height()};
}

// Qt sends a double click in place of the second press of a quick pair. Without it that press
// would be lost, though its release would still be reported.
bool IsPress(const QEvent* event) {
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick;
}

} // namespace

ExperimentScreen::ExperimentScreen(RunSession& runSession, const Clock& timeSource, QWidget* parent)
    : QWidget(parent), session(runSession), clock(timeSource) {
    ui.setupUi(this);
    instructionsCaption.emplace(*ui.InstructionsLabel);
    // The disc starts hidden; the session's CircleVisibilityChanged or the surface's
    // ShowStimulusNow brings it up.
    ui.CircleImage->hide();
    QFont instructionsFont = ui.InstructionsLabel->font();
    instructionsFont.setPointSize(InstructionsPointSize);
    ui.InstructionsLabel->setFont(instructionsFont);
    // The panel and the label pass no press on to their parent; they report it here.
    ui.BackgroundBlackPanel->installEventFilter(this);
    ui.InstructionsLabel->installEventFilter(this);
    // A press on the disc or the fixation point counts like one on the panel around them, with the
    // real button that made it.
    for (ImageControl* image : {ui.CircleImage, ui.FixationPointImage}) {
        connect(image, &ImageControl::MouseDown, this,
                [this](Qt::MouseButton button) { ButtonDown(MouseButtonFromQt(button)); });
        connect(image, &ImageControl::MouseUp, this,
                [this](Qt::MouseButton button) { ButtonUp(MouseButtonFromQt(button)); });
    }

    // The hooks mark what they send as coming from a virtual button, so that the session can tell
    // it from a real one. The image is captured by value because the hooks outlive this call.
    const auto hooks = [this](ImageControl* image) {
        return VirtualButtonHooks{
            .MouseDown =
                [this](MouseButton button) { ButtonDown(button, InputDevice::VirtualButton); },
            .MouseUp = [this](MouseButton button) { ButtonUp(button, InputDevice::VirtualButton); },
            .ShowFace =
                [this, image](const ButtonFace& face) {
                    ShowVirtualButtonFace(image, face);
                }};
    };
    leftVirtualButton =
        std::make_unique<VirtualButton>(MouseButton::Left, hooks(ui.LeftButtonRoundImage));
    rightVirtualButton =
        std::make_unique<VirtualButton>(MouseButton::Right, hooks(ui.RightButtonRoundImage));
    // Whatever real button pressed it, a virtual button sends its own.
    connect(ui.LeftButtonRoundImage, &ImageControl::MouseDown, this,
            [this] { leftVirtualButton->Press(); });
    connect(ui.LeftButtonRoundImage, &ImageControl::MouseUp, this,
            [this] { leftVirtualButton->Release(); });
    connect(ui.RightButtonRoundImage, &ImageControl::MouseDown, this,
            [this] { rightVirtualButton->Press(); });
    connect(ui.RightButtonRoundImage, &ImageControl::MouseUp, this,
            [this] { rightVirtualButton->Release(); });

    connect(&session, &RunSession::CaptionChanged, this,
            [this](const QString& caption) { instructionsCaption->SetText(caption); });
    connect(&session, &RunSession::RepaintRequested, this, &ExperimentScreen::RepaintInstructions);
    connect(&session, &RunSession::CircleVisibilityChanged, ui.CircleImage, &QWidget::setVisible);
    connect(&session.Settings(), &SettingsInForce::Changed, this,
            &ExperimentScreen::SettingChanged);
}

ExperimentScreen::~ExperimentScreen() = default;

// The stamp is an argument, so it is taken before the session does any work on the press. It is
// empty until precise timing has been switched on once.
void ExperimentScreen::ButtonDown(MouseButton button, InputDevice device) {
    session.MouseDown(button, TakeInputStamp(), device);
}

void ExperimentScreen::ButtonUp(MouseButton button, InputDevice device) {
    session.MouseUp(button, TakeInputStamp(), device);
}

bool ExperimentScreen::eventFilter(QObject* watched, QEvent* event) {
    const bool press = IsPress(event);
    if (!press && event->type() != QEvent::MouseButtonRelease) {
        return QWidget::eventFilter(watched, event);
    }
    // Presses, double clicks and releases are all QMouseEvents, so the cast holds for whatever
    // passed the check above.
    const MouseButton button = MouseButtonFromQt(static_cast<QMouseEvent*>(event)->button());
    press ? ButtonDown(button) : ButtonUp(button);
    // The event ends here; the watched control does not handle it as well.
    return true;
}

// The panel fills the page.
void ExperimentScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The room for the caption runs from the label's left edge and changes with the page's width,
    // so the limit is set anew at each resize.
    instructionsCaption->SetMaximumWidth(InstructionsWidth(width(), ui.InstructionsLabel->x()));
}

void ExperimentScreen::ShowStartCaption() {
    instructionsCaption->SetText(FromUtf8(StartCaption));
}

// Sizes are in the toolkit's device-independent pixels, with the device pixel ratio given beside
// them. Without a screen, the screen's fields keep their defaults.
ScreenFacts ExperimentScreen::Facts() const {
    ScreenFacts shown;
    shown.DiscDiameter = ui.CircleImage->width();
    shown.FixationPointDiameter = ui.FixationPointImage->width();
    shown.DevicePixelRatio = devicePixelRatioF();
    if (const QScreen* display = screen()) {
        shown.Width = display->geometry().width();
        shown.Height = display->geometry().height();
        // For example, 144 logical dots per inch give a scale of 144 / 96 = 1.5.
        shown.DisplayScale = display->logicalDotsPerInch() / StandardDotsPerInch;
        // Zero where the system does not know the screen's size.
        if (const QSizeF millimetres = display->physicalSize(); !millimetres.isEmpty()) {
            shown.WidthMm = millimetres.width();
            shown.HeightMm = millimetres.height();
        }
    }
    return shown;
}

// The signal carries only which setting changed; the new value is read from the settings. Settings
// that do not show on this page fall through to the default.
void ExperimentScreen::SettingChanged(SettingId setting) {
    const SettingsInForce& settings = session.Settings();
    const SettingsSwitches& switches = settings.Switches();
    switch (setting) {
    case SettingId::ShowInstructions:
        ui.InstructionsLabel->setVisible(switches.ShowInstructions);
        break;
    case SettingId::ShowFixationPoint:
        ui.FixationPointImage->setVisible(switches.ShowFixationPoint);
        break;
    case SettingId::ShowVirtualMouseButtons:
        ui.RightButtonRoundImage->setVisible(switches.ShowVirtualMouseButtons);
        ui.LeftButtonRoundImage->setVisible(switches.ShowVirtualMouseButtons);
        break;
    case SettingId::StimulusColor:
        SetStimulusColor(settings.StimulusColor());
        break;
    default:
        break;
    }
}

// The first color draws the whole set of pictures. Later ones redraw the disc alone, since the
// other pictures stay as they are. After ReleasePictures the next color draws the whole set again.
void ExperimentScreen::SetStimulusColor(std::int32_t color) {
    if (!pictures) {
        DrawPictures(color);
        return;
    }
    RedrawCircle(pictures->CircleBitmap, color);
    ui.CircleImage->SetPicture(pictures->CircleBitmap);
}

// The controls take their sizes from here, and LayoutInputFor reads them back, so this has to run
// before a layout is computed.
void ExperimentScreen::DrawPictures(std::int32_t color) {
    pictures = DrawStimulusImages(color, QSize(ButtonWidth, ButtonHeight),
                                  QSize(PressedButtonWidth, PressedButtonHeight));
    ui.CircleImage->resize(pictures->CircleBitmap.size());
    ui.CircleImage->SetPicture(pictures->CircleBitmap);
    ui.FixationPointImage->resize(pictures->FixationPointBitmap.size());
    ui.FixationPointImage->SetPicture(pictures->FixationPointBitmap);
    for (ImageControl* button : {ui.RightButtonRoundImage, ui.LeftButtonRoundImage}) {
        button->resize(ButtonWidth, ButtonHeight);
        button->SetPicture(pictures->ButtonBitmap);
    }
}

void ExperimentScreen::ReleasePictures() {
    pictures.reset();
}

void ExperimentScreen::ShowVirtualButtonFace(ImageControl* image, const ButtonFace& face) {
    // A close handled inside the press or release has released the pictures.
    if (!pictures) {
        return;
    }
    // The pressed picture has its own size, so the place, the size and the picture change
    // together.
    image->setGeometry(face.TopLeft.Left, face.TopLeft.Top, face.Size.Width, face.Size.Height);
    image->SetPicture(face.Pressed ? pictures->PressedButtonBitmap : pictures->ButtonBitmap);
}

// Measures the controls as they are now. The results table is not on this page, so its extent
// stays empty here.
LayoutInput ExperimentScreen::LayoutInputFor(std::int32_t windowWidth,
                                             std::int32_t windowHeight) const {
    return {
        .WindowWidth = windowWidth,
        .WindowHeight = windowHeight,
        .FixationPoint = ExtentOf(ui.FixationPointImage),
        .Circle = ExtentOf(ui.CircleImage),
        .LeftButton = ExtentOf(ui.LeftButtonRoundImage),
        .RightButton = ExtentOf(ui.RightButtonRoundImage),
        .DataStringGrid = {},
    };
}

void ExperimentScreen::ApplyLayout(const ExperimentLayout& layout) {
    ui.FixationPointImage->move(layout.FixationPoint.Left, layout.FixationPoint.Top);
    ui.CircleImage->move(layout.Circle.Left, layout.Circle.Top);
    ui.LeftButtonRoundImage->move(layout.LeftButton.Left, layout.LeftButton.Top);
    ui.RightButtonRoundImage->move(layout.RightButton.Left, layout.RightButton.Top);
    // The virtual buttons need the centers of the same layout as their images; otherwise they
    // would keep those of the layout before.
    leftVirtualButton->SetCenter(layout.LeftButtonCenter);
    rightVirtualButton->SetCenter(layout.RightButtonCenter);
}

void ExperimentScreen::RepaintInstructions() {
    // repaint draws before it returns, where update would wait for the event loop.
    ui.InstructionsLabel->repaint();
}

// Switching off only takes the presenter away from the session; the timing object stays, goes on
// giving input stamps and is used again at the next switch on. If it was never switched on, the
// parts returned are the default ones.
PreciseTimingParts ExperimentScreen::SetPreciseTiming(bool on) {
    if (on && !preciseTiming) {
        preciseTiming = std::make_shared<PreciseTiming>(clock, Surface(), this);
        // The window may already be up, in which case no later showing would attach it.
        WindowShown();
    }
    session.SetPresenter(on ? &preciseTiming->Presenter() : nullptr);
    return preciseTiming ? preciseTiming->Parts() : PreciseTimingParts{};
}

// Does nothing until there is both a timing object and a visible window, so it can be called from
// either side, whichever comes last.
void ExperimentScreen::WindowShown() {
    if (preciseTiming && window()->isVisible()) {
        preciseTiming->AttachWindow(window()->windowHandle());
    }
}

void ExperimentScreen::SurfaceChanged() {
    if (preciseTiming) {
        preciseTiming->SurfaceChanged();
    }
}

// While precise timing has never been on, the caller gets an object of its own that the page does
// not keep, so WindowShown and SurfaceChanged do not reach it. Its surface still calls into the
// page, which must outlive it.
std::shared_ptr<PreciseTiming> ExperimentScreen::PlatformTiming() {
    return preciseTiming ? preciseTiming
                         : std::make_shared<PreciseTiming>(clock, Surface(), nullptr);
}

std::optional<ResponseStamp> ExperimentScreen::TakeInputStamp() {
    return preciseTiming ? preciseTiming->TakeInputStamp() : std::nullopt;
}

// Each function captures the page, so none may be called after the page is gone. They look up the
// controls and the window at each call, so they follow later moves and resizes.
StimulusSurface ExperimentScreen::Surface() {
    return {
        .RenderStimulusFrame =
            [this](QPoint& nativeTopLeft) {
                return RenderStimulusFrame(*ui.BackgroundBlackPanel, *ui.CircleImage,
                                           nativeTopLeft);
            },
        .ShowStimulusNow =
            [this] {
                // setVisible alone would leave the painting to a later turn of the event loop;
                // repaint does it within this call.
                ui.CircleImage->setVisible(true);
                ui.CircleImage->repaint();
            },
        .RepaintStimulusArea =
            [this] { ui.BackgroundBlackPanel->update(ui.CircleImage->geometry()); },
        .NativeWindow = [this] { return static_cast<std::uint32_t>(window()->winId()); },
        .TopLevelWindow = [this] { return window()->windowHandle(); },
        .Presented =
            [this](const PresentationReport& report) { session.StimulusPresented(report); },
    };
}

} // namespace kelvora
