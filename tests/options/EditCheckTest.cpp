/*
 * Tests how the options page checks its three number edits when the user leaves one or presses
 * Enter. Rows of a table give the settings to start from, the text to type and the way to leave,
 * and the tests compare the messages, the values in force, the text and the focus afterwards. A
 * refused entry falls back to the previous value and keeps the focus in the edit. Further tests
 * close the window while the message is open, refuse a value after Enter has accepted another, and
 * follow the tab order.
 */
#include <ostream>
#include <string>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "OptionsPageFixture.h"

using kelvora::OptionsEdit;

namespace {

constexpr OptionsEdit Start = OptionsEdit::DelayForStimulusShowupStart;
constexpr OptionsEdit End = OptionsEdit::DelayForStimulusShowupEnd;
constexpr OptionsEdit Number = OptionsEdit::NumberOfMeasurements;

// The comparison is strict: with a start of 1000, an end of 1000 is refused and 1001 accepted.
constexpr const char* OrderMessage = "'from' time must be less than 'to' time";
constexpr const char* StartRange = "Please enter value from 1 to 100000";
constexpr const char* EndRange = "Please enter value from 1 to 1000000";
constexpr const char* NumberRange = "Please enter value from 1 to 1000";

// The triples hold number, start and end, with defaults 30, 1000 and 10000. The order comparison
// runs before the range check: a start of 200000 gets the order message against an end of 10000,
// but the range message against 1000000. An emptied edit takes part in the comparison as its
// default, so an emptied start (1000) fails against an end of 1000, yet passes against 10000 and
// is then refused by range. A null text leaves the edit untouched; a bad value from the file is
// still reported, but stays in force.
const EditCheckRow CheckRows[] = {
    {"EmptiedStartReadsAsDefaultBelowEnd",
     "delay_for_stimulus_showup_start=2500\n",
     Start,
     "",
     Leave::Tab,
     StartRange,
     {30, 2500, 10000},
     "2500"},
    {"EmptiedStartReadsAsDefaultAtEnd",
     "delay_for_stimulus_showup_start=500\ndelay_for_stimulus_showup_end=1000\n",
     Start,
     "",
     Leave::FocusOther,
     OrderMessage,
     {30, 500, 1000},
     "500"},
    {"EmptiedEndReadsAsDefaultBelowStart",
     "delay_for_stimulus_showup_start=20000\ndelay_for_stimulus_showup_end=50000\n",
     End,
     "",
     Leave::Tab,
     OrderMessage,
     {30, 20000, 50000},
     "50000"},
    {"EmptiedEndReadsAsDefaultAboveStart",
     nullptr,
     End,
     "",
     Leave::FocusOther,
     EndRange,
     {30, 1000, 10000},
     "10000"},
    {"ZeroStart", nullptr, Start, "0", Leave::Tab, StartRange, {30, 1000, 10000}, "1000"},
    {"ZeroEndFailsTheComparisonFirst",
     nullptr,
     End,
     "0",
     Leave::FocusOther,
     OrderMessage,
     {30, 1000, 10000},
     "10000"},
    {"StartAboveRangeAndAboveEnd",
     nullptr,
     Start,
     "200000",
     Leave::Tab,
     OrderMessage,
     {30, 1000, 10000},
     "1000"},
    {"StartAboveRangeBelowEnd",
     "delay_for_stimulus_showup_end=1000000\n",
     Start,
     "200000",
     Leave::Tab,
     StartRange,
     {30, 1000, 1000000},
     "1000"},
    {"EndEqualToStart", nullptr, End, "1000", Leave::Tab, OrderMessage, {30, 1000, 10000}, "10000"},
    {"EndJustAboveStart", nullptr, End, "1001", Leave::Tab, nullptr, {30, 1000, 1001}, "1001"},
    {"ZeroMeasurements", nullptr, Number, "0", Leave::Tab, NumberRange, {30, 1000, 10000}, "30"},
    {"MeasurementsAboveRange",
     nullptr,
     Number,
     "1001",
     Leave::FocusOther,
     NumberRange,
     {30, 1000, 10000},
     "30"},
    {"MeasurementsAtMaximum",
     nullptr,
     Number,
     "1000",
     Leave::Tab,
     nullptr,
     {1000, 1000, 10000},
     "1000"},
    {"LeadingZerosStayAsTyped",
     nullptr,
     Number,
     "007",
     Leave::FocusOther,
     nullptr,
     {7, 1000, 10000},
     "007"},
    {"BeyondThirtyTwoBitsReadsAsDefault",
     "number_of_measurements=12\n",
     Number,
     "99999999999",
     Leave::Tab,
     nullptr,
     {30, 1000, 10000},
     "99999999999"},
    {"EnterWithValidValue",
     nullptr,
     Start,
     "2000",
     Leave::Enter,
     nullptr,
     {30, 2000, 10000},
     "2000"},
    {"EnterWithInvalidValue",
     "number_of_measurements=12\n",
     Number,
     "0",
     Leave::Enter,
     NumberRange,
     {12, 1000, 10000},
     "12"},
    {"MeasurementsFromFileAboveRangeKept",
     "number_of_measurements=5000\n",
     Number,
     nullptr,
     Leave::Tab,
     NumberRange,
     {5000, 1000, 10000},
     "5000"},
    {"ZeroEndFromFileKept",
     "delay_for_stimulus_showup_end=0\n",
     End,
     nullptr,
     Leave::Tab,
     OrderMessage,
     {30, 1000, 0},
     "0"},
    {"PairOutOfOrderFromFileKept",
     "delay_for_stimulus_showup_start=5000\ndelay_for_stimulus_showup_end=2000\n",
     Start,
     nullptr,
     Leave::Tab,
     OrderMessage,
     {30, 5000, 2000},
     "5000"},
    {"PairOutOfOrderFromFileKeptFromEnd",
     "delay_for_stimulus_showup_start=5000\ndelay_for_stimulus_showup_end=2000\n",
     End,
     nullptr,
     Leave::Backtab,
     OrderMessage,
     {30, 5000, 2000},
     "2000"},
    {"PairOutOfOrderFromFileMovedIntoOrder",
     "delay_for_stimulus_showup_start=5000\ndelay_for_stimulus_showup_end=2000\n",
     Start,
     "1000",
     Leave::Tab,
     nullptr,
     {30, 1000, 2000},
     "1000"},
};

// WithParamInterface adds just the parameter to the existing fixture; TestWithParam would bring in
// testing::Test a second time.
class EditCheckTest : public OptionsPageTest, public testing::WithParamInterface<EditCheckRow> {};

TEST_P(EditCheckTest, AcceptsOrRestoresAfterTheMessage) {
    const EditCheckRow& row = GetParam();
    CreateForm(row.SettingsLines);
    ShowOptionsPage();
    QLineEdit* edit = Edit(row.Edit);
    ClickIntoAndType(edit, row.Typed);
    // Typing alone must not trigger the check, so any message seen later comes from leaving or
    // from Enter.
    ASSERT_TRUE(messages.isEmpty());

    LeaveBy(row.How, edit);

    const QStringList expected =
        row.Message != nullptr ? QStringList{QString::fromLatin1(row.Message)} : QStringList{};
    // Comparing the whole list also catches a message shown twice, for example when the focus goes
    // back to the edit.
    EXPECT_EQ(messages, expected);
    EXPECT_EQ(Values(), row.After);
    // Text and value can differ: "007" stays as typed while the value is 7, and 99999999999 stays
    // while the value reads as the default 30.
    EXPECT_EQ(edit->text(), row.TextAfter);
    const bool refused = row.Message != nullptr;
    // Enter keeps the focus even when the value is accepted; the other ways keep it just on a
    // refusal.
    EXPECT_EQ(edit->hasFocus(), refused || row.How == Leave::Enter);
    if (refused) {
        // With the whole text selected, the next key typed replaces the restored value.
        EXPECT_TRUE(HasWholeTextSelected(edit)) << edit->selectedText().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Options, EditCheckTest, testing::ValuesIn(CheckRows),
                         [](const testing::TestParamInfo<EditCheckRow>& info) {
                             // The name becomes part of the test's name, so rows need unique names
                             // made of letters, digits and underscores.
                             return std::string(info.param.Name);
                         });

// The window closes while the refusal's message is open, as a termination signal closes it: the
// settings file gets the value in force before the edit, never the refused one.
const EditCheckRow ClosedDuringMessageRows[] = {
    {"MeasurementsAboveRange",
     "number_of_measurements=12\n",
     Number,
     "5000",
     Leave::Tab,
     NumberRange,
     {12, 1000, 10000},
     "12"},
    {"StartAboveEnd",
     nullptr,
     Start,
     "20000",
     Leave::FocusOther,
     OrderMessage,
     {30, 1000, 10000},
     "1000"},
    {"EndBelowStartByEnter",
     "delay_for_stimulus_showup_start=3000\n",
     End,
     "2000",
     Leave::Enter,
     OrderMessage,
     {30, 3000, 10000},
     "10000"},
};

// A class of its own, because an instantiation feeds its rows to every TEST_P of the class;
// sharing EditCheckTest would run both tables through both tests.
class ClosedDuringMessageTest : public OptionsPageTest,
                                public testing::WithParamInterface<EditCheckRow> {};

TEST_P(ClosedDuringMessageTest, SavesThePreviousValue) {
    const EditCheckRow& row = GetParam();
    CreateForm(row.SettingsLines);
    ShowOptionsPage();
    QLineEdit* edit = Edit(row.Edit);
    ClickIntoAndType(edit, row.Typed);
    bool closed = false;
    // Replaces the message handler with one that closes the form from inside the call, so the
    // settings are saved while the check that refused the entry is still in progress.
    prompts.Message = [this, &closed](const QString& text) {
        messages << text;
        closed = Form().close();
    };

    // The handler runs within this call, so closed is set by the time it returns.
    LeaveBy(row.How, edit);

    // Also shows that the handler ran exactly once, without which the checks of the file would
    // prove nothing.
    ASSERT_EQ(messages, QStringList{QString::fromLatin1(row.Message)});
    ASSERT_TRUE(closed);
    // Searches for the typed digits anywhere in the file, so a new row needs a text that is not
    // part of a kept value: "1000" would be found inside 10000.
    EXPECT_FALSE(SettingsFileContent().contains(row.Typed));
    // The restart makes the comparison apply to what was saved, not to what the closed form still
    // held.
    RestartForm();
    EXPECT_EQ(Values(), row.After);
}

INSTANTIATE_TEST_SUITE_P(Options, ClosedDuringMessageTest,
                         testing::ValuesIn(ClosedDuringMessageRows),
                         [](const testing::TestParamInfo<EditCheckRow>& info) {
                             return std::string(info.param.Name);
                         });

// Enter accepts a value without making it the one a later refusal falls back to.
TEST_F(OptionsPageTest, RefusalAfterEnterFallsBackToTheValueAtFocusEntry) {
    // The start is 1000 when the edit gets the focus. Enter puts 2000 in force, but the refused 0
    // then brings back 1000, since Enter does not end the stay in the edit.
    CreateForm();
    ShowOptionsPage();
    QLineEdit* edit = Edit(Start);
    TypeInto(edit, QStringLiteral("2000"));
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(std::get<1>(Values()), 2000);

    // Enter left the focus in the edit, so selecting the text is enough for the next key to
    // replace 2000.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("0"));
    QTest::keyClick(edit, Qt::Key_Return);

    // 0 is less than the end of 10000, so it passes the order comparison and fails by range.
    EXPECT_EQ(messages, QStringList{StartRange});
    EXPECT_EQ(Values(), SettingsTriple(30, 1000, 10000));
    EXPECT_EQ(edit->text(), "1000");
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(HasWholeTextSelected(edit));
}

// When a message is expected, FocusAfter names the edit being left, because a refusal brings the
// focus back to it.
struct TabRow {
    const char* Name;
    OptionsEdit From;
    const char* Typed; // null: the text is left as the page shows it
    Leave How;
    const char* FocusAfter;
    const char* Message; // null: none
};

// Test lists show the row by its name.
void PrintTo(const TabRow& row, std::ostream* out) {
    *out << row.Name;
}

// The design's tab order runs start, end, three check boxes, picker, number of measurements.
const TabRow TabRows[] = {
    {"TabFromStartReachesEnd", Start, nullptr, Leave::Tab, "DelayForStimulusShowupEndEdit",
     nullptr},
    {"BacktabFromEndReachesStart", End, nullptr, Leave::Backtab, "DelayForStimulusShowupStartEdit",
     nullptr},
    {"TabFromNumberMovesOn", Number, "25", Leave::Tab, "ShowVirtualMouseButtonsCheckBox", nullptr},
    {"TabRunsTheStartCheck", Start, "0", Leave::Tab, "DelayForStimulusShowupStartEdit", StartRange},
    {"BacktabRunsTheEndCheck", End, "0", Leave::Backtab, "DelayForStimulusShowupEndEdit",
     OrderMessage},
    {"BacktabRunsTheNumberCheck", Number, "1001", Leave::Backtab, "NumberOfMeasurementsEdit",
     NumberRange},
};

class TabKeyTest : public OptionsPageTest, public testing::WithParamInterface<TabRow> {};

// Both directions must run the check of the edit being left: a 0 in the end edit is refused on
// Backtab, being below the start of 1000.
TEST_P(TabKeyTest, MovesTheFocusAndChecksTheEditLeft) {
    const TabRow& row = GetParam();
    CreateForm();
    ShowOptionsPage();
    QLineEdit* edit = Edit(row.From);
    ClickIntoAndType(edit, row.Typed);

    LeaveBy(row.How, edit);

    // The next line dereferences the focus widget, which is null when no widget of the application
    // has the focus.
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), row.FocusAfter);
    const QStringList expected =
        row.Message != nullptr ? QStringList{QString::fromLatin1(row.Message)} : QStringList{};
    EXPECT_EQ(messages, expected);
}

INSTANTIATE_TEST_SUITE_P(Options, TabKeyTest, testing::ValuesIn(TabRows),
                         [](const testing::TestParamInfo<TabRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
