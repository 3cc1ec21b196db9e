/*
 * Runs xwd to dump the root window, then convert to turn the dump into a PPM, which is read back
 * as an Image; the short-circuit skips convert when the dump fails, and both tools share one log.
 */
#include "XwdScreenshot.h"

#include "Ppm.h"
#include "RunTool.h"

namespace kelvora::e2e {

std::optional<Image> XwdScreenshot(const std::string& displayName,
                                   const std::filesystem::path& folder) {
    const std::filesystem::path dump = folder / "screen.xwd";
    const std::filesystem::path picture = folder / "screen.ppm";
    const std::filesystem::path log = folder / "xwd.log";
    if (!RunTool({"xwd", "-root", "-silent", "-out", dump.string()}, {{"DISPLAY", displayName}},
                 log) ||
        !RunTool({"/usr/bin/convert", "xwd:" + dump.string(), "ppm:" + picture.string()}, {},
                 log)) {
        return std::nullopt;
    }
    return ReadPpm(picture);
}

} // namespace kelvora::e2e
