#pragma once

#include <optional>

#include <QByteArray>
#include <QtGlobal>

namespace kelvora::test {

// Sets an environment variable for the object's life, then puts back what was there: the old
// value, or no variable at all.
class ScopedEnvironmentVariable {
public:
    ScopedEnvironmentVariable(const char* name, const QByteArray& value)
        : name_(name),
          previous_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        qputenv(name_, value);
    }
    ~ScopedEnvironmentVariable() {
        if (previous_) {
            qputenv(name_, *previous_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

} // namespace kelvora::test
