#pragma once

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "MainFormFixture.h"

// The columns of a trial's line.
inline constexpr qsizetype RunFileColumns = 32;

// The lines of the one run file in the folder, empty lines left out; none when the folder does
// not hold exactly one.
inline QStringList OnlyRunFileLines(const QTemporaryDir& folder) {
    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 1);
    QFile file(folder.filePath(files.value(0)));
    if (files.size() != 1 || !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Short delays keep the trials quick; the run stays open for more than the tests need.
class RunFileTest : public MainFormTest {
protected:
    void CreateSavingForm(const QString& folder, const QString& more = {}) {
        CreateForm(QStringLiteral("number_of_measurements=5\ndelay_for_stimulus_showup_start=10\n"
                                  "delay_for_stimulus_showup_end=30\nruns_folder=") +
                   folder + QStringLiteral("\n") + more);
        ShowAtDesignSize();
    }
    QStringList RunFiles() {
        Form().Session().WaitUntilRunsWritten();
        return QDir(runs_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QStringList Lines(const QString& name) {
        QFile file(runs_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList MeasurementLines(const QString& name) {
        QStringList lines = Lines(name);
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1Char('#')); });
        EXPECT_FALSE(lines.isEmpty());
        lines.removeFirst();
        return lines;
    }
    void StartNewMeasurement() {
        ShowPage(QStringLiteral("TabItemData"));
        QTest::mouseClick(Control(QStringLiteral("ClearDataTableButton")), Qt::LeftButton);
    }

    QTemporaryDir runs_;
};

// The field of a trial's line under its column title.
inline QString FieldOf(const QStringList& lines, const QString& line, const QString& title) {
    const QStringList titles = lines.filter(QRegularExpression(QStringLiteral("^trial\t")));
    EXPECT_EQ(titles.size(), 1);
    const qsizetype column = titles.value(0).split(QLatin1Char('\t')).indexOf(title);
    return line.split(QLatin1Char('\t')).value(column);
}
