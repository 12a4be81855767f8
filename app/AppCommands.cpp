// Commands of the application object that no view owns, the context menus of stored objects
// and forms, and the questions before a kind of diagram is used on a large store.
#include <app/RegistryHelpers.h>
#include <app/StoreApp.h>

#include <diagrams/DiagramDoc.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>
#include <res/Text.h>

using namespace registry;

namespace {

// The longest name a menu item shows whole, and the length it is cut to when longer.
constexpr int kMenuNameMax = 32;
constexpr int kMenuNameCut = 29;

// Up to 32 characters pass unchanged. A name of 33 is cut to its first 29 and gets the catalogue's
// cut mark, so a menu item stays short whatever the stored name is.
CString MenuName(const CString& strName)
{
    if (strName.GetLength() <= kMenuNameMax)
        return strName;
    return strName.Left(kMenuNameCut) + CatalogueText(IDS_REG_MENU_CUT_MARK);
}

// The store holds more objects than the kind questions let pass without asking.
constexpr int kLargeStore = 200;

} // namespace

namespace {
// TRUE when the dictionary defines the name (the menus then offer its properties); a store
// failure only leaves the item out.
BOOL IsDefinedForMenu(const CString& strName)
{
    // Without a session there is no dictionary to ask, so the name counts as undefined and the
    // menu opens without the properties item.
    if (strName.IsEmpty() || !g_session)
        return FALSE;
    try {
        StoreDictionary dict;
        return dict.IsDefined(strName);
    } catch (CException* e) {
        e->Delete();
    }
    return FALSE;
}
} // namespace

// Shows the object menu and leaves behind, in m_strMenuName and m_strMenuSecondName, what the
// chosen command will work on. The command arrives through the main window with no name of its
// own, so both members must be set before the menu is tracked. The fixed items come from the
// resource, and the rest are appended only for a name the dictionary defines.
void CStoreApp::TrackObjectMenu(const CString& strName, BOOL bExtra, BOOL bAlternative, const CString* pSecondName,
                                const CPoint* pPoint)
{
    m_strMenuSecondName = pSecondName ? *pSecondName : CString();
    CPoint point;
    if (pPoint)
        point = *pPoint;
    else
        ::GetCursorPos(&point);
    CMenu menu;
    if (!menu.LoadMenu(bAlternative ? IDR_OBJECT_POPUP_ALT : IDR_OBJECT_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    const BOOL bDefined = IsDefinedForMenu(strName);
    if (bDefined) {
        if (bExtra) {
            pPopup->AppendMenu(MF_SEPARATOR);
            pPopup->AppendMenu(MF_STRING, ID_OBJECT_STORE_AS_OBJECT, CatalogueText(IDS_REG_MENU_STORE_AS_OBJECT));
        }
        pPopup->AppendMenu(MF_SEPARATOR);
        // The second name only changes the item's label; m_strMenuName still takes the first name,
        // under which the definition is looked up.
        const CString strShown = m_strMenuSecondName.IsEmpty() ? strName : m_strMenuSecondName;
        pPopup->AppendMenu(MF_STRING, ID_OBJECT_DEFINITION_PROPERTIES,
                           CatalogueText(IDS_REG_MENU_PROPERTIES, MenuName(strShown)));
        m_strMenuName = strName;
    } else {
        // An empty name switches the properties command off: its update handler disables it and
        // OnDefinitionProperties returns at once. Without this, the name from an earlier menu
        // would still be in force.
        m_strMenuName.Empty();
    }
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, m_pMainWnd);
    menu.DestroyMenu();
}

void CStoreApp::TrackFormMenu(const CString& strName)
{
    // Forms have no second name. One left by an earlier object menu would otherwise be passed on
    // to this form's property sheet.
    m_strMenuSecondName.Empty();
    CPoint point;
    ::GetCursorPos(&point);
    CMenu menu;
    if (!menu.LoadMenu(IDR_FORM_POPUP))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    const BOOL bDefined = IsDefinedForMenu(strName);
    if (bDefined) {
        pPopup->AppendMenu(MF_SEPARATOR);
        pPopup->AppendMenu(MF_STRING, ID_OBJECT_DEFINITION_PROPERTIES,
                           CatalogueText(IDS_REG_MENU_FORM_PROPERTIES, MenuName(strName)));
        m_strMenuName = strName;
    } else {
        m_strMenuName.Empty();
    }
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, m_pMainWnd);
    menu.DestroyMenu();
}

BOOL CStoreApp::IsObjectTypeName(const CString& strText)
{
    return StoreConnection::IsKnownAddress(strText, 0);
}

namespace {
// The data formats with a picture of their own, in the order they are compared, and the
// characters that end a format in a type name.
const char16_t* const kKnownExtensions[10] = {u"BMP", u"DIB", u"GIF", u"JPG", u"JPEG",
                                              u"PNG", u"ICO", u"WAV", u"AVI", u"TXT"};
const char16_t kExtensionEnd[] = u"[ ;";
} // namespace

