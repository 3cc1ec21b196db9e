#include <vector>

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "app/AfterFirstPaint.h"

namespace {

class PaintCountingWidget final : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* /*event*/) override { ++paints; }
};

// What waits for the first paint runs once, after that paint, whether the window was already on
// screen when it was asked or not.
TEST(AfterFirstPaint, RunsOnceAfterTheWindowHasPainted) {
    for (const bool exposedBefore : {false, true}) {
        SCOPED_TRACE(exposedBefore ? "asked once on screen" : "asked at show");
        PaintCountingWidget window;
        window.resize(200, 100);
        window.show();
        if (exposedBefore) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        }
        std::vector<int> paintsSeenByWork;
        kelvora::AfterFirstPaint(window, [&] { paintsSeenByWork.push_back(window.paints); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !paintsSeenByWork.empty(); }));
        window.update();
        QTest::qWait(50);
        ASSERT_EQ(paintsSeenByWork.size(), 1U);
        EXPECT_GE(paintsSeenByWork.front(), 1);
    }
}

} // namespace
