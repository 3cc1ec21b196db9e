#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "results/RunFileFormat.h"

namespace kelvora {

// How one kind of run file is named and what its lines say; the writer appends what it gives.
class RunFileLayout {
public:
    virtual ~RunFileLayout() = default;

    // The file below the folder for this attempt at a free name; empty when the run cannot have
    // one, with the reason in `why`.
    virtual std::filesystem::path Name(const RunFileHeader& header, int attempt,
                                       std::string& why) const = 0;
    virtual std::string Header(const RunFileHeader& header) const = 0;
    virtual std::string Row(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                            bool preciseTiming) const = 0;
    // Empty where the layout has no such line.
    virtual std::string SettingLine(const SettingText& setting, std::int32_t fromTrial) const = 0;
    virtual std::string EndLine(const RunEnd& end) const = 0;
    // Whole files written once the run has ended, below the folder; one that is there already
    // is left alone.
    virtual std::vector<std::pair<std::filesystem::path, std::string>>
    FilesAtEnd(const RunFileHeader& header, const std::filesystem::path& runFile) const = 0;
};

// Kelvora's own run file: the '#' header, a row per trial, setting and end lines.
class KelvoraRunFileLayout final : public RunFileLayout {
public:
    std::filesystem::path Name(const RunFileHeader& header, int attempt,
                               std::string& why) const override;
    std::string Header(const RunFileHeader& header) const override;
    std::string Row(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                    bool preciseTiming) const override;
    std::string SettingLine(const SettingText& setting, std::int32_t fromTrial) const override;
    std::string EndLine(const RunEnd& end) const override;
    std::vector<std::pair<std::filesystem::path, std::string>>
    FilesAtEnd(const RunFileHeader& header, const std::filesystem::path& runFile) const override;
};

} // namespace kelvora
