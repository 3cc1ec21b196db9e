/*
 * Turns the button of a Qt mouse event into the program's own value for the window's press and
 * release handlers.
 */
#pragma once

#include <Qt>

#include "experiment/MouseButton.h"

namespace kelvora {

constexpr MouseButton MouseButtonFromQt(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    // The back and forward buttons both end here.
    default:
        return MouseButton::Extra;
    }
}

} // namespace kelvora
