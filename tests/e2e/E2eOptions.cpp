/*
 * Keeps the one options object, made on the first call.
 */
#include "E2eOptions.h"

namespace kelvora::e2e {

E2eOptions& Options() {
    static E2eOptions options;
    return options;
}

} // namespace kelvora::e2e
