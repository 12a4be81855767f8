#include <forms/StoredFormServices.h>

#include <app/StoreApp.h>

#include <engine/values/StoreValueRef.h>

// Each call goes to the application object when it offers the operation; an operation the
// application does not offer does nothing (and gives back what it was handed).
namespace storedform {

namespace {

// The application object, when it is the store application (tests may run another).
CStoreApp* App()
{
    return DYNAMIC_DOWNCAST(CStoreApp, AfxGetApp());
}

template <class App>
BOOL CallOpenObject(App* app, const CString& strName, StoreValueRef* pLocated, const CString& strClass,
                    CWnd* pFrame, StoreValueRef* pContext, const CString& strEntry)
{
    if constexpr (requires(CString c) { app->OpenObject(strName, pLocated, c, pFrame, pContext, strEntry); }) {
        CString c = strClass;
        app->OpenObject(strName, pLocated, c, pFrame, pContext, strEntry);
        return TRUE;
    } else {
        return FALSE;
    }
}

template <class App>
BOOL CallShowObjectForm(App* app, const CString& strName, StoreValueRef* pLocated, CWnd* pFrame,
                        StoreValueRef* pContext, const CString& strEntry)
{
    if constexpr (requires { app->ShowObjectForm(strName, pLocated, pFrame, pContext, strEntry); }) {
        app->ShowObjectForm(strName, pLocated, pFrame, pContext, strEntry);
        return TRUE;
    } else {
        return FALSE;
    }
}

template <class App>
void CallOpenObjectDiagram(App* app, StoreValueRef* pObject, const CString& strClass)
{
    if constexpr (requires(CString c) { app->OpenObjectDiagram(pObject, c); }) {
        CString c = strClass;
        app->OpenObjectDiagram(pObject, c);
    } else {
        delete pObject;
    }
}

template <class App>
void CallOpenInspector(App* app, StoreValueRef* pObject)
{
    if constexpr (requires { app->OpenInspector(pObject); })
        app->OpenInspector(pObject);
    else
        delete pObject;
}

template <class App>
void CallEditEntryDefinition(App* app, const CString& strName, StoreValueRef* pObject, const CString& strClass)
{
    if constexpr (requires(CString n, CString c) { app->EditEntryDefinition(n, pObject, c); }) {
        CString n = strName;
        CString c = strClass;
        app->EditEntryDefinition(n, pObject, c);
    }
}

template <class App>
CString CallFormatObjectTitle(App* app, StoreValueRef* pObject)
{
    if constexpr (requires(CString out) { app->FormatObjectTitle(out, pObject); }) {
        CString out;
        app->FormatObjectTitle(out, pObject);
        return out;
    } else {
        return CString();
    }
}

template <class App>
void CallTrackObjectMenu(App* app, const CString& strClass)
{
    if constexpr (requires { app->TrackObjectMenu(strClass, FALSE, FALSE, nullptr, nullptr); })
        app->TrackObjectMenu(strClass, FALSE, FALSE, nullptr, nullptr);
}

template <class App>
void CallTrackFormMenu(App* app, const CString& strClass)
{
    if constexpr (requires { app->TrackFormMenu(strClass); })
        app->TrackFormMenu(strClass);
}

template <class App>
void CallRemoveObjectForm(App* app, CWnd* pFrame)
{
    if constexpr (requires { app->RemoveObjectForm(pFrame); })
        app->RemoveObjectForm(pFrame);
}

template <class App>
HICON CallGetNamedPicture(App* app, const CString& strName, const CString* pContext)
{
    if constexpr (requires { app->GetNamedPicture(strName, pContext); })
        return app->GetNamedPicture(strName, pContext);
    else
        return nullptr;
}

template <class App>
BOOL CallGetShowPictures(App* app)
{
    if constexpr (requires { app->GetShowPictures(); })
        return app->GetShowPictures();
    else
        return app->m_bShowPictures ? TRUE : FALSE;
}

} // namespace

BOOL OpenObject(const CString& strName, StoreValueRef* pLocated, const CString& strClass, CWnd* pContextFrame,
                StoreValueRef* pContextObject, const CString& strEntry)
{
    CStoreApp* app = App();
    return app ? CallOpenObject(app, strName, pLocated, strClass, pContextFrame, pContextObject, strEntry) : FALSE;
}

BOOL ShowObjectForm(const CString& strName, StoreValueRef* pLocated, CWnd* pContextFrame,
                    StoreValueRef* pContextObject, const CString& strEntry)
{
    CStoreApp* app = App();
    return app ? CallShowObjectForm(app, strName, pLocated, pContextFrame, pContextObject, strEntry) : FALSE;
}

void OpenObjectDiagram(StoreValueRef* pObject, const CString& strClass)
{
    if (CStoreApp* app = App())
        CallOpenObjectDiagram(app, pObject, strClass);
    else
        delete pObject;
}

void OpenInspector(StoreValueRef* pObject)
{
    if (CStoreApp* app = App())
        CallOpenInspector(app, pObject);
    else
        delete pObject;
}

void EditEntryDefinition(const CString& strName, StoreValueRef* pObject, const CString& strClass)
{
    if (CStoreApp* app = App())
        CallEditEntryDefinition(app, strName, pObject, strClass);
}

CString FormatObjectTitle(StoreValueRef* pObject)
{
    CStoreApp* app = App();
    return app ? CallFormatObjectTitle(app, pObject) : CString();
}

void TrackObjectMenu(const CString& strClass)
{
    if (CStoreApp* app = App())
        CallTrackObjectMenu(app, strClass);
}

void TrackFormMenu(const CString& strClass)
{
    if (CStoreApp* app = App())
        CallTrackFormMenu(app, strClass);
}

void RemoveObjectForm(CWnd* pFrame)
{
    if (CStoreApp* app = App())
        CallRemoveObjectForm(app, pFrame);
}

BOOL CanModifyStore()
{
    CStoreApp* app = App();
    return app ? app->CanModifyStore() : FALSE;
}

HICON GetNamedPicture(const CString& strName, const CString* pContext)
{
    CStoreApp* app = App();
    return app ? CallGetNamedPicture(app, strName, pContext) : nullptr;
}

BOOL GetShowPictures()
{
    CStoreApp* app = App();
    return app ? CallGetShowPictures(app) : FALSE;
}

CFont* GetListFont()
{
    CStoreApp* app = App();
    return app ? app->GetListFont() : nullptr;
}

} // namespace storedform
