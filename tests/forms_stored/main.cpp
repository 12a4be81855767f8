// The test program: a QApplication on the offscreen platform prepared for the application
// fixture, the store runtime, and the fixture stores written once.
#include <platform/test/AppKit.h>

#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreCollection.h>
#include <tests/fixtures/FixtureStores.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    platform::test::PrepareApplication();
    ::testing::InitGoogleTest(&argc, argv);
    StoreProgramGuard guard;
    StoreRuntime::Initialize();
    StoreCollections::Initialize();
    StoreCollections::InitializeSecond();
    StoreCollections::InitializeThird();
    StoreRuntime::g_errorStream.SetEcho(false);
    try {
        FixtureStores::Get();
    } catch (StoreException* e) {
        std::fprintf(stderr, "the test stores could not be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        e->Delete();
        return 1;
    }
    return RUN_ALL_TESTS();
}
