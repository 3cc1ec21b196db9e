#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>

class QLabel;
class QStyle;

namespace kelvora {

// Sets a label's text and fits the label to it, as QWidget::adjustSize() does. Measuring a text
// means shaping it, the largest cost between a press and the start of the delay; captions repeat,
// so each one is measured once for the label's current font and style.
class AutoSizedLabel {
public:
    explicit AutoSizedLabel(QLabel& label);

    void SetText(const QString& text);

private:
    // Texts with numbers in them would otherwise grow the cache by one entry per trial.
    static constexpr qsizetype MaximumCachedTexts = 64;

    QLabel& label_;
    QFont measuredFont_;
    const QStyle* measuredStyle_ = nullptr;
    QHash<QString, QSize> sizes_;
};

} // namespace kelvora
