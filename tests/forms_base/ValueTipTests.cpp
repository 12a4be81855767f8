// The value tip: formats, the flip at the right limit and the tip's size; the bitmap buttons; the
// fonts of tips and forms from the application's face.
#include "FormsBaseFixture.h"

#include <entrylists/AppServices.h>

TEST(ValueTipRules, FlipsToTheLeftOnlyPastTheRightLimit)
{
    struct Case {
        int x, w, side, limit, expected;
    } cases[] = {
        {900, 150, 16, 1024, 722},    // 900 - (150 + 16 + 12)
        {900, 150, 16, kNotSet, 900}, // never flips
        {800, 150, 16, 1024, 800},    // 950 fits
        {874, 150, 16, 1024, 874},    // exactly at the limit: no flip
        {875, 150, 0, 1024, 875 - 162},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CValueTip::PlaceX(c.x, c.w, c.side, c.limit), c.expected) << c.x << " " << c.limit;
}

TEST(ValueTipRules, FormatsIntegersAndPercentages)
{
    EXPECT_EQ(CValueTip::FormatValue(2550, 0), CString(u"2550"));
    EXPECT_EQ(CValueTip::FormatValue(2550, 1), CString(u"25.5"));
    EXPECT_EQ(CValueTip::FormatValue(-75, 1), CString(u"-0.8"));
    EXPECT_EQ(CValueTip::FormatValue(0, 2), CString(u"0.0"));
}

TEST_F(FormsBaseTest, TipIsTwelveWiderAndFiveTallerThanItsTextAndFlips)
{
    CValueTip tip;
    ASSERT_TRUE(tip.CreateDefault(0));
    EXPECT_EQ(tip.m_crBack, RGB(255, 255, 0));
    EXPECT_EQ(tip.m_pFont, CValueTip::GetDefaultFont());
    EXPECT_FALSE(tip.IsWindowVisible());

    tip.SetValue(123456, 900, 40, 16, 1024);
    CSize text;
    {
        CClientDC dc(&tip);
        CFont* pOld = dc.SelectObject(tip.m_pFont);
        text = dc.GetTextExtent(tip.m_strText);
        dc.SelectObject(pOld);
    }
    EXPECT_EQ(tip.m_strText, CString(u"123456"));
    CRect rc;
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), text.cx + 12);
    EXPECT_EQ(rc.Height(), text.cy + 5);
    EXPECT_EQ(rc.top, 40);
    const int expectedX = 900 + text.cx > 1024 ? 900 - (text.cx + 16 + 12) : 900;
    EXPECT_EQ(rc.left, expectedX);

    // Far from the limit, and with no limit, it stays where it was put.
    tip.ShowTextBeside(u"a rather long text for a tip", 1000, 10, 16, kNotSet);
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 1000);
    tip.ShowText(u"x", 5, 6);
    tip.GetWindowRect(&rc);
    EXPECT_EQ(rc.TopLeft(), CPoint(5, 6));

    // Shown, the tip leaves the focus where it was.
    CFakeFormFrame* pFrame = OpenForm({{30, 100}});
    ASSERT_NE(pFrame, nullptr);
    CEdit& edit = Panel(Form(pFrame), 0)->m_edit;
    edit.SetFocus();
    platform::test::PumpUntilIdle();
    ASSERT_EQ(CWnd::GetFocus(), &edit);
    tip.ShowWindow(SW_SHOWNOACTIVATE);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(CWnd::GetFocus(), &edit);
    EXPECT_TRUE(tip.IsWindowVisible());
    const QImage image = platform::test::Grab(&tip);
    ASSERT_FALSE(image.isNull());
    // Yellow inside, the dark lines at the bottom and right edges.
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(255, 255, 0));
    EXPECT_LT(qGray(image.pixel(image.width() - 1, image.height() / 2)), 40);
    EXPECT_LT(qGray(image.pixel(image.width() / 2, image.height() - 1)), 40);
    tip.DestroyWindow();
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, PageButtonTellsItsListToTurnThePage)
{
    // The list is only an address here: the hook counts the pages turned for it.
    static int s_nextPages = 0;
    static CPagedListBox* s_pAsked = nullptr;
    s_nextPages = 0;
    int listStandIn = 0;
    auto* pList = reinterpret_cast<CPagedListBox*>(&listStandIn);
    CListBitmapButton::s_pfnNextPage = [](CPagedListBox* p) {
        ++s_nextPages;
        s_pAsked = p;
    };
    CListBitmapButton button;
    ASSERT_TRUE(button.Create(pList, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 20, 20), m_pMain, 300));
    button.SendMessage(BM_CLICK);
    platform::test::PumpUntilIdle();
    CListBitmapButton::s_pfnNextPage = nullptr;
    EXPECT_EQ(s_nextPages, 1);
    EXPECT_EQ(s_pAsked, pList);
    button.DestroyWindow();
}

