// The stored-item property page: the conditions of a query definition, edited as the folder
// tree of its edit copy. A node is a condition (a member of the item chosen in the member tree,
// an operator and a value) or carries a named value (the value dialogs). OK copies the edit copy
// back over the definition; Cancel drops it. Run as a dialog (template 309).
#pragma once

#include <platform/framework.h>

#include <entrylists/StoreItemTree.h>
#include <forms/NumEdit.h>
#include <schema/HierarchyListBox.h>
#include <schema/ItemValueDlg.h>

#include <functional>

class StoreDictionary;
class StoreException;

class CItemPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CItemPropertyPage)
public:
    enum {
        IDD = 309
    };
    // The value modes of a plain member (the radio group).
    enum {
        kModeText = 0,
        kModePattern = 1,
        kModeNumber = 2
    };
    CItemPropertyPage(const CString& strDictionary, const CString& strDefinition, const CString& strItem,
                      int nValueDialogArg, BOOL bShowNamesButton, UINT nTemplate = IDD);
    ~CItemPropertyPage() override;

    // A plain member's condition as stored and as the language reads it, and back: the stored
    // operator carries the value mode; the condition quotes a text and keeps a number as typed.
    struct Composed {
        CString strOperator; // stored form
        CString strValue;    // stored form
        CString strCondition;
    };
    static Composed ComposePlain(const CString& strPath, const CString& strOperator, const CString& strValue,
                                 int nMode);
    // The shown operator and the value mode of a stored operator.
    static void LoadPlainOperator(const CString& strStored, CString& strOperator, int& nMode);
    static CString Quote(const CString& strText);
    // The operators offered for a field kind (CStoreItemTree::kKind*).
    static std::vector<CString> OperatorsFor(int nKind);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // the steps of the page, public for their tests
    void FieldSetUp();
    void EnableEditor(BOOL bEnable);
    void UpdateButtons();
    void OnNodesSelChange();
    BOOL ComposeCondition();
    void AddNode();
    void ChangeNode();
    void RunValueCommand();

    CString m_strDictionary;
    CString m_strItem;
    CString m_strDefinition;
    CString m_strOperator;
    CString m_strValue;
    CString m_strField;
    CString m_strCondition;
    CStringList m_fieldPath;
    CItemAttributes m_attributes;
    int m_bExistingNode = 0;
    int m_bOperatorChosen = 0;
    int m_bStoredValueChosen = 0;
    int m_bValueTyped = 0;
    int m_bBusy = 0;
    int m_nValueDialogArg = 0;
    int m_bShowNamesButton = 0;
    int m_bAsDialog = 0;
    CStatic m_iconOperator; // 1639
    CStatic m_iconValue;    // 1638
    CButton m_buttonNames;  // 1619
    CButton m_buttonAdd;    // 129
    CButton m_buttonAll;    // 125
    CButton m_buttonNot;    // 132
    CButton m_buttonChange; // 128
    CButton m_buttonDelete; // 127
    CButton m_buttonAny;    // 126
    CHierarchyListBox m_listNodes;
    CStoreItemTree m_tree;
    CComboBox m_comboOperator;
    CNumEdit m_editValue;
    CComboBox m_comboStored;
    int m_nValueMode = -1;
    CString m_strOperatorText;
    CString m_strStoredValue;

    // the kind of the field the composed condition is for, and the node's id when it was loaded
    int m_nFieldKind = 0;
    int m_nLoadedId = 0;
    // the record was read from the store for a condition that carries a named value
    BOOL m_bRecordFromStore = FALSE;
    // the session was ended (OK or Cancel), so the destructor has nothing to drop
    BOOL m_bFinished = FALSE;

protected:
    CString OwnerKey() const;
    CString JoinedPath() const;
    void LoadCondition(int nKind, const CString& strOperator, const CString& strValue);
    void LoadAttributes(int nId, BOOL bMarkLoaded);
    void WriteAttributes(int nId, BOOL bNew);
    void ShowMode(BOOL bShow);
    void SetValueMask(int nMode);
    // The value mode of a plain member: the radio button, the edit's mask; a change to numbers
    // empties the edit.
    void SetMode(int nMode);
    BOOL StoreFailed(StoreException* e);
    // One write into the page's dictionary; a refused write is told in a box and answers FALSE.
    BOOL WriteDictionary(const std::function<void(StoreDictionary&)>& write);
    // The node list read again, with the node of that id selected and shown.
    void ShowNode(int nId);

    afx_msg void OnFieldChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNodesCommand();
    afx_msg void OnOperatorChange();
    afx_msg void OnStoredChange();
    afx_msg void OnValueChange();
    afx_msg void OnModeText();
    afx_msg void OnModePattern();
    afx_msg void OnModeNumber();
    afx_msg void OnNames();
    afx_msg void OnAdd();
    afx_msg void OnChange();
    afx_msg void OnAll();
    afx_msg void OnAny();
    afx_msg void OnDelete();
    afx_msg void OnNot();
    DECLARE_MESSAGE_MAP()
};
