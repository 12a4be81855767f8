// The application's side of the sheet presenter's face: the sheet settings of the profile,
// the setting and find dialogs, the progress display and the sheet-setting broadcasts.
#pragma once

#include <platform/framework.h>

#include <entrylists/SheetServices.h>

#include <map>
#include <memory>

class CStoreApp;
class CEntryChildFrame;
class CEntrySettingBar;

class CAppSheetServices : public CSheetServices {
public:
    explicit CAppSheetServices(CStoreApp& app);

    void ReadSheetOptions(CEntrySheetOptions& options) override;
    void StoreSheetFont(const CString& strFace, int nPoints) override;
    BOOL ChooseSheetSetting(const CString& strClass, CString& strName, int nMode) override;
    BOOL AskFindText(CString& strText) override;
    CSheetProgress* StartProgress(const CString& strLine1, const CString& strLine2) override;
    void BroadcastSheetSettingStored(CString& strKey) override;
    void BroadcastSheetSettingSaved(CString& strKey) override;
    void BroadcastSheetSettingListChanged(CString& strKey) override;
    BOOL IsSheetSettingInUse(CString& strKey) override;
    CComboBox* SettingComboFor(CWnd* pSheet) override;
    BOOL InDefinitionRefresh() override;
    // Command 32953 of a sheet: the definition properties of its current setting.
    BOOL CanShowDefinitionProperties() override;
    void ShowDefinitionProperties(const CString& strClass, const CString& strKey) override;

    // The bar of named settings across the top of an entry frame, handed to its sheet; it
    // goes with the frame.
    void AttachSettingBar(CEntryChildFrame* pFrame);
    void ForgetSettingBar(CFrameWnd* pFrame);
    CComboBox* SettingComboOf(CFrameWnd* pFrame);

    CAppSheetServices(const CAppSheetServices&) = delete;
    CAppSheetServices& operator=(const CAppSheetServices&) = delete;
    ~CAppSheetServices() override;

private:
    CStoreApp& m_app;
    std::map<CFrameWnd*, std::unique_ptr<CEntrySettingBar>> m_bars;
};
