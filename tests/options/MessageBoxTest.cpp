#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "OptionsPageFixture.h"

using kelvora::OptionsEdit;

namespace {

// Answers every modal box as the user would, noting what it showed and what the edit held then.
// The offscreen platform, like a bare X server, activates no window when a box closes; the closer
// then activates the main window as a window manager does, before the box's own event loop ends.
class BoxCloser {
public:
    BoxCloser(QWidget* mainWindow, const QLineEdit* watchedEdit)
        : window(mainWindow), edit(watchedEdit) {
        QObject::connect(&poll, &QTimer::timeout, [this] { CloseActiveBox(); });
        poll.start(10);
    }

    QStringList Texts;
    QStringList EditTextsWhileShown;
    QList<int> ButtonCounts;
    bool WindowActiveAgain = true;

private:
    void CloseActiveBox() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        Texts << box->text();
        EditTextsWhileShown << edit->text();
        ButtonCounts << static_cast<int>(box->buttons().size());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ok != nullptr ? ok->click() : box->reject();
        window->activateWindow();
        WindowActiveAgain = WindowActiveAgain && QTest::qWaitForWindowActive(window);
    }

    QWidget* window;
    const QLineEdit* edit;
    QTimer poll;
};

const EditCheckRow BoxRows[] = {
    {"EnterKeepsTheFocusInTheEdit",
     "number_of_measurements=12\n",
     OptionsEdit::NumberOfMeasurements,
     "0",
     Leave::Enter,
     "Please enter value from 1 to 1000",
     {12, 1000, 10000},
     "12"},
    {"TabBringsTheFocusBack",
     "delay_for_stimulus_showup_start=2500\n",
     OptionsEdit::DelayForStimulusShowupStart,
     "0",
     Leave::Tab,
     "Please enter value from 1 to 100000",
     {30, 2500, 10000},
     "2500"},
    // The edit the focus went to must not be checked on the way back: here it would refuse too.
    {"OutOfOrderPairShowsOneBox",
     "delay_for_stimulus_showup_start=5000\ndelay_for_stimulus_showup_end=2000\n",
     OptionsEdit::DelayForStimulusShowupStart,
     nullptr,
     Leave::Tab,
     "'from' time must be less than 'to' time",
     {30, 5000, 2000},
     "5000"},
};

class MessageBoxTest : public OptionsPageTest, public testing::WithParamInterface<EditCheckRow> {};

TEST_P(MessageBoxTest, RestoresAfterTheModalBoxIsClosed) {
    const EditCheckRow& row = GetParam();
    CreateForm(row.SettingsLines);
    prompts.Message = nullptr;
    ShowOptionsPage();
    QLineEdit* edit = Edit(row.Edit);
    ClickIntoAndType(edit, row.Typed);
    const QString shownText = edit->text();

    BoxCloser closer(&Form(), edit);
    LeaveBy(row.How, edit);

    EXPECT_EQ(closer.Texts, QStringList{QString::fromLatin1(row.Message)});
    EXPECT_EQ(closer.ButtonCounts, QList<int>{1});
    ASSERT_TRUE(closer.WindowActiveAgain);
    // The message comes first; the restoring waits for the box to close.
    EXPECT_EQ(closer.EditTextsWhileShown, QStringList{shownText});
    EXPECT_EQ(Values(), row.After);
    EXPECT_EQ(edit->text(), row.TextAfter);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_TRUE(HasWholeTextSelected(edit)) << edit->selectedText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, MessageBoxTest, testing::ValuesIn(BoxRows),
                         [](const testing::TestParamInfo<EditCheckRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
