// Store > Check Whole Store on the program's real main frame: the check of the open store runs
// under its progress display and its result is shown; Cancel in the progress display stops it;
// without a store the item is disabled.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/Progress.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppCommands.h>

#include <platform/wnd/Bridge.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>

namespace {

using platform::test::PumpUntilIdle;

// Both tests that run the check follow one order: open a store, queue the answer for the expected
// box, note the box count, then choose the item. The answer has to be in place before the choice
// because the result box comes up while the command is being handled.
class StoreCheckTest : public StoreDocFixture {
protected:
    QMenu* OpenStoreMenu()
    {
        return menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
    }
};

TEST_F(StoreCheckTest, TheCheckOfTheOpenStoreEndsWithItsResult)
{
    ASSERT_NE(OpenDemo(), nullptr);
    PumpUntilIdle();
    m_boxes->Answer(QStringLiteral("checked whole"), IDOK);
    // Counting from here leaves out boxes shown while the store was opened: with 2 boxes so far,
    // exactly 3 must exist afterwards.
    const size_t before = m_boxes->Count();
    QMenu* menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_CHECK_WHOLE, QStringLiteral("&Store"));
    PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), before + 1) << "the result is shown once";
    const auto& box = m_boxes->Boxes().back();
    EXPECT_NE(box.text.ToQString().indexOf(QStringLiteral("nothing is wrong")), -1) << box.text.ToUtf8();
    // The type also carries button bits, so only the icon bit is compared. A warning icon (0x30)
    // masked with 0x40 gives 0 and fails.
    EXPECT_EQ(box.type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(Primary()->IsModified()) << "a check changes nothing";
}

// The progress display of the check while it is shown, or NULL.
CProgressDlg* ShownProgress()
{
    // Goes from Qt's top-level widgets back to their window objects, and the cast drops those that
    // are not a progress dialog. A hidden dialog counts as not shown.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        HWND hWnd = platform::detail::WindowOfWidget(w);
        if (auto* pDlg = dynamic_cast<CProgressDlg*>(CWnd::FromHandlePermanent(hWnd)))
            return pDlg;
    }
    return nullptr;
}

QByteArray FileHash(const std::string& path)
{
    QFile f(QString::fromStdString(path));
    // An empty result means the file could not be opened. Even an empty file hashes to 32 bytes,
    // so the caller can tell the two apart.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(StoreCheckTest, CancelInTheProgressDisplayStopsTheCheckAndChangesNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string copy = dir.filePath(QStringLiteral("demo.store")).toStdString();
    // The check runs on a private copy, which the temporary directory removes when the test ends.
    std::filesystem::copy_file(FixtureStores::Get().Demo(), copy);
    ASSERT_NE(OpenPrimary(copy), nullptr);
    PumpUntilIdle();
    const QByteArray before = FileHash(copy);
    // Without this, two failed reads would compare as equal hashes at the end.
    ASSERT_FALSE(before.isEmpty());

    // while the check runs the user clicks Cancel where the progress display shows it
    bool clicked = false;
    CString shownText;
    // Declared after the variables its handler captures by reference, so it is destroyed before
    // them. It can fire only when events are processed during the check.
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        CProgressDlg* pDlg = ShownProgress();
        if (clicked || !pDlg)
            return;
        // the display shows what it does from its first picture on
        clicked = true;
        pDlg->m_line1.GetWindowText(shownText);
        if (shownText.IsEmpty())
            pDlg->m_single.GetWindowText(shownText);
        CWnd* pCancel = pDlg->GetDlgItem(IDCANCEL);
        // A failed assertion here leaves only the handler; the test body goes on with the failure
        // recorded.
        ASSERT_NE(pCancel, nullptr);
        ASSERT_TRUE(pCancel->IsWindowVisible());
        CRect rc;
        // Client coordinates start at 0,0, so the centre is relative to the button itself: 80 by
        // 24 gives 40,12.
        pCancel->GetClientRect(&rc);
        platform::test::Click(pCancel->GetSafeHwnd(), rc.CenterPoint());
    });
    watcher.start();

    m_boxes->Answer(QStringLiteral("was stopped"), IDOK);
    const size_t nBoxes = m_boxes->Count();
    QMenu* menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_CHECK_WHOLE, QStringLiteral("&Store"));
    PumpUntilIdle();
    watcher.stop();

    // Also fails if the check ends before a tick has seen the display.
    ASSERT_TRUE(clicked) << "the progress display was shown while the check ran";
    EXPECT_NE(shownText.ToQString().indexOf(QStringLiteral("Checking the store")), -1) << shownText.ToUtf8();
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1) << "one result box";
    const auto& box = m_boxes->Boxes().back();
    EXPECT_NE(box.text.ToQString().indexOf(QStringLiteral("was stopped before its end")), -1) << box.text.ToUtf8();
    EXPECT_EQ(box.text.ToQString().indexOf(QStringLiteral("nothing is wrong")), -1)
        << "a stopped check vouches for nothing";
    EXPECT_EQ(box.type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(ShownProgress(), nullptr) << "the progress display is gone";
    EXPECT_FALSE(Primary()->IsModified());
    EXPECT_EQ(FileHash(copy), before) << "the store file is unchanged";

    // the store stays usable: a second check runs to its end
    m_boxes->Answer(QStringLiteral("checked whole"), IDOK);
    menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_CHECK_WHOLE, QStringLiteral("&Store"));
    PumpUntilIdle();
    // The count still starts before the cancelled check, hence two boxes.
    ASSERT_EQ(m_boxes->Count(), nBoxes + 2);
    EXPECT_NE(m_boxes->Boxes().back().text.ToQString().indexOf(QStringLiteral("nothing is wrong")), -1);
}

TEST_F(StoreCheckTest, WithoutAStoreTheItemIsDisabled)
{
    QMenu* menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    // A missing item fails separately from an enabled one.
    QAction* item = menuclicks::ItemOf(menu, ID_STORE_CHECK_WHOLE);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    menuclicks::Close(menu);
}

} // namespace
