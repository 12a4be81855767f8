/*
 * Carries the forms' requests to the application object through two faces, CAppServices for the
 * shared calls and CFormServices for the forms' own. The functions keep no state: each fetches its
 * face anew, so an application that comes or goes between two calls is noticed. Where a face takes
 * an object over, the function settles the ownership itself when there is no face.
 */
#include <forms/StoredFormServices.h>

#include <engine/conn/StoreConnection.h>
#include <engine/values/StoreValueRef.h>

// Each call goes to the application's faces. Without them (a program that runs the forms by
// themselves) an open operation does nothing and gives back what it was handed, a menu is not
// shown, and the tests fall back to the engine's relations.
namespace storedform {

BOOL OpenObject(const CString& strName, StoreValueRef* pLocated, const CString& strClass, CWnd* pContextFrame,
                StoreValueRef* pContextObject, const CString& strEntry)
{
    CAppServices* app = CAppServices::Get();
    if (app == nullptr)
        return FALSE;
    // The face works on a local copy, so nothing it does to the class text reaches the caller's
    // string.
    CString strClassCopy = strClass;
    app->OpenObject(strName, pLocated, strClassCopy, pContextFrame, pContextObject, strEntry);
    // TRUE only says that an application received the call; whether a form opened is not reported.
    return TRUE;
}

BOOL ShowObjectForm(const CString& strName, StoreValueRef* pLocated, CWnd* pContextFrame, StoreValueRef* pContextObject,
                    const CString& strEntry)
{
    CAppServices* app = CAppServices::Get();
    if (app == nullptr)
        return FALSE;
    app->ShowObjectForm(strName, pLocated, pContextFrame, pContextObject, strEntry);
    return TRUE;
}

void OpenObjectDiagram(StoreValueRef* pObject, const CString& strClass)
{
    CFormServices* app = CFormServices::Get();
    if (app == nullptr) {
        // The caller has given pObject up in either case, so without a face it is deleted here.
        // Callers must not touch it after the call.
        delete pObject;
        return;
    }
    CString strClassCopy = strClass;
    app->OpenObjectDiagram(pObject, strClassCopy);
}

void OpenInspector(StoreValueRef* pObject)
{
    if (CFormServices* app = CFormServices::Get())
        app->OpenInspector(pObject);
    else
        delete pObject;
}

void EditEntryDefinition(const CString& strName, StoreValueRef* pObject, const CString& strClass)
{
    if (CFormServices* app = CFormServices::Get()) {
        // The face takes both texts by non-const reference, hence the copies. Unlike the diagram
        // and inspector calls, pObject is only lent: the form frame passes the reference it goes
        // on using.
        CString strNameCopy = strName;
        CString strClassCopy = strClass;
        app->EditEntryDefinition(strNameCopy, pObject, strClassCopy);
    }
}

CString FormatObjectTitle(StoreValueRef* pObject)
{
    CFormServices* app = CFormServices::Get();
    CString strOut;
    return app ? app->FormatObjectTitle(strOut, pObject) : CString();
}

void TrackObjectMenu(const CString& strClass)
{
    if (CFormServices* app = CFormServices::Get())
        app->TrackObjectMenu(strClass, FALSE, FALSE, nullptr, nullptr);
}

void TrackFormMenu(const CString& strClass)
{
    if (CFormServices* app = CFormServices::Get())
        app->TrackFormMenu(strClass);
}

void RemoveObjectForm(CWnd* pFrame)
{
    if (CFormServices* app = CFormServices::Get())
        app->RemoveObjectForm(pFrame);
}

BOOL CanModifyStore()
{
    CAppServices* app = CAppServices::Get();
    // Without an application the store counts as not changeable, which disables the frame's
    // command for editing an entry definition.
    return app ? app->CanModifyStore() : FALSE;
}

BOOL StoreValueAsObject(const CString& strName, const CString& strInitialClass, StoreValueRef* pLocated)
{
    CFormServices* app = CFormServices::Get();
    return app != nullptr ? app->StoreValueAsObject(strName, strInitialClass, pLocated) : FALSE;
}

CWnd* OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation, CWnd* pNotify)
{
    CFormServices* app = CFormServices::Get();
    return app != nullptr ? app->OfferTwoPartName(strClass, strEntry, strRelation, pNotify) : nullptr;
}

BOOL IsObjectTypeName(const CString& strType)
{
    CFormServices* app = CFormServices::Get();
    // The one fallback here that works out an answer; the other functions return FALSE, null or an
    // empty text.
    return app ? app->IsObjectTypeName(strType) : StoreConnection::IsKnownAddress(strType, 0);
}

HICON GetNamedPicture(const CString& strName, const CString* pContext)
{
    CAppServices* app = CAppServices::Get();
    return app ? app->GetNamedPicture(strName, pContext) : nullptr;
}

BOOL GetShowPictures()
{
    CAppServices* app = CAppServices::Get();
    return app ? app->GetShowPictures() : FALSE;
}

CFont* GetListFont()
{
    CAppServices* app = CAppServices::Get();
    return app ? app->GetListFont() : nullptr;
}

} // namespace storedform
