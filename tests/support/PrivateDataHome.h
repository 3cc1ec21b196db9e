#pragma once

#include <QTemporaryDir>

#include "ScopedEnvironmentVariable.h"

namespace kelvora::test {

// The program saves runs under the per-user data folder; a test program gets one of its own for
// its whole life, so that no test writes into the user's.
class PrivateDataHome {
public:
    const QTemporaryDir& Folder() const { return folder_; }

private:
    QTemporaryDir folder_;
    ScopedEnvironmentVariable variable_{"XDG_DATA_HOME", folder_.path().toLocal8Bit()};
};

} // namespace kelvora::test
