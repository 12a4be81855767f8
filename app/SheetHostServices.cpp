#include <app/SheetHostServices.h>

#include <app/Progress.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsEntrySheet.h>
#include <res/Text.h>

namespace {

class CAppSheetProgress : public CSheetProgress {
public:
    explicit CAppSheetProgress(CProgressThread* pThread) : m_pThread(pThread) {}
    ~CAppSheetProgress() override { m_pThread->Stop(); }
    CAppSheetProgress(const CAppSheetProgress&) = delete;
    CAppSheetProgress& operator=(const CAppSheetProgress&) = delete;
    void SetTexts(const CString& strLine1, const CString& strLine2) override
    {
        m_pThread->SetTwoLineText(strLine1, strLine2);
    }
    void Step() override { m_pThread->StepIt(); }
    BOOL IsContinuing() override { return m_pThread->IsContinuing(); }

private:
    CProgressThread* m_pThread;
};

} // namespace

void CAppSheetServices::ReadSheetOptions(CEntrySheetOptions& o)
{
    const int* v = m_app.m_sheetOptions;
    o.nElementsPerPass = v[0] > 0 ? v[0] : 80;
    o.nProgressThreshold = v[1] > 0 ? v[1] : 30;
    o.bApplyRemembered = v[2] != 0;
    o.bRowFormat1 = v[3] != 0;
    o.bRowFormat2 = v[4] != 0;
    o.bShowZero = v[5] != 0;
    o.bOfferSave = v[6] != 0;
    o.bCopyLayout = v[7] != 0;
    o.strFontFace = m_app.m_strSheetFontFace;
    o.nFontSize = m_app.m_nSheetFontSize;
    o.strListFontFace = m_app.m_strFontFace;
}

void CAppSheetServices::StoreSheetFont(const CString& strFace, int nPoints)
{
    m_app.m_strSheetFontFace = strFace;
    m_app.m_nSheetFontSize = nPoints;
}

BOOL CAppSheetServices::ChooseSheetSetting(const CString& strClass, CString& strName, int nMode)
{
    CSheetSettingDlg dlg(strClass, strName, nMode);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    return TRUE;
}

BOOL CAppSheetServices::AskFindText(CString& strText)
{
    CNameInputDlg dlg(CatalogueText(IDS_SHEET_FIND_CAPTION), 0);
    dlg.m_strName = strText;
    dlg.m_strPrompt = CatalogueText(IDS_SHEET_FIND_PROMPT);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strText = dlg.m_strName;
    return TRUE;
}

CSheetProgress* CAppSheetServices::StartProgress(const CString& strLine1, const CString& strLine2)
{
    CProgressThread* pThread = CProgressThread::StartProgress(strLine1, strLine2);
    return pThread ? new CAppSheetProgress(pThread) : nullptr;
}

void CAppSheetServices::BroadcastSheetSettingStored(CString& strKey)
{
    m_app.BroadcastSheetSettingStored(strKey);
}

void CAppSheetServices::BroadcastSheetSettingSaved(CString& strKey)
{
    m_app.BroadcastSheetSettingSaved(strKey);
}

void CAppSheetServices::BroadcastSheetSettingListChanged(CString& strKey)
{
    m_app.BroadcastSheetSettingListChanged(strKey);
}

BOOL CAppSheetServices::IsSheetSettingInUse(CString& strKey)
{
    return m_app.IsSheetSettingInUse(strKey);
}
