#include <gtest/gtest.h>

#include "StormApplication.h"

int main(int argc, char** argv) {
    // The storm needs no display unless the caller asks for one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    StormApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
