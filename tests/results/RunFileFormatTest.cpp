#include "results/RunFileFormat.h"

#include <chrono>
#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kelvora {
namespace {

RunFileHeader SampleHeader() {
    RunFileHeader header;
    header.ProgramVersion = "2.0.1";
    header.Start = {2026, 12, 16, 8, 15, 3, 60};
    header.Participant = "P012";
    header.Settings.DelayForStimulusShowupStart = 1000;
    header.Settings.DelayForStimulusShowupEnd = 10000;
    header.Settings.NumberOfMeasurements = 30;
    header.Settings.StimulusColor = 255 + 256 * 128; // orange
    header.Settings.ShowFixationPoint = true;
    header.System.BuildTime = {2027, 1, 4, 12, 30, 0, 0};
    header.Anchor = {std::chrono::seconds(10), std::chrono::nanoseconds(1'797'405'303'042'000'000)};
    return header;
}

constexpr const char* ColumnTitles =
    "trial\tstimulus_ms\tsecond_button_ms\tdelay_ms\tearly_releases\tonset_source\t"
    "frame_counter\tframe_stamp_us\tonset_lateness_ms\tframe_missed\tframe_copied\t"
    "release_stamp\tsecond_button_stamp\tstatus\tdelay_range_start_ms\tdelay_range_end_ms\t"
    "timing_mode\tpress_utc\tpress_ns\tonset_ns\trelease_ns\tsecond_button_ns\tforeperiod_ms\t"
    "held_ms\trelease_device\tsecond_button_device\n";

// The sample header's comment lines up to the value of its last setting.
constexpr const char* SampleSettingsLines = "# Kelvora 2.0.1\n"
                                            "# format_version\t2\n"
                                            "# start\t2026-12-16T08:15:03+01:00\n"
                                            "# participant\tP012\n"
                                            "# session\tNA\n"
                                            "# note\tNA\n"
                                            "# delay_for_stimulus_showup_start\t1000\n"
                                            "# delay_for_stimulus_showup_end\t10000\n"
                                            "# number_of_measurements\t30\n"
                                            "# stimulus_color\t#FF8000\n"
                                            "# show_instructions\t0\n"
                                            "# show_fixation_point\t1\n"
                                            "# show_virtual_mouse_buttons\t0\n"
                                            "# precise_timing\t";

// The sample header's lines after the display's: nothing known of the screen and the system but
// the build, then the clocks' common moment.
constexpr const char* SampleScreenAndSystem = "# screen_px\tNA\n"
                                              "# screen_mm\tNA\n"
                                              "# display_scale\tNA\n"
                                              "# device_pixel_ratio\tNA\n"
                                              "# disc_diameter_px\tNA\n"
                                              "# disc_diameter_mm\tNA\n"
                                              "# fixation_point_diameter_px\tNA\n"
                                              "# fixation_point_diameter_mm\tNA\n"
                                              "# operating_system\tNA\n"
                                              "# operating_system_version\tNA\n"
                                              "# computer_name\tNA\n"
                                              "# qt_version\tNA\n"
                                              "# kelvora_build\tNA 2027-01-04T12:30:00+00:00\n"
                                              "# clock_utc\t2026-12-16T07:15:03.042Z\n"
                                              "# clock_monotonic_ns\t10000000000\n";

// The timing mode and the display of the sample header, which knows nothing of its display.
constexpr const char* ClassicNothingKnown = "0\n"
                                            "# timing_mode\tclassic_poll, handler_clock\n"
                                            "# display_server\tNA\n"
                                            "# display_server_vendor\tNA\n"
                                            "# refresh_rate_claimed_hz\tNA\n"
                                            "# compositor\tNA\n";

TEST(RunFileHeaderText, CommentLinesThenColumnTitles) {
    EXPECT_EQ(RunFileHeaderText(SampleHeader()), std::string(SampleSettingsLines) +
                                                     ClassicNothingKnown + SampleScreenAndSystem +
                                                     ColumnTitles);
}

struct DisplayCase {
    const char* name;
    bool preciseTiming;
    PreciseTimingParts parts;
    std::optional<DisplaySession> session;
    std::optional<XServerFacts> xServer;
    std::optional<double> refreshHz;
    std::optional<bool> compositor;
    const char* expected; // from the precise-timing line to the display's last line
};

// The mode in force names the onset and the stamps as the rows do; the classic timing takes
// neither from the platform, whatever it gives.
TEST(RunFileHeaderText, TimingModeAndDisplay) {
    const XServerFacts xorg{"The X.Org Foundation", {"Present"}, std::nullopt};
    const std::vector<DisplayCase> cases{
        {"PreciseOnX11",
         true,
         {true, true, std::nullopt},
         DisplaySession::X11,
         xorg,
         60.0,
         false,
         "1\n# timing_mode\tpresented_frame, server_time_fused\n# display_server\tX11\n"
         "# display_server_vendor\tThe X.Org Foundation\n# refresh_rate_claimed_hz\t60.000\n"
         "# compositor\tnone\n"},
        {"PreciseWithTheInputThread",
         true,
         {true, true, InputThreadPriority{ThreadScheduling::Realtime, 10, false}},
         DisplaySession::X11,
         xorg,
         60.0,
         false,
         "1\n# timing_mode\tpresented_frame, input_thread\n# display_server\tX11\n"
         "# display_server_vendor\tThe X.Org Foundation\n# refresh_rate_claimed_hz\t60.000\n"
         "# compositor\tnone\n"},
        {"PreciseOnWestonWithNanosecondTimes",
         true,
         {true, true, std::nullopt, true},
         DisplaySession::Wayland,
         std::nullopt,
         60.0,
         std::nullopt,
         "1\n# timing_mode\tpresented_frame, compositor_ns\n# display_server\tWayland\n"
         "# display_server_vendor\tNA\n# refresh_rate_claimed_hz\t60.000\n# compositor\tNA\n"},
        {"FallbackUnderACompositor",
         true,
         {false, true, std::nullopt},
         DisplaySession::XWayland,
         xorg,
         143.856,
         true,
         "1\n# timing_mode\tfallback, server_time_fused\n# display_server\tXWayland\n"
         "# display_server_vendor\tThe X.Org Foundation\n# refresh_rate_claimed_hz\t143.856\n"
         "# compositor\trunning\n"},
        {"FallbackWithHandlerStamps",
         true,
         {false, false, std::nullopt},
         DisplaySession::Wayland,
         std::nullopt,
         59.94,
         std::nullopt,
         "1\n# timing_mode\tfallback, handler_clock\n# display_server\tWayland\n"
         "# display_server_vendor\tNA\n# refresh_rate_claimed_hz\t59.940\n# compositor\tNA\n"},
        {"ClassicWhateverThePlatformGives",
         false,
         {true, true, std::nullopt},
         DisplaySession::Other,
         XServerFacts{"Vendor\twith\na tab", {}, std::nullopt},
         std::nullopt,
         false,
         "0\n# timing_mode\tclassic_poll, handler_clock\n# display_server\tother\n"
         "# display_server_vendor\tVendor with a tab\n# refresh_rate_claimed_hz\tNA\n"
         "# compositor\tnone\n"},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunFileHeader header = SampleHeader();
        header.Settings.PreciseTiming = c.preciseTiming;
        header.TimingParts = c.parts;
        header.Session = c.session;
        header.XServer = c.xServer;
        header.RefreshHz = c.refreshHz;
        header.CompositorRunning = c.compositor;
        EXPECT_EQ(RunFileHeaderText(header), std::string(SampleSettingsLines) + c.expected +
                                                 SampleScreenAndSystem + ColumnTitles);
    }
}

TEST(RunFileHeaderText, TimingCheckLineOnlyWhenACheckWasRun) {
    RunFileHeader header = SampleHeader();
    header.Settings.PreciseTiming = true;
    header.TimingCheck = "60.0 Hz, SD 0.1 ms";
    const std::string text = RunFileHeaderText(header);
    EXPECT_NE(text.find("# clock_monotonic_ns\t10000000000\n# timing_check\t60.0 Hz, SD 0.1 ms\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(RunFileHeaderText(SampleHeader()).find("timing_check"), std::string::npos);
}

TEST(RunFileHeaderText, TextsCannotBreakTheLines) {
    RunFileHeader header = SampleHeader();
    header.Participant = "Ann\tB\r\nline\nZoë";
    header.TimingCheck = "two\nlines";
    const std::string text = RunFileHeaderText(header);
    EXPECT_NE(text.find("# participant\tAnn B  line Zoë\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# timing_check\ttwo lines\n"), std::string::npos) << text;
    // Every line but the titles is a comment, and only the titles come after them.
    EXPECT_TRUE(text.ends_with(std::string("\n") + ColumnTitles));
}

struct TimingCheckCase {
    const char* name;
    bool preciseTiming;
    const char* timingCheck;
    const char* afterTheSettings; // between the display's lines and the column titles
};

// Every line of the header keeps its place; the check's summary, when there is one, comes last.
TEST(RunFileHeaderText, TimingCheckSummaryAfterTheSettings) {
    const std::vector<TimingCheckCase> cases{
        {"NoCheck", false, "", ""},
        {"NoCheckPrecise", true, "", ""},
        {"Check", false, "Timing check: good", "# timing_check\tTiming check: good\n"},
        {"CheckPrecise", true,
         "Timing check: poor; poor: Compositor; not measured: Display frames, Missed frames",
         "# timing_check\tTiming check: poor; poor: Compositor; not measured: Display frames, "
         "Missed frames\n"},
        {"TabsAndLineBreaks", false, "Timing check:\tcaution\r\nScreens\n",
         "# timing_check\tTiming check: caution  Screens \n"},
        {"NonAscii", false, "Timing check: caution; caution: Bildschirm\u00e4nderung",
         "# timing_check\tTiming check: caution; caution: Bildschirm\u00e4nderung\n"},
    };
    for (const auto& [name, preciseTiming, timingCheck, afterTheSettings] : cases) {
        SCOPED_TRACE(name);
        RunFileHeader header = SampleHeader();
        header.Settings.PreciseTiming = preciseTiming;
        header.TimingCheck = timingCheck;
        const std::string text = RunFileHeaderText(header);
        EXPECT_TRUE(
            text.starts_with(std::string(SampleSettingsLines) + (preciseTiming ? "1" : "0") + "\n"))
            << text;
        EXPECT_TRUE(
            text.ends_with(std::string(SampleScreenAndSystem) + afterTheSettings + ColumnTitles))
            << text;
    }
}

struct OffsetCase {
    int minutes;
    const char* expected;
};

TEST(IsoTimeText, UtcOffsetInEveryForm) {
    const std::vector<OffsetCase> cases{
        {0, "2026-01-02T03:04:05+00:00"},    {60, "2026-01-02T03:04:05+01:00"},
        {-300, "2026-01-02T03:04:05-05:00"}, {-330, "2026-01-02T03:04:05-05:30"},
        {345, "2026-01-02T03:04:05+05:45"},  {-30, "2026-01-02T03:04:05-00:30"},
        {840, "2026-01-02T03:04:05+14:00"},  {-720, "2026-01-02T03:04:05-12:00"},
    };
    for (const auto& [minutes, expected] : cases) {
        SCOPED_TRACE(minutes);
        EXPECT_EQ(IsoTimeText({2026, 1, 2, 3, 4, 5, minutes}), expected);
    }
}

TEST(FileNameTime, DateAndTimeWithLeadingZeros) {
    EXPECT_EQ(FileNameTime({2026, 12, 16, 8, 15, 3, 60}), "2026-12-16_081503");
    EXPECT_EQ(FileNameTime({987, 1, 2, 0, 0, 0, -30}), "0987-01-02_000000");
}

// The fields of a measured row that format 1 had.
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

// One second after the sample header's common moment of both clocks.
const TrialMoments SampleMoments{seconds(11),
                                 seconds(11) + milliseconds(1500),
                                 seconds(11) + milliseconds(1750),
                                 seconds(11) + milliseconds(1870),
                                 InputDevice::Mouse,
                                 InputDevice::VirtualButton};
constexpr const char* SampleMomentsFields =
    "\tmeasured\t1000\t3000\tprecise\t2026-12-16T07:15:04.042Z\t11000000000\t12500000000\t"
    "12750000000\t12870000000\t1500.000\t1750.000\tmouse\tvirtual_button\n";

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
         "virtual_button\tNA\n"},
        {"AbandonedAfterTheRelease",
         TrialStatus::Abandoned,
         true,
         {seconds(11), seconds(13), seconds(13) + milliseconds(250), std::nullopt,
          InputDevice::Mouse, std::nullopt},
         "4\tNA\tNA\t2200\tNA\tpresented_frame\t77\t12999000\t-0.500\t0\t1\tinput_thread\tNA\t"
         "abandoned\t1000\t3000\tprecise\t2026-12-16T07:15:04.042Z\t11000000000\t13000000000\t"
         "13250000000\tNA\t2000.000\t2250.000\tmouse\tNA\n"},
        {"AbandonedWhileHeldInClassicTiming",
         TrialStatus::Abandoned,
         false,
         {seconds(9), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
         "4\tNA\tNA\t2200\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tabandoned\t1000\t3000\tclassic\t"
         "2026-12-16T07:15:02.042Z\t9000000000\tNA\tNA\tNA\tNA\tNA\tNA\tNA\n"},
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

TEST(RunFileHeaderText, ScreenInDevicePixelsAndMillimetres) {
    RunFileHeader header = SampleHeader();
    header.SessionLabel = "S2\tafternoon";
    header.Note = "new\nglasses";
    header.Screen = {.Width = 1280,
                     .Height = 1024,
                     .WidthMm = 338.7,
                     .HeightMm = 270.9,
                     .DisplayScale = 1.0,
                     .DevicePixelRatio = 2.0,
                     .DiscDiameter = 100,
                     .FixationPointDiameter = 8};
    const std::string text = RunFileHeaderText(header);
    EXPECT_NE(text.find("# session\tS2 afternoon\n# note\tnew glasses\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("# screen_px\t2560.000x2048.000\n# screen_mm\t338.700x270.900\n"
                        "# display_scale\t1.000\n# device_pixel_ratio\t2.000\n"
                        "# disc_diameter_px\t200.000\n# disc_diameter_mm\t26.461\n"
                        "# fixation_point_diameter_px\t16.000\n"
                        "# fixation_point_diameter_mm\t2.117\n"),
              std::string::npos)
        << text;
    // Without the screen's millimetres no length has any.
    header.Screen.WidthMm.reset();
    EXPECT_NE(RunFileHeaderText(header).find("# disc_diameter_mm\tNA\n"), std::string::npos);
}

TEST(RunFileSettingLine, KeyValueAndTheTrialItTakesEffectFrom) {
    EXPECT_EQ(RunFileSettingLine({"stimulus_color", "#00FF00"}, 7),
              "# setting\tstimulus_color\t#00FF00\tfrom_trial\t7\n");
}

struct EndCase {
    RunEndReason reason;
    const char* expected;
};

TEST(RunFileEndLine, HowWhenAndTheCounts) {
    const std::vector<EndCase> cases{
        {RunEndReason::Complete,
         "# end\tcomplete\tat\t2026-12-16T07:15:03.042Z\tmeasured\t30\t"
         "early_releases\t2\tabandoned\t1\trefresh_rate_measured_hz\t60.100\n"},
        {RunEndReason::NewMeasurement, "# end\tnew_measurement\tat"},
        {RunEndReason::WindowClosed, "# end\twindow_closed\tat"},
        {RunEndReason::TerminationSignal, "# end\tsignal\tat"},
    };
    for (const auto& [reason, expected] : cases) {
        SCOPED_TRACE(expected);
        const RunEnd end{reason, SampleHeader().Anchor.UtcSinceEpoch, 30, 2, 1, 60.1};
        EXPECT_TRUE(RunFileEndLine(end).starts_with(expected)) << RunFileEndLine(end);
    }
}

struct UtcCase {
    std::chrono::nanoseconds sinceEpoch;
    const char* expected;
};

TEST(UtcTimeText, MillisecondsCutNotRounded) {
    using std::chrono::hours;
    const std::vector<UtcCase> cases{
        {nanoseconds(0), "1970-01-01T00:00:00.000Z"},
        {nanoseconds(999'999), "1970-01-01T00:00:00.000Z"},
        {milliseconds(1'001), "1970-01-01T00:00:01.001Z"},
        {nanoseconds(-1), "1969-12-31T23:59:59.999Z"},
        // 2028-02-29T23:59:59.999Z, a leap day
        {milliseconds(1'835'481'599'999), "2028-02-29T23:59:59.999Z"},
    };
    for (const auto& [sinceEpoch, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(UtcTimeText(sinceEpoch), expected);
    }
}

TEST(ChangedSettings, OnlyWhatDiffersInTheHeadersOrder) {
    const RunSettings before = SampleHeader().Settings;
    RunSettings now = before;
    EXPECT_TRUE(ChangedSettings(before, now).empty());
    now.PreciseTiming = true;
    now.DelayForStimulusShowupEnd = 5000;
    now.StimulusColor = 255;
    const std::vector<SettingText> changed = ChangedSettings(before, now);
    ASSERT_EQ(changed.size(), 3U);
    EXPECT_EQ(changed[0].Key, "delay_for_stimulus_showup_end");
    EXPECT_EQ(changed[0].Value, "5000");
    EXPECT_EQ(changed[1].Key, "stimulus_color");
    EXPECT_EQ(changed[1].Value, "#FF0000");
    EXPECT_EQ(changed[2].Key, "precise_timing");
    EXPECT_EQ(changed[2].Value, "1");
}

} // namespace
} // namespace kelvora
