/*
 * Tells mouse buttons apart; the trial engine acts on two.
 */
#pragma once

namespace kelvora {

enum class MouseButton { Left, Right, Middle, Extra };

} // namespace kelvora
