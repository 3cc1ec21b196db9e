/*
 * Turns a run's start time, a label and an attempt number into a file name. The label goes through
 * a filter that steps over it one UTF-8 sequence at a time, so its part of the name is plain ASCII
 * whatever was typed. No state is kept: the same arguments give the same name.
 */
#include "results/RunFileName.h"

#include "results/RunFileFormat.h"

namespace kelvora {

namespace {

bool KeptInFileName(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

// The length of the UTF-8 sequence that starts with this byte; 1 for a byte that starts none.
std::size_t SequenceLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    // The ranges leave out 0xC0, 0xC1 and everything from 0xF5 up, which start no valid UTF-8
    // sequence; a lone continuation byte also counts as 1.
    const std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xC2 && lead <= 0xDF ? 2
                                                              : 1;
    // A sequence cut off by the end of the text counts as a single byte, so the caller's position
    // cannot pass the end.
    if (at + length > text.size()) {
        return 1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 1;
        }
    }
    return length;
}

} // namespace

std::string FileNameSafeLabel(std::string_view label) {
    std::string safe;
    // Each pass adds exactly one ASCII character, so the size of safe counts characters as well as
    // bytes.
    for (std::size_t at = 0; at < label.size() && safe.size() < MaxLabelInFileName;) {
        const auto c = static_cast<unsigned char>(label[at]);
        if (KeptInFileName(c)) {
            safe += static_cast<char>(c);
            ++at;
        } else {
            safe += '_';
            at += SequenceLength(label, at);
        }
    }
    return safe;
}

std::string RunFileName(const CivilTime& start, std::string_view label, int attempt) {
    std::string name = FileNameTime(start);
    const std::string safeLabel = FileNameSafeLabel(label);
    if (!safeLabel.empty()) {
        name += '_' + safeLabel;
    }
    if (attempt > 1) {
        name += '-' + std::to_string(attempt);
    }
    return name + ".tsv";
}

} // namespace kelvora
