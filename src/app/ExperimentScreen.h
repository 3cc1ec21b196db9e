#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include <QWidget>

#include "app/widgets/AutoSizedLabel.h"
#include "clock/Clock.h"
#include "experiment/ExperimentLayout.h"
#include "experiment/MouseButton.h"
#include "experiment/RecordedMeasurement.h"
#include "experiment/ResponseStamp.h"
#include "experiment/VirtualButton.h"
#include "graphics/StimulusImages.h"
#include "results/RunFileFormat.h"
#include "settings/SettingId.h"
#include "timing/PreciseTimingStatus.h"
#include "ui_ExperimentScreen.h"

namespace kelvora {

class PreciseTiming;
class RunSession;
struct StimulusSurface;

// The experiment page: the black panel with the instructions, the stimulus circle, the fixation
// point and the virtual buttons. Every press and release meant for the trial engine passes
// through ButtonDown and ButtonUp, stamped there when precise timing is on.
class ExperimentScreen final : public QWidget {
    Q_OBJECT

public:
    ExperimentScreen(RunSession& session, const Clock& clock, QWidget* parent = nullptr);
    ~ExperimentScreen() override;

    void ButtonDown(MouseButton button, InputDevice device = InputDevice::Mouse);
    void ButtonUp(MouseButton button, InputDevice device = InputDevice::Mouse);

    void ShowStartCaption();
    // The screen the experiment is shown on and the sizes of what it draws there.
    ScreenFacts Facts() const;
    // The window closes: the pictures are released, and a virtual button shows no face.
    void ReleasePictures();

    // The sizes the window's layout reads, and what it gives back.
    LayoutInput LayoutInputFor(std::int32_t windowWidth, std::int32_t windowHeight) const;
    void ApplyLayout(const ExperimentLayout& layout);
    // The window was laid out anew or changed its state.
    void SurfaceChanged();
    void RepaintInstructions();

    // Makes the presenter when first switched on and hands it to the session.
    PreciseTimingParts SetPreciseTiming(bool on);
    // The window is shown: precise timing learns its native window.
    void WindowShown();
    // Precise timing as the platform gives it, also while it is off: then made for the caller
    // alone, to be asked what it gives and to read the mouse's motion for the timing check.
    std::shared_ptr<PreciseTiming> PlatformTiming();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Ui::ExperimentScreen ui;
    // Shows what the settings in force switch on the screen.
    void SettingChanged(SettingId setting);
    // Draws the pictures on the first call, only the circle afterwards.
    void SetStimulusColor(std::int32_t color);
    void DrawPictures(std::int32_t color);
    void ShowVirtualButtonFace(ImageControl* image, const ButtonFace& face);
    StimulusSurface Surface();
    std::optional<ResponseStamp> TakeInputStamp();

    RunSession& session;
    const Clock& clock;
    std::optional<AutoSizedLabel> instructionsCaption;
    std::optional<StimulusImages> pictures;
    std::unique_ptr<VirtualButton> leftVirtualButton;
    std::unique_ptr<VirtualButton> rightVirtualButton;
    // Shared with a timing check while one runs.
    std::shared_ptr<PreciseTiming> preciseTiming;
};

} // namespace kelvora
