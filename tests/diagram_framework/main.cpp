#include <res/StringIds.h>
#include <tests/fixtures/TestRuntime.h>

#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QGuiApplication qapp(argc, argv);
    TestStoreRuntime runtime;
    RegisterResources_Diagram();
    if (!TestStoreRuntime::WriteFixtureStores())
        return 1;
    return RUN_ALL_TESTS();
}
