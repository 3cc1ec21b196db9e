/*
 * Turns a Qt key event into a virtual-key code, or 0 for a key it does not map. The order of
 * attempts matters: the native code on Windows, then the keypad, then digits by key value, then
 * the digit row by scan code, and last the navigation keys and letters.
 */
#include "app/VirtualKeyCode.h"

#include <QKeyEvent>

#include "settings/VirtualKeys.h"

namespace kelvora {

namespace {

// xkb key codes of the digit row 1 to 9 and 0, the same under X11 and Wayland on every layout.
constexpr quint32 XkbDigitOne = 10;
constexpr quint32 XkbDigitZero = 19;

int DigitRowCodeFromScanCode(quint32 scanCode) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Zero sits after nine on the row, so it is handled apart: code 12 gives Digit0 + 1 + 2, the
    // digit 3, while 19 gives Digit0.
    if (scanCode >= XkbDigitOne && scanCode <= XkbDigitZero) {
        return scanCode == XkbDigitZero
                   ? VirtualKeys::Digit0
                   : VirtualKeys::Digit0 + 1 + static_cast<int>(scanCode - XkbDigitOne);
    }
#else
    static_cast<void>(scanCode);
#endif
    return 0;
}

int CodeOfQtKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return VirtualKeys::Backspace;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab, though it is the same key.
    case Qt::Key_Backtab:
        return VirtualKeys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKeys::Return;
    case Qt::Key_Escape:
        return VirtualKeys::Escape;
    case Qt::Key_Space:
        return VirtualKeys::Space;
    case Qt::Key_PageUp:
        return VirtualKeys::PageUp;
    case Qt::Key_PageDown:
        return VirtualKeys::PageDown;
    case Qt::Key_End:
        return VirtualKeys::End;
    case Qt::Key_Home:
        return VirtualKeys::Home;
    case Qt::Key_Left:
        return VirtualKeys::Left;
    case Qt::Key_Up:
        return VirtualKeys::Up;
    case Qt::Key_Right:
        return VirtualKeys::Right;
    case Qt::Key_Down:
        return VirtualKeys::Down;
    case Qt::Key_Insert:
        return VirtualKeys::Insert;
    case Qt::Key_Delete:
        return VirtualKeys::Delete;
    default:
        break;
    }
    // Letters run in sequence: C gives LetterA + 2.
    return key >= Qt::Key_A && key <= Qt::Key_Z ? VirtualKeys::LetterA + (key - Qt::Key_A) : 0;
}

} // namespace

int VirtualKeyCode(const QKeyEvent& event) {
#ifdef Q_OS_WIN
    // Windows hands over the virtual-key code itself; synthesised events carry none.
    if (event.nativeVirtualKey() != 0) {
        return static_cast<int>(event.nativeVirtualKey());
    }
#endif
    const int key = event.key();
    const bool isDigit = key >= Qt::Key_0 && key <= Qt::Key_9;
    // Qt uses the same key values for both sets of digits, so only this modifier tells them apart.
    // With Num Lock off the keypad sends Home, arrows and the like, which CodeOfQtKey maps.
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        return isDigit ? VirtualKeys::Keypad0 + (key - Qt::Key_0) : CodeOfQtKey(key);
    }
    if (isDigit) {
        return VirtualKeys::Digit0 + (key - Qt::Key_0);
    }
    // Shift turns the digit row into punctuation that depends on the layout.
    if (const int digitCode = DigitRowCodeFromScanCode(event.nativeScanCode()); digitCode != 0) {
        // On a US layout Shift+2 arrives as the at sign, yet scan code 11 still gives the digit 2.
        return digitCode;
    }
    return CodeOfQtKey(key);
}

} // namespace kelvora
