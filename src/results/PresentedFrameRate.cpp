/*
 * Keeps the first and the last usable frame report of a run and derives the refresh rate from the
 * two; reports in between just replace the last.
 */
#include "results/PresentedFrameRate.h"

namespace kelvora {

void PresentedFrameRate::Add(const PresentationReport& report) {
    if (report.Source != OnsetSource::PresentedFrame || !report.FrameCounter ||
        !report.FrameStamp) {
        return;
    }
    const Frame frame{*report.FrameCounter, *report.FrameStamp};
    if (!first_) {
        first_ = frame;
    }
    last_ = frame;
}

std::optional<double> PresentedFrameRate::Hz() const {
    // Add sets last_ whenever it sets first_, so testing first_ covers both. Counters or stamps
    // that did not advance give no rate.
    if (!first_ || last_->Counter <= first_->Counter || last_->Stamp <= first_->Stamp) {
        return std::nullopt;
    }
    const std::chrono::duration<double> span = last_->Stamp - first_->Stamp;
    // Counters 100 and 700 with stamps 10 s apart give 600 / 10 = 60 Hz.
    return static_cast<double>(last_->Counter - first_->Counter) / span.count();
}

} // namespace kelvora
