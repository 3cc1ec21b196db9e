#pragma once

#include <string>
#include <string_view>

#include "results/RunFileLayout.h"

namespace kelvora {

// A participant label as a BIDS entity takes it: its ASCII letters and digits; empty when it
// has none.
std::string BidsLabel(std::string_view participant);

// Each run as a BIDS behavioural file, "sub-<label>/beh/sub-<label>_task-simplert_run-<n>_beh.tsv"
// with the first free run number: the column titles, a row per trial with "n/a" for what is not
// known, no other line. Once the run has ended, its JSON sidecar describes the columns and the
// stimulus presentation, and the folder gets a dataset_description.json when it has none.
class BidsRunFileLayout final : public RunFileLayout {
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

// The sidecar's JSON text.
std::string BidsSidecarText(const RunFileHeader& header);

} // namespace kelvora
