// The application as every system folder below app/ sees it: its fonts, the named pictures,
// the editing gate and the two open operations of a stored object. The application object
// implements it; a program or test without one implements it with a stand-in, or leaves it
// out, and the callers then do what they do without an application.
#pragma once

#include <platform/framework.h>

#include <engine/values/StoreValueRef.h>

class StoreValueRef;

// The registration every face of the application shares: the implementation constructed
// last (and not yet destroyed) is the current one; when it goes, the one before it is current
// again, in whatever order they go. Face derives from CServiceFace<Face>.
template <class Face>
class CServiceFace {
public:
    static Face* Get() { return static_cast<Face*>(s_pCurrent); }

protected:
    CServiceFace() : m_pPrevious(s_pCurrent) { s_pCurrent = this; }
    virtual ~CServiceFace()
    {
        // taken out of the chain of implementations wherever it stands
        for (CServiceFace** pp = &s_pCurrent; *pp; pp = &(*pp)->m_pPrevious)
            if (*pp == this) {
                *pp = m_pPrevious;
                break;
            }
    }
    CServiceFace(const CServiceFace&) = delete;
    CServiceFace& operator=(const CServiceFace&) = delete;

private:
    CServiceFace* m_pPrevious;
    static inline CServiceFace* s_pCurrent = nullptr;
};

// The indices of the application's fonts (CAppServices::GetAppFont).
namespace AppFonts {

enum : int {
    kFontTip = 0,
    kFontBold = 1,
    kFontDump = 2,
    kFontBytes = 3,
    kFontForm = 4,
    kFontFormBold = 5,
    kFontBound = 6,
    kFontList = 7,
    kFontSmall = 8,
    kFontUserList = 9,
    kFontUserSmall = 10,
};

} // namespace AppFonts

class CAppServices : public CServiceFace<CAppServices> {
public:
    // ---- fonts
    virtual CFont* GetListFont() = 0;
    virtual CFont* GetSmallFont() = 0;
    // The application's font of the index (AppFonts); null while it has no handle.
    virtual CFont* GetAppFont(int nIndex) = 0;

    // ---- named pictures
    // The picture the cache falls back to (icon 165).
    enum {
        kPictureDefault = 165
    };
    // The icon of a stored name, never null. pContext names the item whose links are
    // followed (null or empty: the default item).
    virtual HICON GetNamedPicture(const CString& strName, const CString* pContext = nullptr) = 0;
    virtual BOOL GetShowPictures() const = 0;
    // TRUE when the type name is one of the data formats the program shows with a picture of
    // its own (the type statistics and the object list count and draw them apart).
    virtual BOOL IsKnownDataFormat(const CString& strTypeName) const
    {
        (void)strTypeName;
        return FALSE;
    }
    // The parts an object list's row labels show: [0] the segment number, [1] the page and the
    // offset within it instead of the plain offset, [2] the block's size.
    virtual void GetObjectLabelFlags(int flags[3]) const
    {
        flags[0] = 1;
        flags[1] = 1;
        flags[2] = 0;
    }

    // ---- the store
    // TRUE when a current store document exists and may be changed.
    virtual BOOL CanModifyStore() = 0;

    // ---- opening a stored object (strName: the item whose dictionary describes it)
    virtual void OpenObject(CString strName, StoreValueRef* pObject, CString& strClass, CWnd* pContextFrame,
                            StoreValueRef* pContextObject, CString strEntry) = 0;
    virtual void ShowObjectForm(CString strName, StoreValueRef* pObject, CWnd* pContextFrame,
                                StoreValueRef* pContextObject, CString strEntry) = 0;

    // ---- what the entries presenters open (each takes the reference over; without an
    // application the reference is only deleted)
    // An object document on the object (nOwned: the document gives it back when it closes).
    virtual void OpenObjectDoc(StoreValueRef* pObject, int nOwned, StoreValueRef* pContext, const CString& strType,
                               const CString& strName, const CString* pDisplayName = nullptr)
    {
        (void)nOwned, (void)pContext, (void)strType, (void)strName, (void)pDisplayName;
        delete pObject;
    }
    virtual void OpenObjectDiagram(StoreValueRef* pObject, CString& strClass)
    {
        (void)strClass;
        delete pObject;
    }
    virtual void OpenInspector(StoreValueRef* pObject) { delete pObject; }
    // The context menu of stored objects at the point (the cursor position when none): the
    // alternative menu when bAlternative is set; the definition items of a defined name, with the
    // store-as-object item when bExtra is set.
    virtual void TrackObjectMenu(const CString& strName, BOOL bExtra, BOOL bAlternative,
                                 const CString* pSecondName = nullptr, const CPoint* pPoint = nullptr)
    {
        (void)strName, (void)bExtra, (void)bAlternative, (void)pSecondName, (void)pPoint;
    }
    // Edits the entry definition of the object's class (the reference stays the caller's).
    virtual void EditEntryDefinition(CString& strName, StoreValueRef* pObject, CString& strClass)
    {
        (void)strName, (void)pObject, (void)strClass;
    }

protected:
    CAppServices() = default;
    ~CAppServices() override = default;
};
