#include "table/CopyReport.h"

#include "table/TextForms.h"

namespace kelvora {

std::string CopiedRowsSentence(std::int32_t rowCount) {
    if (rowCount <= 0) {
        // The copy still replaced whatever the clipboard held.
        return "The table is empty: the clipboard was emptied.";
    }
    if (rowCount == 1) {
        return "1 row copied to the clipboard.";
    }
    return NumberText(rowCount) + " rows copied to the clipboard.";
}

} // namespace kelvora
