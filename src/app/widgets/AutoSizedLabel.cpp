#include "app/widgets/AutoSizedLabel.h"

#include <QLabel>

namespace kelvora {

AutoSizedLabel::AutoSizedLabel(QLabel& label) : label_(label) {}

void AutoSizedLabel::SetText(const QString& text) {
    label_.setText(text);
    if (label_.font() != measuredFont_ || label_.style() != measuredStyle_ ||
        sizes_.size() >= MaximumCachedTexts) {
        sizes_.clear();
        measuredFont_ = label_.font();
        measuredStyle_ = label_.style();
    }
    if (const auto known = sizes_.constFind(text); known != sizes_.cend()) {
        label_.resize(*known);
        return;
    }
    const QSize size = Measure();
    label_.resize(size);
    sizes_.insert(text, size);
}

void AutoSizedLabel::SetMaximumWidth(int width) {
    if (width == maximumWidth_) {
        return;
    }
    maximumWidth_ = width;
    sizes_.clear();
    SetText(label_.text());
}

QSize AutoSizedLabel::Measure() {
    label_.setWordWrap(false);
    label_.adjustSize();
    if (label_.width() <= maximumWidth_) {
        return label_.size();
    }
    label_.setWordWrap(true);
    return {maximumWidth_, label_.heightForWidth(maximumWidth_)};
}

} // namespace kelvora
