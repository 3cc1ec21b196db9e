#pragma once

#include <cstdint>

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

namespace kelvora {

// A hue strip beside a saturation-luminance square.
//
// Ranges: hue 0 to MaxHue (degrees, red at 0, the top of the strip); saturation 0 to
// MaxSaturation (left to right); luminance 0 to MaxLuminance (bottom to top, so the top edge is
// white and the bottom edge black). They are the HSL model's, scaled from its 0 to 255.
//
// SelectedColor is a toolkit colour value (red + 256 * green + 65536 * blue). An assigned value
// is kept as it is and reported back unchanged; the markers move to the nearest HSL point, and
// the hue stays where it was for a grey, which has none. Changed is emitted whenever the user
// moves a marker (mouse or keyboard), never for a value set by the program.
class SLHColorPicker : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int SelectedColor READ SelectedColor WRITE SetSelectedColor)
    Q_PROPERTY(int Luminance READ Luminance WRITE SetLuminance)
    Q_PROPERTY(int MaxSaturation READ MaxSaturation WRITE SetMaxSaturation)
    Q_PROPERTY(int MaxLuminance READ MaxLuminance WRITE SetMaxLuminance)
    Q_PROPERTY(QString HPickerHintFormat READ HPickerHintFormat WRITE SetHPickerHintFormat)
    Q_PROPERTY(QString SLPickerHintFormat READ SLPickerHintFormat WRITE SetSLPickerHintFormat)

public:
    static constexpr int MaxHue = 359;

    explicit SLHColorPicker(QWidget* parent = nullptr);

    std::int32_t SelectedColor() const { return selectedColor; }
    void SetSelectedColor(std::int32_t color);

    int Hue() const { return hue; }
    int Saturation() const { return saturation; }
    int Luminance() const { return luminance; }
    void SetLuminance(int value);

    int MaxSaturation() const { return maxSaturation; }
    void SetMaxSaturation(int value);
    int MaxLuminance() const { return maxLuminance; }
    void SetMaxLuminance(int value);

    // Placeholders: %h hue, %s saturation, %l luminance, %hex the colour as RRGGBB.
    QString HPickerHintFormat() const { return hPickerHintFormat; }
    void SetHPickerHintFormat(const QString& format) { hPickerHintFormat = format; }
    QString SLPickerHintFormat() const { return slPickerHintFormat; }
    void SetSLPickerHintFormat(const QString& format) { slPickerHintFormat = format; }

    // The tooltip shown over a point of the widget; empty outside the strip and the square.
    QString HintAt(QPoint pos) const;

    QRect SLSquareRect() const;
    QRect HueStripRect() const;

    QSize sizeHint() const override;

signals:
    void Changed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class Part { None, SLSquare, HueStrip };

    Part PartAt(QPoint pos) const;
    QString FormatHint(const QString& format) const;
    // Moves the markers as the user asked; emits Changed if they moved.
    void Pick(int newHue, int newSaturation, int newLuminance);
    void PickAt(Part part, QPoint pos);
    void SetHsl(int newHue, int newSaturation, int newLuminance);
    void RenderStrip();
    void RenderSquare();

    std::int32_t selectedColor = 0xFFFFFF;
    int hue = 0;
    int saturation = 255;
    int luminance = 255;
    int maxSaturation = 255;
    int maxLuminance = 255;
    QString hPickerHintFormat = QStringLiteral("Hue: %h");
    QString slPickerHintFormat = QStringLiteral("S: %s L: %l\rHex: %hex");

    Part focusedPart = Part::SLSquare;
    Part draggedPart = Part::None;
    // Drawn only when the size or, for the square, the hue changes.
    QImage stripImage;
    QImage squareImage;
    int squareImageHue = -1;
};

} // namespace kelvora
