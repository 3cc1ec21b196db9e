/*
 * Drives the program's timing check by keyboard and reads its report back as text. Alt+T starts
 * the check, the report's window title tells that it has finished, and Alt+C copies the report to
 * the clipboard, which is polled until the expected heading appears. A caller then picks single
 * quantities out of that text by their line prefix.
 */
#include "TimingCheckReport.h"

#include <sstream>

#include "Clipboard.h"
#include "WaitFor.h"

namespace kelvora::e2e {

namespace {

using namespace std::chrono_literals;

// The toolkit adds the program's name to a dialog's title.
const std::string ReportTitle = "Timing check \u2014 Kelvora";

} // namespace

TimingCheckRun RunTimingCheck(KelvoraApp& app, XServerSession& session,
                              std::chrono::milliseconds timeout) {
    app.OpenPage(Page::About);
    return RunTimingCheckOnAboutPage(session, timeout);
}

TimingCheckRun RunTimingCheckOnAboutPage(XServerSession& session,
                                         std::chrono::milliseconds timeout) {
    XDriver& driver = session.Driver();
    const auto start = std::chrono::steady_clock::now();
    driver.TapKey("t", {"Alt_L"});
    const bool reported = WaitFor(
        [&driver] { return driver.FindClientWindow(ReportTitle).has_value(); }, timeout, 50ms);
    TimingCheckRun run;
    // Taken before the copying below, so its up to five seconds don't count; the 50 ms polling can
    // add about one interval.
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    if (!reported) {
        return run;
    }
    std::optional<std::string> text;
    WaitFor(
        [&] {
            driver.TapKey("c", {"Alt_L"});
            text = ReadClipboard(session.DisplayName());
            return text && text->rfind("Kelvora timing check", 0) == 0;
        },
        5s, 200ms);
    // From here on the report has a value, even if only an empty string, which sets this run apart
    // from one whose window never came.
    run.report = text.value_or("");
    return run;
}

std::string LineOf(const std::string& report, const std::string& quantity) {
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match only at the line's start. The colon keeps
        // "Frame" from matching "Frame rate: 60".
        if (line.rfind(quantity + ": ", 0) == 0) {
            return line;
        }
    }
    return {};
}

} // namespace kelvora::e2e
