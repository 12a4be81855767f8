// The core's tests run without windows: a QCoreApplication is enough.
#include <platform/res/Resources.h>
#include <res/StringIds.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterResources_platform();
    RegisterResources_storedesk();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
