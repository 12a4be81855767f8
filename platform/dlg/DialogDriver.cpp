/*
 * Holds the modal hook from construction to destruction. Each modal run is logged, then takes the
 * oldest script queued for its id. Nested drivers must be destroyed in reverse order, since each
 * puts back the hook it replaced.
 */
#include <platform/dlg/DialogDriver.h>
#include <platform/dlg/PropertySheet.h>

namespace platform::test {

DialogDriver::DialogDriver()
{
    m_previous = platform::SetModalHook([this](UINT id, CWnd* dlg) {
        m_runs.push_back(id);
        for (auto it = m_scripts.begin(); it != m_scripts.end(); ++it) {
            if (it->id == id) {
                // The entry leaves the list before its script runs, since a script that opens
                // another modal dialog re-enters this lambda.
                Script fn = std::move(it->fn);
                m_scripts.erase(it);
                fn(dlg);
                return;
            }
        }
        m_unscripted.push_back(id);
        if (auto* d = dynamic_cast<CDialog*>(dlg))
            d->EndDialog(IDCANCEL);
        else if (auto* s = dynamic_cast<CPropertySheet*>(dlg))
            s->EndDialog(IDCANCEL);
    });
}

DialogDriver::~DialogDriver()
{
    platform::SetModalHook(std::move(m_previous));
}

DialogDriver& DialogDriver::OnModal(UINT nIDTemplate, Script fn)
{
    m_scripts.push_back(Entry{nIDTemplate, std::move(fn)});
    return *this;
}

} // namespace platform::test
