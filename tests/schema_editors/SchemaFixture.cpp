/*
 * Sets up a throwaway copy of the demo store for each test and supplies the helpers that drive the
 * dialogs. SetUp copies the store, opens it and then declares the class and the query definition
 * in it; TearDown removes the directory after the base class has finished. RunPage registers its
 * callback first and then blocks in DoModal, so the test's steps run from inside the page. The
 * input helpers pump messages before they return, so a caller can check the result at once.
 * AddStored, StoredTree and Condition work on the stored definition and need no page.
 */
#include "SchemaFixture.h"

#include <tests/fixtures/FixtureStores.h>

#include <res/IdsSchema.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <QString>

#include <cstdlib>
#include <filesystem>

using platform::test::PumpUntilIdle;

void SchemaFixture::SetUp()
{
    StoreDocFixture::SetUp();
    // An unset and an empty TMPDIR both lead to /tmp.
    const char* base = std::getenv("TMPDIR");
    m_dir = std::string(base && *base ? base : "/tmp") + "/schema-XXXXXX";
    // mkdtemp writes the real name over the XXXXXX in m_dir itself, so m_store can only be built
    // after this call.
    ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
    m_store = m_dir + "/demo.store";
    std::filesystem::copy_file(FixtureStores::Get().Demo(), m_store);
    ASSERT_NE(OpenPrimary(m_store), nullptr);
    StoreDictionary dict;
    dict.DeclareTypes(T("class Visit home 2 { text note; float64 cost; Country country; }"));
    dict.SetBrowseByPairA(T("Visits"), T("Visit"));
    dict.Finish();
}

void SchemaFixture::TearDown()
{
    // The directory goes last, after the base class has torn down what it set up. The error_code
    // overload reports a failed removal without throwing, and the result is ignored.
    StoreDocFixture::TearDown();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
}

INT_PTR SchemaFixture::RunPage(const char* definition, const std::function<void(CItemPropertyPage&)>& fn,
                               const std::function<void(platform::test::DialogDriver&)>& more, const char* item,
                               BOOL bNamesButton)
{
    platform::test::DialogDriver driver;
    // Without this flag a page that never appeared would skip all the checks in fn and the test
    // would still pass.
    bool bShown = false;
    driver.OnModal(IDD_ITEM_PROPERTY, [&](CWnd* d) {
        bShown = true;
        auto* pPage = dynamic_cast<CItemPropertyPage*>(d);
        ASSERT_NE(pPage, nullptr);
        PumpUntilIdle();
        fn(*pPage);
        if (::IsWindow(d->GetSafeHwnd()))
            d->PostMessage(WM_COMMAND, IDCANCEL); // a test that stopped half-way
    });
    if (more)
        more(driver);
    // Without an item the definition's own name is passed in its place.
    CItemPropertyPage page(T(kItem), T(definition), T(item ? item : definition), 0, bNamesButton);
    const INT_PTR nResult = page.DoModal();
    EXPECT_TRUE(bShown);
    return nResult;
}

std::string SchemaFixture::Rows(CHierarchyListBox& list)
{
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i) {
        const CHierarchyListBox::CRowItem* p = list.RowAt(i);
        if (!p)
            continue;
        // A row with level 1, kind 2 and name "x" gives "1:2:x"; with an empty name it gives
        // "1:2".
        out += (out.empty() ? "" : " ") + std::to_string(p->nLevel) + ":" + std::to_string(p->nKind) +
               (p->strName.IsEmpty() ? "" : ":" + U8(p->strName));
    }
    return out;
}

std::string SchemaFixture::Condition(const char* definition)
{
    const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(), T(definition));
    return pDef ? U8(pDef->m_strCondition) : "<none>";
}

