#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace kelvora {

// Shows its own copy of a picture over the parent's background by the picture's per-pixel
// opacity, and reports mouse presses and releases with the real button.
class ImageControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE SetStretch)

public:
    explicit ImageControl(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture; }
    // Later drawing on the caller's image does not reach the control until it is given again.
    void SetPicture(const QImage& image);

    bool Stretch() const { return stretch; }
    // Stretched, the picture fills the control; otherwise it is drawn unscaled at the top left.
    void SetStretch(bool on);

signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A quick second press arrives as a double click instead of a press.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QImage picture;
    bool stretch = false;
};

} // namespace kelvora
