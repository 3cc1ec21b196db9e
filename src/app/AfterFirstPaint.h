#pragma once

#include <functional>

class QWidget;

namespace kelvora {

// Runs work once the shown window has painted its first picture, for what the user need not wait
// for. Call after the window is shown.
void AfterFirstPaint(QWidget& window, std::function<void()> work);

} // namespace kelvora
