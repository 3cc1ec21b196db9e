#pragma once

namespace kelvora {

// Elapsed seconds as milliseconds brought to a multiple of 0.001, ties to even, in double
// arithmetic (so the result may lie a hair off the three-decimal value).
double MillisecondTime(double elapsedSeconds);

} // namespace kelvora
