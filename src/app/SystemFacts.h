#pragma once

#include "results/RunFileFormat.h"

namespace kelvora {

// The operating system, the computer's name and the toolkit as this platform tells them.
SystemFacts ReadSystemFacts();

} // namespace kelvora
