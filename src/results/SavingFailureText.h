#pragma once

#include <string>
#include <string_view>

namespace kelvora {

// The Data page's sentence for a run file that fails, from the writer's reason.
std::string RunFileFailureSentence(std::string_view reason);
// The same for the run's BIDS file, while its run file goes on.
std::string BidsFileFailureSentence(std::string_view reason);

} // namespace kelvora
