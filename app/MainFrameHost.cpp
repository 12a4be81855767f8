/*
 * Forwards requests to the running CStoreApp, looked up anew on each such call, with a neutral
 * result when there is none. Four services go through function pointers instead, which start null
 * and may be set later. Until then, the three plain notifications do nothing and the dialog counts
 * as cancelled.
 */
#include <app/MainFrameHost.h>

#include <app/StoreApp.h>

BOOL CStoreAppFrameHost::IsEmbedded()
{
    // the application's flag: started for embedding or for automation
    if (CStoreApp* pApp = GetStoreApp())
        return pApp->m_bEmbedded;
    CWinApp* pApp = AfxGetApp();
    // Without a CStoreApp, either framework start flag suffices; no application object gives
    // FALSE.
    return pApp && (pApp->RunEmbedded() || pApp->RunAutomated());
}

int CStoreAppFrameHost::GetDefaultZoom()
{
    CStoreApp* pApp = GetStoreApp();
    return pApp ? pApp->m_nDefaultZoom : 100;
}

void CStoreAppFrameHost::SetDefaultZoom(int nPercent)
{
    if (CStoreApp* pApp = GetStoreApp())
        pApp->m_nDefaultZoom = nPercent;
}

void CStoreAppFrameHost::SetSessionMode(int nMode)
{
    if (CStoreApp* pApp = GetStoreApp())
        pApp->m_nSessionMode = nMode;
}

void CStoreAppFrameHost::CloseSplash()
{
    if (m_pfnCloseSplash)
        m_pfnCloseSplash();
}

void CStoreAppFrameHost::PrepareWindowArrange()
{
    if (m_pfnPrepareWindowArrange)
        m_pfnPrepareWindowArrange();
}

void CStoreAppFrameHost::StopIncrementalLoad()
{
    if (m_pfnStopIncrementalLoad)
        m_pfnStopIncrementalLoad();
}

BOOL CStoreAppFrameHost::HasToolbarsDialog()
{
    return m_pfnRunToolbarsDialog != nullptr;
}

int CStoreAppFrameHost::RunToolbarsDialog(BOOL values[5])
{
    return m_pfnRunToolbarsDialog ? m_pfnRunToolbarsDialog(values) : IDCANCEL;
}

CFont* CStoreAppFrameHost::GetAppFont(int nIndex)
{
    CStoreApp* pApp = GetStoreApp();
    // The range test must precede the array access: index kFontCount is already refused. A font
    // not yet created has no handle and also gives null.
    if (!pApp || nIndex < 0 || nIndex >= CStoreApp::kFontCount || !pApp->m_fonts[nIndex].GetSafeHandle())
        return nullptr;
    // Points into the application's own array, so the caller must not delete it.
    return &pApp->m_fonts[nIndex];
}

CFont* CStoreAppFrameHost::GetListFont()
{
    CStoreApp* pApp = GetStoreApp();
    return pApp ? pApp->GetListFont() : nullptr;
}

BOOL CStoreAppFrameHost::QueryMainFrameClose()
{
    CStoreApp* pApp = GetStoreApp();
    return pApp ? pApp->OnMainFrameClose() : TRUE;
}

CStoreAppFrameHost& DefaultFrameHost()
{
    // Built on the first call and shared afterwards, so pointers set on it serve later callers.
    static CStoreAppFrameHost host;
    return host;
}
