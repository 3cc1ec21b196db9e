#pragma once

#include <memory>

class QSocketNotifier;
class QWidget;

namespace kelvora {

// SIGTERM, SIGINT and SIGHUP (a logout, a Ctrl+C in the terminal, a session manager) close the
// window as the window manager's close does, so that the settings are saved, and end the program
// with status 0. A second one while that runs ends the program at once. A signal ignored when this
// is made (nohup) stays ignored. Unix only; elsewhere nothing changes. The handlers are
// process-wide: one object at a time.
class CloseOnTerminationSignals {
public:
    explicit CloseOnTerminationSignals(QWidget& window);
    ~CloseOnTerminationSignals();
    CloseOnTerminationSignals(const CloseOnTerminationSignals&) = delete;
    CloseOnTerminationSignals& operator=(const CloseOnTerminationSignals&) = delete;

private:
    // Reads the handlers' pipe in the event loop.
    std::unique_ptr<QSocketNotifier> notifier;
};

// True once a termination signal has started the close: nobody may be there to answer a question.
bool TerminationCloseUnderWay();

} // namespace kelvora
