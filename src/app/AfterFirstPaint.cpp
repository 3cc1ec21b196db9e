#include "app/AfterFirstPaint.h"

#include <utility>

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kelvora {
namespace {

// A widget window paints within the handling of its first expose, so work posted from there runs
// after that picture is on its way to the screen.
class FirstExposeWatcher final : public QObject {
public:
    FirstExposeWatcher(QWindow& window, std::function<void()> work)
        : QObject(&window), work(std::move(work)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                work();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> work;
};

} // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> work) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || handle->isExposed()) {
        QTimer::singleShot(0, &window, std::move(work));
        return;
    }
    new FirstExposeWatcher(*handle, std::move(work));
}

} // namespace kelvora
