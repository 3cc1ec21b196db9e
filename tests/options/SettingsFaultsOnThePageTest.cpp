#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "OptionsPageFixture.h"

namespace {

struct PastedFolderRow {
    const char* Name;
    const char* Pasted;
    const char* Kept;
};

// Test lists show the row by its name.
void PrintTo(const PastedFolderRow& row, std::ostream* out) {
    *out << row.Name;
}

const PastedFolderRow PastedFolderRows[] = {
    {"KeyOfItsOwn", "runs one\nsecond=line", "runs onesecond=line"},
    {"RealSettingForTheNextStart", "x\nnumber_of_measurements=5", "xnumber_of_measurements=5"},
    {"CarriageReturnAndLineFeed", "runs\r\n[Other]\r\nkey=1", "runs[Other]key=1"},
};

class PastedFolderTest : public OptionsPageTest,
                         public testing::WithParamInterface<PastedFolderRow> {};

// No text pasted into the folder may add a line to the settings file: the breaks are dropped as
// the text is taken, and the next start finds what the edit showed, and no other setting.
TEST_P(PastedFolderTest, KeepsTheFolderOnOneLine) {
    const PastedFolderRow& row = GetParam();
    CreateForm();
    ShowOptionsPage();
    auto* edit = Control<QLineEdit>("RunsFolderEdit");
    QApplication::clipboard()->setText(QString::fromLatin1(row.Pasted));
    ClickInto(edit);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), row.Kept);
    ASSERT_TRUE(Form().close());

    const QByteArray file = SettingsFileContent();
    EXPECT_EQ(file.count("\r\n"), file.count('\n')) << file.toStdString();
    EXPECT_EQ(file.count('\r'), file.count('\n')) << file.toStdString();
    EXPECT_TRUE(file.contains(QByteArray("runs_folder=") + row.Kept)) << file.toStdString();
    RestartForm();
    EXPECT_EQ(Control<QLineEdit>("RunsFolderEdit")->text(), row.Kept);
    EXPECT_EQ(Values(), SettingsTriple(30, 1000, 10000));
}

INSTANTIATE_TEST_SUITE_P(Options, PastedFolderTest, testing::ValuesIn(PastedFolderRows),
                         [](const testing::TestParamInfo<PastedFolderRow>& info) {
                             return std::string(info.param.Name);
                         });

// A folder the system names with a line break cannot be kept; the one in force stays.
TEST_F(OptionsPageTest, AChosenFolderWithALineBreakIsRefused) {
    CreateForm("runs_folder=kept\n");
    ShowOptionsPage();
    QTemporaryDir parent;
    QString broken = parent.filePath(QStringLiteral("two\nlines"));
    ASSERT_TRUE(QDir().mkpath(broken));
    prompts.Folder = [&](const QString&) {
        return broken;
    };
    QTest::mouseClick(Control("RunsFolderButton"), Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("line break")));
    EXPECT_EQ(Control<QLineEdit>("RunsFolderEdit")->text(), "kept");
    EXPECT_EQ(Form().Session().Settings().RunsFolderText(), "kept");
}

// Leaving the page by its tab runs the check of the edit left; after the refusal's message, a
// real modal box as well as a captured one, the page shown and the tab marked are the Options
// page, the edit again holding the focus.
TEST_F(OptionsPageTest, ARefusalMetByATabClickKeepsPageAndTabTogether) {
    for (const bool realBox : {false, true}) {
        SCOPED_TRACE(realBox ? "modal box" : "captured message");
        messages.clear();
        CreateForm();
        ShowOptionsPage();
        QTimer closer;
        if (realBox) {
            prompts.Message = {};
            QObject::connect(&closer, &QTimer::timeout, [this] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box != nullptr && box->isVisible()) {
                    messages << box->text();
                    box->button(QMessageBox::Ok)->click();
                    Form().activateWindow();
                }
            });
            closer.start(10);
        }
        QLineEdit* edit = Edit(kelvora::OptionsEdit::DelayForStimulusShowupStart);
        TypeInto(edit, QStringLiteral("0"));
        auto* tabs = Control<QTabWidget>("PageControl1");
        QTabBar* bar = tabs->tabBar();
        const int dataTab = tabs->indexOf(Control("TabItemData"));

        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dataTab).center());
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));

        EXPECT_EQ(messages, QStringList{QStringLiteral("Please enter value from 1 to 100000")});
        EXPECT_EQ(bar->currentIndex(), tabs->indexOf(Control("TabItemOptions")));
        EXPECT_EQ(tabs->currentWidget(), Control("TabItemOptions"));
        EXPECT_TRUE(Control("TabItemOptions")->isVisible());
        EXPECT_FALSE(Control("TabItemData")->isVisible());
        EXPECT_EQ(edit->text(), "1000");
        EXPECT_TRUE(edit->hasFocus());
        EXPECT_TRUE(HasWholeTextSelected(edit));
        EXPECT_EQ(Values(), SettingsTriple(30, 1000, 10000));

        // With the value back, the tab leaves the page as asked.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(dataTab).center());
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.size(), 1);
        EXPECT_EQ(tabs->currentWidget(), Control("TabItemData"));
        EXPECT_EQ(bar->currentIndex(), dataTab);
    }
}

struct FolderStatusRow {
    const char* Name;
    const char* Folder; // below a fresh folder; a file named "plain" lies there
    bool SaveRuns;
    bool Shown;
};

void PrintTo(const FolderStatusRow& row, std::ostream* out) {
    *out << row.Name;
}

const FolderStatusRow FolderStatusRows[] = {
    {"Writable", "", true, false},
    {"MissingButCanBeMade", "new/runs", true, false},
    {"UnderAFile", "plain/runs", true, true},
    {"AFileItself", "plain", true, true},
    {"UnderAFileWithSavingOff", "plain/runs", false, false},
};

class FolderStatusTest : public OptionsPageTest,
                         public testing::WithParamInterface<FolderStatusRow> {};

// Where the folder is chosen, the page says when no run file can be made in it, before any run
// fails; nothing is made on the disk by looking.
TEST_P(FolderStatusTest, SaysBesideTheFolderWhenNoRunFileCanBeMadeThere) {
    const FolderStatusRow& row = GetParam();
    QTemporaryDir runs;
    QFile plain(runs.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    CreateForm(row.SaveRuns ? "save_runs=1\n" : "save_runs=0\n");
    ShowOptionsPage();
    auto* edit = Control<QLineEdit>("RunsFolderEdit");
    auto* status = Control<QLabel>("RunsFolderStatusLabel");
    ASSERT_NE(status, nullptr);

    TypeInto(edit, QDir::toNativeSeparators(runs.filePath(QString::fromLatin1(row.Folder))));
    LeaveBy(Leave::FocusOther, edit);

    EXPECT_EQ(status->isVisible(), row.Shown);
    if (row.Shown) {
        EXPECT_TRUE(status->text().startsWith(QStringLiteral("Runs cannot be saved: the folder ")))
            << status->text().toStdString();
        EXPECT_TRUE(status->text().contains(runs.filePath(QStringLiteral("plain"))));
    }
    EXPECT_EQ(QDir(runs.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("plain")});
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Options, FolderStatusTest, testing::ValuesIn(FolderStatusRows),
                         [](const testing::TestParamInfo<FolderStatusRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
