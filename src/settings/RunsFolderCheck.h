#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

// Why no run file could be created in the folder, as a sentence, or nothing when one could. It
// leaves nothing behind: a folder still missing is judged by the nearest folder above it that
// exists, where it would be made.
std::optional<std::string> RunsFolderProblem(const std::filesystem::path& folder);

// A folder the file system allows but the settings file could not keep on its line.
inline constexpr std::string_view RunsFolderLineBreakMessage =
    "The name of this folder holds a line break, which the settings cannot keep. Please choose "
    "another folder for the run files.";

// Beside the folder: what a problem means for the runs.
std::string RunsFolderProblemSentence(std::string_view problem);
// As a run starts.
std::string RunStartUnsavedMessage(std::string_view problem);

} // namespace kelvora
