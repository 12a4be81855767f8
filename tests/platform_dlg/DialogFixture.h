// The templates and the recording dialog the dialog tests share.
#pragma once

#include <platform/dlg/dlg.h>
#include "DialogKit.h"
#include <platform/test/DialogDriver.h>

#include <QString>

#include <vector>

using platform::res::Ctl;
using platform::res::DlgItem;
using platform::res::NOT_VISIBLE;

enum : UINT {
    IDD_FORM = 9101,
    IDD_PAGE_A = 9102,
    IDD_PAGE_B = 9103,
    IDD_PAGE_C = 9104,
    IDD_GALLERY = 9105,
    IDC_NAME = 1001,
    IDC_COUNT = 1002,
    IDC_RATIO = 1003,
    IDC_NOTES = 1004,
    IDC_CHOICE = 1005,
    IDC_RADIO1 = 1006,
    IDC_RADIO2 = 1007,
    IDC_RADIO3 = 1008,
    IDC_CHECK = 1009,
    IDC_APPLY_BUTTON = 1010,
    IDC_LABEL = 1011,
};

// Registers the test templates (once).
void RegisterTestDialogs();

// A modeless dialog that records the commands it receives and the scroll messages from its
// controls; OnOK/OnCancel destroy nothing (the test does).
class RecordingDialog : public CDialog {
public:
    explicit RecordingDialog(UINT id) : CDialog(id) {}
    struct Scroll {
        UINT message;
        UINT code;
        UINT pos;
    };
    std::vector<UINT> commands; // ids of WM_COMMAND with BN_CLICKED
    std::vector<Scroll> scrolls;
    std::function<void(const Scroll&)> onScroll;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            commands.push_back(LOWORD(wParam));
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
            return TRUE; // recorded, nothing ends
        return CDialog::OnCommand(wParam, lParam);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_VSCROLL || message == WM_HSCROLL) {
            Scroll s{message, LOWORD(wParam), HIWORD(wParam)};
            scrolls.push_back(s);
            if (onScroll)
                onScroll(s);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

class DialogTest : public dlgtest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        RegisterTestDialogs();
    }
};
