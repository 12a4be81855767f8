// The two named-value dialogs of the property page: CItemValueDlg (920) for a plain member and
// CItemValueDlg2 (921) for a number or compound member. Both edit the page's attribute record,
// and change it only on OK; the page writes it to the dictionary.
#pragma once

#include <platform/framework.h>

// The named value of a condition node, as the page reads and writes it under the definition's
// owner key. The integers use -2222 for not set.
struct CItemAttributes {
    static constexpr int kNotSet = -2222;
    CString strTextA;       // the value's name (used as :name in the condition)
    CString strTextB;       // its label
    BOOL bLoaded = FALSE;   // the record holds values
    int nInt1 = kNotSet;    // several values (texts)
    int nInt2 = kNotSet;    // a value is required
    int nInt3 = kNotSet;    // choices sorted (numbers, yes or no)
    int nInt4 = kNotSet;    // 1: the value comes from the list of values
    int nInt5 = kNotSet;    // other values than the listed ones allowed (920 with the extra check)
    CStringList values;     // the list of values
    int nInt6 = kNotSet;    // the comparison (920): 0 equal, 1 at least, 2 at most, else like
    int nKind = kNotSet;    // 920: 0 text, 1 number, 2 yes or no; 921: 1 list, 2 typed, 3 any
    CString strTextC;       // the comparison operator (921)
    int nVariant = kNotSet; // 0 after 920's OK, 1 after 921's

    CItemAttributes() = default;
    CItemAttributes(const CItemAttributes& other) { *this = other; }
    CItemAttributes& operator=(const CItemAttributes& other);
    bool operator==(const CItemAttributes& other) const;
    void Reset();
};

class CItemValueDlg : public CDialog {
    DECLARE_DYNAMIC(CItemValueDlg)
public:
    enum {
        IDD = 920
    };
    // The two names are the caller's; they play no part here.
    CItemValueDlg(const CString& strDictionary, const CString& strDefinition, const CString& strOwner,
                  const CString& strField, CItemAttributes* pRecord, CStringList* pPath, int nExtraCheck,
                  CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControls();

    CItemAttributes* m_pRecord;
    CStringList* m_pPath;
    int m_nExtraCheck;
    CButton m_checkFree;
    CEdit m_editName;
    CComboBox m_comboKind;
    CEdit m_editValue;
    CStatic m_iconValue;
    CStatic m_iconValues;
    CButton m_checkRequired;
    CButton m_checkA;
    CButton m_buttonAdd;
    CButton m_buttonRemove;
    CListBox m_listValues;

    CString m_strField;
    CString m_strOwner;
    int m_nCompare = 0;
    CString m_strKind;
    int m_nFromList = 0;
    CString m_strNewValue;
    CString m_strName;
    CString m_strListLabel;
    int m_bCheckA = 0;
    int m_bRequired = 0;
    CString m_strLabel;

protected:
    afx_msg void OnKindChange();
    afx_msg void OnListChoice();
    afx_msg void OnAddValue();
    afx_msg void OnRemoveValue();
    DECLARE_MESSAGE_MAP()
};

class CItemValueDlg2 : public CDialog {
    DECLARE_DYNAMIC(CItemValueDlg2)
public:
    enum {
        IDD = 921
    };
    CItemValueDlg2(const CString& strDictionary, const CString& strDefinition, const CString& strOwner,
                   const CString& strField, CItemAttributes* pRecord, CStringList* pPath, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void UpdateControls();

    // The comparisons offered in 1065.
    static const char16_t* const kOperators[6];

    CItemAttributes* m_pRecord;
    CStringList* m_pPath;
    CEdit m_editValue;
    CEdit m_editName;
    CStatic m_iconLabel;
    CListBox m_listValues;
    CButton m_buttonRemove;
    CStatic m_iconValue;
    CStatic m_iconValues;
    CComboBox m_comboMode;
    CButton m_buttonAdd;
    CComboBox m_comboOperator;

    CString m_strField;
    CString m_strOwner;
    CString m_strNewValue;
    CString m_strName;
    CString m_strListLabel;
    int m_nMode = 1;
    CString m_strOperator;
    CString m_strLabel;

protected:
    afx_msg void OnModeChange();
    afx_msg void OnAddValue();
    afx_msg void OnRemoveValue();
    DECLARE_MESSAGE_MAP()
};

// The value commands the two dialogs share: append the edit's text when it is new (exact,
// case-sensitive) and not empty; take the selected row back into the edit.
namespace itemvalue {
BOOL AddValue(CListBox& list, const CString& strValue);
BOOL RemoveValue(CListBox& list, CString& strValue);
// A named value's name is a name of the condition language: letters, digits and _, not first a
// digit.
BOOL IsValueName(const CString& strName);
} // namespace itemvalue
