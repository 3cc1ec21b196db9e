/*
 * Checks the text shown while a timing reader runs: with a countdown it gives the seconds left,
 * rounded up and held at one, and without a countdown just the reader's name and dots.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/check/TimingReaders.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;

TEST(ProgressText, CountsDownWholeSecondsToOne) {
    struct TextCase {
        std::chrono::seconds countdown;
        std::chrono::nanoseconds elapsed;
        std::string text;
    };
    // A begun second counts as whole: 4500 ms into 5 s leaves 0.5 s and reads 1 s, while 200 ms
    // leaves 4.8 s and still reads 5 s.
    const std::vector<TextCase> cases{
        {0s, 0ns, "Reading..."},
        {0s, 3s, "Reading..."},
        {5s, 0ns, "Reading: 5 s"},
        {5s, 200ms, "Reading: 5 s"},
        {5s, 1s, "Reading: 4 s"},
        {5s, 4500ms, "Reading: 1 s"},
        // The reader's own timer may end the step a little after the count reached its end.
        {5s, 5s, "Reading: 1 s"},
        {5s, 7s, "Reading: 1 s"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text + " after " + std::to_string(c.elapsed.count()) + " ns");
        const TimingReader reader{"Reading", false, {}, c.countdown};
        EXPECT_EQ(ProgressText(reader, c.elapsed), c.text);
    }
}

} // namespace
} // namespace kelvora
