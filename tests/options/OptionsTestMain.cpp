#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The window tests need no display unless the caller asks for one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Closing a test's window must not end the message box's event loop of a later test.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
