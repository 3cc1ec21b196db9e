/*
 * Lets the user choose a colour by mouse or arrow keys on two parts that share one state: the
 * three marker values and the colour value. User input goes through Pick(), which calls SetHsl()
 * and emits Changed if a marker moved; the program's setters bypass Pick() and so stay silent.
 * ValueAt() turns pixels into values for both clicks and gradients, and OffsetOf() turns values
 * back into marker positions, so what is drawn and what is picked agree.
 */
#include "app/widgets/SLHColorPicker.h"

#include <algorithm>

#include <QColor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>

#include "graphics/ToolkitColor.h"

namespace kelvora {

namespace {

// The focus ring reaches three pixels out from its part, so a margin below three would cut it off.
constexpr int Margin = 4;
constexpr int StripWidth = 18;
constexpr int Gap = 8;
constexpr int HslMax = 255;
constexpr int ShiftStep = 10;

// value in 0..from to 0..to, rounded to nearest.
int Rescale(int value, int from, int to) {
    // Integer division cuts off, so half the divisor goes in first: 2 of 255 on a scale to 100
    // gives (200 + 127) / 255 = 1, not 0. The divisor must not be 0.
    return (value * to + from / 2) / from;
}

// The value of a pixel offset along an extent whose ends stand for 0 and max.
int ValueAt(int offset, int extent, int max) {
    // A single pixel has no second end, and extent - 1 would be a zero divisor below.
    if (extent <= 1) {
        return 0;
    }
    // The last pixel stands for max, hence extent - 1: with extent 155 and max 255, offset 77
    // gives (77 * 255 + 77) / 154 = 128. The clamp holds a drag beyond the edge at the end value.
    return Rescale(std::clamp(offset, 0, extent - 1), extent - 1, max);
}

// The inverse of ValueAt() up to rounding. Here max is the divisor, so it must be at least 1.
int OffsetOf(int value, int max, int extent) {
    return Rescale(value, max, std::max(extent - 1, 0));
}

} // namespace

SLHColorPicker::SLHColorPicker(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
}

void SLHColorPicker::SetSelectedColor(std::int32_t color) {
    selectedColor = color;
    int h = 0;
    int s = 0;
    int l = 0;
    ColorFromToolkit(color).getHsl(&h, &s, &l);
    // getHsl() reports a hue of -1 for a grey, which is outside the marker's range.
    if (h >= 0) {
        hue = h;
    }
    saturation = Rescale(s, HslMax, maxSaturation);
    luminance = Rescale(l, HslMax, maxLuminance);
    update();
}

void SLHColorPicker::SetLuminance(int value) {
    // Hue and saturation are kept as numbers, not read back from the colour, so they survive a
    // luminance of 0, where the colour is black.
    SetHsl(hue, saturation, value);
}

void SLHColorPicker::SetMaxSaturation(int value) {
    // At least 1, because Rescale() divides by it.
    maxSaturation = std::max(value, 1);
    // Deriving the markers again from the colour rescales them instead of clamping: a saturation
    // of 255 becomes 100 when the maximum drops from 255 to 100.
    SetSelectedColor(selectedColor);
}

void SLHColorPicker::SetMaxLuminance(int value) {
    maxLuminance = std::max(value, 1);
    SetSelectedColor(selectedColor);
}

QRect SLHColorPicker::SLSquareRect() const {
    // At least one pixel each way, however small the widget. At the size hint the square is 185 -
    // 8 - 8 - 18 = 151 wide and 163 - 8 = 155 high.
    return QRect(Margin, Margin, std::max(width() - 2 * Margin - Gap - StripWidth, 1),
                 std::max(height() - 2 * Margin, 1));
}

QRect SLHColorPicker::HueStripRect() const {
    const QRect square = SLSquareRect();
    // right() is the square's last column, hence the 1 before the gap.
    return QRect(square.right() + 1 + Gap, square.top(), StripWidth, square.height());
}

QSize SLHColorPicker::sizeHint() const {
    return QSize(185, 163);
}

SLHColorPicker::Part SLHColorPicker::PartAt(QPoint pos) const {
    if (SLSquareRect().contains(pos)) {
        return Part::SLSquare;
    }
    if (HueStripRect().contains(pos)) {
        return Part::HueStrip;
    }
    return Part::None;
}

// The text describes the selected colour, not the one under the pointer; the position just chooses
// the format.
QString SLHColorPicker::HintAt(QPoint pos) const {
    switch (PartAt(pos)) {
    case Part::SLSquare:
        return FormatHint(slPickerHintFormat);
    case Part::HueStrip:
        return FormatHint(hPickerHintFormat);
    case Part::None:
        break;
    }
    return {};
}

QString SLHColorPicker::FormatHint(const QString& format) const {
    const QColor color = ColorFromToolkit(selectedColor);
    // Red goes to the top byte here, while a toolkit value has it in the lowest: toolkit 255 is
    // shown as FF0000.
    const int rgb = (color.red() << 16) | (color.green() << 8) | color.blue();
    QString text = format;
    // %hex before %h, which is its prefix.
    text.replace(QStringLiteral("%hex"),
                 QStringLiteral("%1").arg(rgb, 6, 16, QChar('0')).toUpper());
    text.replace(QStringLiteral("%h"), QString::number(hue));
    text.replace(QStringLiteral("%s"), QString::number(saturation));
    text.replace(QStringLiteral("%l"), QString::number(luminance));
    // Pairs go first, or each would become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QChar('\r'), QChar('\n'));
    return text;
}

void SLHColorPicker::SetHsl(int newHue, int newSaturation, int newLuminance) {
    // Callers may overshoot, as the arrow keys do at an end; the clamps bring the values back into
    // range before the colour is made.
    hue = std::clamp(newHue, 0, MaxHue);
    saturation = std::clamp(newSaturation, 0, maxSaturation);
    luminance = std::clamp(newLuminance, 0, maxLuminance);
    selectedColor = ToolkitFromColor(QColor::fromHsl(
        hue, Rescale(saturation, maxSaturation, HslMax), Rescale(luminance, maxLuminance, HslMax)));
    update();
}

void SLHColorPicker::Pick(int newHue, int newSaturation, int newLuminance) {
    const int oldHue = hue;
    const int oldSaturation = saturation;
    const int oldLuminance = luminance;
    SetHsl(newHue, newSaturation, newLuminance);
    // Compared after clamping, so a key pressed at the end of a range emits nothing. A marker move
    // counts even if the colour stays the same, as with a new hue at full luminance.
    if (hue != oldHue || saturation != oldSaturation || luminance != oldLuminance) {
        emit Changed();
    }
}

// The part comes from the caller and not from the position, so a drag stays with the part it began
// on.
void SLHColorPicker::PickAt(Part part, QPoint pos) {
    if (part == Part::SLSquare) {
        const QRect square = SLSquareRect();
        Pick(hue, ValueAt(pos.x() - square.left(), square.width(), maxSaturation),
             maxLuminance - ValueAt(pos.y() - square.top(), square.height(), maxLuminance));
    } else if (part == Part::HueStrip) {
        const QRect strip = HueStripRect();
        Pick(ValueAt(pos.y() - strip.top(), strip.height(), MaxHue), saturation, luminance);
    }
}

bool SLHColorPicker::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = HintAt(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void SLHColorPicker::RenderStrip() {
    const QRect strip = HueStripRect();
    stripImage = QImage(strip.size(), QImage::Format_RGB32);
    for (int y = 0; y < strip.height(); ++y) {
        const int h = ValueAt(y, strip.height(), MaxHue);
        // Full saturation at the middle luminance, 256 / 2 = 128, shows the hue at its strongest.
        const QRgb rgb = QColor::fromHsl(h, HslMax, (HslMax + 1) / 2).rgb();
        std::fill_n(reinterpret_cast<QRgb*>(stripImage.scanLine(y)), strip.width(), rgb);
    }
}

void SLHColorPicker::RenderSquare() {
    const QRect square = SLSquareRect();
    squareImage = QImage(square.size(), QImage::Format_RGB32);
    squareImageHue = hue;
    for (int y = 0; y < square.height(); ++y) {
        // Drawn on the 0 to 255 scale whatever the maxima are, so changing a maximum needs no new
        // image.
        const int l = HslMax - ValueAt(y, square.height(), HslMax);
        auto* line = reinterpret_cast<QRgb*>(squareImage.scanLine(y));
        for (int x = 0; x < square.width(); ++x) {
            line[x] = QColor::fromHsl(hue, ValueAt(x, square.width(), HslMax), l).rgb();
        }
    }
}

void SLHColorPicker::paintEvent(QPaintEvent* /*event*/) {
    const QRect square = SLSquareRect();
    const QRect strip = HueStripRect();
    if (stripImage.size() != strip.size()) {
        RenderStrip();
    }
    // Moving a marker within the square keeps the hue, so such a drag reuses the image.
    if (squareImage.size() != square.size() || squareImageHue != hue) {
        RenderSquare();
    }

    QPainter painter(this);
    painter.drawImage(strip.topLeft(), stripImage);
    painter.drawImage(square.topLeft(), squareImage);

    const int hueY = strip.top() + OffsetOf(hue, MaxHue, strip.height());
    painter.setPen(Qt::black);
    // drawRect() covers one pixel more than the width and height given, so the frame is five rows
    // high and reaches two pixels past the strip on both sides.
    painter.drawRect(strip.left() - 2, hueY - 2, strip.width() + 3, 4);
    painter.setPen(Qt::white);
    painter.drawLine(strip.left() - 1, hueY, strip.right() + 1, hueY);

    // The half pixel puts the circle's centre in the middle of its pixel.
    const QPointF slPoint(
        square.left() + OffsetOf(saturation, maxSaturation, square.width()) + 0.5,
        square.top() + OffsetOf(maxLuminance - luminance, maxLuminance, square.height()) + 0.5);
    painter.setRenderHint(QPainter::Antialiasing);
    // Contrast with the square beneath: with a maximum of 255, luminance 128 and above gets a
    // black circle, 127 and below a white one.
    painter.setPen(QPen(luminance > maxLuminance / 2 ? Qt::black : Qt::white, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(slPoint, 4.0, 4.0);

    if (hasFocus()) {
        // A solid ring two pixels wide in the margin around the focused part, in the colour the
        // style marks selections with, so it stands out on every background.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
        const QRect focused = focusedPart == Part::HueStrip ? strip : square;
        // The two outlines lie three and two pixels outside the part, leaving one pixel free next
        // to it.
        painter.drawRect(focused.adjusted(-3, -3, 2, 2));
        painter.drawRect(focused.adjusted(-2, -2, 1, 1));
    }
}

void SLHColorPicker::mousePressEvent(QMouseEvent* event) {
    const Part part = PartAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || part == Part::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    focusedPart = part;
    draggedPart = part;
    PickAt(part, event->position().toPoint());
    update();
}

void SLHColorPicker::mouseMoveEvent(QMouseEvent* event) {
    // Without a press that began on a part there is nothing to drag, even with the left button
    // down.
    if (draggedPart == Part::None || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    PickAt(draggedPart, event->position().toPoint());
}

void SLHColorPicker::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        draggedPart = Part::None;
    }
    QWidget::mouseReleaseEvent(event);
}

void SLHColorPicker::keyPressEvent(QKeyEvent* event) {
    const int step = (event->modifiers() & Qt::ShiftModifier) ? ShiftStep : 1;
    const int key = event->key();
    if (focusedPart == Part::SLSquare) {
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // With Shift, Right at saturation 250 asks for 260, which SetHsl() holds at the
            // maximum.
            Pick(hue, saturation + (key == Qt::Key_Right ? step : -step), luminance);
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Pick(hue, saturation, luminance + (key == Qt::Key_Up ? step : -step));
            return;
        }
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Down raises the hue because the strip starts with 0 at the top. It stops at either end
        // and does not wrap round.
        Pick(hue + (key == Qt::Key_Down ? step : -step), saturation, luminance);
        return;
    }
    QWidget::keyPressEvent(event);
}

void SLHColorPicker::focusInEvent(QFocusEvent* event) {
    // Tab enters at the square and Shift+Tab at the strip, matching the order in
    // focusNextPrevChild(). Focus gained in another way keeps the part last used.
    if (event->reason() == Qt::TabFocusReason) {
        focusedPart = Part::SLSquare;
    } else if (event->reason() == Qt::BacktabFocusReason) {
        focusedPart = Part::HueStrip;
    }
    QWidget::focusInEvent(event);
}

bool SLHColorPicker::focusNextPrevChild(bool next) {
    if (hasFocus()) {
        // The widget counts as two tab stops. Returning true keeps the focus here while the ring
        // changes part; from the last part in that direction the base class moves on to another
        // widget.
        const Part target = next ? Part::HueStrip : Part::SLSquare;
        if (focusedPart != target) {
            focusedPart = target;
            update();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

} // namespace kelvora
