/*
 * Maps a Qt mouse button to a short lower-case word; a button without a case of its own, such as
 * Qt::NoButton, gives "other".
 */
#pragma once

#include <string_view>

#include <Qt>

namespace kelvora::test {

// For test names and failure messages.
constexpr std::string_view MouseButtonName(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return "left";
    case Qt::RightButton:
        return "right";
    case Qt::MiddleButton:
        return "middle";
    case Qt::BackButton:
        return "back";
    case Qt::ForwardButton:
        return "forward";
    default:
        return "other";
    }
}

} // namespace kelvora::test
