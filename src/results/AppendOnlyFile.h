#pragma once

#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

namespace kelvora {

// The disk as the run file writer uses it: a folder made, a new file created, bytes appended to
// its end and made durable. Tests put failing disks in its place.
class AppendOnlyFile {
public:
    virtual ~AppendOnlyFile() = default;

    // Makes the folder with its missing parents.
    virtual std::error_code MakeFolder(const std::filesystem::path& folder) = 0;
    // Creates the file for appending; std::errc::file_exists when the name is taken, which
    // leaves that file alone. Closes a file opened before.
    virtual std::error_code Open(const std::filesystem::path& path) = 0;
    // Writes all bytes at the end of the open file.
    virtual std::error_code Append(std::string_view bytes) = 0;
    // Puts what was appended on the disk; std::errc::no_such_file_or_directory when the file no
    // longer stands under its name, so that what follows would be lost.
    virtual std::error_code Sync() = 0;
    virtual void Close() = 0;
};

// The system's files.
std::unique_ptr<AppendOnlyFile> OpenSystemFiles();

} // namespace kelvora
