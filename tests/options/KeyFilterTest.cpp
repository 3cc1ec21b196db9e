#include <ostream>
#include <string>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "OptionsPageFixture.h"

using kelvora::OptionsEdit;

namespace {

// Records the key presses that reach the page, that is the keys the edit passed on unhandled.
class KeyWitness : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            ++Count;
        }
        return false;
    }
    int Count = 0;
};

enum class Outcome {
    Swallowed,    // text and cursor unchanged, nothing passed on
    Inserts,      // the row's character appears at the cursor
    DeletesLeft,  // Backspace
    DeletesRight, // Delete
    CursorLeft,
    CursorRight,
    PassedOn, // the edit does nothing with it and hands it to the page
};

struct KeyRow {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    int Length; // of the digits in the edit; the cursor stands after the first
    Outcome Expected;
    char Inserted = '\0';
    // As the system reports a key: on X11 and Wayland its xkb key code, on Windows its
    // virtual-key code, and the character the layout gives. Zero: the key as QTest sends it,
    // with the Qt key code alone.
    quint32 NativeCode = 0;
    const char* Text = "";
};

// Test lists show the row by its name.
void PrintTo(const KeyRow& row, std::ostream* out) {
    *out << row.Name;
}

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;
#ifdef _WIN32
constexpr quint32 NativeDigitFive = 0x35; // VK_5
#else
constexpr quint32 NativeDigitFive = 14; // the xkb key code
#endif

const KeyRow KeyRows[] = {
    {"LetterSwallowed", Qt::Key_A, None, 3, Outcome::Swallowed},
    {"LetterWithControlSwallowed", Qt::Key_A, Qt::ControlModifier, 3, Outcome::Swallowed},
    {"MinusSwallowed", Qt::Key_Minus, None, 3, Outcome::Swallowed},
    {"KeypadMinusSwallowed", Qt::Key_Minus, Qt::KeypadModifier, 3, Outcome::Swallowed},
    {"PeriodSwallowed", Qt::Key_Period, None, 3, Outcome::Swallowed},
    {"SpaceSwallowed", Qt::Key_Space, None, 3, Outcome::Swallowed},
    {"HomeSwallowed", Qt::Key_Home, None, 3, Outcome::Swallowed},
    {"EndSwallowed", Qt::Key_End, None, 3, Outcome::Swallowed},
    {"UpSwallowed", Qt::Key_Up, None, 3, Outcome::Swallowed},
    {"DownSwallowed", Qt::Key_Down, None, 3, Outcome::Swallowed},
    {"EscapeSwallowed", Qt::Key_Escape, None, 3, Outcome::Swallowed},
    {"DigitZero", Qt::Key_0, None, 3, Outcome::Inserts, '0'},
    {"DigitNine", Qt::Key_9, None, 3, Outcome::Inserts, '9'},
    {"KeypadDigit", Qt::Key_7, Qt::KeypadModifier, 3, Outcome::Inserts, '7'},
    // QTest sends the digit's own key code with Shift, so only the filter's part shows here.
    {"ShiftedDigitAsQTestSendsIt", Qt::Key_5, Qt::ShiftModifier, 3, Outcome::Inserts, '5'},
    {"ShiftedDigitAsTheLayoutReportsIt", Qt::Key_Percent, Qt::ShiftModifier, 3, Outcome::Inserts,
     '%', NativeDigitFive, "%"},
    {"PercentWithoutTheDigitKeySwallowed", Qt::Key_Percent, Qt::ShiftModifier, 3,
     Outcome::Swallowed},
    {"Backspace", Qt::Key_Backspace, None, 3, Outcome::DeletesLeft},
    {"Delete", Qt::Key_Delete, None, 3, Outcome::DeletesRight},
    {"Left", Qt::Key_Left, None, 3, Outcome::CursorLeft},
    {"Right", Qt::Key_Right, None, 3, Outcome::CursorRight},
    {"DigitReachesTheLimit", Qt::Key_4, None, 61, Outcome::Inserts, '4'},
    {"DigitBeyondTheLimit", Qt::Key_4, None, 62, Outcome::Swallowed},
    {"KeypadDigitBeyondTheLimit", Qt::Key_4, Qt::KeypadModifier, 62, Outcome::Swallowed},
    {"LetterBeyondTheLimit", Qt::Key_Q, None, 62, Outcome::Swallowed},
    {"BackspaceBeyondTheLimit", Qt::Key_Backspace, None, 62, Outcome::DeletesLeft},
    {"DeleteBeyondTheLimit", Qt::Key_Delete, None, 62, Outcome::DeletesRight},
    {"LeftBeyondTheLimit", Qt::Key_Left, None, 62, Outcome::CursorLeft},
    {"RightBeyondTheLimit", Qt::Key_Right, None, 62, Outcome::CursorRight},
    // The line edit hands Enter on; so the witness can tell a passed key from a swallowed one.
    {"EnterBeyondTheLimit", Qt::Key_Return, None, 62, Outcome::PassedOn},
};