TEST_F(FormsBaseTest, BlitButtonShowsTheNormalBitmapAgainAfterTwoToggles)
{
    CBlitButton button;
    ASSERT_TRUE(button.Create(4, 6, m_pMain, 301));
    CRect rc;
    button.GetWindowRect(&rc);
    EXPECT_EQ(rc.Size(), CSize(16, 16));
    EXPECT_FALSE(button.m_bState);
    EXPECT_EQ(button.m_pCurrent, button.m_bitmap);
    button.Toggle();
    EXPECT_TRUE(button.m_bState);
    EXPECT_EQ(button.m_pCurrent, button.m_bitmapSel);
    button.Toggle();
    EXPECT_EQ(button.m_pCurrent, button.m_bitmap);
    button.DestroyWindow();
}

// The tip's and the form's fonts come from the application's face that is current: the one
// constructed last, until it goes; then the one before it again. Without any face there is
// no font to take.
namespace {

class CFontFace : public CAppServices {
public:
    explicit CFontFace(CFont* pFont) : m_pFont(pFont) {}
    CFont* GetListFont() override { return m_pFont; }
    CFont* GetSmallFont() override { return m_pFont; }
    CFont* GetAppFont(int nIndex) override { return nIndex == AppFonts::kFontForm ? m_pFont : nullptr; }
    HICON GetNamedPicture(const CString&, const CString*) override { return nullptr; }
    BOOL GetShowPictures() const override { return FALSE; }
    BOOL CanModifyStore() override { return FALSE; }
    void OpenObject(CString, StoreValueRef*, CString&, CWnd*, StoreValueRef*, CString) override {}
    void ShowObjectForm(CString, StoreValueRef*, CWnd*, StoreValueRef*, CString) override {}

private:
    CFont* m_pFont;
};

} // namespace

TEST_F(FormsBaseTest, FontsComeFromTheCurrentFaceOfTheApplication)
{
    CAppServices* pBefore = CAppServices::Get();
    ASSERT_NE(pBefore, nullptr) << "the fixture's stand-in";
    CFont* pListBefore = CValueTip::GetDefaultFont();
    ASSERT_NE(pListBefore, nullptr);
    CFont other;
    {
        CFontFace face(&other);
        EXPECT_EQ(CAppServices::Get(), &face);
        EXPECT_EQ(CValueTip::GetDefaultFont(), &other);
        EXPECT_EQ(CObjectFormDlg::GetFormCaptionFont(), &other);
        EXPECT_EQ(CObjectFormDlg::GetFormValueFont(), nullptr) << "the face has no bold form font";
        CValueTip tip;
        ASSERT_TRUE(tip.CreateDefault(0));
        EXPECT_EQ(tip.m_pFont, &other);
    }
    EXPECT_EQ(CAppServices::Get(), pBefore);
    EXPECT_EQ(CValueTip::GetDefaultFont(), pListBefore);
}

TEST_F(FormsBaseTest, AFaceThatGoesOutOfOrderLeavesTheOthersCurrentInTurn)
{
    CAppServices* pBefore = CAppServices::Get();
    CFont first, second;
    auto pFirst = std::make_unique<CFontFace>(&first);
    auto pSecond = std::make_unique<CFontFace>(&second);
    EXPECT_EQ(CValueTip::GetDefaultFont(), &second);
    pFirst.reset(); // the earlier one goes first: the later one stays current
    EXPECT_EQ(CAppServices::Get(), pSecond.get());
    EXPECT_EQ(CValueTip::GetDefaultFont(), &second);
    pSecond.reset(); // and the one before both is current again, never the one that went
    EXPECT_EQ(CAppServices::Get(), pBefore);
}
