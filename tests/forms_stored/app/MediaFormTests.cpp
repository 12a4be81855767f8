// Pictures, sounds and bytes in the program's own set-up (its resources, its main frame, the
// demo store as the primary store document), driven as a user drives them: a photo and a logo
// drawn in their forms, a jingle played by pressing the player's play button, and a compound
// value turned into its hex dump from the Edit menu and back.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <forms/DecodingPanels.h>
#include <forms/StoredObjectForm.h>
#include <forms/SummaryPanel.h>
#include <res/IdsFormPanels.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>

#include <platform/activex/MediaBackend.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/Menu.h>

#include <QDir>
#include <QImage>
#include <QToolButton>

#include <cstdlib>
#include <set>

using platform::test::PumpUntilIdle;
using platform::test::ScreenCentre;

namespace {

class MediaFormTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        platform::test::UseFakeMedia();
    }
    void TearDown() override
    {
        platform::test::UseFakeMedia(false);
        StoreDocFixture::TearDown();
    }
    std::vector<CStoredFormFrame*> Forms()
    {
        std::vector<CStoredFormFrame*> out;
        App().m_objectForms.Walk([&](CFormChildFrame* pFrame) {
            if (auto* p = dynamic_cast<CStoredFormFrame*>(pFrame))
                out.push_back(p);
        });
        return out;
    }
    // Opens the first object of a class through the application's open operation.
    CStoredFormFrame* OpenFirst(const char16_t* cls)
    {
        std::unique_ptr<StoreValueRef> q(g_session->QueryObjects(u"Dictionary", cls));
        EXPECT_NE(q, nullptr);
        if (!q)
            return nullptr;
        const StoreKey key = StoreCollection::GetAt(q->GetKey(), 0);
        g_session->SetFlag(q.release(), 1);
        return OpenKey(key, cls);
    }
    CStoredFormFrame* OpenKey(StoreKey key, const CString& cls)
    {
        StoreValueRef* pObject = g_session->LocateObject(key);
        CString strClass = cls;
        const size_t before = Forms().size();
        App().OpenObject(CStoreDoc::DefaultItemName(), pObject, strClass, nullptr, nullptr, CString());
        PumpUntilIdle();
        EXPECT_EQ(Forms().size(), before + 1);
        if (Forms().size() != before + 1)
            return nullptr;
        CStoredFormFrame* pFrame = Forms().back();
        pFrame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpUntilIdle();
        return pFrame;
    }
    static CObjectFormDlg* Form(CStoredFormFrame* pFrame) { return pFrame->m_pForm; }
    static CEntryPanel* First(CStoredFormFrame* pFrame)
    {
        return static_cast<CEntryPanel*>(Form(pFrame)->m_panels.GetHead());
    }
    // Chooses an item of a main-menu popup as the menu bar does: the popup is updated when it
    // opens, and an enabled item sends its command to the main frame.
    void ChooseMenuItem(int nPopup, UINT nID)
    {
        ASSERT_TRUE(MenuItemEnabled(nPopup, nID));
        MainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpUntilIdle();
    }
    BOOL MenuItemEnabled(int nPopup, UINT nID)
    {
        CMenu* pMenu = MainFrame()->GetMenu();
        CMenu* pPopup = pMenu ? pMenu->GetSubMenu(nPopup) : nullptr;
        if (!pPopup)
            return FALSE;
        MainFrame()->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()), nPopup);
        return (pPopup->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
    void Save(const char* file)
    {
        PumpUntilIdle();
        const QImage image = platform::test::Grab(MainFrame());
        if (const char* dir = std::getenv("STOREDESK_RENDER_DIR"))
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(file)));
    }
    static size_t Colours(const QImage& image)
    {
        std::set<QRgb> colours;
        for (int y = 1; y < image.height() - 1; y += 2)
            for (int x = 1; x < image.width() - 1; x += 2)
                colours.insert(image.pixel(x, y));
        return colours.size();
    }
};

} // namespace

TEST_F(MediaFormTest, APhotoAndALogoAreDrawnInTheirForms)
{
    ASSERT_NE(OpenDemo(), nullptr);
    for (const char16_t* cls : {u"Photo", u"Logo"}) {
        SCOPED_TRACE(CString(cls).ToUtf8());
        CStoredFormFrame* pFrame = OpenFirst(cls);
        ASSERT_NE(pFrame, nullptr);
        auto* pPicture = dynamic_cast<CPictureEntryPanel*>(First(pFrame));
        ASSERT_NE(pPicture, nullptr);
        ASSERT_TRUE(pPicture->m_bitmap.IsLoaded()) << pPicture->m_strError.ToUtf8();
        EXPECT_TRUE(pPicture->IsWindowVisible());
        // What the user sees where the picture stands: the picture's colours, not the form.
        const QImage shown = platform::test::Grab(pPicture);
        EXPECT_GT(Colours(shown), 4u);
        // The picture stands centred in its form.
        CRect form;
        Form(pFrame)->GetClientRect(&form);
        CRect panel;
        pPicture->GetWindowRect(&panel);
        Form(pFrame)->ScreenToClient(&panel);
        EXPECT_LE(std::abs((form.Width() - panel.Width()) / 2 - panel.left), 1);
        Save(cls == CString(u"Photo") ? "form-photo.png" : "form-logo.png");
        pFrame->SendMessage(WM_CLOSE);
        PumpUntilIdle();
    }
}