// Compares without regard to case and only up to the first end character: "jpg[2]" is cut to "JPG"
// and matches, while "jpgx" does not. Text that begins with an end character is cut to nothing and
// matches no format.
BOOL CStoreApp::IsKnownExtension(const CString& strText)
{
    CString strUpper = strText;
    strUpper.MakeUpper();
    const CString strCut = strUpper.SpanExcluding(kExtensionEnd);
    for (const char16_t* known : kKnownExtensions)
        if (strCut == known)
            return TRUE;
    return FALSE;
}

void CStoreApp::GetPrintPageGrid(CSize* pSize)
{
    if (!pSize)
        return;
    *pSize = m_bPageGridSet ? CSize(m_nPagesAcross, m_nPagesDown) : CSize(1, 1);
}

// Asks the session first. A count of 0, whether real or left by a failed query, is replaced by the
// length of the current document's name list, if there is a document. The error itself is not
// reported.
int CStoreApp::CountStoredObjects()
{
    if (!g_session)
        return 0;
    int nCount = 0;
    try {
        nCount = g_session->GetObjectCount();
    } catch (CException* e) {
        e->Delete();
    }
    if (nCount == 0 && m_pCurrentStoreDoc)
        nCount = static_cast<int>(m_pCurrentStoreDoc->GetNameList()->GetCount());
    return nCount;
}

// Offers kind 1 in place of the kind given, and asks only for the default item name in a store of
// more than 200 objects: 200 passes silently, 201 asks. Yes returns 1 and No returns nKind
// unchanged. pAsked is written only when the question is shown, so the caller must set it to 0
// beforehand to tell the cases apart.
int CStoreApp::ChooseKindForLargeStore(const CString& strKindName, int nKind, int* pAsked)
{
    if (!g_session)
        return nKind;
    const int nCount = CountStoredObjects();
    if (strKindName == CStoreDoc::DefaultItemName() && nCount > kLargeStore && nKind != 1) {
        if (pAsked)
            *pAsked = 1;
        CString strCount;
        strCount.Format(u"%d", nCount);
        if (AfxMessageBox(CatalogueText(IDS_REG_KIND_LARGE_ASK, strCount), MB_YESNO | MB_ICONQUESTION,
                          HID_REG_KIND_LARGE) == IDYES)
            return 1;
    }
    return nKind;
}

// The counterpart of ChooseKindForLargeStore for a kind that is already 1. No returns FALSE; every
// case that needs no question returns TRUE.
BOOL CStoreApp::ConfirmKindForLargeStore(const CString& strKindName, int nKind)
{
    if (!g_session)
        return TRUE;
    const int nCount = CountStoredObjects();
    if (strKindName == CStoreDoc::DefaultItemName() && nCount > kLargeStore && nKind == 1) {
        CString strCount;
        strCount.Format(u"%d", nCount);
        return AfxMessageBox(CatalogueText(IDS_REG_KIND_LARGE_CONFIRM, strCount), MB_YESNO | MB_ICONQUESTION,
                             HID_REG_KIND_LARGE) == IDYES;
    }
    return TRUE;
}

// Saves the registered store documents, then the documents of both groups of diagram frames, and
// the current store document last. One try block covers them all, so the first framework exception
// ends the run: it is reported, earlier saves stand and later documents are not reached.
void CStoreApp::OnSaveAll()
{
    if (!m_pCurrentStoreDoc)
        return;
    try {
        m_storeDocs.Walk([](CStoreDoc* pDoc) { pDoc->Save(); });
        for (CRegistryList<CFrameWnd>* pList : {&m_diagramFrames, &m_readOnlyDiagramFrames})
            pList->Walk([](CFrameWnd* pFrame) {
                // A frame may have no active document, and is then passed over.
                if (CDocument* pDoc = pFrame->GetActiveDocument())
                    pDoc->DoFileSave();
            });
        if (m_pCurrentStoreDoc)
            m_pCurrentStoreDoc->Save();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

void CStoreApp::OnStopLoading()
{
    if (m_pCurrentStoreDoc)
        m_pCurrentStoreDoc->StopLoading();
}

void CStoreApp::OnDefinitionProperties()
{
    if (m_strMenuName.IsEmpty())
        return;
    // copies: the broadcast after the sheet may show menus again
    const CString strName = m_strMenuName;
    const CString strSecond = m_strMenuSecondName;
    // An empty second name goes on as null, the same way TrackObjectMenu is told that there is
    // none.
    ShowDefinitionProperties(strName, strSecond.IsEmpty() ? nullptr : &strSecond);
}

// ---- update handlers -----------------------------------------------------------------------

void CStoreApp::OnUpdateWritableStore(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanModifyStore());
}

void CStoreApp::OnUpdateUnlessTemplateOpened(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bOpenedByTemplate);
}

void CStoreApp::OnUpdateHasStoreDoc(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentStoreDoc != nullptr);
}

void CStoreApp::OnUpdateStopLoading(CCmdUI* pCmdUI)
{
    // The null test comes first, so IsLoading is not called when no store document is open.
    pCmdUI->Enable(m_pCurrentStoreDoc != nullptr && m_pCurrentStoreDoc->IsLoading());
}

void CStoreApp::OnUpdateDefinitionProperties(CCmdUI* pCmdUI)
{
    // the definition and icon pages come with the definition editors
    pCmdUI->Enable(!m_strMenuName.IsEmpty() && m_makeDefinitionPages);
}

void CStoreApp::OnUpdateHasBrowser(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasBrowser());
}
