/*
 * Fits a label to its text with a size from the cache or, failing that, one measured on the label
 * itself; a new width limit takes the same path.
 */
#include "app/widgets/AutoSizedLabel.h"

#include <QLabel>

namespace kelvora {

AutoSizedLabel::AutoSizedLabel(QLabel& label) : label_(label) {}

void AutoSizedLabel::SetText(const QString& text) {
    label_.setText(text);
    // A full cache is emptied whole, even if it holds this text.
    if (label_.font() != measuredFont_ || label_.style() != measuredStyle_ ||
        sizes_.size() >= MaximumCachedTexts) {
        sizes_.clear();
        measuredFont_ = label_.font();
        measuredStyle_ = label_.style();
    }
    if (const auto known = sizes_.constFind(text); known != sizes_.cend()) {
        Show(*known);
        return;
    }
    const Fitted fitted = Measure();
    // Measuring leaves a wrapped label at its one-line size, so the result must still be applied.
    Show(fitted);
    sizes_.insert(text, fitted);
}

void AutoSizedLabel::Show(const Fitted& fitted) {
    if (label_.wordWrap() != fitted.Wrapped) {
        label_.setWordWrap(fitted.Wrapped);
    }
    label_.resize(fitted.Size);
}

void AutoSizedLabel::SetMaximumWidth(int width) {
    if (width == maximumWidth_) {
        return;
    }
    maximumWidth_ = width;
    // Must precede SetText, which would reuse sizes fitted to the old limit.
    sizes_.clear();
    SetText(label_.text());
}

AutoSizedLabel::Fitted AutoSizedLabel::Measure() {
    // An earlier text may have left wrapping on.
    label_.setWordWrap(false);
    label_.adjustSize();
    if (label_.width() <= maximumWidth_) {
        return {label_.size(), false};
    }
    label_.setWordWrap(true);
    return {{maximumWidth_, label_.heightForWidth(maximumWidth_)}, true};
}

} // namespace kelvora
