#include <app/Fonts.h>
#include <app/Settings.h>
#include <app/StoreApp.h>

#include <engine/vocabulary.h>

IMPLEMENT_DYNAMIC(CStoreApp, CWinApp)

namespace {

int FindMarker(LPCTSTR lpszName, const char* marker)
{
    if (lpszName == nullptr)
        return -1;
    return CString(lpszName).Find(CString::FromUtf8(marker));
}

} // namespace

CStoreApp::CStoreApp()
    : CWinApp(nullptr)
{
    m_strDefaultFace = AppFonts::kFace1;
    m_bUseSheetControl = 0;
}

CStoreApp::~CStoreApp()
{
    // settings that were never read are not written over the user's
    if (m_bSettingsLoaded)
        SaveAppSettings();
}

BOOL CStoreApp::InitInstance()
{
    if (!InitSettingsAndFonts())
        return FALSE;
    return TRUE;
}

int CStoreApp::ExitInstance()
{
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList();
    return CWinApp::ExitInstance();
}

BOOL CStoreApp::InitSettingsAndFonts()
{
    LoadAppSettings();
    m_bSettingsLoaded = TRUE;
    m_bShowPictures = m_bShowPicturesAtStart;
    CreateAppFonts();
    LoadStdProfileSettings(4);
    return TRUE;
}

BOOL CStoreApp::HasStoreMarker(LPCTSTR lpszName)
{
    return FindMarker(lpszName, kServerMarker) >= 0;
}

BOOL CStoreApp::HasQualifierMarker(LPCTSTR lpszName)
{
    return FindMarker(lpszName, kQualifierMarker) >= 2;
}
