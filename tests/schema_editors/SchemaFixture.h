// The definition editors' fixture: a private copy of the demo store opened as the primary store
// document (the program's resources and main frame), with a class Visit whose members are of the
// three kinds the conditions page tells apart (a text, a number, a compound with a value list)
// and a query definition Visits over it; the page is run modally and driven inside the dialog
// driver's callback with real input at the controls' positions.
#pragma once

#include <tests/fixtures/StoreDocFixture.h>

#include <schema/HierarchyListBox.h>
#include <schema/ItemPropertyPage.h>

#include <platform/test/DialogDriver.h>

#include <functional>
#include <string>
#include <vector>

class SchemaFixture : public StoreDocFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    static CString T(const char* s) { return CString::FromUtf8(s); }
    static std::string U8(const CString& s) { return s.ToUtf8(); }

    // Runs the page on the definition (built on the item kItem, started from strItem) and calls
    // fn with it once it is shown; fn ends it. Answers the page's result.
    // more adds the scripts of the dialogs the page runs in turn.
    INT_PTR RunPage(const char* definition, const std::function<void(CItemPropertyPage&)>& fn,
                    const std::function<void(platform::test::DialogDriver&)>& more = nullptr,
                    const char* item = nullptr, BOOL bNamesButton = TRUE);
    // Adds a condition to the stored definition before a page runs.
    static int AddStored(const char* definition, const char* path, const char* op, const char* value);
    // The folder tree of the definition's current edit (or stored) form: "level:type:text" of
    // each row as the list shows it, joined by blanks.
    static std::string Rows(CHierarchyListBox& list);
    // The stored condition of the definition as the engine composes it ("<none>" without one).
    static std::string Condition(const char* definition);
    // The ids of the stored definition's nodes in tree order.
    static std::vector<int> StoredTree(const char* definition, std::string* pText = nullptr);

    // Real input at the controls' positions.
    static void ClickRow(CHierarchyListBox& list, int nRow, UINT keys = 0);
    static void ClickControl(CWnd* pDlg, UINT nID);
    static void TypeInto(CWnd* pDlg, UINT nID, const char* text);
    // Selects the member under the tree's root by a click on it; FALSE when it is not there.
    static bool ClickMember(CStoreItemTree& tree, const char* member);
    static void ChooseInCombo(CWnd* pDlg, UINT nID, const char* text);

    static constexpr const char* kItem = "~conditions";
    std::string m_dir;
    std::string m_store;
};
