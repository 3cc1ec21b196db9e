/*
 * Finds out whether run files could be created in a folder by really creating one there for a
 * moment, and words the outcome for the user. RunsFolderProblem climbs from the wanted folder to
 * the nearest path that exists, turns it down when it is no folder and otherwise hands it to
 * TryCreatingAFileIn. Its answer is a clause without a capital or a full stop, because the two
 * message functions set it into the middle of their own sentences.
 */
#include "settings/RunsFolderCheck.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// The bytes stay UTF-8 on every platform, whereas string() would convert to the code page on
// Windows. They are copied one by one, as a char8_t string does not convert to std::string.
std::string PathText(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

// Creates a file of a fresh name in the folder and removes it again: only a real creation tells
// what permissions, access lists and read-only mounts allow.
std::error_code TryCreatingAFileIn(const fs::path& folder) {
    std::random_device seed;
    const fs::path probe =
        folder / (".kelvora-probe-" + std::to_string(std::mt19937_64(seed())() % 1000000007U));
#ifdef _WIN32
    // The x makes the call fail when the name is taken, so the remove below only meets a file made
    // here; O_EXCL does the same in the other branch.
    std::FILE* file = _wfopen(probe.c_str(), L"wbx");
    if (file == nullptr) {
        return {errno, std::generic_category()};
    }
    std::fclose(file);
#else
    const int descriptor = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return {errno, std::generic_category()};
    }
    close(descriptor);
#endif
    std::error_code ignored;
    fs::remove(probe, ignored);
    return {};
}

} // namespace

std::optional<std::string> RunsFolderProblem(const fs::path& folder) {
    if (folder.empty()) {
        return "no folder for the run files is known";
    }
    std::error_code error;
    fs::path existing = folder;
    // The link itself is looked at, so a link to nowhere ends the climb and is_directory, which
    // follows links, then rejects it. With only /data present, /data/a/b is judged by /data.
    while (fs::symlink_status(existing, error).type() == fs::file_type::not_found &&
           existing.has_relative_path() && existing != existing.parent_path()) {
        existing = existing.parent_path();
    }
    const bool missing = existing != folder;
    if (!fs::is_directory(existing, error)) {
        return "the folder " + PathText(folder) +
               (missing ? " cannot be made, as " + PathText(existing) + " is no folder"
                        : " is no folder");
    }
    if (const std::error_code denied = TryCreatingAFileIn(existing)) {
        return (missing
                    ? "the folder " + PathText(folder) + " cannot be made in " + PathText(existing)
                    : "no file can be created in the folder " + PathText(folder)) +
               " (" + denied.message() + ")";
    }
    return std::nullopt;
}

std::string RunsFolderProblemSentence(std::string_view problem) {
    return "Runs cannot be saved: " + std::string(problem) + ".";
}

std::string RunStartUnsavedMessage(std::string_view problem) {
    return "The measurements of this run will not be saved to a file: " + std::string(problem) +
           ".\n\nThe folder for the run files is chosen on the Options page.";
}

} // namespace kelvora
