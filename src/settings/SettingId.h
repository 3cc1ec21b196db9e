#pragma once

namespace kelvora {

// Names one setting in force, so that whoever hears of a change knows which one changed. The
// order is the order in which a load announces them: the pictures are drawn before precise
// timing is chosen.
enum class SettingId {
    NumberOfMeasurements,
    DelayForStimulusShowupStart,
    DelayForStimulusShowupEnd,
    ShowInstructions,
    ShowFixationPoint,
    AutoViewDataTable,
    ShowVirtualMouseButtons,
    SaveRuns,
    SaveBids,
    StimulusColor,
    PreciseTiming,
    RunsFolder,
    BidsFolder,
    Participant,
    SessionLabel,
    Note,
    // Which sensor on the sound card's input is kept on through the runs, if any.
    RunSensor,
};

// The last of the list, so that every setting can be visited in order.
inline constexpr SettingId LastSettingId = SettingId::RunSensor;

} // namespace kelvora
