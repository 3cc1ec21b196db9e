#pragma once

#include <cstdint>

#include <QColor>

namespace kelvora {

// The toolkit colour value is red + 256 * green + 65536 * blue. Bits above the low 24 (system
// colours) carry no RGB and are ignored.
inline QColor ColorFromToolkit(std::int32_t color) {
    const auto value = static_cast<std::uint32_t>(color);
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

inline std::int32_t ToolkitFromColor(const QColor& color) {
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

} // namespace kelvora
