#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kelvora::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder();

    const std::filesystem::path& Path() const { return Root; }

private:
    std::filesystem::path Root;
};

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
std::size_t CountEntries(const std::filesystem::path& folder);

// Every byte of a literal, its zero bytes too, but not the terminating one.
template <std::size_t Size> std::string Bytes(const char (&literal)[Size]) {
    return std::string(literal, Size - 1);
}

// ASCII text as UTF-16 with its byte-order mark.
std::string Utf16WithBom(std::string_view ascii, bool bigEndian);

} // namespace kelvora::test
