/*
 * Turns the copied results table into rows of numbers, strictly: ParseTableText cuts the text at
 * each line end, ParseLine splits a line at its two tabs, and ParseWhole converts each field. One
 * bad field rejects the whole text, while an empty text gives an empty list.
 */
#include "TableText.h"

#include <charconv>

namespace kelvora::e2e {
namespace {

template <typename Number> std::optional<Number> ParseWhole(const std::string& text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the field, so a trailing blank or unit is refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<TableRow> ParseLine(const std::string& line) {
    const std::size_t tab1 = line.find('\t');
    const std::size_t tab2 = tab1 == std::string::npos ? tab1 : line.find('\t', tab1 + 1);
    // Exactly two tabs are allowed. With tabs at 1 and 7, the fields are character 0, characters 2
    // to 6, and the rest from 8.
    if (tab2 == std::string::npos || line.find('\t', tab2 + 1) != std::string::npos) {
        return std::nullopt;
    }
    const auto number = ParseWhole<int>(line.substr(0, tab1));
    const auto stimulus = ParseWhole<double>(line.substr(tab1 + 1, tab2 - tab1 - 1));
    const auto secondButton = ParseWhole<double>(line.substr(tab2 + 1));
    if (!number || !stimulus || !secondButton) {
        return std::nullopt;
    }
    return TableRow{*number, *stimulus, *secondButton};
}

} // namespace

std::optional<std::vector<TableRow>> ParseTableText(const std::string& text) {
    static const std::string lineEnd = " \r\n";
    std::vector<TableRow> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(lineEnd, start);
        // The last row needs its line end too; text cut off before it is refused.
        if (end == std::string::npos) {
            return std::nullopt;
        }
        const auto row = ParseLine(text.substr(start, end - start));
        if (!row) {
            return std::nullopt;
        }
        rows.push_back(*row);
        start = end + lineEnd.size();
    }
    return rows;
}

} // namespace kelvora::e2e
