/*
 * Runs the definition properties of a stored name as a modal sheet and passes the outcome on to
 * the application. UseDefinitionEditors installs the function that makes the pages; until then the
 * command only reports that it is not available. The page set owns both pages and outlives the
 * sheet, so its answers can be read after the dialog has closed. A changed definition is announced
 * as a schema change, otherwise a relevant icon or picture change as an icon change.
 */
#include <app/PropertiesSheet.h>

#include <app/RegistryHelpers.h>
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>
#include <schema/DefinitionPage.h>
#include <schema/IconPage.h>
#include <res/IdsAppCommands.h>
#include <res/IdsRegistries.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CPropertiesSheet, CNoApplySheet)

CPropertiesSheet::CPropertiesSheet(LPCTSTR lpszCaption, CWnd* pParent)
    : CNoApplySheet(lpszCaption, pParent, HID_DEFINITION_PROPERTIES)
{}

// ---- the command -----------------------------------------------------------------------------

std::unique_ptr<CDefinitionPropertyPages> CStoreApp::MakeDefinitionPages(const CString& strName,
                                                                         const CString* pSecondName)
{
    // Calling an empty std::function would throw. Unlike ShowDefinitionProperties, this gives the
    // user no message.
    if (!m_makeDefinitionPages)
        return nullptr;
    return m_makeDefinitionPages(strName, pSecondName, m_bShowPictures);
}

BOOL CStoreApp::ShowDefinitionProperties(const CString& strName, const CString* pSecondName)
{
    if (!m_makeDefinitionPages) {
        registry::TellNotAvailable(IDS_REG_KIND_PROPERTIES);
        return FALSE;
    }
    // An empty second name counts as none, so the maker gets null and the caption uses strName.
    const BOOL bSecond = pSecondName && !pSecondName->IsEmpty();
    std::unique_ptr<CDefinitionPropertyPages> pPages =
        m_makeDefinitionPages(strName, bSecond ? pSecondName : nullptr, m_bShowPictures);
    if (!pPages || !pPages->GetDefinitionPage() || !pPages->GetIconPage())
        return FALSE;
    const CString strCaption = bSecond ? CatalogueText(IDS_DEFPROPS_CAPTION_SECOND, *pSecondName)
                                       : CatalogueText(IDS_DEFPROPS_CAPTION, strName);
    BOOL bOK = FALSE;
    {
        // The inner block destroys the sheet while the pages it refers to still exist.
        CPropertiesSheet sheet(strCaption, m_pMainWnd);
        sheet.AddPage(pPages->GetDefinitionPage());
        sheet.AddPage(pPages->GetIconPage());
        bOK = sheet.DoModal() == IDOK;
    }
    if (!bOK)
        return FALSE;
    CWaitCursor wait;
    // OK alone marks the document as modified; what the pages report decides only which
    // notification follows.
    if (m_pCurrentStoreDoc)
        m_pCurrentStoreDoc->SetModifiedFlag(TRUE);
    const BOOL bShow = pPages->GetShowPictures() ? TRUE : FALSE;
    // In both branches m_bShowPictures is updated before the notification, so code called from
    // there sees the new setting. A new icon while pictures are off and stay off is not announced.
    if (pPages->DefinitionChanged()) {
        m_bShowPictures = bShow;
        OnSchemaChanged(&strName, bSecond ? pSecondName : nullptr, TRUE);
    } else if ((pPages->IconChanged() && m_bShowPictures) || bShow != (m_bShowPictures ? TRUE : FALSE)) {
        m_bShowPictures = bShow;
        OnIconChanged(strName, TRUE);
    }
    return TRUE;
}

// ---- the pages of the definition editors -----------------------------------------------------

namespace {

// The definition page and the icon page of a stored item's properties.
class CItemPropertyPages : public CDefinitionPropertyPages {
public:
    // Without a second name, strName serves as both names of the definition page. The callback
    // holds a reference to the application, which must outlive these pages.
    CItemPropertyPages(CStoreApp& app, const CString& strName, const CString* pSecondName, BOOL bShowPictures)
        : m_definition(strName, pSecondName ? *pSecondName : strName), m_icon(bShowPictures)
    {
        m_icon.SetItemName(strName);
        m_icon.m_onIconStored = [&app](const CString& strItem) { app.ForgetPicture(strItem); };
    }
    // The pointers handed out stay owned by this object; callers must not delete them.
    CPropertyPage* GetDefinitionPage() override { return &m_definition; }
    CPropertyPage* GetIconPage() override { return &m_icon; }
    BOOL DefinitionChanged() override { return m_definition.IsModified(); }
    BOOL IconChanged() override { return m_icon.IsIconChanged(); }
    BOOL GetShowPictures() override { return m_icon.m_bShowPictures ? TRUE : FALSE; }

private:
    CDefinitionPage m_definition;
    CIconPage m_icon;
};

} // namespace

void CStoreApp::UseDefinitionEditors()
{
    // Each call makes a fresh set of pages, so no edits carry over from an earlier sheet.
    m_makeDefinitionPages = [this](const CString& strName, const CString* pSecondName, BOOL bShowPictures) {
        return std::unique_ptr<CDefinitionPropertyPages>(
            std::make_unique<CItemPropertyPages>(*this, strName, pSecondName, bShowPictures));
    };
}
