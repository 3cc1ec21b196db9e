/*
 * Compares the header text of a run file with literal lines. The text is built from fixed blocks
 * in a fixed order: the settings, the timing mode and display, the screen, system, sensor and
 * clocks, a timing check summary if there is one, and the column titles. Each test starts from the
 * sample header, changes the fields it is about and checks the block they affect. Some compare the
 * whole text, others look for a part with enough of its surroundings to fix its place.
 */
#include "results/RunFileFormat.h"

#include <chrono>
#include <clocale>
#include <locale>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RunFileSamples.h"

namespace kelvora {
namespace {

// One line, split here for width alone: the pieces join without a break, so each must end with its
// own tab. The line has no leading "# ", unlike the lines above it in the header.
constexpr const char* ColumnTitles =
    "trial\tstimulus_ms\tsecond_button_ms\tdelay_ms\tearly_releases\tonset_source\t"
    "frame_counter\tframe_stamp_us\tonset_lateness_ms\tframe_missed\tframe_copied\t"
    "release_stamp\tsecond_button_stamp\tstatus\tdelay_range_start_ms\tdelay_range_end_ms\t"
    "timing_mode\tpress_utc\tpress_ns\tonset_ns\trelease_ns\tsecond_button_ns\tforeperiod_ms\t"
    "held_ms\trelease_device\tsecond_button_device\tsensor_onset_ns\tsensor_onset_lag_ms\t"
    "sensor_release_ns\tsensor_release_lag_ms\tsensor_second_button_ns\t"
    "sensor_second_button_lag_ms\n";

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
// the build, no sensor, then the clocks' common moment.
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
                                              "# sensor\tnone\n"
                                              "# sensor_device\tNA\n"
                                              "# sensor_clock\tNA\n"
                                              "# sensor_uncertainty_ms\tNA\n"
                                              "# sensor_failure\tNA\n"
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
    // The settings block stops right after the tab of precise_timing, and the next block begins
    // with that setting's value, "0" and a line break. Joining them in another order would break
    // that line in two. The start is written in local time, 08:15:03+01:00, and the clock anchor
    // in UTC, 07:15:03.042Z; both name the same second.
    EXPECT_EQ(RunFileHeaderText(SampleHeader()), std::string(SampleSettingsLines) +
                                                     ClassicNothingKnown + SampleScreenAndSystem +
                                                     ColumnTitles);
}

// One combination of what the user chose and what the platform offers, with the display lines it
// must give.
struct DisplayCase {
    const char* name;
    // The user's choice. When false, the parts below have no effect on the timing mode.
    bool preciseTiming;
    PreciseTimingParts parts;
    // Given apart from the X server's facts: the Wayland cases name a session but have no facts,
    // so their vendor reads NA.
    std::optional<DisplaySession> session;
    std::optional<XServerFacts> xServer;
    // Written with three decimals, so 60.0 becomes 60.000 and 143.856 stays whole; without a value
    // the line says NA.
    std::optional<double> refreshHz;
    // True is written as running, false as none and no value as NA, which keeps "there is none"
    // apart from "not known".
    std::optional<bool> compositor;
    const char* expected; // from the precise-timing line to the display's last line
};

// The mode in force names the onset and the stamps as the rows do; the classic timing takes
// neither from the platform, whatever it gives.
TEST(RunFileHeaderText, TimingModeAndDisplay) {
    // Of these facts the expected lines show the vendor alone.
    const XServerFacts xorg{"The X.Org Foundation", {"Present"}, std::nullopt};
    // In precise timing the first part decides the onset: presented_frame when it is true, else
    // fallback. The stamps go by the best source at hand: an input thread wins over the platform's
    // event stamps, nanosecond times give compositor_ns, plain event stamps give
    // server_time_fused, and with none of these it is handler_clock. The last case offers a
    // presented frame and event stamps but has precise timing off, and still gets classic_poll and
    // handler_clock. Its vendor also shows that a tab and a line break each become one space.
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
        // Windows: no event stamps on our clock, yet the input thread stamps every button.
        {"PreciseOnWindowsUnderWine",
         true,
         {false, false, InputThreadPriority{ThreadScheduling::MultimediaTask, 0, false, true},
          false, true},
         DisplaySession::Other,
         std::nullopt,
         60.0,
         std::nullopt,
         "1\n# timing_mode\tfallback, input_thread\n# display_server\tother\n"
         "# display_server_vendor\tNA\n# refresh_rate_claimed_hz\t60.000\n# compositor\tNA\n"},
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
        // A fresh copy for each case, so nothing set for one carries over to the next.
        RunFileHeader header = SampleHeader();
        header.Settings.PreciseTiming = c.preciseTiming;
        header.TimingParts = c.parts;
        header.Session = c.session;
        header.XServer = c.xServer;
        header.RefreshHz = c.refreshHz;
        header.CompositorRunning = c.compositor;
        // The whole text is compared, so a display field that changed a line outside its own block
        // would fail here too.
        EXPECT_EQ(RunFileHeaderText(header), std::string(SampleSettingsLines) + c.expected +
                                                 SampleScreenAndSystem + ColumnTitles);
    }
}

