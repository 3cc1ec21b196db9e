/*
 * Tries the multimedia task first and time-critical priority only if that fails; the object must
 * be destroyed on the thread that made it, because the task belongs to that thread.
 */
#include "platform/windows/RaisedThreadPriority.h"

#include <string>

#include <avrt.h>

namespace kelvora {

RaisedThreadPriority::RaisedThreadPriority(bool underWine) {
    granted_.UnderWine = underWine;
    const std::wstring taskName(MultimediaTaskName.begin(), MultimediaTaskName.end());
    DWORD taskIndex = 0;
    task_ = AvSetMmThreadCharacteristicsW(taskName.c_str(), &taskIndex);
    if (task_ != nullptr) {
        granted_.Scheduling = ThreadScheduling::MultimediaTask;
        return;
    }
    if (SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0) {
        granted_.Scheduling = ThreadScheduling::TimeCritical;
        return;
    }
    // With neither granted, the Wine mark is cleared whatever was passed in.
    granted_.UnderWine = false;
}

RaisedThreadPriority::~RaisedThreadPriority() {
    if (task_ != nullptr) {
        AvRevertMmThreadCharacteristics(task_);
    }
}

} // namespace kelvora