class KeyFilterTest : public OptionsPageTest, public testing::WithParamInterface<KeyRow> {};

void PressKey(QLineEdit* edit, const KeyRow& row) {
    if (row.NativeCode == 0) {
        QTest::keyClick(edit, static_cast<Qt::Key>(row.Key), row.Modifiers);
        return;
    }
#ifdef _WIN32
    const quint32 scanCode = 0;
    const quint32 virtualKey = row.NativeCode;
#else
    const quint32 scanCode = row.NativeCode;
    const quint32 virtualKey = 0;
#endif
    QKeyEvent press(QEvent::KeyPress, row.Key, row.Modifiers, scanCode, virtualKey, 0,
                    QString::fromLatin1(row.Text));
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, row.Key, row.Modifiers, scanCode, virtualKey, 0,
                      QString::fromLatin1(row.Text));
    QApplication::sendEvent(edit, &release);
}

TEST_P(KeyFilterTest, PassesOrSwallowsTheKey) {
    const KeyRow& row = GetParam();
    CreateForm();
    ShowOptionsPage();
    QLineEdit* edit = Edit(OptionsEdit::DelayForStimulusShowupStart);
    ClickInto(edit);
    // Digits a number that its check accepts: beyond 32 bits it reads as the default.
    const QString before = QStringLiteral("1") + QString(row.Length - 1, QLatin1Char('0'));
    edit->setText(before);
    edit->setCursorPosition(1);
    KeyWitness witness;
    Control("TabItemOptions")->installEventFilter(&witness);

    PressKey(edit, row);

    QString text = before;
    int cursor = 1;
    switch (row.Expected) {
    case Outcome::Swallowed:
    case Outcome::PassedOn:
        break;
    case Outcome::Inserts:
        text.insert(1, QLatin1Char(row.Inserted));
        cursor = 2;
        break;
    case Outcome::DeletesLeft:
        text.remove(0, 1);
        cursor = 0;
        break;
    case Outcome::DeletesRight:
        text.remove(1, 1);
        break;
    case Outcome::CursorLeft:
        cursor = 0;
        break;
    case Outcome::CursorRight:
        cursor = 2;
        break;
    }
    EXPECT_EQ(edit->text(), text);
    EXPECT_EQ(edit->cursorPosition(), cursor);
    EXPECT_EQ(witness.Count, row.Expected == Outcome::PassedOn ? 1 : 0);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Options, KeyFilterTest, testing::ValuesIn(KeyRows),
                         [](const testing::TestParamInfo<KeyRow>& info) {
                             return std::string(info.param.Name);
                         });

// The three edits share the filter; typing mixed keys leaves only the digits.
TEST_F(OptionsPageTest, EveryEditKeepsOnlyTheDigitsTyped) {
    CreateForm();
    ShowOptionsPage();
    const struct {
        OptionsEdit Edit;
        const char* Typed;
        const char* Kept;
    } rows[] = {
        {OptionsEdit::DelayForStimulusShowupStart, "5a-. +x00", "500"},
        {OptionsEdit::DelayForStimulusShowupEnd, "5a-. +x000", "5000"},
        {OptionsEdit::NumberOfMeasurements, "5a-. +x0", "50"},
    };
    for (const auto& row : rows) {
        QLineEdit* edit = Edit(row.Edit);
        SCOPED_TRACE(edit->objectName().toStdString());
        ClickInto(edit);
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(row.Typed));
        EXPECT_EQ(edit->text(), row.Kept);
    }
    LeaveBy(Leave::FocusOther, nullptr);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(Values(), SettingsTriple(50, 500, 5000));
}

} // namespace
