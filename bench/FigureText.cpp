/*
 * Formats figures with three decimals, 1.5 as 1.500, or gives the mark when there is no figure.
 */
#include "FigureText.h"

#include <iomanip>
#include <sstream>

namespace kelvora::bench {

std::string Fixed(double value) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(3) << value;
    return text.str();
}

std::string Shown(double value, bool none, const char* noneMark) {
    return none ? noneMark : Fixed(value);
}

} // namespace kelvora::bench
