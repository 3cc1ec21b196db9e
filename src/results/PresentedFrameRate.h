#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "experiment/PresentationReport.h"

namespace kelvora {

// The refresh rate the display kept while a run presented its discs: the frames counted between
// the first and the last reported frame over the time between their stamps.
class PresentedFrameRate {
public:
    void Add(const PresentationReport& report);
    // None before two frames with different counters and stamps.
    std::optional<double> Hz() const;

private:
    struct Frame {
        std::uint64_t Counter = 0;
        std::chrono::microseconds Stamp{};
    };
    std::optional<Frame> first_;
    std::optional<Frame> last_;
};

} // namespace kelvora
