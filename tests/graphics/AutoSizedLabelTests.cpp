/*
 * Holds AutoSizedLabel to the size that QLabel::adjustSize gives. Each text goes both to a label
 * driven through AutoSizedLabel and to a plain twin refitted every time, so equal sizes show that
 * a repeated text, a changed font or a long run of texts left no stale size behind. The wrapping
 * test has no twin and checks the label against its width limit instead.
 */
#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "app/widgets/AutoSizedLabel.h"

namespace kelvora {
namespace {

QFont PointSize(int points) {
    QFont font;
    font.setPointSize(points);
    return font;
}

// A label driven through AutoSizedLabel beside a twin fitted the plain way after every text.
struct LabelAndTwin {
    explicit LabelAndTwin(const QFont& font) {
        label.setFont(font);
        twin.setFont(font);
    }
    void SetText(const QString& text) {
        autoSized.SetText(text);
        twin.setText(text);
        twin.adjustSize();
    }
    // The fonts go straight to the labels and the twin is not refitted here, so the sizes are
    // comparable again only after the next SetText.
    void SetFont(const QFont& font) {
        label.setFont(font);
        twin.setFont(font);
    }

    // Must stay declared before autoSized, whose initializer uses it: members are built in
    // declaration order.
    QLabel label;
    QLabel twin;
    AutoSizedLabel autoSized{label};
};

TEST(AutoSizedLabel, FitsEveryTextAsAdjustSizeDoesWhetherMeasuredBeforeOrNot) {
    const QStringList sequence = {
        QStringLiteral("Press and hold the left mouse button"),
        QStringLiteral("Wait"),
        QStringLiteral("Reaction time 312.5 ms"),
        QStringLiteral("Wait"),
        QString(),
        QStringLiteral("two\nlines"),
        QStringLiteral("Press and hold the left mouse button"),
        QStringLiteral("Wait"),
    };
    LabelAndTwin labels(PointSize(24));
    for (const QString& text : sequence) {
        labels.SetText(text);
        EXPECT_EQ(labels.label.text(), text);
        EXPECT_EQ(labels.label.size(), labels.twin.size()) << text.toStdString();
    }
}

TEST(AutoSizedLabel, FollowsAFontChangeForATextMeasuredBefore) {
    const QString text = QStringLiteral("Wait for the stimulus");
    LabelAndTwin labels(PointSize(24));
    labels.SetText(text);
    const QSize large = labels.label.size();
    labels.SetText(QStringLiteral("other"));

    labels.SetFont(PointSize(8));
    labels.SetText(text);

    EXPECT_EQ(labels.label.size(), labels.twin.size());
    // Equal sizes alone would also hold if neither label had followed the font; the smaller width
    // rules that out.
    EXPECT_LT(labels.label.width(), large.width());
}

TEST(AutoSizedLabel, StaysRightAfterMoreTextsThanItKeeps) {
    LabelAndTwin labels(PointSize(24));
    const QString first = QStringLiteral("Wait");
    labels.SetText(first);
    // The factor gives 200 different texts with numbers of one to five digits, from 0 to 199 * 111
    // = 22089.
    for (int number = 0; number < 200; ++number) {
        labels.SetText(QStringLiteral("Reaction time %1 ms").arg(number * 111));
        ASSERT_EQ(labels.label.size(), labels.twin.size()) << number;
    }
    labels.SetText(first);
    EXPECT_EQ(labels.label.size(), labels.twin.size());
}

// A line wider than the label may be wraps within that width, also when its text comes back
// after a short one that needed no wrapping; a new width fits the text shown at once.
TEST(AutoSizedLabel, WrapsALineWiderThanItsMaximumWidth) {
    QLabel label;
    label.setFont(PointSize(24));
    AutoSizedLabel autoSized{label};
    const QString longText = QStringLiteral("Then release left mouse button and press right\r\n"
                                            "mouse button as quickly as you can.");
    const QString shortText = QStringLiteral("Wait.");
    autoSized.SetText(longText);
    const int oneLineWidth = label.width();
    // Multiplies first, since 2 / 3 alone is 0 in integers. A width of 600 gives a limit of 400,
    // so the text has to wrap.
    const int maximumWidth = oneLineWidth * 2 / 3;
    autoSized.SetMaximumWidth(maximumWidth);
    for (const QString& text : {longText, shortText, longText}) {
        SCOPED_TRACE(text.toStdString());
        autoSized.SetText(text);
        EXPECT_LE(label.width(), maximumWidth);
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
        EXPECT_EQ(label.wordWrap(), text == longText);
    }
    // The loop ended on the long text, which is refitted here without another SetText. A line
    // exactly as wide as the limit stays unwrapped.
    autoSized.SetMaximumWidth(oneLineWidth);
    EXPECT_EQ(label.width(), oneLineWidth);
    EXPECT_FALSE(label.wordWrap());
}

} // namespace
} // namespace kelvora
