// Whatever the bytes: no crash, no hang, the written file reads as the original, and a value
// written reads back as written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "IniLookups.h"
#include "settings/IniDocument.h"
#include "settings/ColorText.h"
#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

namespace {

using kelvora::IniDocument;
using kelvora::TextEncoding;
using kelvora::test::AsciiFolded;
using kelvora::test::Comments;
using kelvora::test::FirstValues;

void Require(bool holds, const char* property) {
    if (!holds) {
        std::fprintf(stderr, "INI property violated: %s\n", property);
        std::abort();
    }
}

// The input is the file, optionally followed by section, key and value of a write, each after the
// separator. Its bytes never occur in UTF-8 and hardly in UTF-16, so saved files stay whole.
constexpr std::string_view FieldSeparator = "\xF5\xF5";

struct FuzzInput {
    std::string_view File;
    std::string_view Section = kelvora::SettingsSection;
    std::string_view Key = kelvora::StimulusColorKey;
    std::string_view Value = "255";
};

FuzzInput Split(std::string_view bytes) {
    std::vector<std::string_view> fields;
    std::string_view rest = bytes;
    for (int field = 0; field < 3; ++field) {
        const std::size_t separator = rest.rfind(FieldSeparator);
        if (separator == std::string_view::npos) {
            return {bytes};
        }
        fields.push_back(rest.substr(separator + FieldSeparator.size()));
        rest = rest.substr(0, separator);
    }
    return {rest, fields[2], fields[1], fields[0]};
}

bool IsStripped(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string Stripped(std::string text) {
    while (!text.empty() && IsStripped(text.back())) {
        text.pop_back();
    }
    std::size_t first = 0;
    while (first < text.size() && IsStripped(text[first])) {
        ++first;
    }
    return text.substr(first);
}

// Only what one line of the file can carry survives: no line break anywhere. A UTF-16 file stores
// characters, not bytes, so a byte that is not ASCII may come back as another character there;
// the program itself only ever writes ASCII.
std::string OnOneLine(std::string_view text, TextEncoding encoding, std::string_view dropped = {}) {
    const bool asciiOnly =
        encoding == TextEncoding::Utf16LeWithBom || encoding == TextEncoding::Utf16BeWithBom;
    std::string kept;
    for (const char c : text) {
        const bool lineBreak = c == '\r' || c == '\n';
        if (!lineBreak && dropped.find(c) == std::string_view::npos &&
            !(asciiOnly && static_cast<unsigned char>(c) >= 0x80)) {
            kept += c;
        }
    }
    return kept;
}

struct ValueWrite {
    std::string Section;
    std::string Key; // empty when nothing of it can be written: the write is then ignored
    std::string Value;
};

// The asked write, cut down to what the file can carry. A key and a value are read stripped, and
// a key ends at the first "="; a line starting with ";" is a comment and one starting with "[" may
// be a section header. A section name stands between brackets and keeps its blanks.
ValueWrite RepresentableWrite(const FuzzInput& input, TextEncoding encoding) {
    std::string key = Stripped(OnOneLine(input.Key, encoding, "="));
    while (!key.empty() && (key.front() == ';' || key.front() == '[' || IsStripped(key.front()))) {
        key.erase(0, 1);
    }
    return {OnOneLine(input.Section, encoding), key, Stripped(OnOneLine(input.Value, encoding))};
}

IniDocument ReadWritten(const IniDocument& document) {
    return kelvora::ParseIniDocument(kelvora::SerializeIniDocument(document));
}

std::int32_t IntegerFrom(std::string_view text) {
    std::uint32_t hash = 2166136261U;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    return static_cast<std::int32_t>(hash);
}

void CheckRoundTrip(const IniDocument& read) {
    const std::string written = kelvora::SerializeIniDocument(read);
    const IniDocument reread = kelvora::ParseIniDocument(written);
    Require(reread == read, "the written file reads as the original");
    Require(kelvora::SerializeIniDocument(reread) == written, "writing again gives the same bytes");
}

void CheckValueWrite(const IniDocument& read, const ValueWrite& write) {
    const auto& [section, key, value] = write;
    IniDocument changed = read;
    changed.SetValue(section, key, value);
    const IniDocument reread = ReadWritten(changed);
    Require(reread == changed, "the changed file reads as written");
    Require(Comments(reread) == Comments(read), "comments stay in place");

    kelvora::test::IniLookups expected = FirstValues(read);
    if (!key.empty()) {
        const std::string* found = reread.FindValue(section, key);
        Require(found != nullptr && *found == value, "the value reads back as written");
        expected[{AsciiFolded(section), AsciiFolded(key)}] = value;
    }
    Require(FirstValues(reread) == expected, "no other value changes");
}

void CheckSettingsLayer(const IniDocument& read, const ValueWrite& write) {
    kelvora::IniFile file(read);
    const kelvora::LoadedSettings loaded = kelvora::LoadSettings(file);
    for (const kelvora::IntegerSettingKey& setting : kelvora::IntegerSettingKeys) {
        const std::int32_t value = loaded.Values.*setting.Value;
        Require(setting.FileRange.Contains(value), "loaded numbers in range");
    }
    Require(kelvora::IsRgbColor(loaded.StimulusColor), "the loaded colour is an RGB colour");
    const std::int32_t color = IntegerFrom(write.Value) & kelvora::WhiteColor;
    Require(kelvora::TextToColor(kelvora::ColorToText(color)) == color,
            "a colour reads back from its text");

    const auto& [section, key, value] = write;
    if (key.empty()) {
        return;
    }
    const std::int32_t number = IntegerFrom(value);
    file.WriteInteger(section, key, number);
    Require(kelvora::IniFile(ReadWritten(file.Document())).ReadInteger(section, key, ~number) ==
                number,
            "an integer reads back as written");
    const bool flag = (number & 1) != 0;
    file.WriteBool(section, key, flag);
    Require(kelvora::IniFile(ReadWritten(file.Document())).ReadBool(section, key, !flag) == flag,
            "a boolean reads back as written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const FuzzInput input = Split(bytes);
    const IniDocument read = kelvora::ParseIniDocument(input.File);
    const ValueWrite write = RepresentableWrite(input, read.Encoding);
    CheckRoundTrip(read);
    CheckValueWrite(read, write);
    CheckSettingsLayer(read, write);
    return 0;
}
