#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QStyle;

namespace kelvora {

// Sets a label's text and fits the label to it, as QWidget::adjustSize() does, wrapping a line
// that would be wider than the label may be. Measuring a text
// means shaping it, the largest cost between a press and the start of the delay; captions repeat,
// so each one is measured once for the label's current font and style.
class AutoSizedLabel {
public:
    explicit AutoSizedLabel(QLabel& label);

    void SetText(const QString& text);
    // Fits the text shown to the new width at once.
    void SetMaximumWidth(int width);

private:
    // Texts with numbers in them would otherwise grow the cache by one entry per trial.
    static constexpr qsizetype MaximumCachedTexts = 64;

    struct Fitted {
        QSize Size;
        bool Wrapped = false;
    };

    Fitted Measure();
    void Show(const Fitted& fitted);

    QLabel& label_;
    int maximumWidth_ = QWIDGETSIZE_MAX;
    QFont measuredFont_;
    const QStyle* measuredStyle_ = nullptr;
    QHash<QString, Fitted> sizes_;
};

} // namespace kelvora
