/*
 * Formats single values as text for the result files: padded integers, fixed decimals, flags,
 * colours, one-line texts and UTC times. The functions hold no state and depend on their arguments
 * alone.
 */
#include "results/RunFileFields.h"

#include <array>
#include <charconv>
#include <cstdlib>

namespace kelvora {

// The sign stands in front of the padding and does not count towards the width: -5 at width 2
// gives "-05". A longer number is not cut.
std::string PaddedDigits(long long value, int width) {
    std::string text = std::to_string(std::llabs(value));
    if (static_cast<int>(text.size()) < width) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    }
    return value < 0 ? '-' + text : text;
}

std::string ThreeDecimals(double value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, 3);
    // to_chars writes no closing null, so the text is bounded by the pointer it returns.
    return {buffer.data(), result.ptr};
}

std::string FlagField(bool flag) {
    return flag ? "1" : "0";
}

// 0x0080FF has red FF in its low byte, then green 80 and blue 00, and gives "#FF8000".
std::string ColorField(std::int32_t color) {
    constexpr std::string_view hex = "0123456789ABCDEF";
    const auto value = static_cast<std::uint32_t>(color);
    std::string text = "#";
    // Stored as blue, green, red from the high byte down; written the way people read colours.
    for (const unsigned shift : {0U, 8U, 16U}) {
        const unsigned byte = (value >> shift) & 0xFFU;
        text += hex[byte >> 4U];
        text += hex[byte & 0xFU];
    }
    return text;
}

// Characters are exchanged one for one, so a CR LF pair leaves two blanks.
std::string OneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return line;
}

std::string UtcTimeText(std::chrono::nanoseconds sinceEpoch) {
    using namespace std::chrono;
    // floor goes to the earlier millisecond, before 1970 too: -1 ns becomes
    // 1969-12-31T23:59:59.999Z. Rounding towards zero would move such a moment forward, and a
    // negative rest of the day would spoil the clock fields.
    const sys_time<milliseconds> moment{floor<milliseconds>(sinceEpoch)};
    const sys_days day = floor<days>(moment);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{moment - day};
    return PaddedDigits(static_cast<int>(date.year()), 4) + '-' +
           PaddedDigits(static_cast<unsigned>(date.month()), 2) + '-' +
           PaddedDigits(static_cast<unsigned>(date.day()), 2) + 'T' +
           PaddedDigits(clock.hours().count(), 2) + ':' + PaddedDigits(clock.minutes().count(), 2) +
           ':' + PaddedDigits(clock.seconds().count(), 2) + '.' +
           PaddedDigits(clock.subseconds().count(), 3) + 'Z';
}

} // namespace kelvora
