#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "settings/AtomicFileWriter.h"
#include "settings/IniDocument.h"

namespace kelvora {

// An INI file opened on a path: read once when opened, rewritten whole on every write.
class IniFile {
public:
    // Reads the file now if it exists. An empty path or a missing file gives empty content. A
    // file that exists but cannot be read also gives empty content, and then every write is
    // refused so that the unread file is never overwritten.
    static IniFile Open(std::filesystem::path path, ReplaceStepHook hook = {});

    // Content held in memory only, with no file behind it: writes change it and report false.
    explicit IniFile(IniDocument document);

    const IniDocument& Document() const { return Content; }
    bool IsWritable() const { return !Path.empty() && !ReadFailed; }

    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t defaultValue) const;
    bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;

    // Each write rewrites the whole file, creating its folder first; false when nothing was
    // stored on disk. A write the document refuses (an empty key, a line break) leaves the file
    // as it is.
    bool WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    bool WriteBool(std::string_view section, std::string_view key, bool value);
    bool WriteString(std::string_view section, std::string_view key, std::string_view value);

private:
    IniFile(std::filesystem::path path, IniDocument document, bool readFailed,
            ReplaceStepHook hook);

    bool Save() const noexcept;

    std::filesystem::path Path;
    IniDocument Content;
    bool ReadFailed = false;
    AtomicFileWriter Writer;
};

} // namespace kelvora
