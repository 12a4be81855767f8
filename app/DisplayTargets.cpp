// The windows of the running program that hear of changed fonts and display options: the store
// documents, the form frames and the object diagrams, walked through the application's
// registries in the order the broadcast tells them.
#include <app/StoreApp.h>

#include <diagrams/DiagramDoc.h>
#include <documents/BrowseDoc.h>
#include <documents/StoreDoc.h>
#include <forms/ObjectFormDlg.h>

namespace {

class CRegistryDisplayTargets : public CDisplaySettingsTargets {
public:
    explicit CRegistryDisplayTargets(CStoreApp& app) : m_app(app) {}

    BOOL HasCurrentStoreDoc() override { return m_app.m_pCurrentStoreDoc != nullptr; }

    void ApplyToStoreDocs() override
    {
        if (m_app.m_pCurrentStoreDoc)
            m_app.m_pCurrentStoreDoc->ApplyDisplaySettings();
        m_app.m_storeDocs.Walk([&](CStoreDoc* pDoc) {
            if (pDoc != m_app.m_pCurrentStoreDoc)
                pDoc->ApplyDisplaySettings();
        });
    }

    void ApplyToFormFrames() override
    {
        m_app.m_objectForms.Walk([](CFormChildFrame* pFrame) {
            if (::IsWindow(pFrame->GetSafeHwnd()))
                pFrame->ApplyDisplaySettings();
        });
    }

    // The entry frames have no fonts or options of their own to apply yet.
    void ApplyToEntryFrames() override {}
    void ApplyToBrowseFrame() override
    {
        if (m_app.m_pBrowseFrame && ::IsWindow(m_app.m_pBrowseFrame->GetSafeHwnd()))
            m_app.m_pBrowseFrame->ApplyDisplaySettings();
    }

    void NotifyDiagramDocs() override
    {
        // the diagrams draw again with the new fonts
        for (auto* pList : {&m_app.m_diagramFrames, &m_app.m_readOnlyDiagramFrames})
            pList->Walk([](CFrameWnd* pFrame) {
                if (::IsWindow(pFrame->GetSafeHwnd()))
                    if (auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument()))
                        pDoc->OnFontsChanged();
            });
    }

private:
    CStoreApp& m_app;
};

} // namespace

CDisplaySettingsTargets& CStoreApp::ApplicationDisplayTargets()
{
    static CRegistryDisplayTargets* s_pTargets = nullptr;
    static CStoreApp* s_pApp = nullptr;
    if (s_pApp != this) {
        delete s_pTargets;
        s_pTargets = new CRegistryDisplayTargets(*this);
        s_pApp = this;
    }
    return *s_pTargets;
}
