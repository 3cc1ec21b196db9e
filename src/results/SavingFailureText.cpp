/*
 * Each function puts its own fixed opening before the given reason, whose text is copied in
 * unchanged.
 */
#include "results/SavingFailureText.h"

namespace kelvora {

std::string RunFileFailureSentence(std::string_view reason) {
    return "Results are not being saved: " + std::string(reason);
}

std::string BidsFileFailureSentence(std::string_view reason) {
    return "The run is not being written as a BIDS file: " + std::string(reason);
}

} // namespace kelvora
