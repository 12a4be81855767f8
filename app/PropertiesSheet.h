// The definition properties of a stored name: one modal sheet with the definition page and the
// icon page. The sheet is the application's; the pages come from the definition editors through
// CDefinitionPropertyPages (documents/ObjectInfoSheet.h).
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <documents/ObjectInfoSheet.h>

#include <functional>
#include <memory>

// The sheet of the definition properties, with its own help topic.
class CPropertiesSheet : public CNoApplySheet {
    DECLARE_DYNAMIC(CPropertiesSheet)
public:
    CPropertiesSheet(LPCTSTR lpszCaption, CWnd* pParent);
};

// Makes the pages for the name (and the second name, when there is one); null: none.
using DefinitionPagesMaker = std::function<std::unique_ptr<CDefinitionPropertyPages>(
    const CString& strName, const CString* pSecondName, BOOL bShowPictures)>;
