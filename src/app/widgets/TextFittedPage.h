#pragma once

#include <vector>

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

namespace kelvora {

// Keeps the controls of one page as large as their texts need in the font and style in use, at
// the places the design gives them, moving a control only where a grown neighbour reaches it and
// narrowing a wrapping text or a row of controls where it would pass the page's right edge.
// It fits the page when made, when the page is shown or resized, and whenever a control's text,
// font or style changes while the page is shown.
class TextFittedPage : public QObject {
    Q_OBJECT

public:
    // Takes the geometry a control of the page has when it is first fitted as its design: for
    // the controls of the form description that is when the fitter is made. The controls
    // placedElsewhere are left to the page's owner, who places them after each fit.
    explicit TextFittedPage(QWidget& page, std::vector<QWidget*> placedElsewhere = {});

    void Fit();

signals:
    void Fitted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DesignedControl {
        QPointer<QWidget> Control;
        QRect Design;
    };

    void TakeNewControls();

    QWidget& page_;
    std::vector<QWidget*> placedElsewhere_;
    std::vector<DesignedControl> controls_;
};

} // namespace kelvora
