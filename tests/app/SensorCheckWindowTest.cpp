#include <chrono>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QChartView>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "ScopedEnvironmentVariable.h"
#include "app/SensorCheckWindow.h"
#include "app/widgets/ImageControl.h"
#include "sensor/ChainCheckPlan.h"
#include "sensor/ChainReportText.h"

namespace {

using kelvora::ChainCheckKind;
using std::chrono::nanoseconds;

constexpr double CaptureRate = 48000;

nanoseconds SteadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

// What the test tells the sound card's input and learns from it.
struct InputState {
    std::optional<std::string> failure;
    bool started = false;
    bool stopped = false;
    nanoseconds startedAt{};
    // Where the test's clicks sound, on the monotonic clock.
    std::vector<nanoseconds> clicks;
};

// A sound card's input the test holds: it opens or fails as told, and gives on stop a silent
// recording with a short ringing tone at each click, placed by exact stamps.
class HeldInput final : public kelvora::AudioCapture {
public:
    explicit HeldInput(InputState& state) : state(state) {}

    std::optional<std::string> Start() override {
        state.started = true;
        state.startedAt = SteadyNow();
        return state.failure;
    }

    kelvora::AudioRecording Stop() override {
        state.stopped = true;
        kelvora::AudioRecording recording;
        recording.Path = {"held input", CaptureRate, kelvora::FrameTiming::HardwareStamps, 256,
                          nanoseconds::zero()};
        const auto frames = static_cast<std::size_t>(
            std::chrono::duration<double>(SteadyNow() - state.startedAt).count() * CaptureRate);
        recording.Samples.assign(frames, 0.0F);
        for (const nanoseconds click : state.clicks) {
            const auto first = static_cast<std::size_t>(std::ceil(
                std::chrono::duration<double>(click - state.startedAt).count() * CaptureRate));
            for (std::size_t i = 0; i < 200 && first + i < frames; ++i) {
                const auto since = static_cast<double>(i);
                recording.Samples[first + i] = static_cast<float>(
                    0.5 * std::sin(2 * std::numbers::pi * since / 12) * std::exp(-since / 50));
            }
        }
        recording.Stamps = {
            {0, state.startedAt},
            {static_cast<std::int64_t>(frames),
             state.startedAt +
                 nanoseconds(std::llround(static_cast<double>(frames) / CaptureRate * 1e9))}};
        return recording;
    }

private:
    InputState& state;
};

// The check over a shown owner, as the About page opens it.
struct CheckFixture {
    explicit CheckFixture(ChainCheckKind kind) {
        owner.resize(800, 600);
        owner.show();
        window =
            new kelvora::SensorCheckWindow(kind, QRect(0, 0, 800, 600), QRect(350, 250, 100, 100),
                                           std::make_unique<HeldInput>(input), &owner);
    }

    [[nodiscard]] QLabel* Caption() const { return window->findChild<QLabel*>(); }
    [[nodiscard]] kelvora::ImageControl* Disc() const {
        return window->findChild<kelvora::ImageControl*>();
    }
    [[nodiscard]] QDialog* Report(const QString& name) const {
        return owner.findChild<QDialog*>(name);
    }

