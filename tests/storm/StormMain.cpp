/*
 * Settles platform and data home before the application object exists, since Qt picks its platform
 * plugin during construction.
 */
#include <gtest/gtest.h>

#include "OffscreenPlatform.h"
#include "PrivateDataHome.h"
#include "StormApplication.h"

int main(int argc, char** argv) {
    kelvora::test::DefaultToOffscreenPlatform();
    const kelvora::test::PrivateDataHome dataHome;
    StormApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
