#pragma once

#include <cstdint>
#include <string>

namespace kelvora {

// What the Data page says after the table was copied, for the number of rows the clipboard got.
std::string CopiedRowsSentence(std::int32_t rowCount);

} // namespace kelvora
