// The application services that the stored-object form, its frame, the text panels and the
// reference label call, in one place: each forwards to the application object.
#pragma once

#include <platform/framework.h>

class StoreValueRef;

namespace storedform {

// Open operations of the application; FALSE when the application offers none.
BOOL OpenObject(const CString& strName, StoreValueRef* pLocated, const CString& strClass, CWnd* pContextFrame,
                StoreValueRef* pContextObject, const CString& strEntry);
BOOL ShowObjectForm(const CString& strName, StoreValueRef* pLocated, CWnd* pContextFrame,
                    StoreValueRef* pContextObject, const CString& strEntry);
// Both take pObject over.
void OpenObjectDiagram(StoreValueRef* pObject, const CString& strClass);
void OpenInspector(StoreValueRef* pObject);
void EditEntryDefinition(const CString& strName, StoreValueRef* pObject, const CString& strClass);
CString FormatObjectTitle(StoreValueRef* pObject);
void TrackObjectMenu(const CString& strClass);
void TrackFormMenu(const CString& strClass);
void RemoveObjectForm(CWnd* pFrame);
BOOL CanModifyStore();
// Numbers, dates and flags: the types a summary shows as one value.
BOOL IsObjectTypeName(const CString& strType);
// The named picture of a stored name (never null while the application keeps pictures).
HICON GetNamedPicture(const CString& strName, const CString* pContext);
BOOL GetShowPictures();
// The application's list font (null without the store application).
CFont* GetListFont();

} // namespace storedform
