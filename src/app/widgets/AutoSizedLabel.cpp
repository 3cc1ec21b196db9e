/*
 * Fits a label to each text it is given, taking the size from a cache and calling adjustSize()
 * just for texts not in it.
 */
#include "app/widgets/AutoSizedLabel.h"

#include <QLabel>

namespace kelvora {

AutoSizedLabel::AutoSizedLabel(QLabel& label) : label_(label) {}

void AutoSizedLabel::SetText(const QString& text) {
    label_.setText(text);
    if (label_.font() != measuredFont_ || label_.style() != measuredStyle_ ||
        sizes_.size() >= MaximumCachedTexts) {
        // Sizes hold for one font and style, so all go together.
        sizes_.clear();
        measuredFont_ = label_.font();
        measuredStyle_ = label_.style();
    }
    if (const auto known = sizes_.constFind(text); known != sizes_.cend()) {
        label_.resize(*known);
        return;
    }
    label_.adjustSize();
    sizes_.insert(text, label_.size());
}

} // namespace kelvora
