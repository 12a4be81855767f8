// The application's side of the sheet presenter's face: the sheet settings of the profile,
// the setting and find dialogs, the progress display and the sheet-setting broadcasts.
#pragma once

#include <platform/framework.h>

#include <entrylists/SheetServices.h>

class CStoreApp;

class CAppSheetServices : public CSheetServices {
public:
    explicit CAppSheetServices(CStoreApp& app) : m_app(app) {}

    void ReadSheetOptions(CEntrySheetOptions& options) override;
    void StoreSheetFont(const CString& strFace, int nPoints) override;
    BOOL ChooseSheetSetting(const CString& strClass, CString& strName, int nMode) override;
    BOOL AskFindText(CString& strText) override;
    CSheetProgress* StartProgress(const CString& strLine1, const CString& strLine2) override;
    void BroadcastSheetSettingStored(CString& strKey) override;
    void BroadcastSheetSettingSaved(CString& strKey) override;
    void BroadcastSheetSettingListChanged(CString& strKey) override;
    BOOL IsSheetSettingInUse(CString& strKey) override;

private:
    CStoreApp& m_app;
};
