#include "settings/AtomicFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvora {

namespace fs = std::filesystem;

namespace {

bool FlushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return fsync(fileno(file)) == 0;
#endif
}

// Makes the rename itself durable; where folders cannot be synced there is nothing to do.
void SyncFolder([[maybe_unused]] const fs::path& folder) {
#ifndef _WIN32
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
#endif
}

bool IsReadOnly(const fs::path& target, const fs::file_status& status) {
    constexpr auto anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & anyWrite) == fs::perms::none) {
        return true;
    }
#ifdef _WIN32
    static_cast<void>(target);
    return false;
#else
    return access(target.c_str(), W_OK) != 0;
#endif
}

constexpr std::string_view TemporarySuffix = ".tmp";

fs::path TemporaryPathBeside(const fs::path& target) {
    static std::mt19937_64 generator{std::random_device{}()};
    const auto number = std::to_string(generator() % 1'000'000'000'000ULL);
    return target.parent_path() /
           (target.filename().string() + "." + number + std::string(TemporarySuffix));
}

// Whether name is one of TemporaryPathBeside's names for the target.
bool IsTemporaryNameOf(const fs::path& target, std::string_view name) {
    const std::string prefix = target.filename().string() + ".";
    if (!name.starts_with(prefix) || !name.ends_with(TemporarySuffix)) {
        return false;
    }
    const std::string_view number =
        name.substr(prefix.size(), name.size() - prefix.size() - TemporarySuffix.size());
    return !number.empty() &&
           std::ranges::all_of(number, [](char c) { return c >= '0' && c <= '9'; });
}

// A killed save leaves its temporary file behind; the next save that succeeds clears them away.
void RemoveLeftTemporaries(const fs::path& target) {
    std::error_code error;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error) &&
            IsTemporaryNameOf(target, entry->path().filename().string())) {
            fs::remove(entry->path(), error);
        }
        error.clear();
    }
}

// A settings file kept as a link (into a dotfiles folder, say) must stay a link: what gets
// replaced is the file the chain of links ends at. A loop of links is left unresolved and fails
// later like any file that cannot be reached.
fs::path FinalTarget(const fs::path& target) {
    constexpr int maximumLinks = 40;
    fs::path resolved = target;
    std::error_code error;
    for (int link = 0; link < maximumLinks && fs::is_symlink(resolved, error); ++link) {
        const fs::path next = fs::read_symlink(resolved, error);
        if (error) {
            break;
        }
        resolved = next.is_absolute() ? next : resolved.parent_path() / next;
    }
    return resolved;
}

// Owns the temporary file until it is renamed, and removes it unless released.
class TemporaryFile {
public:
    explicit TemporaryFile(fs::path path) : Path(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        Close();
        if (!Path.empty()) {
            std::error_code ignored;
            fs::remove(Path, ignored);
        }
    }

    bool Open() {
#ifdef _WIN32
        File = _wfopen(Path.c_str(), L"wb");
#else
        File = std::fopen(Path.c_str(), "wb");
#endif
        return File != nullptr;
    }
    std::FILE* Handle() const {
        return File;
    }
    const fs::path& Location() const {
        return Path;
    }
    bool Close() {
        const bool closed = File == nullptr || std::fclose(File) == 0;
        File = nullptr;
        return closed;
    }
    // A killed program leaves its temporary file behind.
    void Abandon() {
        Close();
        Path.clear();
    }

private:
    fs::path Path;
    std::FILE* File = nullptr;
};

} // namespace

AtomicFileWriter::AtomicFileWriter(ReplaceStepHook hook) : Hook(std::move(hook)) {}

StepOutcome AtomicFileWriter::Before(ReplaceStep step) const {
    return Hook ? Hook(step) : StepOutcome::Proceed;
}

bool AtomicFileWriter::Write(const fs::path& target, std::string_view bytes) const noexcept {
    try {
        return WriteOrThrow(FinalTarget(target), bytes);
    } catch (...) {
        return false;
    }
}

bool AtomicFileWriter::WriteOrThrow(const fs::path& target, std::string_view bytes) const {
    std::error_code statusError;
    const fs::file_status oldStatus = fs::status(target, statusError);
    if (statusError && oldStatus.type() != fs::file_type::not_found) {
        return false;
    }
    const bool oldExists = fs::exists(oldStatus);
    if (oldExists && (!fs::is_regular_file(oldStatus) || IsReadOnly(target, oldStatus))) {
        return false;
    }

    // Each step either proceeds, fails (the destructor removes the temporary file) or is killed.
    TemporaryFile temporary(TemporaryPathBeside(target));
    const auto run = [this, &temporary](ReplaceStep step, const auto& action) {
        const StepOutcome outcome = Before(step);
        if (outcome == StepOutcome::Kill) {
            temporary.Abandon();
            return false;
        }
        return outcome == StepOutcome::Proceed && action();
    };
    const bool replaced =
        run(ReplaceStep::CreateTemporary, [&] { return temporary.Open(); }) &&
        run(ReplaceStep::WriteData,
            [&] {
                return std::fwrite(bytes.data(), 1, bytes.size(), temporary.Handle()) ==
                       bytes.size();
            }) &&
        run(ReplaceStep::FlushData,
            [&] { return FlushToDisk(temporary.Handle()) && temporary.Close(); }) &&
        run(ReplaceStep::CopyPermissions,
            [&] {
                std::error_code error;
                if (oldExists) {
                    fs::permissions(temporary.Location(), oldStatus.permissions(), error);
                }
                return !error;
            }) &&
        // On Windows this is MoveFileEx with MOVEFILE_REPLACE_EXISTING, atomic on one volume.
        run(ReplaceStep::Rename, [&] {
            std::error_code error;
            fs::rename(temporary.Location(), target, error);
            return !error;
        });
    if (!replaced) {
        return false;
    }
    temporary.Abandon(); // renamed: nothing left to remove
    RemoveLeftTemporaries(target);
    // The new file is in place whatever happens to the folder sync, which only makes the rename
    // durable.
    if (Before(ReplaceStep::SyncFolder) == StepOutcome::Proceed) {
        SyncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());
    }
    return true;
}

} // namespace kelvora
