// The least a maximised Qt Widgets window costs to start and paint on this machine: a light row
// above a black page, which is what the benchmark's start-up waits for, and nothing else. The
// program's start-up cannot come nearer than this.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {

constexpr int RowHeight = 30;

class FloorWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.fillRect(0, 0, width(), RowHeight, Qt::lightGray);
    }
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    FloorWindow window;
    window.setWindowTitle(QStringLiteral("Kelvora"));
    window.showMaximized();
    return QApplication::exec();
}
