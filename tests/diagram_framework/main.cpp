/*
 * Runs the registered tests once the fixture stores are written, or exits with 1 if that fails.
 */
#include <platform/gdi/GdiObjects.h>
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
    // Held so the temporary map can be deleted before returning.
    const int result = RUN_ALL_TESTS();
    CGdiObject::DeleteTempMap(); // what the application's idle time does
    return result;
}
