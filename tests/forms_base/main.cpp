// The test program: a QApplication on the offscreen platform prepared for the application
// fixture, the store runtime, and the fixture stores written once.
#include <platform/test/AppKit.h>

#include <tests/fixtures/TestRuntime.h>

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::test::PrepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    TestStoreRuntime runtime;
    if (!TestStoreRuntime::WriteFixtureStores())
        return 1;
    return RUN_ALL_TESTS();
}
