// The application services that the stored-object form, its frame, the text panels and the
// reference label call, in one place: each forwards to the application's faces (the one all
// lower folders share and the forms' own below), which the application object implements.
#pragma once

#include <platform/framework.h>

#include <entrylists/AppServices.h>

class StoreValueRef;

// What the forms ask of the application beyond the shared face.
class CFormServices : public CServiceFace<CFormServices> {
public:
    // Both take pObject over.
    virtual void OpenObjectDiagram(StoreValueRef* pObject, CString& strClass) = 0;
    virtual void OpenInspector(StoreValueRef* pObject) = 0;
    virtual void EditEntryDefinition(CString& strName, StoreValueRef* pObject, CString& strClass) = 0;
    virtual CString FormatObjectTitle(CString& strOut, StoreValueRef* pObject) = 0;
    virtual void TrackObjectMenu(const CString& strName, BOOL bExtra, BOOL bAlternative,
                                 const CString* pSecondName = nullptr, const CPoint* pPoint = nullptr) = 0;
    virtual void TrackFormMenu(const CString& strName) = 0;
    // pFrame: the form frame (called by the form's destructor with its parent frame).
    virtual void RemoveObjectForm(CWnd* pFrame) = 0;
    // Numbers, dates and flags: the types a summary shows as one value.
    virtual BOOL IsObjectTypeName(const CString& strText) = 0;
    // Stores the located value (not taken over) as an object of its own: the user names it
    // and picks its class (strInitialClass first); a name the dictionary of strName defines
    // is linked to the value, any other name is created as a new object linked to it. FALSE
    // when nothing was stored (no application, no right to change the store, cancelled).
    virtual BOOL StoreValueAsObject(const CString& strName, const CString& strInitialClass, StoreValueRef* pLocated)
    {
        (void)strName;
        (void)strInitialClass;
        (void)pLocated;
        return FALSE;
    }

    // The notice that the panel's entry refers to objects of one class (a modeless dialog
    // that offers to show the reference in every diagram). When the notice is gone it sends
    // pNotify storedform::kTwoPartNameClosed. The notice, or null when none was shown.
    virtual CWnd* OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation,
                                   CWnd* pNotify)
    {
        (void)strClass;
        (void)strEntry;
        (void)strRelation;
        (void)pNotify;
        return nullptr;
    }

protected:
    CFormServices() = default;
    ~CFormServices() override = default;
};

namespace storedform {

// Sent by the notice of CFormServices::OfferTwoPartName to its panel when its window is gone.
inline constexpr UINT kTwoPartNameClosed = WM_USER + 0x15BC;

// Open operations of the application; FALSE when the application offers none.
BOOL OpenObject(const CString& strName, StoreValueRef* pLocated, const CString& strClass, CWnd* pContextFrame,
                StoreValueRef* pContextObject, const CString& strEntry);
BOOL ShowObjectForm(const CString& strName, StoreValueRef* pLocated, CWnd* pContextFrame, StoreValueRef* pContextObject,
                    const CString& strEntry);
// Both take pObject over.
void OpenObjectDiagram(StoreValueRef* pObject, const CString& strClass);
void OpenInspector(StoreValueRef* pObject);
void EditEntryDefinition(const CString& strName, StoreValueRef* pObject, const CString& strClass);
CString FormatObjectTitle(StoreValueRef* pObject);
void TrackObjectMenu(const CString& strClass);
void TrackFormMenu(const CString& strClass);
void RemoveObjectForm(CWnd* pFrame);
BOOL CanModifyStore();
// CFormServices::StoreValueAsObject; FALSE without an application.
BOOL StoreValueAsObject(const CString& strName, const CString& strInitialClass, StoreValueRef* pLocated);
// CFormServices::OfferTwoPartName; null without an application.
CWnd* OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation, CWnd* pNotify);
// Numbers, dates and flags: the types a summary shows as one value.
BOOL IsObjectTypeName(const CString& strType);
// The named picture of a stored name (never null while the application keeps pictures).
HICON GetNamedPicture(const CString& strName, const CString* pContext);
BOOL GetShowPictures();
// The application's list font (null without the store application).
CFont* GetListFont();

} // namespace storedform
