/*
 * Turns calls from the program into jobs on a queue, which one thread takes in order and writes
 * out through the layout and the append-only file. The mutex guards the queue, the run numbering
 * and the two flags; the state of the open run belongs to the thread and is touched without it. A
 * start job sets that state up, rows add to its counts, and the end job writes them out. Rows and
 * settings that arrive while no file is open are dropped.
 */
#include "results/RunFileWriter.h"

#include <utility>

namespace kelvora {

namespace {

// Far more runs than one second can start.
constexpr int MaxNameAttempts = 1000;

// The path's UTF-8 bytes are copied one by one, so the text is UTF-8 whatever the platform's
// narrow encoding.
std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace

// The thread is the last member declared, so everything Work uses is built before it starts.
RunFileWriter::RunFileWriter(std::unique_ptr<AppendOnlyFile> files, FailureHandler onFailure,
                             std::unique_ptr<RunFileLayout> layout)
    : files_(std::move(files)), onFailure_(std::move(onFailure)), layout_(std::move(layout)),
      thread_([this] { Work(); }) {}

RunFileWriter::~RunFileWriter() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Work returns only once the queue is empty, so the join waits for the remaining jobs, and the
    // file is closed after its last user is gone.
    changed_.notify_all();
    thread_.join();
    files_->Close();
}

std::uint64_t RunFileWriter::StartRun(const std::filesystem::path& folder,
                                      const RunFileHeader& header) {
    std::uint64_t run = 0;
    {
        const std::lock_guard lock(mutex_);
        // Numbered and queued under one lock, so run numbers rise in the order the jobs are done.
        run = ++lastRun_;
        jobs_.emplace_back(StartJob{run, folder, header});
    }
    changed_.notify_all();
    return run;
}

void RunFileWriter::Append(const RecordedMeasurement& trial, bool preciseTiming) {
    Queue(RowJob{trial, preciseTiming});
}

void RunFileWriter::SettingChanged(SettingText setting, std::int32_t fromTrial) {
    Queue(SettingJob{std::move(setting), fromTrial});
}

void RunFileWriter::EndRun(RunEndReason reason, std::chrono::nanoseconds utcSinceEpoch) {
    Queue(EndJob{reason, utcSinceEpoch});
}

void RunFileWriter::Queue(Job job) {
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    changed_.notify_all();
}

void RunFileWriter::WaitUntilWritten() {
    std::unique_lock lock(mutex_);
    // A job leaves the queue before it is carried out; without busy_ the wait could end while its
    // line is still being written.
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RunFileWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Waking to an empty queue means stopping_ is set; jobs still queued at that point are
        // done first.
        if (jobs_.empty()) {
            return;
        }
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Released during the disk work, so that callers can go on queueing.
        lock.unlock();
        std::visit([this](const auto& work) { Do(work); }, job);
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

void RunFileWriter::Do(const StartJob& job) {
    files_->Close();
    open_ = false;
    run_ = job.Run;
    anchor_ = job.Header.Anchor;
    header_ = job.Header;
    folder_ = job.Folder;
    counts_ = {};
    frameRate_ = {};
    if (job.Folder.empty()) {
        // Never a file beside wherever the program was started.
        Fail("no folder for the run files is known");
        return;
    }
    // If the plain name is taken, attempt 2 asks for the one ending in "-2". Only a taken name
    // leads to another attempt; any other error gives up the run.
    for (int attempt = 1; attempt <= MaxNameAttempts; ++attempt) {
        std::string why;
        const std::filesystem::path name = layout_->Name(job.Header, attempt, why);
        if (name.empty()) {
            Fail(why);
            return;
        }
        path_ = job.Folder / name;
        if (const std::error_code error = files_->MakeFolder(path_.parent_path())) {
            Fail("the folder " + PathText(path_.parent_path()) + " cannot be made (" +
                 error.message() + ")");
            return;
        }
        const std::error_code error = files_->Open(path_);
        if (error == std::errc::file_exists) {
            continue;
        }
        if (error) {
            Fail(PathText(path_) + " cannot be created (" + error.message() + ")");
            return;
        }
        // Set before the header, because Write drops everything while no file is open.
        open_ = true;
        Write(layout_->Header(job.Header));
        return;
    }
    Fail("every name for this run's file is taken in " + PathText(job.Folder));
}

void RunFileWriter::Do(const RowJob& job) {
    switch (job.Trial.Status) {
    case TrialStatus::Measured:
        ++counts_.MeasuredRows;
        break;
    case TrialStatus::EarlyRelease:
        ++counts_.EarlyReleaseRows;
        break;
    case TrialStatus::Abandoned:
        ++counts_.AbandonedRows;
        break;
    }
    // A trial without an onset is counted above but adds nothing to the frame rate.
    if (job.Trial.Moments.Onset) {
        frameRate_.Add(job.Trial.Timing.Presentation);
    }
    Write(layout_->Row(job.Trial, anchor_, job.PreciseTiming));
}

void RunFileWriter::Do(const SettingJob& job) {
    Write(layout_->SettingLine(job.Setting, job.FromTrial));
}

void RunFileWriter::Do(const EndJob& job) {
    RunEnd end = counts_;
    end.Reason = job.Reason;
    end.UtcSinceEpoch = job.UtcSinceEpoch;
    end.MeasuredRefreshHz = frameRate_.Hz();
    Write(layout_->EndLine(end));
    // Comes after the end line, since it points path_ at other files; if that line failed, open_
    // is false and no further file is made.
    WriteFilesAtEnd();
    files_->Close();
    open_ = false;
}

void RunFileWriter::WriteFilesAtEnd() {
    if (!open_) {
        return;
    }
    const std::filesystem::path runFile = path_;
    for (const auto& [name, text] :
         layout_->FilesAtEnd(header_, path_.lexically_relative(folder_))) {
        // path_ is borrowed so that a failure in Write names this file.
        path_ = folder_ / name;
        const std::error_code error = files_->Open(path_);
        if (error == std::errc::file_exists) {
            continue;
        }
        if (error) {
            Fail(PathText(path_) + " cannot be created (" + error.message() + ")");
            return;
        }
        Write(text);
    }
    path_ = runFile;
}

void RunFileWriter::Write(const std::string& bytes) {
    if (!open_ || bytes.empty()) {
        return;
    }
    if (const std::error_code error = files_->Append(bytes)) {
        Fail(PathText(path_) + " cannot be written (" + error.message() + ")");
        return;
    }
    const std::error_code error = files_->Sync();
    if (error == std::errc::no_such_file_or_directory) {
        Fail(PathText(path_) + " was deleted or moved");
    } else if (error) {
        Fail(PathText(path_) + " cannot be stored on the disk (" + error.message() + ")");
    }
}

// Runs on the writer's thread without the mutex held, so the handler may queue jobs, but calling
// WaitUntilWritten from it would never return, as busy_ is still set.
void RunFileWriter::Fail(const std::string& reason) {
    files_->Close();
    open_ = false;
    if (onFailure_) {
        onFailure_(run_, reason);
    }
}

} // namespace kelvora
