#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

class QEvent;
class QLabel;
class QObject;
class QTabWidget;
class QTableView;
class QTimer;
class QWidget;
namespace kelvora {

class MainWindow;
class ResultsTableModel;

class ImageControl;
} // namespace kelvora

// How much of the program a storm reached; a storm that reaches too little proves nothing.
struct StormCoverage {
    std::int64_t Checks = 0;
    std::int64_t NestedEvents = 0; // handled inside the dispatch of another handler
    std::int64_t RowsWritten = 0;
    std::int64_t RunsFinished = 0;
    std::int64_t StimuliShown = 0;
};

// What must hold after every event of the storm. The first violation is kept; later checks
// change nothing, so that the report names the event that broke the program.
class StormInvariants {
public:
    // targets: the controls the storm presses and releases on.
    StormInvariants(kelvora::MainWindow& form, std::vector<QObject*> targets);

    // Bracket every event the toolkit delivers; the storm's own targets are checked at the end.
    void EventStarts(QObject* receiver, QEvent* event);
    void EventEnds(QObject* receiver, QEvent* event);

    // After an action that is no event of the storm's targets (a click on the Data page, an edit
    // on the Options page).
    void Check();
    // "Start new measurement" is about to be clicked: the next check wants a fresh run.
    void ExpectRearm() { rearmExpected = true; }
    // After "Copy data to clipboard".
    void CheckClipboard();

    // A violation the storm finds outside these checks (the Options page's answer).
    void Fail(const std::string& what);
    const std::optional<std::string>& Failure() const { return failure; }
    const StormCoverage& Coverage() const { return coverage; }

private:
    struct VirtualButtonTrack {
        kelvora::ImageControl* Image = nullptr;
        int CenterOffsetX = 0; // from the middle of the window, as the layout places it
        std::uint64_t Started = 0;
        bool LastWasPress = false;
        bool LastDone = true;
    };
    // An event of the storm's targets being handled; for a virtual button, its number.
    struct Delivery {
        VirtualButtonTrack* Button;
        std::uint64_t Number;
    };

    bool IsStormTarget(const QObject* receiver, const QEvent* event) const;
    VirtualButtonTrack* TrackOf(const QObject* receiver);
    void NoteStimulus(const QObject* receiver, const QEvent* event);
    std::optional<std::string> RunViolation();
    std::optional<std::string> TableViolation() const;
    std::optional<std::string> VirtualButtonViolation() const;
    QString Cell(int column, int row) const;

    kelvora::MainWindow& form;
    const QTabWidget* pages;
    const QWidget* experimentPage;
    const QLabel* instructions;
    const QWidget* circle;
    const QTableView* grid;
    const kelvora::ResultsTableModel* model;
    const QTimer* timer;
    std::array<VirtualButtonTrack, 2> virtualButtons;
    std::vector<QObject*> targets;

    std::vector<Delivery> inProgress;
    bool runActive = true;
    std::int32_t measurementNumber = 1;
    bool stimulusShown = false;
    // A stimulus was shown in the trial under way and has given no row yet.
    bool stimulusInTrial = false;
    bool stimulusSeenSinceCheck = false;
    bool rearmExpected = false;
    std::optional<std::string> failure;
    StormCoverage coverage;
};
