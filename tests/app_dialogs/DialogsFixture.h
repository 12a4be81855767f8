// The fixture of the shell dialog tests: the test kit's application fixture with the
// framework's and the program's resources registered.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/testkit.h>
#include <platform/test/DialogDriver.h>

#include <res/StringIds.h>

class ShellDialogsTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        RegisterResources_platform();
        RegisterResources_storedesk();
    }
};

inline CString ItemText(CWnd* pDlg, int nID)
{
    CString text;
    pDlg->GetDlgItemText(nID, text);
    return text;
}
