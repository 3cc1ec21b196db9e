#include "app/widgets/TextFittedPage.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "layout/PageLayout.h"

namespace kelvora {

namespace {

ControlBox BoxOf(const QRect& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

// The width of a wrapping label's text on one line; a pixel more, or the label would wrap the
// text of its own measure.
int OneLineWidth(const QLabel& label) {
    const QMargins margins = label.contentsMargins();
    return label.fontMetrics().size(Qt::TextShowMnemonic, label.text()).width() + margins.left() +
           margins.right() + 2 * label.margin() + 1;
}

// A wrapping label goes no narrower than a few words.
constexpr int NarrowestWrapCharacters = 12;

// Labels and check boxes take the size of their text, a wrapping label on one line while the
// page has room for it; push buttons and edits only grow from their design size; a row of
// controls keeps its design width while the page has room, down to the least its controls need;
// the size of any other control is its own business.
ControlToPlace NeededSize(QWidget& control, const QRect& design) {
    control.ensurePolished();
    const ControlBox box = BoxOf(design);
    if (qobject_cast<QPushButton*>(&control) != nullptr) {
        const QSize size = control.sizeHint().expandedTo(design.size());
        return {box, size.width(), size.height()};
    }
    if (auto* label = qobject_cast<QLabel*>(&control); label != nullptr && label->wordWrap()) {
        const int oneLine = OneLineWidth(*label);
        return {box, oneLine, label->heightForWidth(oneLine),
                NarrowestWrapCharacters * label->fontMetrics().averageCharWidth(),
                [label](std::int32_t width) {
                    return label->heightForWidth(width);
                }};
    }
    if (qobject_cast<QLabel*>(&control) != nullptr ||
        qobject_cast<QAbstractButton*>(&control) != nullptr) {
        const QSize size = control.sizeHint();
        return {box, size.width(), size.height()};
    }
    if (qobject_cast<QLineEdit*>(&control) != nullptr) {
        return {box, design.width(), std::max(design.height(), control.sizeHint().height())};
    }
    if (control.layout() != nullptr) {
        const QSize size = control.sizeHint();
        const int height = std::max(design.height(), size.height());
        return {box, std::max(design.width(), size.width()), height,
                control.minimumSizeHint().width(), [height](std::int32_t) {
                    return height;
                }};
    }
    return {box, control.width(), control.height()};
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
        toPlace.push_back(NeededSize(*designed.Control, designed.Design));
        placedControls.push_back(designed.Control);
    }
    const std::vector<ControlBox> boxes = PlaceControls(toPlace, page_.width());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QWidget* control = placedControls[i];
        control->setGeometry(boxes[i].Left, boxes[i].Top, boxes[i].Width, boxes[i].Height);
        // A row whose controls changed size but not the row's box places them now, not on a
        // later turn of the event loop.
        if (control->layout() != nullptr) {
            control->layout()->activate();
        }
    }
    emit Fitted();
}

// A control whose size hint changes asks its parent for a new layout, but only while the parent
// is shown: a page that was hidden meanwhile is fitted when it shows again. A new width of the
// page gives the controls that give way at its edge another width.
bool TextFittedPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &page_ && (event->type() == QEvent::LayoutRequest ||
                              event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        Fit();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kelvora
