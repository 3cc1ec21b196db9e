/*
 * Composes the text of the About page from an input structure, so the wording does not depend on
 * where the values come from. One function fills that structure from the constants compiled into
 * the program and the caller's settings path. The others turn a given structure into the date, the
 * time and the full list of lines.
 */
#include "about/AboutText.h"

#include <charconv>
#include <cstddef>
#include <utility>

#include "about/BuildInfo.h"
#include "about/WebAddresses.h"

namespace kelvora {

namespace {

// A date or time part with at least minDigits digits, zero-filled like printf's "%.*d".
std::string ZeroPadded(int value, std::size_t minDigits) {
    char buffer[16];
    // An int of 32 bits needs at most 11 characters, sign included, so the buffer cannot be too
    // small and the error code is not looked at. No terminating zero is written, hence the end
    // pointer below.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string digits(buffer, result.ptr);
    if (digits.size() < minDigits) {
        // With two digits asked for, 7 becomes "07". A longer number is never cut.
        digits.insert(0, minDigits - digits.size(), '0');
    }
    return digits;
}

} // namespace

std::string BuildDateText(const AboutTextInput& input) {
    // Year 2025, month 3 and day 7 give "2025/03/07".
    return ZeroPadded(input.BuildYear, 4) + "/" + ZeroPadded(input.BuildMonth, 2) + "/" +
           ZeroPadded(input.BuildDay, 2);
}

std::string BuildTimeText(const AboutTextInput& input) {
    return ZeroPadded(input.BuildHour, 2) + ":" + ZeroPadded(input.BuildMinute, 2);
}

std::vector<std::string> ComposeAboutLines(const AboutTextInput& input) {
    return {
        "Kelvora v. " + input.ProductVersion,
        "",
        "A tool for psychophysics laboratory experiments.",
        "Measures reaction time between:",
        " 1) appearance of visual stimulus and the release of the first button;",
        " 2) the release of the first button and pressing of the second button.",
        "",
        "",
        "\"Kelvora\" is free open-source cross-platform software made by Orvantis",
        input.MakerWebAddress,
        "",
        "Kelvora compiled for " + input.BuildTargetText +
            ", compilation date: " + BuildDateText(input) + ", time: " + BuildTimeText(input),
        "",
        "Please check out official \"Lumidra\" site which is available at the address:",
        input.OtherProductWebAddress,
        "",
        "INI file location:",
        input.IniFilePath,
    };
}

AboutTextInput AboutTextInputForThisBuild(std::string iniFilePath) {
    // Designated initialisers must follow the order in which the structure declares its fields, so
    // a new field goes in the same place in both.
    return {
        .ProductVersion = std::string(ProductVersion),
        .BuildTargetText = std::string(BuildTargetText),
        .BuildYear = BuildYear,
        .BuildMonth = BuildMonth,
        .BuildDay = BuildDay,
        .BuildHour = BuildHour,
        .BuildMinute = BuildMinute,
        .MakerWebAddress = std::string(MakerWebAddress),
        .OtherProductWebAddress = std::string(OtherProductWebAddress),
        .IniFilePath = std::move(iniFilePath),
    };
}

} // namespace kelvora
