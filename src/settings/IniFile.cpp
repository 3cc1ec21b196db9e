/*
 * Gives typed access to the settings of one INI file held in memory. Open tells a missing file,
 * which may be created later, from an unreadable one, which blocks saving. Reads look the raw
 * value up in the document, take its quotes off and fall back to the caller's default. Writes of
 * all types end in WriteString, which changes the document first and then saves it whole through
 * the atomic writer.
 */
#include "settings/IniFile.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "settings/IntegerText.h"

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
    std::error_code error;
    // A folder or device at the path gives nothing here, and as it is not missing either, Open
    // treats it as a failed read.
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    if (stream.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool IsMissing(const fs::path& path) {
    std::error_code error;
    // Just a definite "not found" counts as missing. A status that fails for another reason, such
    // as a folder without access, leads on to the read, whose failure then keeps writes off.
    return fs::status(path, error).type() == fs::file_type::not_found;
}

// A value enclosed in a matching pair of double quotes or apostrophes is read without them.
std::string_view Unquoted(std::string_view value) {
    // The length check keeps a lone quote from being taken for both ends of a pair. One pair is
    // removed at most: ""a"" becomes "a" with its inner quotes.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == '"' || value.front() == '\'')) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(IniDocument document) : Content(std::move(document)) {}

IniFile::IniFile(fs::path path, IniDocument document, bool readFailed, ReplaceStepHook hook)
    : Path(std::move(path)), Content(std::move(document)), ReadFailed(readFailed),
      Writer(std::move(hook)) {}

IniFile IniFile::Open(fs::path path, ReplaceStepHook hook) {
    if (path.empty() || IsMissing(path)) {
        return IniFile(std::move(path), {}, false, std::move(hook));
    }
    std::optional<std::string> bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const std::exception&) {
        bytes.reset();
    }
    if (!bytes) {
        return IniFile(std::move(path), {}, true, std::move(hook));
    }
    return IniFile(std::move(path), ParseIniDocument(*bytes), false, std::move(hook));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t defaultValue) const {
    const std::string* value = Content.FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    // Text that is no integer gives the default just as a missing key does.
    return ParseIntegerText(Unquoted(*value)).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) const {
    const std::string* value = Content.FindValue(section, key);
    if (value == nullptr) {
        return defaultValue;
    }
    const std::string_view text = Unquoted(*value);
    // The first character decides: "1" and "10" are true, "0" and "true" are false, and an empty
    // value gives the default.
    return text.empty() ? defaultValue : text.front() == '1';
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view defaultValue) const {
    const std::string* value = Content.FindValue(section, key);
    // A key that is present with an empty value gives the empty text, not the default.
    return std::string(value == nullptr ? defaultValue : Unquoted(*value));
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of
    // room.
    char digits[16];
    const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
    return WriteString(section, key, std::string_view(digits, result.ptr));
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    // A refused change skips the save. A failed save does not undo the change: later reads give
    // the new value although the file lacks it.
    return Content.SetValue(section, key, value) && Save();
}

bool IniFile::Save() const noexcept {
    if (!IsWritable()) {
        return false;
    }
    try {
        std::error_code error;
        const fs::path folder = Path.parent_path();
        if (!folder.empty()) {
            fs::create_directories(folder, error);
        }
        // The error code is what tells failure: create_directories also returns false when the
        // folder is already there.
        return !error && Writer.Write(Path, SerializeIniDocument(Content));
    } catch (...) {
        return false;
    }
}

} // namespace kelvora
