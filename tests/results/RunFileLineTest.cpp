#include "results/RunFileFormat.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "RunFileSamples.h"

namespace kelvora {
namespace {

struct FirstFormatRow {
    std::int32_t Number = 0;
    double StimulusTimeMs = 0.0;
    double SecondButtonTimeMs = 0.0;
    std::int32_t DelayMs = 0;
    std::int32_t EarlyReleases = 0;
    TrialTiming Timing;
};

struct LineCase {
    FirstFormatRow row;
    // The fields of format 1.
    std::string expected;
};

using std::chrono::milliseconds;
using std::chrono::seconds;

// No sensor was on: its onset, its release and its right press, each a moment and a lag.
#define NoSensorFields "\tNA\tNA\tNA\tNA\tNA\tNA"

// One second after the sample header's common moment of both clocks.
const TrialMoments SampleMoments{seconds(11),
                                 seconds(11) + milliseconds(1500),
                                 seconds(11) + milliseconds(1750),
                                 seconds(11) + milliseconds(1870),
                                 InputDevice::Mouse,
                                 InputDevice::VirtualButton};
constexpr const char* SampleMomentsFields =
    "\tmeasured\t1000\t3000\tprecise\t2026-12-16T07:15:04.042Z\t11000000000\t12500000000\t"
    "12750000000\t12870000000\t1500.000\t1750.000\tmouse\tvirtual_button" NoSensorFields "\n";

RecordedMeasurement MeasuredRow(const FirstFormatRow& row) {
    RecordedMeasurement measured;
    measured.Number = row.Number;
    measured.StimulusTimeMs = row.StimulusTimeMs;
    measured.SecondButtonTimeMs = row.SecondButtonTimeMs;
    measured.DelayMs = row.DelayMs;
    measured.EarlyReleases = row.EarlyReleases;
    measured.Timing = row.Timing;
    measured.DelayRangeStartMs = 1000;
    measured.DelayRangeEndMs = 3000;
    measured.Moments = SampleMoments;
    return measured;
}

// Format 1's fields come first, as they were, the new ones after them.
std::string WithSampleMoments(const std::string& firstFormatLine) {
    return firstFormatLine.substr(0, firstFormatLine.size() - 1) + SampleMomentsFields;
}

using std::chrono::microseconds;
using std::chrono::nanoseconds;
constexpr auto Fused = ResponseStampSource::ServerTimeFused;
constexpr auto Handler = ResponseStampSource::HandlerClock;
constexpr auto InputThread = ResponseStampSource::InputThread;

// The timing of a classic trial whose tick came 12.5 ms after the due moment.
const TrialTiming Polled{OnsetWithoutFrame(nanoseconds(0), OnsetSource::ClassicPoll),
                         microseconds(12'500), Handler, Handler};
constexpr const char* PolledFields =
    "\tclassic_poll\tNA\tNA\t12.500\tNA\tNA\thandler_clock\thandler_clock";

const std::vector<LineCase> LineCases{
    {{1, 253.123, 120.5, 2345, 0, Polled},
     std::string("1\t253.123\t120.500\t2345\t0") + PolledFields + "\n"},
    {{2, 300.0, 0.25, 1000, 3, Polled},
     std::string("2\t300.000\t0.250\t1000\t3") + PolledFields + "\n"},
    {{3, 0.0, 0.0, 0, 0, Polled}, std::string("3\t0.000\t0.000\t0\t0") + PolledFields + "\n"},
    // A time rounded to microseconds may lie a hair off its three decimals.
    {{4, 253.12299999999999, 99.99950000001, 999999, 12, Polled},
     std::string("4\t253.123\t100.000\t999999\t12") + PolledFields + "\n"},
    {{1000, 12345.678, 1.001, 100000, 1, Polled},
     std::string("1000\t12345.678\t1.001\t100000\t1") + PolledFields + "\n"},
    // A flip on the frame asked for, its stamp a whole microsecond.
    {{5,
      250.0,
      120.0,
      1500,
      0,
      {{.Onset = nanoseconds(0),
        .Source = OnsetSource::PresentedFrame,
        .FrameCounter = 98'765,
        .FrameStamp = microseconds(3'600'016'667),
        .FrameMissed = false,
        .Copied = false},
       microseconds(16'667),
       Fused,
       Fused}},
     "5\t250.000\t120.000\t1500\t0\tpresented_frame\t98765\t3600016667\t16.667\t0\t0\t"
     "server_time_fused\tserver_time_fused\n"},
    // A copy a frame late, the release fused, the press not.
    {{6,
      250.0,
      120.0,
      1500,
      0,
      {{.Onset = nanoseconds(0),
        .Source = OnsetSource::PresentedFrame,
        .FrameCounter = 0,
        .FrameStamp = microseconds(0),
        .FrameMissed = true,
        .Copied = true},
       nanoseconds(33'333'499),
       Fused,
       Handler}},
     "6\t250.000\t120.000\t1500\t0\tpresented_frame\t0\t0\t33.333\t1\t1\t"
     "server_time_fused\thandler_clock\n"},
    // The fallback knows no frame; an onset before the due moment shows as a negative lateness.
    {{7,
      250.0,
      120.0,
      1500,
      2,
      {OnsetWithoutFrame(nanoseconds(0), OnsetSource::Fallback), microseconds(-250), Handler,
       Fused}},
     "7\t250.000\t120.000\t1500\t2\tfallback\tNA\tNA\t-0.250\tNA\tNA\thandler_clock\t"
     "server_time_fused\n"},
    // The release stamped on arrival by the input thread, the press fused where its arrival
    // missed the millisecond.
    {{8,
      250.0,
      120.0,
      1500,
      0,
      {OnsetWithoutFrame(nanoseconds(0), OnsetSource::Fallback), microseconds(1'000), InputThread,
       Fused}},
     "8\t250.000\t120.000\t1500\t0\tfallback\tNA\tNA\t1.000\tNA\tNA\tinput_thread\t"
     "server_time_fused\n"},
    // Both responses at a Wayland compositor's nanosecond times.
    {{9,
      250.0,
      120.0,
      1500,
      0,
      {OnsetWithoutFrame(nanoseconds(0), OnsetSource::Fallback), microseconds(1'000),
       ResponseStampSource::CompositorNanoseconds, ResponseStampSource::CompositorNanoseconds}},
     "9\t250.000\t120.000\t1500\t0\tfallback\tNA\tNA\t1.000\tNA\tNA\tcompositor_ns\t"
     "compositor_ns\n"},
};

TEST(RunFileLine, TabSeparatedWithThreeDecimals) {
    for (const auto& [row, expected] : LineCases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(RunFileLine(MeasuredRow(row), SampleHeader().Anchor, true),
                  WithSampleMoments(expected));
    }
}

// A locale whose numbers use a decimal comma and group thousands.
struct CommaNumbers : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = std::locale::global(std::locale(std::locale::classic(), new CommaNumbers));
        // Where the system has a comma locale, the C library's formatting uses it too.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_NUMERIC, name) != nullptr) {
                break;
            }
        }
    }
    void TearDown() override {
        std::setlocale(LC_NUMERIC, "C");
        std::locale::global(previous_);
    }

private:
    std::locale previous_;
};

TEST_F(CommaLocale, StillWritesPoints) {
    for (const auto& [row, expected] : LineCases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(RunFileLine(MeasuredRow(row), SampleHeader().Anchor, true),
                  WithSampleMoments(expected));
    }
    RunFileHeader header = SampleHeader();
    header.Settings.DelayForStimulusShowupEnd = 1000000;
    EXPECT_NE(RunFileHeaderText(header).find("# delay_for_stimulus_showup_end\t1000000\n"),
              std::string::npos);
}

struct StatusCase {
    const char* name;
    TrialStatus status;
    bool preciseTiming;
    TrialMoments moments;
    const char* expected;
};

// A row that is not a measurement gives no times of the table, no early-release count and no
// frame before an onset; it gives the moments it reached.
TEST(RunFileLine, EveryStatusWithTheMomentsItReached) {
    const std::vector<StatusCase> cases{
        {"EarlyRelease",
         TrialStatus::EarlyRelease,
         true,
         {seconds(11), std::nullopt, seconds(11) + milliseconds(300), std::nullopt,
          InputDevice::VirtualButton, std::nullopt},
         "4\tNA\tNA\t2200\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tinput_thread\tNA\tearly_release\t1000\t"
         "3000\tprecise\t2026-12-16T07:15:04.042Z\t11000000000\tNA\t11300000000\tNA\tNA\t300.000\t"
         "virtual_button\tNA" NoSensorFields "\n"},
        {"AbandonedAfterTheRelease",
         TrialStatus::Abandoned,
         true,
         {seconds(11), seconds(13), seconds(13) + milliseconds(250), std::nullopt,
          InputDevice::Mouse, std::nullopt},
         "4\tNA\tNA\t2200\tNA\tpresented_frame\t77\t12999000\t-0.500\t0\t1\tinput_thread\tNA\t"
         "abandoned\t1000\t3000\tprecise\t2026-12-16T07:15:04.042Z\t11000000000\t13000000000\t"
         "13250000000\tNA\t2000.000\t2250.000\tmouse\tNA" NoSensorFields "\n"},
        {"AbandonedWhileHeldInClassicTiming",
         TrialStatus::Abandoned,
         false,
         {seconds(9), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         "4\tNA\tNA\t2200\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tabandoned\t1000\t3000\tclassic\t"
         "2026-12-16T07:15:02.042Z\t9000000000\tNA\tNA\tNA\tNA\tNA\tNA\tNA" NoSensorFields "\n"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMeasurement trial;
        trial.Number = 4;
        trial.StimulusTimeMs = 1.0;
        trial.SecondButtonTimeMs = 2.0;
        trial.DelayMs = 2200;
        trial.EarlyReleases = 3;
        trial.Timing = {{.Onset = seconds(13),
                         .Source = OnsetSource::PresentedFrame,
                         .FrameCounter = 77,
                         .FrameStamp = microseconds(12'999'000),
                         .FrameMissed = false,
                         .Copied = true},
                        microseconds(-500),
                        InputThread,
                        Fused};
        trial.Status = c.status;
        trial.DelayRangeStartMs = 1000;
        trial.DelayRangeEndMs = 3000;
        trial.Moments = c.moments;
        EXPECT_EQ(RunFileLine(trial, SampleHeader().Anchor, c.preciseTiming), c.expected);
    }
}

// The field under a title of the file's column line.
std::string FieldUnder(std::string_view title, const std::string& line) {
    const auto split = [](std::string_view text) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t end = text.find_first_of("\t\n"); end != std::string_view::npos;
             start = end + 1, end = text.find_first_of("\t\n", start)) {
            fields.emplace_back(text.substr(start, end - start));
        }
        fields.emplace_back(text.substr(start));
        return fields;
    };
    const std::vector<std::string> titles = split(RunFileColumnTitles);
    const std::vector<std::string> fields = split(line.substr(0, line.size() - 1));
    EXPECT_EQ(titles.size(), fields.size());
    const auto at = std::ranges::find(titles, title);
    return at == titles.end() || static_cast<std::size_t>(at - titles.begin()) >= fields.size()
               ? std::string("missing")
               : fields[static_cast<std::size_t>(at - titles.begin())];
}

struct SensedCase {
    const char* name;
    SensedMoments sensed;
    // sensor_onset_ns, sensor_onset_lag_ms, sensor_release_ns, sensor_release_lag_ms,
    // sensor_second_button_ns, sensor_second_button_lag_ms
    std::array<const char*, 6> expected;
};

// The light comes after the recorded onset, a click before the stamp of its press or release:
// each lag is positive when the chain runs as it should. Read back by the column titles.
TEST(RunFileLine, TheSensorsMomentsAndLagsUnderTheirTitles) {
    const std::vector<SensedCase> cases{
        {"Light",
         {.Light = seconds(11) + microseconds(1'521'250)},
         {"12521250000", "21.250", "NA", "NA", "NA", "NA"}},
        {"LightBeforeTheRecordedOnset",
         {.Light = seconds(11) + microseconds(1'499'000)},
         {"12499000000", "-1.000", "NA", "NA", "NA", "NA"}},
        {"BothClicks",
         {.ReleaseClick = seconds(11) + microseconds(1'742'000),
          .SecondPressClick = seconds(11) + microseconds(1'861'500)},
         {"NA", "NA", "12742000000", "8.000", "12861500000", "8.500"}},
        {"OnlyTheReleaseHeard",
         {.ReleaseClick = seconds(11) + microseconds(1'749'999)},
         {"NA", "NA", "12749999000", "0.001", "NA", "NA"}},
    };
    constexpr std::array<std::string_view, 6> titles{
        "sensor_onset_ns",       "sensor_onset_lag_ms",     "sensor_release_ns",
        "sensor_release_lag_ms", "sensor_second_button_ns", "sensor_second_button_lag_ms"};
    for (const SensedCase& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedMeasurement trial = MeasuredRow(LineCases.front().row);
        trial.Sensed = c.sensed;
        const std::string line = RunFileLine(trial, SampleHeader().Anchor, true);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            EXPECT_EQ(FieldUnder(titles[i], line), c.expected[i]) << titles[i];
        }
        EXPECT_EQ(FieldUnder("onset_ns", line), "12500000000");
    }
}

} // namespace
} // namespace kelvora
