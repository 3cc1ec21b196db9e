#include "app/VirtualKeyCode.h"

#include <QKeyEvent>

namespace kelvora {

namespace {

constexpr int FirstDigitCode = 48;
constexpr int FirstKeypadDigitCode = 96;

// xkb key codes of the digit row 1 to 9 and 0, the same under X11 and Wayland on every layout.
constexpr quint32 XkbDigitOne = 10;
constexpr quint32 XkbDigitZero = 19;

int DigitRowCodeFromScanCode(quint32 scanCode) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (scanCode >= XkbDigitOne && scanCode <= XkbDigitZero) {
        return scanCode == XkbDigitZero
                   ? FirstDigitCode
                   : FirstDigitCode + 1 + static_cast<int>(scanCode - XkbDigitOne);
    }
#else
    static_cast<void>(scanCode);
#endif
    return 0;
}

int CodeOfQtKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    default:
        break;
    }
    // Letters share their codes with the virtual keys.
    return key >= Qt::Key_A && key <= Qt::Key_Z ? key : 0;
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
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        return isDigit ? FirstKeypadDigitCode + (key - Qt::Key_0) : CodeOfQtKey(key);
    }
    if (isDigit) {
        return FirstDigitCode + (key - Qt::Key_0);
    }
    // Shift turns the digit row into punctuation that depends on the layout.
    if (const int digitCode = DigitRowCodeFromScanCode(event.nativeScanCode()); digitCode != 0) {
        return digitCode;
    }
    return CodeOfQtKey(key);
}

} // namespace kelvora
