/*
 * Builds expected settings for the test tables by chaining. Each builder copies the row it is
 * called on, changes its own fields in the copy and returns that, so the shared Defaults stays as
 * it is and calls combine: Defaults.Count(12).Color(255) differs from Defaults in two fields. The
 * comparison declared at the end then checks such a row against what was loaded or shown.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "settings/SettingsFile.h"

namespace kelvora::test {

// All the settings, the defaults unless a row says otherwise.
struct SettingsRow {
    LoadedSettings Settings;

    SettingsRow Count(std::int32_t value) const {
        SettingsRow row = *this;
        row.Settings.Values.NumberOfMeasurements = value;
        return row;
    }
    SettingsRow Delays(std::int32_t start, std::int32_t end) const {
        SettingsRow row = *this;
        row.Settings.Values.DelayForStimulusShowupStart = start;
        row.Settings.Values.DelayForStimulusShowupEnd = end;
        return row;
    }
    // The flags go by position, so their order matters. PreciseTiming, SaveRuns and SaveBids keep
    // what the row had.
    SettingsRow Switches(bool instructions, bool fixationPoint, bool autoView,
                         bool virtualButtons) const {
        SettingsRow row = *this;
        row.Settings.Switches.ShowInstructions = instructions;
        row.Settings.Switches.ShowFixationPoint = fixationPoint;
        row.Settings.Switches.AutoViewDataTable = autoView;
        row.Settings.Switches.ShowVirtualMouseButtons = virtualButtons;
        return row;
    }
    SettingsRow PreciseTiming(bool value) const {
        SettingsRow row = *this;
        row.Settings.Switches.PreciseTiming = value;
        return row;
    }
    SettingsRow Runs(bool save, std::string folder) const {
        SettingsRow row = *this;
        row.Settings.Switches.SaveRuns = save;
        row.Settings.Folders.Runs = std::move(folder);
        return row;
    }
    SettingsRow Bids(bool save, std::string folder) const {
        SettingsRow row = *this;
        row.Settings.Switches.SaveBids = save;
        row.Settings.Folders.Bids = std::move(folder);
        return row;
    }
    SettingsRow Color(std::int32_t value) const {
        SettingsRow row = *this;
        row.Settings.StimulusColor = value;
        return row;
    }
};

// An inline variable is one object shared by the files that include this header.
inline const SettingsRow Defaults{};

void ExpectSameSettings(const LoadedSettings& actual, const LoadedSettings& expected);

} // namespace kelvora::test
