#pragma once

#include <gtest/gtest.h>

#include "Fakes.h"
#include "experiment/TrialEngine.h"

namespace kelvora::testing {

// A run of three measurements with a fixed delay of 1500 ms, timed through a presenter.
class PresentedRunTest : public ::testing::Test {
protected:
    PresentedRunTest() {
        settings.NumberOfMeasurements = 3;
        settings.DelayForStimulusShowupStart = 1500;
        settings.DelayForStimulusShowupEnd = 1500;
        view.table.SetUp(settings.NumberOfMeasurements + 1);
        engine.SetMeasurementNumber(1);
        engine.SetPresenter(&presenter);
    }

    FakeClock clock;
    SettingsValues settings;
    FakeView view{clock};
    FakePresenter presenter;
    TrialEngine engine{view, clock, settings};
};

} // namespace kelvora::testing
