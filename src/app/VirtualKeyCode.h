#pragma once

class QKeyEvent;

namespace kelvora {

// The Windows virtual-key code of a key event, as far as the Options page's key filter tells keys
// apart: editing and digit keys (the digit row also with Shift, whatever the layout makes of it;
// keypad digits apart), Tab, letters and the common movement keys. Every other key gives 0.
int VirtualKeyCode(const QKeyEvent& event);

} // namespace kelvora
