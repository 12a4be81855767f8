// The entries presenter: the one face through which views, panels and dialogs show the entries
// of a stored object, the elements of a stored collection or array, or single stored values.
// It owns the binding (object, context, ownership, the cached count, the array description)
// and gives default bodies to most of its operations; the windows that implement it (the
// virtual entry list and the sheet) add only what concerns their window.
//
// Calling order: construct; Create; optionally SetOwnerName, SetContext, SetFilter; Reset and
// then exactly one opening operation (or ShowValue); broadcasts and commands while bound;
// Reset (or Detach) before binding again; destruction.
#pragma once

#include <platform/framework.h>

#include <engine/core/StoreTypes.h>

class StoreValueRef;
class StoreCollection;
class StoreCollectionCursor;
class StoreObjectAccess;
class CObjectFormDlg;
class CEntryPanel;

class CEntryListBase {
public:
    CEntryListBase();
    // 1. Resets the binding with the base body (never an implementation's).
    virtual ~CEntryListBase();
    CEntryListBase(const CEntryListBase&) = delete;
    CEntryListBase& operator=(const CEntryListBase&) = delete;

    // ---- the operations, in slot order
    // 2. More than one entry, with a common class and not in array mode.
    virtual BOOL HasSeveralEntries();
    // 3. What opening the bound collection in an object document of its own needs. The
    // reference returned is always new and the caller's (*pOwned TRUE): a document never
    // keeps a pointer that dies with this binding.
    virtual StoreValueRef* GetOpenTarget(BOOL* pOwned, StoreValueRef** ppContext, CString& strTypeName,
                                         CString& strName);
    // 4.
    virtual void SetFilter(const CString& strCondition);
    // 5. Shows one value; the presenter takes the reference over.
    virtual void ShowValue(StoreValueRef* pValue) = 0;
    // 6. A stored object or setting changed.
    virtual void OnObjectChanged(const CString* pObjectName, const CString* pSettingName) = 0;
    // 7-11. Sheet settings (nothing for the list).
    virtual void OnSettingStored(const CString& strSettingKey);
    virtual void ApplyDisplaySettings();
    virtual void OnSettingSaved(const CString& strSettingKey);
    virtual void OnSettingListChanged(const CString& strSettingKey);
    virtual BOOL UsesSetting(const CString& strSettingKey);
    // 12. Resets; no layout block (0); the key is left alone.
    virtual HGLOBAL Detach(CString& strSettingKey);
    // 13.
    virtual void Reset();
    // 14. Bind with the first seven arguments; the key and the block are ignored; TRUE.
    virtual BOOL OpenWithSetting(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                                 CString& strTypeName, StoreValueRef* pContext, CString& strSettingKey, HGLOBAL hBlock);
    // 15.
    virtual int Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult,
                     CString& strTypeName, StoreValueRef* pContext);
    // 16-20. The openings: they store their fields and bind through the table.
    virtual int OpenNamed(StoreValueRef* pObject, const CString& strTypePrefix, const CString& strElementType,
                          BOOL bOwned, int nMode, CString strName, int* pResult, CString& strTypeName,
                          StoreValueRef* pContext);
    virtual int OpenTyped(StoreValueRef* pObject, BOOL bOwned, CString strName, CString strTypeName,
                          StoreValueRef* pContext);
    virtual int Open(StoreValueRef* pObject, BOOL bOwned, CString strName, StoreValueRef* pContext);
    virtual int OpenArrayElements(StoreValueRef* pArray, const CString& strTypePrefix, const CString& strElementType,
                                  int nMode, CString strName, int* pResult, CString& strTypeName, int nOffset,
                                  UINT nCount, int nStride);
    virtual int OpenArrayElementsFrom(StoreValueRef* pArray, const CString& strTypePrefix,
                                      const CString& strElementType, int nMode, CString strName, int* pResult,
                                      CString& strTypeName, UINT nCount, int nStride);
    // 21.
    virtual UINT GetEntryCount();
    // 22-24.
    virtual StoreValueRef* GetFirstEntryObject() = 0;
    virtual BOOL HasFocus() = 0;
    virtual void MoveWindow(const RECT* pRect, BOOL bRepaint) = 0;
    // 25. Creates nothing; TRUE.
    virtual BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    // 26-27.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) = 0;
    virtual BOOL CanOpenSelection() = 0;
    // 28. A new reference, the caller's; null here.
    virtual StoreValueRef* GetSelectedObject();
    // 29-30.
    virtual CString GetSettingName();
    virtual void SelectSetting(const CString& strSettingKey);

    // ---- non-virtual members
    void SetOwnerName(const CString& strName) { m_strOwnerName = strName; }
    void SetContext(CEntryPanel* pPanel, CObjectFormDlg* pForm, StoreValueRef* pOwnerObject,
                    const CString& strEntryName, const CString& strEntryClass);
    StoreValueRef* GetBinding(StoreValueRef** ppContext);
    // Command 32857: the selected object's entry definition.
    void EditSelectedDefinition();
    // Command 896: no effect.
    void ApplyCommandText(const char* pszText);

    // The class text that stands for no particular class.
    static CString NoClassText();
    BOOL IsBound() const { return m_pObject != nullptr; }

    // ---- fields, in order
    CString m_strOwnerName;
    StoreValueRef* m_pObject = nullptr;
    StoreValueRef* m_pContext = nullptr;
    StoreCollectionCursor* m_pCursor = nullptr; // owned
    StoreCollection* m_pQuery = nullptr;        // owned
    CString m_strFilter;
    CString m_strTypeName;
    CObjectFormDlg* m_pOwnerWnd = nullptr;
    CEntryPanel* m_pNotifyPanel = nullptr;
    StoreValueRef* m_pOwnerObject = nullptr;
    CString m_strEntryName;
    CString m_strEntryClass;
    CString m_strClassHint;
    StoreObjectAccess* m_pAccess = nullptr;
    int m_nMode = 0;
    BOOL m_bFindCommonClass = FALSE;
    BOOL m_bOwned = FALSE;
    BOOL m_bCountValid = FALSE;
    UINT m_nCount = 0;
    CString m_strTypePrefix;
    CString m_strElementType;
    CString m_strCommonClass;
    CString m_strRowType;
    BOOL m_bArray = FALSE;
    BOOL m_bArrayOfRefs = FALSE;
    int m_nArrayOffset = 0;
    UINT m_nArrayCount = 0;
    int m_nArrayStride = 0;

protected:
    // The base body of Reset (the destructor runs it).
    void ResetBinding();
    // The object a row names, located for opening and reported to the session; NULL when there
    // is no session or the store refused (the reason shown). Takes pRef over.
    static StoreValueRef* LocateForOpening(StoreValueRef* pRef);
};
