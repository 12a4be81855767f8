// Driving modal dialogs from tests: a script per dialog template runs inside the dialog's
// modal loop, right after OnInitDialog; it sets controls and ends the dialog (EndDialog, or a
// posted IDOK). A modal dialog without a script is recorded and cancelled, never left open.
#pragma once

#include <platform/dlg/Dialog.h>

#include <functional>
#include <vector>

namespace platform::test {

class DialogDriver {
public:
    using Script = std::function<void(CWnd* pDialog)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // The next modal run of template nIDTemplate runs fn (scripts of one id run in order).
    DialogDriver& OnModal(UINT nIDTemplate, Script fn);
    // Modal runs that found no script (each was ended with IDCANCEL).
    const std::vector<UINT>& Unscripted() const { return m_unscripted; }
    // Every modal run, scripted or not, by template id.
    const std::vector<UINT>& Runs() const { return m_runs; }

private:
    struct Entry {
        UINT id;
        Script fn;
    };
    std::vector<Entry> m_scripts;
    std::vector<UINT> m_unscripted;
    std::vector<UINT> m_runs;
    platform::ModalHook m_previous;
};

} // namespace platform::test
