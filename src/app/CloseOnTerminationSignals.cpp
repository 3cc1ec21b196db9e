#include "app/CloseOnTerminationSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QWidget>
#endif

namespace kelvora {

#ifdef Q_OS_UNIX

namespace {

constexpr std::array<int, 3> TerminationSignals{SIGTERM, SIGINT, SIGHUP};

// All the handler touches: the pipe's write end and one flag.
int signalPipeWriteEnd = -1;
volatile std::sig_atomic_t closeUnderWay = 0;

std::array<struct sigaction, TerminationSignals.size()> previousActions{};

void SetHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // One handler at a time, so that two different signals cannot both see no close under way.
    for (const int blocked : TerminationSignals) {
        sigaddset(&action.sa_mask, blocked);
    }
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

} // namespace

// Only async-signal-safe calls in here.
extern "C" {
static void OnTerminationSignal(int signal) {
    if (closeUnderWay != 0) {
        // The close is running, or stuck: end as if there were no handler.
        SetHandler(signal, SIG_DFL);
        raise(signal);
        return;
    }
    closeUnderWay = 1;
    const int savedErrno = errno;
    const char wake = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipeWriteEnd, &wake, 1);
    errno = savedErrno;
}
}

CloseOnTerminationSignals::CloseOnTerminationSignals(QWidget& window) {
    std::array<int, 2> ends{};
    if (pipe(ends.data()) != 0) {
        return; // the signals keep ending the program as they always did
    }
    for (const int end : ends) {
        fcntl(end, F_SETFD, FD_CLOEXEC);
        fcntl(end, F_SETFL, O_NONBLOCK);
    }
    signalPipeWriteEnd = ends[1];
    closeUnderWay = 0;
    notifier = std::make_unique<QSocketNotifier>(ends[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, &window, [this, &window] {
        std::array<char, 16> wakes{};
        while (read(static_cast<int>(notifier->socket()), wakes.data(), wakes.size()) > 0) {
        }
        notifier->setEnabled(false);
        window.close();
        // Also out of a modal message box's loop, which would keep the program up after the
        // window closed.
        QCoreApplication::exit(0);
    });
    for (std::size_t i = 0; i < TerminationSignals.size(); ++i) {
        sigaction(TerminationSignals[i], nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler != SIG_IGN) {
            SetHandler(TerminationSignals[i], OnTerminationSignal);
        }
    }
}

CloseOnTerminationSignals::~CloseOnTerminationSignals() {
    if (!notifier) {
        return;
    }
    for (std::size_t i = 0; i < TerminationSignals.size(); ++i) {
        sigaction(TerminationSignals[i], &previousActions[i], nullptr);
    }
    const int readEnd = static_cast<int>(notifier->socket());
    notifier.reset();
    close(readEnd);
    close(signalPipeWriteEnd);
    signalPipeWriteEnd = -1;
}

bool TerminationCloseUnderWay() {
    return closeUnderWay != 0;
}

#else

CloseOnTerminationSignals::CloseOnTerminationSignals(QWidget&) {}
CloseOnTerminationSignals::~CloseOnTerminationSignals() = default;

bool TerminationCloseUnderWay() {
    return false;
}

#endif

} // namespace kelvora
