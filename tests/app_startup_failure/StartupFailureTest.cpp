// The program's real start-up (its application object, its main routine, its resources and
// main frame, the engine's own start-up calls) when the store engine cannot start: the
// temporary-files directory names a file, so the engine's private temporary directory cannot
// be made. The user sees the engine's message in a stop box, the program ends, and the
// exception that carried the message is gone.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/StoreApp.h>

#include <QTemporaryFile>

namespace {

class StartupFailureTest : public platform::test::AppFixture {};

TEST_F(StartupFailureTest, AnEngineThatCannotStartShowsItsMessageAndEndsTheProgram)
{
    // a plain file where the engine's temporary directory would be made below
    QTemporaryFile blocker;
    ASSERT_TRUE(blocker.open());
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", blocker.fileName().toLocal8Bit());

    m_boxes->Answer(u"temporary directory"_qs, IDOK);
    const long live = platform::LiveExceptions();
    int exitCode = 0;
    {
        CStoreApp theApp;
        exitCode = RunApplication(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
    }
    if (tmpBefore.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", tmpBefore);

    ASSERT_EQ(m_boxes->Count(), 1u);
    const platform::MessageBoxRequest& box = m_boxes->Boxes()[0];
    EXPECT_TRUE(box.text.ToQString().contains(u"temporary directory cannot be made"_qs)) << box.text.ToUtf8();
    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONHAND));
    EXPECT_EQ(box.helpId, 0u);
    // the start-up gave up before the message loop: the exit code is ExitInstance's
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(platform::LiveExceptions(), live) << "the start-up's handler did not delete the engine's exception";
}

} // namespace
