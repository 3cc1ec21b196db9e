#include "app/widgets/TextFittedPage.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "layout/PageLayout.h"

namespace kelvora {

namespace {

// Labels and check boxes take the size of their text; push buttons and edits only grow from
// their design size; the size of any other control is its own business.
QSize NeededSize(QWidget& control, const QRect& design) {
    control.ensurePolished();
    if (qobject_cast<QPushButton*>(&control) != nullptr) {
        return control.sizeHint().expandedTo(design.size());
    }
    if (qobject_cast<QLabel*>(&control) != nullptr ||
        qobject_cast<QAbstractButton*>(&control) != nullptr) {
        return control.sizeHint();
    }
    if (qobject_cast<QLineEdit*>(&control) != nullptr) {
        return {design.width(), std::max(design.height(), control.sizeHint().height())};
    }
    return control.size();
}

ControlBox BoxOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

TextFittedPage::TextFittedPage(QWidget& page, std::vector<QWidget*> placedElsewhere)
    : QObject(&page), page_(page), placedElsewhere_(std::move(placedElsewhere)) {
    page.installEventFilter(this);
    Fit();
}

void TextFittedPage::TakeNewControls() {
    std::erase_if(controls_, [](const DesignedControl& known) { return known.Control.isNull(); });
    for (QWidget* control : page_.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (std::ranges::find(placedElsewhere_, control) == placedElsewhere_.end() &&
            std::ranges::none_of(controls_, [control](const DesignedControl& known) {
                return known.Control == control;
            })) {
            controls_.push_back({control, control->geometry()});
        }
    }
}

void TextFittedPage::Fit() {
    TakeNewControls();
    std::vector<ControlToPlace> toPlace;
    std::vector<QWidget*> placedControls;
    for (const DesignedControl& designed : controls_) {
        const QSize needed = NeededSize(*designed.Control, designed.Design);
        toPlace.push_back({BoxOf(designed.Design), needed.width(), needed.height()});
        placedControls.push_back(designed.Control);
    }
    const std::vector<ControlBox> boxes = PlaceControls(toPlace);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        placedControls[i]->setGeometry(boxes[i].Left, boxes[i].Top, boxes[i].Width,
                                       boxes[i].Height);
    }
    emit Fitted();
}

// A control whose size hint changes asks its parent for a new layout, but only while the parent
// is shown: a page that was hidden meanwhile is fitted when it shows again.
bool TextFittedPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &page_ &&
        (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)) {
        Fit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvora
