#include "ApplicationIcon.h"

#include <algorithm>
#include <vector>

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace kelvora {
namespace {

TEST(ApplicationIcon, HoldsEveryRenderedSize) {
    const std::vector<int> expected = {KELVORA_ICON_SIZES};
    const QIcon icon = ApplicationIcon();

    std::vector<int> sizes;
    for (const QSize& size : icon.availableSizes()) {
        EXPECT_EQ(size.width(), size.height());
        sizes.push_back(size.width());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, expected);

    for (const int size : expected) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The fixation point, white but blurred at small sizes, is in the middle of every size;
        // the disc around it is far darker.
        EXPECT_GT(image.pixelColor(size / 2, size / 2).lightness(), 200) << size;
    }
}

} // namespace
} // namespace kelvora

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
