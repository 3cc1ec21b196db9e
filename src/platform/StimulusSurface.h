#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include <QImage>
#include <QPoint>

#include "experiment/PresentationReport.h"

class QWindow;

namespace kelvora {

// What a presenter needs of the window that shows the stimulus.
struct StimulusSurface {
    // The experiment screen's pixels under the circle with the circle drawn, in device pixels,
    // and where they go in the native window.
    std::function<QImage(QPoint& nativeTopLeft)> RenderStimulusFrame;
    // Makes the circle visible and paints it at once.
    std::function<void()> ShowStimulusNow;
    // Paints the area of the circle again from the widgets.
    std::function<void()> RepaintStimulusArea;
    // The native window of the experiment screen; 0 while it has none.
    std::function<std::uint32_t()> NativeWindow;
    // The top-level window that holds the experiment screen; null while it has none.
    std::function<QWindow*()> TopLevelWindow;
    // The frame with the circle reached the screen at the report's onset (monotonic clock).
    std::function<void(const PresentationReport& report)> Presented;
};

} // namespace kelvora