    InputState input;
    QWidget owner;
    QPointer<kelvora::SensorCheckWindow> window;
};

QString Instructions(ChainCheckKind kind) {
    const std::string_view text = kelvora::PlanOf(kind).Instructions;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

int MillisecondsOf(std::chrono::milliseconds duration) {
    return static_cast<int>(duration.count());
}

// Before the first event each check records the quiet with its plan on the screen and no disc.
TEST(SensorCheckWindow, RecordsTheQuietWithItsPlanShown) {
    for (const ChainCheckKind kind : {ChainCheckKind::Light, ChainCheckKind::Click}) {
        SCOPED_TRACE(kelvora::ChainCheckTitle(kind));
        CheckFixture check(kind);
        check.window->Begin();
        EXPECT_TRUE(check.window->isVisible());
        EXPECT_EQ(check.window->objectName(), kind == ChainCheckKind::Light
                                                  ? QStringLiteral("LightCheckWindow")
                                                  : QStringLiteral("MicrophoneCheckWindow"));
        EXPECT_TRUE(check.input.started);
        EXPECT_FALSE(check.input.stopped);
        ASSERT_NE(check.Caption(), nullptr);
        EXPECT_TRUE(check.Caption()->isVisible());
        EXPECT_EQ(check.Caption()->text(), Instructions(kind));
        ASSERT_NE(check.Disc(), nullptr);
        EXPECT_FALSE(check.Disc()->isVisible());
        check.window->close();
    }
}

// After the quiet the light check takes its plan away and flashes the disc.
TEST(SensorCheckWindow, LightCheckFlashesTheDiscAfterTheQuiet) {
    CheckFixture check(ChainCheckKind::Light);
    check.window->Begin();
    const auto quiet = kelvora::PlanOf(ChainCheckKind::Light).Quiet;
    const auto gap = kelvora::PlanOf(ChainCheckKind::Light).LongestGap;
    QTRY_VERIFY_WITH_TIMEOUT(check.Disc()->isVisible(), MillisecondsOf(quiet + gap) * 2);
    EXPECT_FALSE(check.Caption()->isVisible());
    EXPECT_FALSE(check.input.stopped);
    QTRY_VERIFY_WITH_TIMEOUT(!check.Disc()->isVisible(), MillisecondsOf(gap));
    check.window->close();
}

// Esc during the recording stops the input and closes the check, and no report follows.
TEST(SensorCheckWindow, EscCancelsWithoutAReport) {
    for (const ChainCheckKind kind : {ChainCheckKind::Light, ChainCheckKind::Click}) {
        SCOPED_TRACE(kelvora::ChainCheckTitle(kind));
        CheckFixture check(kind);
        check.window->Begin();
        QTest::keyClick(check.window, Qt::Key_Escape);
        EXPECT_TRUE(check.input.stopped);
        QTRY_VERIFY(check.window.isNull());
        // Longer than the quiet and the tail: a timer left behind would have opened it.
        const kelvora::ChainCheckPlan& plan = kelvora::PlanOf(kind);
        QTest::qWait(MillisecondsOf(plan.Quiet + plan.Tail) + 200);
        EXPECT_EQ(check.owner.findChild<QDialog*>(), nullptr);
    }
}

// An input that cannot be opened is said in the check, which waits for Esc and stamps nothing.
TEST(SensorCheckWindow, InputThatCannotBeOpenedIsSaid) {
    CheckFixture check(ChainCheckKind::Click);
    check.input.failure = "no input device";
    check.window->Begin();
    EXPECT_EQ(check.Caption()->text().toStdString(),
              kelvora::RecordingFailedText("no input device"));
    for (int i = 0; i < kelvora::PlanOf(ChainCheckKind::Click).Events; ++i) {
        QTest::mouseClick(check.window, Qt::LeftButton);
    }
    QTest::qWait(MillisecondsOf(kelvora::PlanOf(ChainCheckKind::Click).Tail) + 200);
    EXPECT_EQ(check.owner.findChild<QDialog*>(), nullptr);
    ASSERT_FALSE(check.window.isNull());
    EXPECT_TRUE(check.window->isVisible());
    QTest::keyClick(check.window, Qt::Key_Escape);
    QTRY_VERIFY(check.window.isNull());
}

// Every press and release of the microphone check is stamped and matched with its click; after
// the last the check closes, its report opens over the owner with the plot of the lags, and the
// sensed onsets go where the benchmark asks.
TEST(SensorCheckWindow, MicrophoneCheckEndsInItsReport) {
    const QTemporaryDir folder;
    const QString onsets = folder.filePath(QStringLiteral("sensed.log"));
    const kelvora::test::ScopedEnvironmentVariable asked("KELVORA_TEST_SENSED_ONSETS",
                                                         onsets.toUtf8());
    CheckFixture check(ChainCheckKind::Click);
    check.window->Begin();
    const kelvora::ChainCheckPlan& plan = kelvora::PlanOf(ChainCheckKind::Click);
    QTest::qWait(MillisecondsOf(plan.Quiet) + 100);
    // Farther apart than a click's lag window is wide, so that each finds its own.
    constexpr int Apart = 80;
    for (int i = 0; i < plan.Events; ++i) {
        ASSERT_FALSE(check.window.isNull()) << "event " << i;
        check.input.clicks.push_back(SteadyNow());
        if (i % 2 == 0) {
            QTest::mousePress(check.window, i < plan.Events / 2 ? Qt::LeftButton : Qt::RightButton);
        } else {
            QTest::mouseRelease(check.window,
                                i < plan.Events / 2 ? Qt::LeftButton : Qt::RightButton);
        }
        QTest::qWait(Apart);
    }
    QTRY_VERIFY_WITH_TIMEOUT(check.Report(QStringLiteral("MicrophoneCheckReport")) != nullptr,
                             MillisecondsOf(plan.Tail) * 4);
    EXPECT_TRUE(check.input.stopped);
    QTRY_VERIFY(check.window.isNull());
    QDialog* report = check.Report(QStringLiteral("MicrophoneCheckReport"));
    EXPECT_TRUE(report->isVisible());
    const auto* table =
        report->findChild<QTableWidget*>(QStringLiteral("MicrophoneCheckReportTable"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Clicks found"));
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("40 of 40, 0 missed, 0 unexpected"));
    EXPECT_NE(report->findChild<QChartView*>(QStringLiteral("SensorLagPlot")), nullptr);

    QFile sensed(onsets);
    ASSERT_TRUE(sensed.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sensed.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), plan.Events);
    for (std::size_t i = 0; i < check.input.clicks.size(); ++i) {
        // Each click's tone starts on the sample after it and crosses the threshold at once.
        const nanoseconds error =
            nanoseconds(lines[static_cast<qsizetype>(i)].toLongLong()) - check.input.clicks[i];
        EXPECT_GE(error.count(), 0) << i;
        EXPECT_LE(error, std::chrono::microseconds(50)) << i;
    }
    report->close();
}

} // namespace
