#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "table/ResultsTable.h"
#include "clock/Clock.h"
#include "experiment/StimulusPresenter.h"
#include "experiment/TrialView.h"

namespace kelvora::testing {

// Time stands still until a test moves it.
class FakeClock final : public Clock {
public:
    std::chrono::nanoseconds Now() const override { return now; }
    std::uint64_t TickCountMs() const override { return tickCountMs; }
    void Advance(std::chrono::nanoseconds step) { now += step; }

    std::chrono::nanoseconds now{std::chrono::hours(1)};
    std::uint64_t tickCountMs = 0;
};

// Records what the engine does to the window. Every call that changes the window can be made
// to cost time on the fake clock, and the dispatch can run one injected event.
class FakeView final : public TrialView {
public:
    explicit FakeView(FakeClock& clock) : clock_(clock) {}

    void SetInstructionsCaption(const std::string& text) override {
        Did("caption");
        caption = text;
    }
    void RepaintInstructionsAndDispatch() override {
        Did("repaint");
        if (onDispatch) {
            std::exchange(onDispatch, nullptr)();
        }
    }
    void SetCircleVisible(bool visible) override {
        Did(visible ? "show circle" : "hide circle");
        circleVisible = visible;
    }
    bool RunActive() const override { return runActive; }
    void SetRunActive(bool active) override {
        Did(active ? "timer on" : "timer off");
        runActive = active;
    }
    bool AutoViewDataTable() const override { return autoView; }
    void ShowPage(Page shown) override {
        Did("page");
        page = shown;
    }
    void WriteMeasurementRow(std::int32_t row, double stimulusTimeMs,
                             double secondButtonTimeMs) override {
        Did("write row");
        table.WriteMeasurementRow(row, stimulusTimeMs, secondButtonTimeMs, separator);
    }
    // Kept apart from the calls: the window does nothing visible with it.
    void MeasurementRecorded(const RecordedMeasurement& measurement) override {
        recorded.push_back(measurement);
    }
    void TrialDiscarded(const RecordedMeasurement& trial) override { discarded.push_back(trial); }
    void TrialStarted(std::int32_t number) override { started.push_back(number); }
    void ClearDataTable() override {
        Did("clear table");
        table.ClearDataTable();
    }
    void EarlyReleaseRejected() override { Did("early release"); }
    std::string DecimalSeparator() const override { return separator; }

    std::string caption;
    bool circleVisible = false;
    bool runActive = true;
    bool autoView = false;
    std::optional<Page> page;
    ResultsTable table;
    std::vector<RecordedMeasurement> recorded;
    std::vector<RecordedMeasurement> discarded;
    std::vector<std::int32_t> started;
    std::string separator = ".";
    std::vector<std::string> calls;
    std::chrono::nanoseconds callCost{};
    // Runs once, inside the next dispatch.
    std::function<void()> onDispatch;

private:
    void Did(const char* call) {
        calls.emplace_back(call);
        clock_.Advance(callCost);
    }

    FakeClock& clock_;
};

// Records what the engine asks of a presenter; a test reports the onset by hand.
class FakePresenter final : public StimulusPresenter {
public:
    void PresentStimulusAt(std::chrono::nanoseconds dueAt) override {
        calls.emplace_back("present");
        due = dueAt;
    }
    void CancelStimulus() override { calls.emplace_back("cancel"); }
    void ReportShownStimulus() override {
        calls.emplace_back("report");
        if (onReport) {
            std::exchange(onReport, nullptr)();
        }
    }

    std::optional<std::chrono::nanoseconds> due;
    std::vector<std::string> calls;
    // Runs once, when the engine asks for a completed presentation.
    std::function<void()> onReport;
};

} // namespace kelvora::testing
