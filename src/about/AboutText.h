#pragma once

#include <string>
#include <vector>

namespace kelvora {

// Everything the About text is made of that is not fixed wording.
struct AboutTextInput {
    std::string ProductVersion;
    std::string BuildTargetText;
    int BuildYear = 0;
    int BuildMonth = 0;
    int BuildDay = 0;
    int BuildHour = 0;
    int BuildMinute = 0;
    std::string MakerWebAddress;
    std::string OtherProductWebAddress;
    std::string IniFilePath;
};

// The build's date ("2025/11/14") and time ("01:48") as the About text gives them.
std::string BuildDateText(const AboutTextInput& input);
std::string BuildTimeText(const AboutTextInput& input);

// The 18 lines of the About page, in order.
std::vector<std::string> ComposeAboutLines(const AboutTextInput& input);

// The input for this program: its compiled-in version and build information, the two web
// addresses and the given settings file path.
AboutTextInput AboutTextInputForThisBuild(std::string iniFilePath);

} // namespace kelvora
