// The entry panel base: the dictionary's markers in the caption, the alternate-name switch,
// the width of the caption column, Return inside a panel, a panel without a connection.
#include "FormsBaseFixture.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreErrors.h>
#include <engine/core/StoreException.h>
#include <res/Text.h>

namespace {

// Expected texts are looked up by id in the same catalogue as the application's, so the tests pin
// the order and presence of the pieces and not their wording.
CString Txt(UINT id)
{
    return CatalogueText(id);
}

// One row of the caption table. The flags stand in the order their markers appear in the caption:
// outer, hidden, inner; valueMarker concerns the value text instead.
struct CaptionCase {
    const char16_t* cls;
    const char16_t* entry;
    BOOL classDefined;
    BOOL outer, hidden, inner, valueMarker;
};

} // namespace

TEST_F(FormsBaseTest, CaptionCarriesTheEntrysMarkersInOrder)
{
    const CaptionCase cases[] = {
        // staffNo: required and indexed; secret: hidden; first: the naming entry.
        {u"Employee", u"staffNo", TRUE, TRUE, FALSE, TRUE, FALSE},
        {u"Person", u"secret", TRUE, FALSE, TRUE, FALSE, FALSE},
        {u"Person", u"first", TRUE, FALSE, FALSE, FALSE, TRUE},
        {u"Person", u"height", TRUE, FALSE, FALSE, FALSE, FALSE},
        {u"NoSuchClass", u"first", FALSE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const CaptionCase& c : cases) {
        SCOPED_TRACE(CString(c.cls).ToQString().toStdString() + "." + CString(c.entry).ToQString().toStdString());
        // Nothing here creates a window for the panel: what is checked below has to be in place
        // once the constructor returns, or be computed by the getters.
        CFakePanel panel(nullptr, c.cls, c.entry, u"Label", 20, 50, FALSE, u"");
        EXPECT_EQ(panel.m_bClassDefined, c.classDefined);
        // The two numeric markers are only compared with 0, so this pins whether a marker is set
        // and not which number it has.
        EXPECT_EQ(panel.m_nOuterMarker != 0, bool(c.outer));
        EXPECT_EQ(bool(panel.m_bValueHidden), bool(c.hidden));
        EXPECT_EQ(panel.m_nInnerMarker != 0, bool(c.inner));
        EXPECT_EQ(bool(panel.m_bValueMarker), bool(c.valueMarker));
        // Built from the inside out: each marker is put in front of what is already there, so the
        // one added last is read first. For staffNo the steps give "Label" + suffix, then the
        // inner marker before it, then the outer marker before both.
        CString expected = u"Label" + Txt(IDS_PANEL_CAPTION_SUFFIX);
        if (c.inner)
            expected = Txt(IDS_PANEL_INNER_MARKER) + expected;
        if (c.hidden)
            expected = Txt(IDS_PANEL_HIDDEN_MARKER) + expected;
        if (c.outer)
            expected = Txt(IDS_PANEL_OUTER_MARKER) + expected;
        EXPECT_EQ(panel.GetCaptionText(), expected);
        EXPECT_EQ(panel.GetValueText(), CString(c.entry) + (c.valueMarker ? Txt(IDS_PANEL_VALUE_MARKER) : CString()));
        // The panel's description and the connection it was made under.
        EXPECT_EQ(panel.m_pConnection, g_session);
        EXPECT_EQ(panel.m_pAccess, &g_session->GetObjectAccess());
        EXPECT_EQ(panel.m_strObjectName, CString(u"probe"));
        EXPECT_EQ(panel.m_nRawFlag, 0);
        EXPECT_EQ(panel.m_pCaptionFont, nullptr);
    }
}

TEST_F(FormsBaseTest, AlternateNamesLeaveOnlyTheMarkersAndTheSuffix)
{
    // The switch is global to the process and later tests would inherit it. It is put back right
    // after the construction, ahead of the checks, so the caption must already have been dropped
    // by the constructor: GetCaptionText runs with the old setting again.
    const int saved = StoreConnection::g_useAlternateName;
    StoreConnection::g_useAlternateName = 1;
    CFakePanel panel(nullptr, u"Employee", u"staffNo", u"Staff number", 20, 50, FALSE, u"");
    StoreConnection::g_useAlternateName = saved;
    EXPECT_TRUE(panel.m_strCaption.IsEmpty());
    EXPECT_EQ(panel.GetCaptionText(),
              Txt(IDS_PANEL_OUTER_MARKER) + Txt(IDS_PANEL_INNER_MARKER) + Txt(IDS_PANEL_CAPTION_SUFFIX));
    // The entry name in the value text does not depend on the switch; staffNo has no value marker,
    // so nothing follows it.
    EXPECT_EQ(panel.GetValueText(), CString(u"staffNo"));
}

TEST_F(FormsBaseTest, MarkerTextsKeepTheirLengths)
{
    // These are upper limits only: a shorter text passes, a longer one in the catalogue fails
    // here.
    EXPECT_LE(Txt(IDS_PANEL_OUTER_MARKER).GetLength(), 7);
    EXPECT_LE(Txt(IDS_PANEL_HIDDEN_MARKER).GetLength(), 7);
    EXPECT_LE(Txt(IDS_PANEL_INNER_MARKER).GetLength(), 11);
    EXPECT_LE(Txt(IDS_PANEL_CAPTION_SUFFIX).GetLength(), 3);
    EXPECT_LE(Txt(IDS_PANEL_VALUE_MARKER).GetLength(), 11);
}

TEST_F(FormsBaseTest, LabelWidthTakesTheSecondLineOnlyWhenItIsWider)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100, FALSE, u"name", u"Name"}});
    ASSERT_NE(pFrame, nullptr);
    CFakePanel* pPanel = Panel(Form(pFrame), 0);
    CFont* pCaption = CObjectFormDlg::GetFormCaptionFont();
    CFont* pValue = CObjectFormDlg::GetFormValueFont();

    // The expected widths are measured on the panel's own device context, each text in the font it
    // is drawn with. The old font goes back in before dc is released, as a device context must not
    // keep a foreign font selected.
    CClientDC dc(pPanel);
    CFont* pOld = dc.SelectObject(pCaption);
    // The 10 pixels of padding belong to the caption, not to the value text, so the first line
    // takes w1 + v.cx in all.
    const int w1 = dc.GetTextExtent(pPanel->GetCaptionText()).cx + 10;
    dc.SelectObject(pValue);
    const CSize v = dc.GetTextExtent(pPanel->GetValueText());
    dc.SelectObject(pOld);

    struct Case {
        const char16_t* second;
        bool takesSecond;
    } cases[] = {
        {u"", false},
        {u"x", false},
        {u"a second line far wider than the caption and the entry name together", true},
    };
    for (const Case& c : cases) {
        pPanel->m_strSecondLine = c.second;
        dc.SelectObject(pCaption);
        // The second line is measured in the caption font with its own 10 pixels. An empty one
        // therefore still comes to 10, which loses against w1 + v.cx.
        const int w2 = dc.GetTextExtent(pPanel->m_strSecondLine).cx + 10;
        dc.SelectObject(pOld);
        const int width = pPanel->GetLabelWidth(pCaption, pValue);
        EXPECT_EQ(width, c.takesSecond ? w2 : w1 + v.cx) << CString(c.second).ToQString().toStdString();
        // GetLabelWidth does more than return a number: after it the panel holds the value text's
        // height and both fonts.
        EXPECT_EQ(pPanel->m_nValueTextHeight, v.cy);
        EXPECT_EQ(pPanel->m_pCaptionFont, pCaption);
        EXPECT_EQ(pPanel->m_pValueFont, pValue);
    }
    // A second line exactly as wide as caption plus entry name: caption plus entry name.
    pPanel->m_strSecondLine.Empty();
    // The line grows by one narrow letter at a time and may jump over the target. If an "i" were 4
    // pixels wide and the target 100, the widths would go from 98 to 102; the tie cannot be made
    // then and its check is skipped.
    int target = w1 + v.cx;
    CString line;
    dc.SelectObject(pCaption);
    while (dc.GetTextExtent(line).cx + 10 < target)
        line += u"i";
    const int reached = dc.GetTextExtent(line).cx + 10;
    dc.SelectObject(pOld);
    if (reached == target) {
        pPanel->m_strSecondLine = line;
        EXPECT_EQ(pPanel->GetLabelWidth(pCaption, pValue), w1 + v.cx);
    }
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, ReturnInsideAPanelKeepsPanelAndForm)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100}, {30, 100}});
    ASSERT_NE(pFrame, nullptr);
    CFakePanel* pPanel = Panel(Form(pFrame), 0);
    EXPECT_EQ(pPanel->m_nCaptionTop, 5);
    // A dialog turns Return into IDOK, and the stock handler would end the dialog. Sending the
    // command directly tests the panel's answer without depending on the focus.
    pPanel->SendMessage(WM_COMMAND, IDOK);
    // Lets a close that was only posted take effect before the windows are asked after.
    platform::test::PumpUntilIdle();
    // Fatal on purpose: with the frame gone, the pointers used below would be dangling.
    ASSERT_TRUE(::IsWindow(pFrame->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindow(pPanel->GetSafeHwnd()));
    // The form's own OK closes its frame (which deletes itself: only its handle is asked after).
    const HWND hFrame = pFrame->GetSafeHwnd();
    Form(pFrame)->SendMessage(WM_COMMAND, IDOK);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(hFrame));
}

