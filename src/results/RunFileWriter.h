#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>

#include "experiment/RecordedMeasurement.h"
#include "results/AppendOnlyFile.h"
#include "results/PresentedFrameRate.h"
#include "results/RunFileFormat.h"
#include "results/RunFileLayout.h"

namespace kelvora {

// Writes each run to its own file on a thread of its own: the caller only queues, never waits for
// the disk. Every line is appended and made durable before the next one is taken, and a file is
// never written anywhere but at its end. A run whose file fails is reported once and then writes
// nothing more; the next run tries afresh.
class RunFileWriter {
public:
    // Called on the writer's thread with the run's number and one sentence saying why its
    // results are not being saved.
    using FailureHandler = std::function<void(std::uint64_t run, const std::string& reason)>;

    RunFileWriter(std::unique_ptr<AppendOnlyFile> files, FailureHandler onFailure,
                  std::unique_ptr<RunFileLayout> layout = std::make_unique<KelvoraRunFileLayout>());
    // Writes what is queued, then ends the thread.
    ~RunFileWriter();
    RunFileWriter(const RunFileWriter&) = delete;
    RunFileWriter& operator=(const RunFileWriter&) = delete;

    // Ends the file of the previous run and starts a new one in the folder, named by the layout
    // from the header, its next attempt when that name is taken. Returns the run's number.
    std::uint64_t StartRun(const std::filesystem::path& folder, const RunFileHeader& header);
    // One trial of the current run, timed in the mode given.
    void Append(const RecordedMeasurement& trial, bool preciseTiming);
    // A setting of the current run changed, in force from the trial numbered fromTrial.
    void SettingChanged(SettingText setting, std::int32_t fromTrial);
    // Ends the current run's file with a line saying why and when, and the counts of its rows.
    // Lines that follow go nowhere until the next StartRun.
    void EndRun(RunEndReason reason, std::chrono::nanoseconds utcSinceEpoch);
    // Blocks until everything queued so far is done.
    void WaitUntilWritten();

private:
    struct StartJob {
        std::uint64_t Run;
        std::filesystem::path Folder;
        RunFileHeader Header;
    };
    struct RowJob {
        RecordedMeasurement Trial;
        bool PreciseTiming = false;
    };
    struct SettingJob {
        SettingText Setting;
        std::int32_t FromTrial = 0;
    };
    struct EndJob {
        RunEndReason Reason = RunEndReason::Complete;
        std::chrono::nanoseconds UtcSinceEpoch{};
    };
    using Job = std::variant<StartJob, RowJob, SettingJob, EndJob>;

    void Queue(Job job);
    void Work();
    void Do(const StartJob& job);
    void Do(const RowJob& job);
    void Do(const SettingJob& job);
    void Do(const EndJob& job);
    void Write(const std::string& bytes);
    void WriteFilesAtEnd();
    void Fail(const std::string& reason);

    std::unique_ptr<AppendOnlyFile> files_;
    FailureHandler onFailure_;
    std::unique_ptr<RunFileLayout> layout_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::uint64_t lastRun_ = 0;

    // The writer thread's own.
    std::uint64_t run_ = 0;
    std::filesystem::path folder_;
    std::filesystem::path path_;
    RunFileHeader header_;
    bool open_ = false;
    ClockAnchor anchor_;
    RunEnd counts_;
    PresentedFrameRate frameRate_;

    std::thread thread_;
};

} // namespace kelvora
