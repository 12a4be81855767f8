// The fixture of the entry definition and entry-type tests: a copy of the tiny store opened as
// the primary store document (so that the tests may write), with the helpers that drive the
// store view's menus and the dialogs' controls where the user sees them.
#pragma once

#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/StoreApp.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/BoundView.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <entrylists/EntryListBox.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <string>

class SchemaFixture : public StoreDocFixture {
protected:
    std::string CopyOfTiny()
    {
        const std::string copy = m_dir.filePath(QStringLiteral("tiny.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy,
                                   std::filesystem::copy_options::overwrite_existing);
        return copy;
    }
    CStoreDoc* OpenCopy() { return OpenPrimary(CopyOfTiny(), 3); }

    static CPoint ClientCentre(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetClientRect(&rc);
        return rc.CenterPoint();
    }
    // A click at the middle of a control of the dialog.
    static void ClickControl(CWnd* pDlg, UINT nID)
    {
        CWnd* p = pDlg->GetDlgItem(nID);
        ASSERT_NE(p, nullptr) << "no control " << nID;
        ASSERT_TRUE(p->IsWindowVisible()) << "control " << nID << " is hidden";
        ASSERT_TRUE(p->IsWindowEnabled()) << "control " << nID << " is disabled";
        // a check box or a radio button is clicked on its label, where its text starts
        CPoint pt = ClientCentre(p);
        const DWORD type = p->GetStyle() & 0x0F;
        if (type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_CHECKBOX)
            pt.x = std::min<int>(pt.x, 20);
        platform::test::Click(p->GetSafeHwnd(), pt);
        platform::test::PumpUntilIdle();
    }
    // A click on the row of a list box where the list shows it (bChosen: the row is then the
    // list's selection).
    static void ClickRow(CListBox* pList, int nRow, bool bChosen = true)
    {
        ASSERT_NE(pList, nullptr);
        ASSERT_GE(nRow, 0);
        pList->SetTopIndex(nRow);
        CRect rc;
        ASSERT_NE(pList->GetItemRect(nRow, &rc), LB_ERR);
        platform::test::Click(pList->GetSafeHwnd(), rc.CenterPoint());
        platform::test::PumpUntilIdle();
        if (bChosen)
            EXPECT_EQ(pList->GetCurSel(), nRow) << "the click did not choose the row";
    }
    // A click on the button that ends the dialog (the script's wrapper then leaves it alone).
    void ClickToEnd(CWnd* pDlg, UINT nID)
    {
        ClickControl(pDlg, nID);
        m_bEndedByScript = true;
    }
    // What a script's wrapper does after the script: a dialog the script did not end is
    // cancelled.
    void EndUnlessEnded(CWnd* pDlg)
    {
        if (!m_bEndedByScript && ::IsWindow(pDlg->GetSafeHwnd()))
            pDlg->SendMessage(WM_COMMAND, IDCANCEL);
        m_bEndedByScript = false;
    }
    static bool Shown(CWnd* pDlg, UINT nID)
    {
        CWnd* p = pDlg->GetDlgItem(nID);
        return p && p->IsWindowVisible();
    }
    static CString TextOf(CWnd* pDlg, UINT nID)
    {
        CString s;
        pDlg->GetDlgItemText(nID, s);
        return s;
    }

    // The entries pane shows the class Item with its first entry selected.
    CEntryListBox* ShowItemEntries(CStoreDoc* pDoc)
    {
        auto* pEntries = dynamic_cast<CBoundView*>(pDoc->GetEntriesView());
        if (!pEntries)
            return nullptr;
        pDoc->ShowShapeEntries(pDoc->GetContent()->FindNodeByName(CString(u"Item")));
        auto* pList = dynamic_cast<CEntryListBox*>(pEntries->GetPresenter());
        if (!pList || pList->GetCount() == 0)
            return nullptr;
        pList->SetCurSel(0);
        return pList;
    }
    // A logical point of the drawing where the model finds the shape.
    static bool Where(CStoreDoc* pDoc, const CDiagramShape* pShape, CPoint& pt)
    {
        CDiagramContent* pModel = pDoc->GetContent();
        CSize extent;
        pModel->GetExtent(&extent);
        for (int y = 2; y < extent.cy; y += 3)
            for (int x = 2; x < extent.cx; x += 3)
                if (pModel->HitTest(POINT{x, y}) == pShape) {
                    pt = CPoint(x, y);
                    return true;
                }
        return false;
    }
    // A right click on the shape where the view draws it (NULL: on empty space), and the
    // command chosen from the menu it opens.
    static void ChooseFromContextMenu(CStoreDoc* pDoc, const CDiagramShape* pShape, UINT nID)
    {
        platform::test::PopupMenuScript menus;
        menus.Choose(nID);
        CStoreView* pView = pDoc->GetStoreView();
        ASSERT_NE(pView, nullptr);
        CPoint pt;
        ASSERT_TRUE(Where(pDoc, pShape, pt)) << "the shape is not drawn";
        CPoint device(pt.x * pView->m_nZoom / 100, pt.y * pView->m_nZoom / 100);
        device -= pView->GetScrollPosition();
        platform::test::Click(pView->GetSafeHwnd(), device, 0, true);
        platform::test::PumpUntilIdle();
        ASSERT_EQ(menus.Count(), 1u);
        ASSERT_NE(menus.LastItem(nID), nullptr) << "command " << nID << " is not in the menu";
        EXPECT_TRUE(menus.LastItem(nID)->enabled) << "command " << nID << " is disabled";
    }
    static void SaveShot(const QImage& image, const char* name)
    {
        QString dir = qEnvironmentVariable("ENTRYDEF_SHOTS");
        if (dir.isEmpty())
            return;
        image.save(QDir(dir).filePath(QString::fromLatin1(name)));
    }

    QTemporaryDir m_dir;
    bool m_bEndedByScript = false;
};
