// Store > Check Whole Store on the program's real main frame: the check of the open store runs
// under its progress display and its result is shown; without a store the item is disabled.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/IdsAppCommands.h>

#include <QMainWindow>
#include <QMenuBar>

namespace {

using platform::test::PumpUntilIdle;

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
    const size_t before = m_boxes->Count();
    QMenu* menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    menuclicks::Choose(menu, ID_STORE_CHECK_WHOLE, QStringLiteral("&Store"));
    PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), before + 1) << "the result is shown once";
    const auto& box = m_boxes->Boxes().back();
    EXPECT_NE(box.text.ToQString().indexOf(QStringLiteral("nothing is wrong")), -1) << box.text.ToUtf8();
    EXPECT_EQ(box.type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_FALSE(Primary()->IsModified()) << "a check changes nothing";
}

TEST_F(StoreCheckTest, WithoutAStoreTheItemIsDisabled)
{
    QMenu* menu = OpenStoreMenu();
    ASSERT_NE(menu, nullptr);
    QAction* item = menuclicks::ItemOf(menu, ID_STORE_CHECK_WHOLE);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    menuclicks::Close(menu);
}

} // namespace