TEST_F(FormsBaseTest, RightButtonOnAPanelReachesTheFrame)
{
    CFakeFormFrame* pFrame = OpenForm({{30, 100}});
    ASSERT_NE(pFrame, nullptr);
    // The point is in the panel's client coordinates and is expected unchanged at the frame.
    // Nothing is pumped before the checks, so the panel has to pass the click on before
    // SendMessage returns.
    Panel(Form(pFrame), 0)->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(12, 7));
    EXPECT_EQ(pFrame->m_nRButtons, 1);
    EXPECT_EQ(pFrame->m_ptRButton, CPoint(12, 7));
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, PanelWithoutAConnectionIsRefused)
{
    CStoreConnection* pSaved = g_session;
    g_session = nullptr;
    int code = 0;
    CString message;
    try {
        CFakePanel panel(nullptr, u"Person", u"first", u"First", 20, 50, FALSE, u"");
    } catch (StoreException* e) {
        // Code and text are taken out first, because Delete ends the exception object, which is
        // thrown by pointer and belongs to the catcher.
        code = e->GetCode();
        message = e->GetMessage();
        e->Delete();
    }
    // Restored before the checks, since the session is shared with the other tests.
    g_session = pSaved;
    EXPECT_EQ(code, kErrNoConnection);
    EXPECT_EQ(message, Txt(IDS_PANEL_NO_CONNECTION));
}
