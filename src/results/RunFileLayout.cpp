/*
 * Hands the naming and line calls of the layout to the free functions that build the run file's
 * name and text, and keeps no state between calls.
 */
#include "results/RunFileLayout.h"

#include "results/RunFileName.h"

namespace kelvora {

std::filesystem::path KelvoraRunFileLayout::Name(const RunFileHeader& header, int attempt,
                                                 std::string& /*why*/) const {
    // The attempt has to reach the name: the writer asks again with the next number while a name
    // is taken.
    return RunFileName(header.Start, header.Participant, attempt);
}

std::string KelvoraRunFileLayout::Header(const RunFileHeader& header) const {
    return RunFileHeaderText(header);
}

std::string KelvoraRunFileLayout::Row(const RecordedMeasurement& trial, const ClockAnchor& anchor,
                                      bool preciseTiming) const {
    return RunFileLine(trial, anchor, preciseTiming);
}

std::string KelvoraRunFileLayout::SettingLine(const SettingText& setting,
                                              std::int32_t fromTrial) const {
    return RunFileSettingLine(setting, fromTrial);
}

std::string KelvoraRunFileLayout::EndLine(const RunEnd& end) const {
    return RunFileEndLine(end);
}

std::vector<std::pair<std::filesystem::path, std::string>>
KelvoraRunFileLayout::FilesAtEnd(const RunFileHeader& /*header*/,
                                 const std::filesystem::path& /*runFile*/) const {
    // With an empty list the writer's loop at the end of a run opens no further file.
    return {};
}

} // namespace kelvora
