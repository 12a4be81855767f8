// The item tree list and its pick dialog: the rows of the dictionary's tree, their indent and
// connector lines, and the identifier the dialog answers.
#include <tests/schema_entrydef/SchemaFixture.h>

#include <schema/ItemTreeListBox.h>

#include <engine/Engine.h>

#include <vector>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

class PickListTest : public SchemaFixture {
protected:
    void SetUp() override
    {
        SchemaFixture::SetUp();
        ASSERT_NE(OpenCopy(), nullptr);
        // Item above Pic above Memo: Pair and Item at the top, Memo two levels down
        StoreDictionary dict;
        dict.SetDiagramByPair(T("Pic"), T("Item"));
        dict.SetDiagramByPair(T("Memo"), T("Pic"));
        dict.Finish();
    }
    struct Row {
        CString text;
        int level;
    };
    // The rows the dialog's list holds, as its script saw them.
    std::vector<Row> Rows(CItemTreeListBox& list)
    {
        std::vector<Row> rows;
        for (int i = 0; i < list.GetCount(); ++i) {
            auto* r = static_cast<CItemTreeRecord*>(list.GetItemDataPtr(i));
            rows.push_back({r->m_strText, r->m_nLevel});
        }
        return rows;
    }
    // The filled rectangles a row is drawn with, and where its text starts.
    struct Drawn {
        std::vector<CRect> lines;
        int textX = -1;
    };
    static Drawn Draw(CItemTreeListBox& list, int i)
    {
        platform::test::CRecordingDC dc;
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(i);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 300, CItemTreeListBox::kRowHeight);
        dis.itemData = list.GetItemData(i);
        list.DrawItem(&dis);
        Drawn d;
        for (const auto* c : dc.Find("FillRect"))
            if (c->logical.size() >= 2)
                d.lines.emplace_back(c->logical[0].x, c->logical[0].y, c->logical[1].x, c->logical[1].y);
        if (const auto* t = dc.FindFirst("ExtTextOut"); t && !t->logical.empty())
            d.textX = t->logical[0].x;
        return d;
    }
};

} // namespace

TEST_F(PickListTest, TheTreeIsListedIndentedWithItsConnectorsAndOkAnswersThePickedEntry)
{
    std::vector<Row> rows;
    Drawn top, middle, bottom, notLast;
    int nPicked = -1, nLevelOfPicked = -1, nExtentAfterLong = 0, nExtentAfterShort = 0;
    m_dialogs->OnModal(CPickListDlg::IDD, [&](CWnd* pDlg) {
        auto* p = static_cast<CPickListDlg*>(pDlg);
        rows = Rows(p->m_list);
        for (int i = 0; i < p->m_list.GetCount(); ++i) {
            const CString text = static_cast<CItemTreeRecord*>(p->m_list.GetItemDataPtr(i))->m_strText;
            if (text == T("Item"))
                top = Draw(p->m_list, i);
            else if (text == T("Pic"))
                middle = Draw(p->m_list, i);
            else if (text == T("Memo"))
                bottom = Draw(p->m_list, i);
            else if (text == T("first"))
                notLast = Draw(p->m_list, i);
        }
        // a long text widens the list once; a shorter row drawn later keeps the width
        auto* pLong = static_cast<CItemTreeRecord*>(p->m_list.GetItemDataPtr(0));
        const CString saved = pLong->m_strText;
        pLong->m_strText = T("a rather long name of an entry of the tree");
        Draw(p->m_list, 0);
        nExtentAfterLong = p->m_list.m_nMaxExtent;
        pLong->m_strText = saved;
        Draw(p->m_list, 0);
        nExtentAfterShort = p->m_list.m_nMaxExtent;
        // the picked row, by a double click
        int nMemo = -1;
        for (int i = 0; i < p->m_list.GetCount(); ++i)
            if (static_cast<CItemTreeRecord*>(p->m_list.GetItemDataPtr(i))->m_strText == T("Memo"))
                nMemo = i;
        ASSERT_GE(nMemo, 0);
        nLevelOfPicked = static_cast<CItemTreeRecord*>(p->m_list.GetItemDataPtr(nMemo))->m_nLevel;
        CRect rc;
        p->m_list.GetItemRect(nMemo, &rc);
        platform::test::DoubleClick(p->m_list.GetSafeHwnd(), rc.CenterPoint());
        platform::test::PumpUntilIdle();
        m_bEndedByScript = true;
    });
    CPickListDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK) << "a double click is OK";
    nPicked = dlg.m_nSelectedId;

    // the tree order: each entry after its parent (Item's named entry comes before Pic)
    ASSERT_GE(rows.size(), 4u);
    int item = -1, pic = -1, memo = -1;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].text == T("Item"))
            item = int(i);
        if (rows[i].text == T("Pic"))
            pic = int(i);
        if (rows[i].text == T("Memo"))
            memo = int(i);
    }
    ASSERT_TRUE(item >= 0 && pic > item && memo == pic + 1);
    EXPECT_EQ(rows[size_t(item)].level, 0);
    EXPECT_EQ(rows[size_t(pic)].level, 1);
    EXPECT_EQ(rows[size_t(memo)].level, 2);

    // a root: no connectors, its text 2 pixels in (drawn one further)
    EXPECT_TRUE(top.lines.empty());
    EXPECT_EQ(top.textX, 2 + 1);
    // the last child ends its connector 9 pixels above the bottom of its row; the level-two row
    // has no line for its parent, which is its parent's last child
    const std::vector<CRect> middleLines = {CRect(14, 0, 15, 9), CRect(14, 9, 25, 10)};
    EXPECT_EQ(middle.lines, middleLines);
    // a child with a sibling after it: its connector runs through the whole row
    const std::vector<CRect> notLastLines = {CRect(14, 0, 15, 18), CRect(14, 9, 25, 10)};
    EXPECT_EQ(notLast.lines, notLastLines);
    const std::vector<CRect> bottomLines = {CRect(38, 0, 39, 9), CRect(38, 9, 49, 10)};
    EXPECT_EQ(bottom.lines, bottomLines);
    EXPECT_EQ(bottom.textX, 24 * 2 + 2 + 1);
    EXPECT_GT(nExtentAfterLong, 0);
    EXPECT_EQ(nExtentAfterShort, nExtentAfterLong);
    EXPECT_EQ(nLevelOfPicked, 2);
    EXPECT_EQ(nPicked, memo + 1) << "entries are known by their place in the tree, from 1";
}

TEST_F(PickListTest, OkWithoutAChosenRowAnswersNothing)
{
    m_dialogs->OnModal(CPickListDlg::IDD, [&](CWnd* pDlg) { ClickToEnd(pDlg, IDOK); });
    CPickListDlg dlg(nullptr);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nSelectedId, 0);
}
