#include "MainFormFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

MainFormTest::MainFormTest()
    : previousConfigHome(qgetenv("XDG_CONFIG_HOME")),
      hadConfigHome(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
}

MainFormTest::~MainFormTest() {
    form.reset();
    if (hadConfigHome) {
        qputenv("XDG_CONFIG_HOME", previousConfigHome);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
}

void MainFormTest::CreateForm(const QString& settingsLines) {
    ASSERT_TRUE(configHome.isValid());
    if (!settingsLines.isEmpty()) {
        const QString folder = configHome.filePath(QStringLiteral("Orvantis/Kelvora"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/Kelvora.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write((QStringLiteral("[Kelvora]\n") + settingsLines).toUtf8());
    }
    form = std::make_unique<TMainForm>();
}

void MainFormTest::ShowAtDesignSize() {
    form->resize(642, 456);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
}

QPoint MainFormTest::WindowPoint(QWidget* target, QPoint local) const {
    const QPoint point = local.isNull() ? target->rect().center() : local;
    return target->mapTo(form.get(), point);
}

QWidget* MainFormTest::ControlAt(QWidget* target, QPoint local) const {
    return form->childAt(WindowPoint(target, local));
}

void MainFormTest::Press(QWidget* target, Qt::MouseButton button, QPoint local) {
    QTest::mousePress(form->windowHandle(), button, {}, WindowPoint(target, local));
}

void MainFormTest::Release(QWidget* target, Qt::MouseButton button, QPoint local) {
    QTest::mouseRelease(form->windowHandle(), button, {}, WindowPoint(target, local));
}
