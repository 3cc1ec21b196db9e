#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include <QRect>
#include <QWidget>

#include "clock/Clock.h"
#include "sensor/AudioRecording.h"
#include "sensor/ChainCheckRule.h"

class QLabel;

namespace kelvora {

class ImageControl;
class PreciseTiming;

// The light or the microphone check: a black window over the experiment screen's area, the disc
// at its place, recording the sound card's input meanwhile. The light check flashes the disc at
// random moments and takes each onset from the presenter, as a run does; the microphone check
// stamps each press and release, as a run does. The report follows in a dialog of its own.
class SensorCheckWindow final : public QWidget {
    Q_OBJECT

public:
    // area: where the experiment screen is, on the screen; disc: where the disc is in it;
    // capture: the sound card's input, which a test replaces.
    SensorCheckWindow(ChainCheckKind kind, QRect area, QRect disc,
                      std::unique_ptr<AudioCapture> capture, QWidget* owner);
    ~SensorCheckWindow() override;

    // Shows the window and starts recording; the report's owner is the window's owner.
    void Begin();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartEvents();
    void FlashNext();
    void Stamp();
    void Finish();

    ChainCheckKind kind;
    QWidget* owner;
    SteadyClock clock;
    std::unique_ptr<AudioCapture> capture;
    std::unique_ptr<PreciseTiming> timing;
    QWidget* panel;
    ImageControl* disc;
    QLabel* caption;
    std::mt19937 random;
    // The waits before each flash still to come.
    std::vector<std::chrono::milliseconds> gaps;
    std::vector<std::chrono::nanoseconds> recorded;
    bool recording = false;
};

} // namespace kelvora
