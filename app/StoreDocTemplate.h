// The template of the list and diagram server types: confirms replacing the current store
// document and sets the server mode before it opens the document.
#pragma once

#include <platform/framework.h>

// The registry file-type ids of the two server templates.
#define STOREDESK_LIST_TYPE_ID u"StoreDesk.List"
#define STOREDESK_DIAGRAM_TYPE_ID u"StoreDesk.Diagram"

class CStoreDocTemplate : public CMultiDocTemplate {
    DECLARE_DYNAMIC(CStoreDocTemplate)
public:
    CStoreDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);

    CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};
