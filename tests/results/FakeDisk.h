/*
 * Plays the disk behind AppendOnlyFile with strings in a map, logging calls and failing where the
 * test asks. The test owns FakeDiskState, sets errors and countdowns in it, and reads files and
 * calls back. Only the gate fields are guarded by the mutex; the rest has no lock, so it must be
 * set before the writer runs and read once the writer is done.
 */
#pragma once

#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "results/AppendOnlyFile.h"

namespace kelvora::testing {

// Files in memory that fail when told to. Shared with the test, which reads it after the writer
// has finished its queue.
struct FakeDiskState {
    std::map<std::filesystem::path, std::string> files;
    std::vector<std::string> calls;
    std::optional<std::error_code> folderError;
    std::optional<std::error_code> openError;
    // The append after this many successful appends fails, writing half of its bytes first.
    std::optional<int> appendsBeforeFailure;
    std::error_code appendError = std::make_error_code(std::errc::no_space_on_device);
    // Counts down like the one for appends: 0 fails the first sync, 2 the third; unset, no sync
    // fails.
    std::optional<int> syncsBeforeFailure;
    std::error_code syncError = std::make_error_code(std::errc::io_error);

    // While closed, every append waits until the test opens it.
    std::mutex gateMutex;
    // Signals both ways: Append announces that it waits, and whoever opens the gate must notify
    // here to wake it.
    std::condition_variable gateChanged;
    bool gateOpen = true;
    bool appendWaiting = false;
};

class FakeDisk final : public AppendOnlyFile {
public:
    explicit FakeDisk(FakeDiskState& state) : state_(state) {}

    std::error_code MakeFolder(const std::filesystem::path& folder) override {
        state_.calls.push_back("folder " + folder.generic_string());
        return state_.folderError.value_or(std::error_code{});
    }
    std::error_code Open(const std::filesystem::path& path) override {
        state_.calls.push_back("open " + path.filename().string());
        // Forgotten before the checks, so that after a failed open an append finds no file and
        // returns bad_file_descriptor.
        open_.reset();
        if (state_.openError) {
            return *state_.openError;
        }
        if (state_.files.contains(path)) {
            return std::make_error_code(std::errc::file_exists);
        }
        state_.files[path];
        open_ = path;
        return {};
    }
    std::error_code Append(std::string_view bytes) override {
        {
            std::unique_lock lock(state_.gateMutex);
            state_.appendWaiting = true;
            state_.gateChanged.notify_all();
            state_.gateChanged.wait(lock, [this] { return state_.gateOpen; });
            state_.appendWaiting = false;
        }
        // Logged behind the gate, so an append still held there is not among the calls yet.
        state_.calls.emplace_back("append");
        if (!open_) {
            return std::make_error_code(std::errc::bad_file_descriptor);
        }
        // With 1, the first append succeeds and leaves 0, the second fails and leaves -1, and
        // later ones succeed again.
        if (state_.appendsBeforeFailure && (*state_.appendsBeforeFailure)-- == 0) {
            state_.files[*open_] += bytes.substr(0, bytes.size() / 2);
            return state_.appendError;
        }
        state_.files[*open_] += bytes;
        return {};
    }
    std::error_code Sync() override {
        state_.calls.emplace_back("sync");
        if (state_.syncsBeforeFailure && (*state_.syncsBeforeFailure)-- == 0) {
            return state_.syncError;
        }
        return {};
    }
    void Close() override {
        if (open_) {
            state_.calls.emplace_back("close");
        }
        open_.reset();
    }

private:
    FakeDiskState& state_;
    std::optional<std::filesystem::path> open_;
};

} // namespace kelvora::testing