TEST_F(MediaFormTest, AJingleIsPlayedByPressingPlay)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStoredFormFrame* pFrame = OpenFirst(u"Jingle");
    ASSERT_NE(pFrame, nullptr);
    auto* pMedia = dynamic_cast<CMediaEntryPanel*>(First(pFrame));
    ASSERT_NE(pMedia, nullptr);
    PumpUntilIdle();
    ASSERT_TRUE(pMedia->m_strDisplayText.IsEmpty()) << pMedia->m_strDisplayText.ToUtf8();
    ASSERT_TRUE(pMedia->m_player.IsWindowVisible());
    EXPECT_EQ(pMedia->m_player.GetProperty4Long(), 1); // stopped
    QWidget* host = platform::detail::WidgetOf(pMedia->m_player.GetSafeHwnd());
    ASSERT_NE(host, nullptr);
    auto* play = host->findChild<QToolButton*>(QStringLiteral("play"));
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->isVisible());
    const QPoint c = play->mapToGlobal(play->rect().center());
    platform::test::ClickAt(POINT{c.x(), c.y()});
    PumpUntilIdle();
    EXPECT_EQ(pMedia->m_player.GetProperty4Long(), 3); // playing
    Save("form-jingle.png");
    // Closing the form removes the file the player played.
    const CString path = pMedia->m_strTempPath;
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_TRUE(QFile::exists(path.ToQString()));
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_FALSE(QFile::exists(path.ToQString()));
}

TEST_F(MediaFormTest, AValueTurnsIntoItsHexDumpFromTheEditMenuAndBack)
{
    ASSERT_NE(OpenDemo(), nullptr);
    StoreValueRef* pAlice = Kept(g_session->LookupObject(u"alice"));
    ASSERT_NE(pAlice, nullptr);
    CStoredFormFrame* pFrame = OpenKey(pAlice->GetKey(), u"Person");
    ASSERT_NE(pFrame, nullptr);
    CSummaryEntryPanel* pHome = nullptr;
    for (POSITION pos = Form(pFrame)->m_panels.GetHeadPosition(); pos && !pHome;) {
        auto* p = dynamic_cast<CSummaryEntryPanel*>(static_cast<CEntryPanel*>(Form(pFrame)->m_panels.GetNext(pos)));
        if (p && p->m_strEntryName == CString(u"home"))
            pHome = p;
    }
    ASSERT_NE(pHome, nullptr);
    // Without a summary in focus the command is not offered.
    Form(pFrame)->m_btnOK.SetFocus();
    PumpUntilIdle();
    EXPECT_FALSE(MenuItemEnabled(1, ID_SUMMARY_TOGGLE_DUMP));

    platform::test::ClickAt(ScreenCentre(pHome->m_wndLabel.GetSafeHwnd()));
    PumpUntilIdle();
    ASSERT_EQ(::GetFocus(), pHome->m_wndLabel.GetSafeHwnd());
    EXPECT_TRUE(MenuItemEnabled(1, ID_SUMMARY_TOGGLE_DUMP));
    EXPECT_TRUE(MenuItemEnabled(1, ID_SUMMARY_SAVE_VALUE));
    ChooseMenuItem(1, ID_SUMMARY_TOGGLE_DUMP);
    ASSERT_TRUE(pHome->m_bDumpShown);
    ASSERT_TRUE(pHome->m_wndDump.IsWindowVisible());
    EXPECT_EQ(::GetFocus(), pHome->m_wndDump.GetSafeHwnd());
    ASSERT_GT(pHome->m_wndDump.GetCount(), 0);
    EXPECT_NE(pHome->m_wndDump.GetLine(0)->strBytes, CString());
    // The dump is what the user sees: its lines are drawn.
    EXPECT_GT(Colours(platform::test::Grab(&pHome->m_wndDump)), 1u);
    Save("form-hexdump.png");

    // The dump has the focus; the same command turns it back into the line.
    ChooseMenuItem(1, ID_SUMMARY_TOGGLE_DUMP);
    EXPECT_FALSE(pHome->m_bDumpShown);
    EXPECT_TRUE(pHome->m_wndLabel.IsWindowVisible());
}
