#pragma once

#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kelvora {

// Keeps the controls of one page as large as their texts need in the font and style in use, at
// the places the design gives them, moving a control only where a grown neighbour reaches it.
// It fits the page when made, when the page is shown and whenever a control's text, font or style
// changes while the page is shown.
class TextFittedPage : public QObject {
    Q_OBJECT

public:
    // Takes the page's controls with their current geometry as the design.
    explicit TextFittedPage(QWidget& page);

    void Fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DesignedControl {
        QPointer<QWidget> Control;
        QRect Design;
    };

    QWidget& page_;
    std::vector<DesignedControl> controls_;
};

} // namespace kelvora
