/*
 * Gives the settings tests a scratch folder and byte-exact file access. Files are opened in binary
 * mode, so line endings, zero bytes and byte-order marks are stored and read back unchanged.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>
#include <random>

namespace kelvora::test {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    std::random_device random;
    Root = fs::temp_directory_path() / ("kelvora-settings-" + std::to_string(random()));
    fs::create_directories(Root);
}

TemporaryFolder::~TemporaryFolder() {
    // A destructor must not throw, so a failed removal ends in the error code.
    std::error_code ignored;
    fs::remove_all(Root, ignored);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t CountEntries(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

std::string Utf16WithBom(std::string_view ascii, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    // The high byte is zero, which holds for ASCII only: 'A' becomes 41 00 in little-endian order.
    for (const char c : ascii) {
        bytes += bigEndian ? '\0' : c;
        bytes += bigEndian ? c : '\0';
    }
    return bytes;
}

} // namespace kelvora::test
