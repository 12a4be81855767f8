// What the sheet presenter asks of the application beyond the shared face: its settings, the
// dialogs that choose, name and delete a named sheet setting and that take a search text, and
// the broadcasts that keep the other open sheets in step with a stored, saved or deleted
// setting. The application implements it; without one the sheet keeps its own defaults, every
// dialog answers Cancel and nothing is broadcast.
#pragma once

#include <platform/framework.h>

#include <entrylists/AppServices.h>

struct CEntrySheetOptions;

// A running progress display: two lines of text, a bar that steps, and a Cancel button whose
// press the work polls. Deleting it ends the display.
class CSheetProgress {
public:
    virtual ~CSheetProgress() = default;
    virtual void SetTexts(const CString& strLine1, const CString& strLine2) = 0;
    virtual void Step() = 0;
    // Lets the display take its input; FALSE once the user pressed Cancel.
    virtual BOOL IsContinuing() = 0;
    // Moves the bar to a position from 0 to 100 (only when it rose by more than 10).
    virtual void SetPosition(int nPos) { (void)nPos; }
};

class CSheetServices : public CServiceFace<CSheetServices> {
public:
    // ---- the application's settings
    // Fills the options from the application's sheet settings.
    virtual void ReadSheetOptions(CEntrySheetOptions& options) = 0;
    // The sheet font the user chose: its face and its size in points.
    virtual void StoreSheetFont(const CString& strFace, int nPoints) = 0;

    // ---- dialogs (FALSE: the user cancelled)
    // The setting dialog of the class in its mode (1 choose, 2 save as, 3 delete), preset with
    // strName; on OK strName is the chosen name.
    virtual BOOL ChooseSheetSetting(const CString& strClass, CString& strName, int nMode) = 0;
    // The find dialog, preset with strText; on OK strText is the entered text.
    virtual BOOL AskFindText(CString& strText) = 0;

    // A progress display with its two lines; null when none can be shown.
    virtual CSheetProgress* StartProgress(const CString& strLine1, const CString& strLine2)
    {
        (void)strLine1, (void)strLine2;
        return nullptr;
    }

    // The combo box of named settings on the bar of the sheet's frame; null when it has none.
    virtual CComboBox* SettingComboFor(CWnd* pSheet)
    {
        (void)pSheet;
        return nullptr;
    }

    // ---- broadcasts to the open documents
    virtual void BroadcastSheetSettingStored(CString& strKey) = 0;
    virtual void BroadcastSheetSettingSaved(CString& strKey) = 0;
    virtual void BroadcastSheetSettingListChanged(CString& strKey) = 0;
    // TRUE when an open sheet uses the setting.
    virtual BOOL IsSheetSettingInUse(CString& strKey) = 0;

    // TRUE while the application refreshes its documents after a definition changed: a sheet
    // then reloads under the layout it has, without fitting its entry columns.
    virtual BOOL InDefinitionRefresh() { return FALSE; }

    // ---- the definition properties of a setting
    virtual BOOL CanShowDefinitionProperties() { return FALSE; }
    virtual void ShowDefinitionProperties(const CString& strClass, const CString& strKey)
    {
        (void)strClass, (void)strKey;
    }

protected:
    CSheetServices() = default;
    ~CSheetServices() override = default;
};
