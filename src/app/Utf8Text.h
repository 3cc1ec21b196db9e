#pragma once

#include <string>
#include <string_view>

#include <QByteArray>
#include <QString>

namespace kelvora {

// The cores speak UTF-8 in std::string; the widgets QString.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Utf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace kelvora
