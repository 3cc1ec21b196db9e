#include "app/OneLineValidator.h"

#include "app/Utf8Text.h"
#include "settings/LineBreaks.h"

namespace kelvora {

QValidator::State OneLineValidator::validate(QString& input, int& position) const {
    const std::string text = Utf8(input);
    if (HoldsLineBreak(text)) {
        // A line break is one byte and one unit of a QString alike.
        const std::string beforeCursor = Utf8(input.left(position));
        position -= static_cast<int>(beforeCursor.size() - WithoutLineBreaks(beforeCursor).size());
        input = FromUtf8(WithoutLineBreaks(text));
    }
    return Acceptable;
}

} // namespace kelvora
