#include "platform/ThreadPriority.h"

#include <algorithm>
#include <optional>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <sched.h>
#include <sys/resource.h>

namespace kelvora {

namespace {

// Above the desktop's own work, below what audio servers ask for.
constexpr int RealtimePriority = 10;
constexpr int RaisedNice = -10;
// RealtimeKit answers at once or not at all; a desktop without it must not wait long.
constexpr int RealtimeKitTimeoutMs = 1000;
// What RealtimeKit allows by default, should it not say.
constexpr rlim_t DefaultRealtimeCpuMicroseconds = 200'000;

const QString RealtimeKitService = QStringLiteral("org.freedesktop.RealtimeKit1");
const QString RealtimeKitPath = QStringLiteral("/org/freedesktop/RealtimeKit1");

std::optional<QVariant> RealtimeKitProperty(QDBusConnection& bus, const QString& name) {
    QDBusMessage get = QDBusMessage::createMethodCall(
        RealtimeKitService, RealtimeKitPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    get << RealtimeKitService << name;
    const QDBusMessage reply = bus.call(get, QDBus::Block, RealtimeKitTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    return reply.arguments().front().value<QDBusVariant>().variant();
}

// A realtime thread that never sleeps is stopped after this much CPU time instead of holding a
// core; RealtimeKit grants nothing to a process without such a limit.
void LimitRealtimeCpuTime(rlim_t microseconds) {
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) == 0 && limit.rlim_max != RLIM_INFINITY &&
        limit.rlim_max <= microseconds) {
        return;
    }
    limit.rlim_cur = microseconds;
    limit.rlim_max = microseconds;
    setrlimit(RLIMIT_RTTIME, &limit);
}

std::optional<InputThreadPriority> AskRealtimeKit(pid_t threadId) {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    const std::optional<QVariant> highest =
        RealtimeKitProperty(bus, QStringLiteral("MaxRealtimePriority"));
    if (!highest) {
        return std::nullopt;
    }
    const int priority = std::min(RealtimePriority, highest->toInt());
    const std::optional<QVariant> cpuTime =
        RealtimeKitProperty(bus, QStringLiteral("RTTimeUSecMax"));
    LimitRealtimeCpuTime(cpuTime ? static_cast<rlim_t>(cpuTime->toLongLong())
                                 : DefaultRealtimeCpuMicroseconds);
    QDBusMessage request =
        QDBusMessage::createMethodCall(RealtimeKitService, RealtimeKitPath, RealtimeKitService,
                                       QStringLiteral("MakeThreadRealtime"));
    request << static_cast<qulonglong>(threadId) << static_cast<uint>(priority);
    if (bus.call(request, QDBus::Block, RealtimeKitTimeoutMs).type() !=
        QDBusMessage::ReplyMessage) {
        return std::nullopt;
    }
    return InputThreadPriority{ThreadScheduling::Realtime, priority, true};
}

std::optional<InputThreadPriority> SetRealtime(pthread_t thread) {
    LimitRealtimeCpuTime(DefaultRealtimeCpuMicroseconds);
    const sched_param parameter{RealtimePriority};
    // A child process the thread might start does not inherit the priority.
    if (pthread_setschedparam(thread, SCHED_FIFO | SCHED_RESET_ON_FORK, &parameter) != 0) {
        return std::nullopt;
    }
    return InputThreadPriority{ThreadScheduling::Realtime, RealtimePriority, false};
}

std::optional<InputThreadPriority> RaiseNice(pid_t threadId) {
    // On Linux a thread's id names that thread alone here.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(threadId), RaisedNice) != 0) {
        return std::nullopt;
    }
    return InputThreadPriority{ThreadScheduling::Raised, RaisedNice, false};
}

} // namespace

InputThreadPriority RaiseThreadPriority(pthread_t thread, pid_t threadId) {
    if (auto granted = AskRealtimeKit(threadId)) {
        return *granted;
    }
    if (auto granted = SetRealtime(thread)) {
        return *granted;
    }
    if (auto granted = RaiseNice(threadId)) {
        return *granted;
    }
    return {};
}

} // namespace kelvora
