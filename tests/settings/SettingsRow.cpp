/*
 * Compares two sets of loaded settings, the numbers one by one and the other groups whole. The
 * checks are non-fatal, so one mismatch still lets the later fields be compared and reported.
 */
#include "SettingsRow.h"

#include <gtest/gtest.h>

namespace kelvora::test {

void ExpectSameSettings(const LoadedSettings& actual, const LoadedSettings& expected) {
    EXPECT_EQ(actual.Values.NumberOfMeasurements, expected.Values.NumberOfMeasurements);
    EXPECT_EQ(actual.Values.DelayForStimulusShowupStart,
              expected.Values.DelayForStimulusShowupStart);
    EXPECT_EQ(actual.Values.DelayForStimulusShowupEnd, expected.Values.DelayForStimulusShowupEnd);
    EXPECT_EQ(actual.Switches, expected.Switches);
    EXPECT_EQ(actual.StimulusColor, expected.StimulusColor);
    EXPECT_EQ(actual.Folders, expected.Folders);
}

} // namespace kelvora::test
