/*
 * Asks the system for nothing, so InForce stays false throughout.
 */
#include "platform/FineTimerPeriod.h"

namespace kelvora {

FineTimerPeriod::FineTimerPeriod() = default;

FineTimerPeriod::~FineTimerPeriod() = default;

} // namespace kelvora
