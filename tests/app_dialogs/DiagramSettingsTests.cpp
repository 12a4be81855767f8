/*
 * Runs the layout settings dialog modally and acts on it from a callback: the driver's OnModal
 * handler is registered first, DoModal then runs it against the live dialog, and the checks after
 * DoModal read what the handler stored in captured locals. Each handler has to end the dialog with
 * IDOK or IDCANCEL, since DoModal returns only then. The picture rectangle is tested apart, as a
 * static function that needs no window.
 */
#include "DialogsFixture.h"

#include <app/DiagramSettings.h>

TEST_F(ShellDialogsTest, LayoutSettingsAcceptValuesInRangeAndRefuseOthers)
{
    struct Case {
        const char16_t* gap;
        const char16_t* spacing;
        // Also names the field that must get the focus: 1010 is the gap, 1008 the spacing. The
        // case 0 / 0 breaks both ranges and expects 1010, so the gap is checked first.
        int refusedId; // 0: accepted
    };
    const Case cases[] = {
        {u"60", u"10", 0},      {u"300", u"200", 0},  {u"150", u"55", 0},     {u"59", u"100", 1010},
        {u"301", u"100", 1010}, {u"100", u"9", 1008}, {u"100", u"201", 1008}, {u"0", u"0", 1010},
    };
    m_boxes->Answer(QString(), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.gap).ToQString().toStdString() + " / " + CString(c.spacing).ToQString().toStdString());
        const size_t boxesBefore = m_boxes->Count();
        platform::test::DialogDriver driver;
        bool stayedOpen = false;
        HWND focus = nullptr, offending = nullptr;
        driver.OnModal(CDiagramSettingsDlg::IDD, [&](CWnd* pDlg) {
            pDlg->SetDlgItemText(1010, c.gap);
            pDlg->SetDlgItemText(1008, c.spacing);
            pDlg->SendMessage(WM_COMMAND, IDOK);
            // After an accepted IDOK the dialog is ending. Only a refused case may go on to
            // inspect it, and must then cancel it or DoModal would not return.
            if (!c.refusedId)
                return;
            stayedOpen = ::IsWindow(pDlg->GetSafeHwnd()) != FALSE;
            focus = ::GetFocus();
            offending = pDlg->GetDlgItem(c.refusedId)->GetSafeHwnd();
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        });
        CDiagramSettingsDlg dlg;
        // Both start values are in range and differ from those of the accepted cases, so a match
        // after IDOK proves that the fields were read back.
        dlg.m_nGap = 120;
        dlg.m_nSpacing = 40;
        const INT_PTR result = dlg.DoModal();
        if (c.refusedId == 0) {
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(m_boxes->Count(), boxesBefore);
            EXPECT_EQ(dlg.m_nGap, CString(c.gap).ToQString().toInt());
            EXPECT_EQ(dlg.m_nSpacing, CString(c.spacing).ToQString().toInt());
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayedOpen);
            ASSERT_EQ(m_boxes->Count(), boxesBefore + 1);
            const QString text = m_boxes->Boxes().back().text.ToQString();
            // The box must name the upper limit of the refused field even when the value was too
            // low, as with a gap of 59.
            EXPECT_TRUE(text.contains(c.refusedId == 1010 ? QStringLiteral("300") : QStringLiteral("200")))
                << text.toStdString();
            EXPECT_EQ(focus, offending);
        }
    }
}

TEST_F(ShellDialogsTest, LayoutSettingsShowTheValuesTheCallerSet)
{
    platform::test::DialogDriver driver;
    CString gap, spacing;
    driver.OnModal(CDiagramSettingsDlg::IDD, [&](CWnd* pDlg) {
        gap = ItemText(pDlg, 1010);
        spacing = ItemText(pDlg, 1008);
        pDlg->SendMessage(WM_COMMAND, IDCANCEL);
    });
    CDiagramSettingsDlg dlg;
    dlg.m_nGap = 80;
    dlg.m_nSpacing = 25;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(gap, CString(u"80"));
    EXPECT_EQ(spacing, CString(u"25"));
    EXPECT_EQ(dlg.m_nGap, 80);
}

TEST(DiagramSettingsPicture, RectangleInsideTheFrame)
{
    struct Case {
        CRect frame;
        CRect picture;
    };
    // The picture is the frame less 10 at the left, right and bottom and 20 at the top: (12, 12,
    // 262, 190) gives (22, 32, 252, 180). A frame of 21 by 31 leaves one pixel; a width of 20 or a
    // height of 30 leaves nothing, and the result is then all zeros.
    const Case cases[] = {
        {CRect(0, 0, 100, 80), CRect(10, 20, 90, 70)}, {CRect(12, 12, 262, 190), CRect(22, 32, 252, 180)},
        {CRect(5, 5, 26, 36), CRect(15, 25, 16, 26)},  {CRect(0, 0, 20, 100), CRect(0, 0, 0, 0)},
        {CRect(0, 0, 100, 30), CRect(0, 0, 0, 0)},     {CRect(0, 0, 10, 10), CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const CRect rc = CDiagramSettingsDlg::PictureRect(c.frame);
        EXPECT_EQ(rc, c.picture) << c.frame.left << "," << c.frame.top << "," << c.frame.right << "," << c.frame.bottom;
        EXPECT_EQ(rc.Width() > 0 && rc.Height() > 0, c.picture.Width() > 0);
    }
}

TEST_F(ShellDialogsTest, LayoutSettingsTakeNumbersAndDropLetters)
{
    platform::test::DialogDriver driver;
    CString gap;
    driver.OnModal(CDiagramSettingsDlg::IDD, [&](CWnd* pDlg) {
        CWnd* pGap = pDlg->GetDlgItem(1010);
        ASSERT_NE(pGap, nullptr);
        pGap->SetWindowText(CString());
        // The characters arrive singly as WM_CHAR, as typing does, so the edit can drop x and !.
        // The remaining 120 is in range and lets IDOK through.
        for (TCHAR c : {u'1', u'x', u'2', u'!', u'0'})
            pGap->SendMessage(WM_CHAR, c, 0);
        gap = ItemText(pDlg, 1010);
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    CDiagramSettingsDlg dlg;
    dlg.m_nGap = 80;
    dlg.m_nSpacing = 25;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(gap, CString(u"120"));
    EXPECT_EQ(dlg.m_nGap, 120);
}