TEST(RunFileHeaderText, TheSensorKeptOnThroughTheRun) {
    struct SensorCase {
        const char* name;
        SensorFacts sensor;
        const char* expected;
    };
    // The uncertainty is given in nanoseconds and written in milliseconds with three decimals:
    // 5,354,167 ns becomes 5.354. Empty texts and a missing uncertainty are written as NA, so a
    // sensor that worked has NA as its failure. The second case is a sensor that was chosen but
    // did not start: it is still named, and the tab in its failure text becomes a space.
    const std::vector<SensorCase> cases{
        {"Light",
         {"light_sensor", "PipeWire default source", "stream_times",
          std::chrono::nanoseconds(5'354'167), ""},
         "# sensor\tlight_sensor\n# sensor_device\tPipeWire default source\n"
         "# sensor_clock\tstream_times\n# sensor_uncertainty_ms\t5.354\n# sensor_failure\tNA\n"},
        {"MicrophoneThatDidNotStart",
         {"microphone", "", "arrival_only", std::nullopt, "PipeWire found no\tinput"},
         "# sensor\tmicrophone\n# sensor_device\tNA\n# sensor_clock\tarrival_only\n"
         "# sensor_uncertainty_ms\tNA\n# sensor_failure\tPipeWire found no input\n"},
    };
    for (const SensorCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunFileHeader header = SampleHeader();
        header.Sensor = c.sensor;
        const std::string text = RunFileHeaderText(header);
        // "00:00" and the line break are the end of the build line, and "# clock_utc" begins the
        // line after the sensor's. With both in the searched text, the five sensor lines must
        // stand exactly between them, with nothing added or left out.
        EXPECT_NE(text.find(std::string("00:00\n") + c.expected + "# clock_utc"), std::string::npos)
            << text;
    }
}

TEST(RunFileHeaderText, TimingCheckLineOnlyWhenACheckWasRun) {
    RunFileHeader header = SampleHeader();
    header.Settings.PreciseTiming = true;
    header.TimingCheck = "60.0 Hz, SD 0.1 ms";
    const std::string text = RunFileHeaderText(header);
    // The search begins with the last clock line, so the summary must follow it directly.
    EXPECT_NE(text.find("# clock_monotonic_ns\t10000000000\n# timing_check\t60.0 Hz, SD 0.1 ms\n"),
              std::string::npos)
        << text;
    // The sample header has no summary, and then the line is left out altogether; it is not
    // written with NA as an unknown screen or sensor value is.
    EXPECT_EQ(RunFileHeaderText(SampleHeader()).find("timing_check"), std::string::npos);
}

TEST(RunFileHeaderText, TextsCannotBreakTheLines) {
    RunFileHeader header = SampleHeader();
    // Each tab, carriage return and line feed becomes one space, so a carriage return with a line
    // feed leaves two: "B\r\nline" is written "B  line". Letters outside ASCII pass through
    // unchanged. A tab left in place would add a field to the line, and a line break would start a
    // line without the "# " that marks a comment.
    header.Participant = "Ann\tB\r\nline\nZoë";
    header.TimingCheck = "two\nlines";
    const std::string text = RunFileHeaderText(header);
    EXPECT_NE(text.find("# participant\tAnn B  line Zoë\n"), std::string::npos) << text;
    EXPECT_NE(text.find("# timing_check\ttwo lines\n"), std::string::npos) << text;
    // Every line but the titles is a comment, and only the titles come after them.
    EXPECT_TRUE(text.ends_with(std::string("\n") + ColumnTitles));
}

// A summary text with precise timing on or off, to show that the two do not affect each other.
struct TimingCheckCase {
    const char* name;
    bool preciseTiming;
    const char* timingCheck;
    const char* afterTheSettings; // between the display's lines and the column titles
};

// Every line of the header keeps its place; the check's summary, when there is one, comes last.
TEST(RunFileHeaderText, TimingCheckSummaryAfterTheSettings) {
    // An empty summary gives no line at all. The text is otherwise kept as it is, semicolons and
    // commas included; only tabs and line breaks are replaced. Nothing is trimmed: the line feed
    // at the end of "Screens\n" stays as a space before the header's own line break.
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
        // Fixes the start of the text up to the value of precise_timing. The display's lines,
        // which follow it and depend on the mode, are left to the test of timing mode and display.
        EXPECT_TRUE(
            text.starts_with(std::string(SampleSettingsLines) + (preciseTiming ? "1" : "0") + "\n"))
            << text;
        // With an empty addition this also shows that the column titles come straight after the
        // clock lines.
        EXPECT_TRUE(
            text.ends_with(std::string(SampleScreenAndSystem) + afterTheSettings + ColumnTitles))
            << text;
    }
}

TEST(RunFileHeaderText, ScreenInDevicePixelsAndMillimetres) {
    RunFileHeader header = SampleHeader();
    // The session label and the note pass through the same replacement of tabs and line breaks as
    // the participant.
    header.SessionLabel = "S2\tafternoon";
    header.Note = "new\nglasses";
    // Sizes are given in the toolkit's units and written in device pixels, so the ratio of 2
    // doubles them: 1280 x 1024 becomes 2560 x 2048, the disc 100 becomes 200 and the fixation
    // point 8 becomes 16. Millimetres come from the width before doubling: 100 * 338.7 / 1280 =
    // 26.461 and 8 * 338.7 / 1280 = 2.117. The height would give 26.455 for the disc, so the
    // expected value tells the two apart.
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
    // The lines are searched for as one piece, which also fixes their order. The screen's
    // millimetres are a physical size and are not multiplied by the ratio.
    EXPECT_NE(text.find("# screen_px\t2560.000x2048.000\n# screen_mm\t338.700x270.900\n"
                        "# display_scale\t1.000\n# device_pixel_ratio\t2.000\n"
                        "# disc_diameter_px\t200.000\n# disc_diameter_mm\t26.461\n"
                        "# fixation_point_diameter_px\t16.000\n"
                        "# fixation_point_diameter_mm\t2.117\n"),
              std::string::npos)
        << text;
    // Without the screen's millimetres no length has any.
    header.Screen.WidthMm.reset();
    // The height in millimetres is still set here; it is not used in place of the missing width.
    EXPECT_NE(RunFileHeaderText(header).find("# disc_diameter_mm\tNA\n"), std::string::npos);
}

} // namespace
} // namespace kelvora
