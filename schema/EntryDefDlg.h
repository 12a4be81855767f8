// The entry definition dialog: one stored object seen through the definitions of its class.
// The left-hand list names the class's members, two-sided links and one-sided relations;
// selecting a row shows that definition's value for the object in the controls that suit the
// row's kind: byte editors for plain members, a filtered number edit for number members, the
// field's stored values for compound members, and for links and relations the linked object or
// objects beside the objects of the other class. Edits stay with each row (drawn in italics
// and revertible); set-valued links are changed in the store at once, in edit mode. OK writes
// nothing: it says so.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <entrylists/EntryListBox.h>
#include <forms/ByteEditors.h>
#include <forms/NumEdit.h>
#include <forms/RefLabel.h>
#include <schema/DefinitionListBox.h>

#include <cstdint>

#include <functional>
#include <vector>

class StoreCollection;
class StoreObjectAccess;
class StoreValueRef;

class CEntryDefDlg : public CDialog {
    DECLARE_DYNAMIC(CEntryDefDlg)
public:
    enum {
        IDD = 222
    };
    // Control ids of the template.
    enum : UINT {
        kEditMode = 3,
        kNumber = 1069,
        kSelected = 1070,
        kOtherClass = 1071,
        kClassCaption = 1072,
        kRevertValue = 1074,
        kRadioGroup = 1075,
        kRadioFirst = 1076,
        kRadioLast = 1078,
        kRevertLink = 1079,
        kClassProperties = 1080,
        kSize = 1083,
        kStoredValues = 1095,
        kBytesHex = 1099,
        kBytesText = 1100,
        kShowNumber = 1109,
        kShowCharacter = 1110,
        kLinkedLabel = 1157,
        kLinkedList = 1158,
        kCandidates = 1159,
        kLink = 1160,
        kUnlink = 1161,
        kTitle = 1163,
        kShowAsText = 1663,
        kDefinitions = 1068
    };
    // A value of this many bytes or more is not shown.
    static constexpr int kMaxShownBytes = 16384;

    // strDictionary: the dictionary (store or item) name; strType: the object's type name (its
    // class is read from the dictionary); pObject: the object shown (not owned).
    CEntryDefDlg(const CString& strDictionary, const CString& strType, StoreValueRef* pObject, CWnd* pParent);
    ~CEntryDefDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Writes nothing: an information box, and the dialog stays.
    void OnOK() override;

    // The other class's definition properties (button 1080); TRUE when they changed. The
    // application sets it; without one the button does nothing.
    std::function<BOOL(const CString& strClass)> m_showClassProperties;

    // ---- fields, in order
    int m_nKind = -1;
    BOOL m_bEditMode = FALSE;
    CString m_strOwnSideWord;
    CString m_strOtherSideWord;
    CString m_strOwnClass;
    CString m_strOtherClass;
    CString m_strOwnMember;
    CString m_strOtherMember;
    CString m_strLinkName;
    BOOL m_bFirstSide = FALSE;
    StoreValueRef* m_pCandidates = nullptr; // the candidates list owns it
    CButton m_btnShowAsText;
    CButton m_btnClassProperties;
    CStatic m_iconOtherClass;
    CButton m_btnRevertLink;
    CEntryListBox m_listLinked;
    CEntryListBox m_listCandidates;
    CRefLabel m_labelLinked;
    CButton m_btnUnlink;
    CButton m_btnLink;
    CButton m_btnEditMode;
    CByteTextEdit m_editBytesText;
    CByteHexEdit m_editBytesHex;
    CComboBox m_comboValues;
    CStatic m_iconSize;
    CButton m_btnRevertValue;
    CNumEdit m_editNumber;
    CStatic m_iconSelected;
    CDefinitionListBox m_listDefinitions;
    CString m_strValue;
    CString m_strClassCaption;
    int m_nRadioA = -1;
    CString m_strSize;
    int m_nCharMode = -1;
    CString m_strComboValue;
    CString m_strTitle;
    CString m_strClass;
    CString m_strDictionary;
    StoreValueRef* m_pObject = nullptr; // not owned
    StoreObjectAccess* m_pObjectAccess = nullptr;
    std::vector<int> m_radioA;   // per row, -1 at start
    std::vector<int> m_charMode; // per row, 0 at start

    // TRUE when the selected link's own side holds a set of objects.
    BOOL IsSetValuedSide() const;
    // The character a number stands for, and the number of a character, as the edit shows them.
    static CString CharacterOf(const CString& strNumber);
    static CString NumberOf(const CString& strCharacter);

protected:
    // ---- the display of the selected row
    void DisplaySelectedRow();
    void HideValueControls();
    // Reads the selected member's value into the row; FALSE when it cannot be shown.
    BOOL ReadMemberValue(const CString& strFormat, const CString& strName, int nCount);
    void ShowCandidates();
    void ShowLinkedSet();
    void ShowLinkedObject();
    // The key of the object's stored set now (a set that grew may have moved); 0 for none.
    std::uint64_t CurrentSetKey() const;
    // Ties the row's snapshot to the stored set where it is now; its key.
    std::uint64_t TieSnapshot(StoreValueRef* pSnapshot) const;
    // The row keeps the stored set where it is now, and the linked list shows it.
    void ShowStoredSet(StoreValueRef* pSnapshot, std::uint64_t keyStored);
    // Changes the object's stored set in one link transaction: write gets the set, then the
    // row's snapshot is tied to it. A failed write is told in a box; FALSE when the change was
    // not made. keyStored: where the set is now.
    // The row of a single-object link now links pLinked (none: NULL) in place of the stored
    // pLocated: the label shows it, the row is marked changed and can be reverted.
    void ShowChangedLink(const StoreValueRef* pLinked, const StoreValueRef* pLocated);
    BOOL WriteStoredSet(StoreValueRef* pSnapshot, const std::function<void(StoreCollection&)>& write,
                        std::uint64_t& keyStored);
    void ApplyEditModeLayout();
    void LeaveEditMode();
    void ShowRevertValue();
    void ShowSize(int nSize);
    void SetNumberMask(BOOL bAnyCharacter);
    int SelectedRow() const { return m_listDefinitions.GetCurSel(); }
    // A new reference on the object the label or a row holds (NULL for none).
    static StoreValueRef* Copy(const StoreValueRef* p);
    void ShowLabelObject(StoreValueRef* pObject);

    // ---- handlers
    afx_msg void OnSelectDefinition();
    afx_msg void OnValueTextChanged();
    afx_msg void OnStoredValueChosen();
    afx_msg LRESULT OnBytesChanged(WPARAM, LPARAM);
    afx_msg void OnShowAsText();
    afx_msg void OnRadioA(UINT nID);
    afx_msg void OnCharMode(UINT nID);
    afx_msg void OnRevertValue();
    afx_msg void OnToggleEditMode();
    afx_msg void OnLinkedSelChange();
    afx_msg void OnCandidateSelChange();
    afx_msg void OnLinkCandidate();
    afx_msg void OnUnlink();
    afx_msg void OnRevertLink();
    afx_msg void OnClassProperties();
    DECLARE_MESSAGE_MAP()

    // set while the program itself writes the number edit, so that it counts as no edit
    BOOL m_bSettingText = FALSE;
};