std::vector<int> SchemaFixture::StoredTree(const char* definition, std::string* pText)
{
    std::vector<int> ids;
    StoreDictionary dict(T("~stored"));
    dict.SetDefinitionByPairA(T(definition), CString());
    int id = -2222, level = -2222;
    // id and level are carried from one call to the next, so the loop must not change them.
    while (dict.NextFolderNode(id, level)) {
        ids.push_back(id);
        if (pText) {
            StoreDictionary node(T("~stored"));
            CStringList path;
            CString field, op, value;
            // Two nodes give a text such as "cost > 5|note = x". A node whose parts cannot be read
            // still has its id in the result but adds no text.
            if (node.TestDefinitionByParts(id, path, field, op, value))
                *pText += (pText->empty() ? "" : "|") + U8(field) + " " + U8(op) + " " + U8(value);
        }
    }
    return ids;
}

void SchemaFixture::ClickRow(CHierarchyListBox& list, int nRow, UINT keys)
{
    CRect rc;
    ASSERT_NE(list.GetItemRect(nRow, &rc), LB_ERR);
    platform::test::Click(list.GetSafeHwnd(), POINT{rc.left + 40, rc.top + rc.Height() / 2}, keys);
    PumpUntilIdle();
}

void SchemaFixture::ClickControl(CWnd* pDlg, UINT nID)
{
    CWnd* pCtl = pDlg->GetDlgItem(int(nID));
    ASSERT_NE(pCtl, nullptr) << nID;
    // A disabled control ignores the click, and the test would go on as if it had worked.
    ASSERT_TRUE(pCtl->IsWindowEnabled()) << "control " << nID << " is disabled";
    CRect rc;
    pCtl->GetClientRect(&rc);
    platform::test::Click(pCtl->GetSafeHwnd(), POINT{rc.Width() / 2, rc.Height() / 2});
    PumpUntilIdle();
}

void SchemaFixture::TypeInto(CWnd* pDlg, UINT nID, const char* text)
{
    CWnd* pCtl = pDlg->GetDlgItem(int(nID));
    ASSERT_NE(pCtl, nullptr);
    CRect rc;
    pCtl->GetClientRect(&rc);
    pCtl->SetWindowText(CString()); // the text typed replaces what the edit held
    // The click gives the edit the focus before the keys are sent.
    platform::test::Click(pCtl->GetSafeHwnd(), POINT{rc.Width() / 2, rc.Height() / 2});
    platform::test::Type(pCtl->GetSafeHwnd(), QString::fromUtf8(text));
    PumpUntilIdle();
}

bool SchemaFixture::ClickMember(CStoreItemTree& tree, const char* member)
{
    HTREEITEM hRoot = tree.GetRootItem();
    if (!hRoot)
        return false;
    // Only the direct children of the root are searched, not deeper levels.
    for (HTREEITEM h = tree.GetChildItem(hRoot); h; h = tree.GetNextSiblingItem(h)) {
        if (tree.GetItemText(h) != T(member))
            continue;
        // Scrolling moves the rows, so the rectangle is read only after the item is in view.
        tree.EnsureVisible(h);
        PumpUntilIdle();
        CRect rc;
        tree.GetItemRect(h, &rc, TRUE);
        platform::test::Click(tree.GetSafeHwnd(), POINT{rc.left + 4, rc.top + rc.Height() / 2});
        PumpUntilIdle();
        // The answer comes from the tree's selection, so a click that missed the item gives false.
        return tree.GetSelectedItem() == h;
    }
    return false;
}

void SchemaFixture::ChooseInCombo(CWnd* pDlg, UINT nID, const char* text)
{
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(int(nID)));
    ASSERT_NE(pCombo, nullptr);
    const int nRow = pCombo->FindStringExact(-1, T(text));
    ASSERT_GE(nRow, 0) << text;
    pCombo->SetCurSel(nRow);
    // SetCurSel does not notify the parent, so the notice a user's choice would cause is sent by
    // hand.
    pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
    PumpUntilIdle();
}

int SchemaFixture::AddStored(const char* definition, const char* path, const char* op, const char* value)
{
    StoreDictionary dict(T("~stored"));
    dict.SetDefinitionByPairA(T(definition), CString());
    int id = -2222;
    // CreateConditionItem fills in id, which a test can compare with the ids from StoredTree.
    dict.CreateConditionItem(T(path), T(op), T(value), CString(), id);
    dict.Finish();
    return id;
}
