#pragma once

#include <QValidator>

namespace kelvora {

// Keeps an edit's text on one line: a line break typed, pasted or dropped into it is dropped.
class OneLineValidator final : public QValidator {
    Q_OBJECT

public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
};

} // namespace kelvora
