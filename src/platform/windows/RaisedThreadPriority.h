#pragma once

#include <windows.h>

#include "timing/InputThreadPriority.h"

namespace kelvora {

// Raises the calling thread the way a Windows program may, for as long as it lives: into a task
// of the multimedia scheduler (MMCSS), else to time-critical priority within the program's
// class; says what it got. Neither needs the administrator's rights.
class RaisedThreadPriority {
public:
    explicit RaisedThreadPriority(bool underWine);
    ~RaisedThreadPriority();
    RaisedThreadPriority(const RaisedThreadPriority&) = delete;
    RaisedThreadPriority& operator=(const RaisedThreadPriority&) = delete;

    const InputThreadPriority& Granted() const { return granted_; }

private:
    HANDLE task_ = nullptr;
    InputThreadPriority granted_;
};

} // namespace kelvora
