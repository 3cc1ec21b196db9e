#include <QApplication>

#include <gtest/gtest.h>

#include "OffscreenPlatform.h"
#include "PrivateDataHome.h"

int main(int argc, char** argv) {
    kelvora::test::DefaultToOffscreenPlatform();
    const kelvora::test::PrivateDataHome dataHome;
    QApplication app(argc, argv);
    // Closing a test's window must not end the event loop of a later test's message box.
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
