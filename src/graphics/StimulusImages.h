#pragma once

#include <cstdint>

#include <QImage>
#include <QSize>

namespace kelvora {

inline constexpr int CircleDiameter = 200;
inline constexpr int FixationPointDiameter = 10;

// The four pictures of the experiment screen, each with per-pixel opacity.
struct StimulusImages {
    QImage CircleBitmap;
    QImage FixationPointBitmap;
    QImage ButtonBitmap;
    QImage PressedButtonBitmap;
};

// Draws the stimulus circle in the given toolkit colour, the white fixation point and the white
// button capsules in their normal and pressed sizes.
StimulusImages DrawStimulusImages(std::int32_t stimulusColor, QSize buttonSize,
                                  QSize pressedButtonSize);

} // namespace kelvora
