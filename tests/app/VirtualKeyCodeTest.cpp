#include "app/VirtualKeyCode.h"

#include <string>

#include <QInputDevice>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

struct KeyRow {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    quint32 ScanCode; // xkb key code as X11 and Wayland report it; 0 when synthesised
    int Expected;
};

class VirtualKeyCodeTest : public testing::TestWithParam<KeyRow> {};

TEST_P(VirtualKeyCodeTest, GivesTheCodeTheKeyFilterExpects) {
    const KeyRow& row = GetParam();
    // Our own device: without an application the primary keyboard would be made and never freed.
    const QInputDevice keyboard(QStringLiteral("keyboard"), 1, QInputDevice::DeviceType::Keyboard);
    const QKeyEvent event(QEvent::KeyPress, row.Key, row.Modifiers, row.ScanCode, 0, 0, QString(),
                          false, 1, &keyboard);
    EXPECT_EQ(VirtualKeyCode(event), row.Expected);
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

const KeyRow Rows[] = {
    KeyRow{"Delete", Qt::Key_Delete, None, 0, 46},
    KeyRow{"Backspace", Qt::Key_Backspace, None, 0, 8},
    KeyRow{"Left", Qt::Key_Left, None, 0, 37},
    KeyRow{"Right", Qt::Key_Right, None, 0, 39},
    KeyRow{"Return", Qt::Key_Return, None, 0, 13},
    KeyRow{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 0, 13},
    KeyRow{"Tab", Qt::Key_Tab, None, 0, 9},
    KeyRow{"Backtab", Qt::Key_Backtab, Qt::ShiftModifier, 0, 9},
    KeyRow{"Zero", Qt::Key_0, None, 0, 48},
    KeyRow{"Nine", Qt::Key_9, None, 0, 57},
    KeyRow{"ShiftedDigitSynthesised", Qt::Key_5, Qt::ShiftModifier, 0, 53},
    KeyRow{"KeypadZero", Qt::Key_0, Qt::KeypadModifier, 0, 96},
    KeyRow{"KeypadNine", Qt::Key_9, Qt::KeypadModifier, 0, 105},
    KeyRow{"KeypadDeleteWithoutNumLock", Qt::Key_Delete, Qt::KeypadModifier, 0, 46},
    KeyRow{"LetterWithControl", Qt::Key_V, Qt::ControlModifier, 0, 86},
    KeyRow{"Space", Qt::Key_Space, None, 0, 32},
    KeyRow{"Home", Qt::Key_Home, None, 0, 36},
    // Characters whose Qt codes equal codes the filter lets through must not slip in.
    KeyRow{"Period", Qt::Key_Period, None, 0, 0},
    KeyRow{"Percent", Qt::Key_Percent, Qt::ShiftModifier, 0, 0},
    KeyRow{"Apostrophe", Qt::Key_Apostrophe, None, 0, 0},
    KeyRow{"Backquote", Qt::Key_QuoteLeft, None, 0, 0},
    KeyRow{"Minus", Qt::Key_Minus, None, 0, 0},
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Shift turns the digit row into punctuation; its key codes still say which digit.
    KeyRow{"ShiftOneOnXkb", Qt::Key_Exclam, Qt::ShiftModifier, 10, 49},
    KeyRow{"ShiftZeroOnXkb", Qt::Key_ParenRight, Qt::ShiftModifier, 19, 48},
    KeyRow{"FrenchDigitRowOnXkb", Qt::Key_Eacute, None, 11, 50},
    KeyRow{"LetterRowOnXkb", Qt::Key_Q, None, 24, 81},
#endif
};

INSTANTIATE_TEST_SUITE_P(Keys, VirtualKeyCodeTest, testing::ValuesIn(Rows),
                         [](const testing::TestParamInfo<KeyRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
} // namespace kelvora
