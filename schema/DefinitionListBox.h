// The definitions of one class as the entry definition dialog lists them: its members (kinds 1
// to 3), the two-sided links in which the class takes part (kind 4) and the one-sided relations
// that start at it (kind 5). Each row keeps a record with the edit state the dialog gives it
// while the user changes the row's value; a modified row is drawn in italics.
#pragma once

#include <platform/framework.h>

class StoreValueRef;

class CDefinitionRecord {
public:
    enum Kind {
        kPlainMember = 1,
        kObjectMember = 2,
        kCompoundMember = 3,
        kLink = 4,
        kRelation = 5
    };

    // A member row (nKind 1, 2 or 3); the class name is not kept.
    CDefinitionRecord(const CString& strClass, const CString& strType, const CString& strQualifier,
                      const CString& strName, int nKind, BOOL bMarked);
    // A two-sided link row, seen from the own class.
    CDefinitionRecord(const CString& strLinkName, const CString& strOwnClass, const CString& strOwnMember,
                      const CString& strOtherClass, const CString& strOtherMember, BOOL bFirstSide, BOOL bMarked);
    // A one-sided relation row.
    CDefinitionRecord(const CString& strOwnClass, const CString& strRelation, const CString& strTarget, BOOL bMarked);
    // Gives the value reference back to the connection and deletes the located object.
    virtual ~CDefinitionRecord();
    CDefinitionRecord(const CDefinitionRecord&) = delete;
    CDefinitionRecord& operator=(const CDefinitionRecord&) = delete;

    BOOL IsLink() const { return m_nKind == kLink || m_nKind == kRelation; }
    // A member row: type and qualifier; a link row: the kind's prefix and the other class.
    CString GetLabel() const;
    CString GetName() const { return m_strName; }
    // Empties the edit state (the byte buffer is freed).
    void ResetValue();

    // ---- fields, in order
    CString m_strType;
    CString m_strQualifier;
    CString m_strName;
    int m_nKind = 0;
    BOOL m_bMarked = FALSE;
    BOOL m_bModified = FALSE;
    CString m_strLinkName;
    CString m_strOwnClass;
    CString m_strOtherClass;
    CString m_strOtherMember;
    BOOL m_bFirstSide = FALSE;
    BOOL* m_pModified = nullptr; // points at m_bModified
    BOOL m_bHasBytes = FALSE;
    CString m_strEdited;
    CString m_strStored;
    StoreValueRef* m_pValueRef = nullptr; // owned: given back with the connection's SetFlag
    StoreValueRef* m_pLocated = nullptr;  // owned
    int m_nValueRefFlag = 0;
    unsigned char* m_pBytes = nullptr; // owned (StoreFree)
    int m_nByteCount = 0;

private:
    void ClearEditState();
};

class CDefinitionListBox : public CListBox {
    DECLARE_DYNAMIC(CDefinitionListBox)
public:
    enum {
        kRowHeight = 20
    };

    CDefinitionListBox();
    ~CDefinitionListBox() override;

    // Appends one row per definition of the class (the list is not emptied first).
    void FillFromDictionary(const CString& strDictionary, const CString& strClass, int nUnused = 0);
    void AddMemberRecord(const CString& strClass, const CString& strType, const CString& strQualifier,
                         const CString& strName, BOOL bMarked, BOOL bCompound);
    void AddLinkRecord(const CString& strLinkName, const CString& strOwnClass, const CString& strOwnMember,
                       const CString& strOtherClass, const CString& strOtherMember, BOOL bFirstSide, BOOL bMarked);
    void AddRelationRecord(const CString& strOwnClass, const CString& strRelation, const CString& strTarget,
                           BOOL bMarked);

    // ---- the selected row (FALSE, or -1 for the kind, without one)
    CDefinitionRecord* GetSelectedRecord() const;
    BOOL GetSelectedNameAndType(CString& strName, CString& strType) const;
    BOOL GetSelectedLink(CString& strLinkName, CString& strOwnClass, CString& strOwnMember, CString& strOtherClass,
                         CString& strOtherMember, BOOL& bFirstSide) const;
    BOOL GetSelectedRelation(CString& strRelation, CString& strOwnClass, CString& strTarget) const;
    int GetSelectedKind() const;

    // ---- edit state of the selected row (nothing without one)
    void SetSelectedText(const CString& strText, BOOL bStored);
    BOOL GetSelectedText(CString& strText) const;
    // The row takes the buffer (allocated with StoreAlloc; freed with StoreFree).
    void SetSelectedBytes(unsigned char* pData, int nCount, BOOL bStored);
    BOOL GetSelectedBytes(unsigned char*& pData, int& nCount) const;
    void SetSelectedByteCount(int nCount);
    int GetSelectedByteCount() const;
    void ResetSelectedValue();
    void MarkSelectedModified();
    void ClearSelectedModified();
    BOOL IsSelectedModified() const;
    StoreValueRef* GetSelectedValueRef(StoreValueRef*& pLocated) const;
    void SetSelectedValueRef(StoreValueRef* pValueRef, StoreValueRef* pLocated, int nFlag);

    // ---- owner draw
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // The two parts a row is drawn in, and whether the first is the bold one.
    static void RowTexts(const CDefinitionRecord& record, CString& strFirst, CString& strSecond, BOOL& bFirstBold);

    // ---- fields, in order
    CFont m_fontRegular;
    CFont m_fontBold;
    CFont m_fontItalic;
    CFont m_fontBoldItalic;
    int m_nMaxExtent = 0;
    CString m_strDictionary;
    CString m_strClass;

protected:
    void AddRecord(CDefinitionRecord* pRecord);
    // Redraws the row now (the modified flag changed).
    void RedrawRows();
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
