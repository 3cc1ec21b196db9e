#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace kelvora {

// The steps of replacing a file, in order.
enum class ReplaceStep {
    CreateTemporary,
    WriteData,
    FlushData,
    CopyPermissions,
    Rename,
    SyncFolder
};

// What a test makes of the step about to run: let it run, make it fail as an I/O error would, or
// stop everything there as if the program had been killed (nothing cleaned up). The folder sync
// comes after the rename: skipping it leaves the new file in place and the write successful.
enum class StepOutcome { Proceed, Fail, Kill };

using ReplaceStepHook = std::function<StepOutcome(ReplaceStep)>;

// Replaces a whole file so that it is always either the old file or the new one, whole: the bytes
// go to a temporary file in the same folder, are flushed to the disk, get the old file's
// permissions and are renamed over the old file. A file without any write permission counts as
// read-only and is left alone. A symbolic link is written through: the file it leads to is
// replaced and the link stays. Temporary files that killed writes left beside the file are
// removed once a write succeeds. Reports failure by its result and throws nothing; on failure the
// old file is untouched and the temporary file is removed.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    explicit AtomicFileWriter(ReplaceStepHook hook);

    bool Write(const std::filesystem::path& target, std::string_view bytes) const noexcept;

private:
    bool WriteOrThrow(const std::filesystem::path& target, std::string_view bytes) const;
    StepOutcome Before(ReplaceStep step) const;

    ReplaceStepHook Hook;
};

} // namespace kelvora
