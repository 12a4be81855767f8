// Hosted controls: a child window whose widget holds the control's widget and whose site
// routes the control's events to the event-sink maps of the window's object and its parent.

#include <platform/wnd/ControlSite.h>

#include <platform/disp/ControlRegistry.h>
#include <platform/wnd/Bridge.h>

#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <unordered_map>

namespace platform {

namespace {

class SiteWidget : public Bridged<QWidget> {
public:
    SiteWidget(HWND h, QWidget* parent) : Bridged<QWidget>(h, parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
};

class HostSite;

size_t& LiveLayerObjects()
{
    static size_t count = 0;
    return count;
}

// The object of a window the layer made for a template entry. It deletes itself with its
// window; when a wrapper took the window over (DDX_Control), the window's site deletes it.
class LayerSiteWnd final : public CWnd {
public:
    LayerSiteWnd() { ++LiveLayerObjects(); }
    ~LayerSiteWnd() override { --LiveLayerObjects(); }
    HostSite* m_pSite = nullptr;

protected:
    void PostNcDestroy() override;
};

// Lives as a child of the window's widget, so it goes when the window's widget goes.
class HostSite final : public QObject, public ControlSite {
public:
    HostSite(HWND h, std::unique_ptr<OleControl> control, QWidget* host);
    ~HostSite() override;

    void OnFireEvent(DISPID dispid, DISPPARAMS* params) override;
    IDispatch* Dispatch() const { return m_control->GetDispatch(); }
    // The layer's object of the window, while it lives.
    void SetLayerObject(LayerSiteWnd* wnd) { m_pLayerWnd = wnd; }

private:
    HWND m_hWnd;
    std::unique_ptr<OleControl> m_control;
    QPointer<QWidget> m_widget;
    LayerSiteWnd* m_pLayerWnd = nullptr;
};

void LayerSiteWnd::PostNcDestroy()
{
    if (m_pSite)
        m_pSite->SetLayerObject(nullptr);
    delete this;
}

std::unordered_map<HWND, HostSite*>& Sites()
{
    static auto* sites = new std::unordered_map<HWND, HostSite*>;
    return *sites;
}

HostSite* SiteOf(HWND h)
{
    if (!h || !::IsWindow(h))
        return nullptr;
    auto it = Sites().find(h);
    return it == Sites().end() ? nullptr : it->second;
}

HostSite::HostSite(HWND h, std::unique_ptr<OleControl> control, QWidget* host)
    : QObject(host), m_hWnd(h), m_control(std::move(control))
{
    Sites()[h] = this;
    m_control->SetSite(this);
    m_widget = m_control->CreateWidget(host);
    if (m_widget)
        host->layout()->addWidget(m_widget);
}

HostSite::~HostSite()
{
    auto it = Sites().find(m_hWnd);
    if (it != Sites().end() && it->second == this)
        Sites().erase(it);
    m_control->SetSite(nullptr);
    delete m_widget.data(); // before the control that made it
    m_control.reset();
    if (m_pLayerWnd) {
        m_pLayerWnd->m_pSite = nullptr;
        // taken off its window by a wrapper: nothing else will delete it; still on its window,
        // it goes with the window
        if (!m_pLayerWnd->GetSafeHwnd())
            delete m_pLayerWnd;
    }
}

void HostSite::OnFireEvent(DISPID dispid, DISPPARAMS* params)
{
    // The window's object may be gone already (its widget goes later): then nobody listens.
    CWnd* wrapper = CWnd::FromHandlePermanent(m_hWnd);
    if (!wrapper)
        return;
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    const UINT id = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
    CallGuarded([&] {
        RouteEvent(wrapper->GetEventSinkMap(), wrapper, parent ? parent->GetEventSinkMap() : nullptr, parent, id,
                   dispid, params);
    });
}

void RegisterSiteClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WndClass c;
    c.name = CString(kControlSiteClass);
    c.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* { return new SiteWidget(h, parent); };
    c.painted = false;
    RegisterWndClass(c);
}

BOOL CreateSite(CWnd* self, REFCLSID clsid, LPCTSTR name, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    std::unique_ptr<OleControl> control = ControlRegistry::Create(clsid);
    if (!control)
        return FALSE;
    RegisterSiteClass();
    if (!self->CreateEx(0, kControlSiteClass, name, style | WS_CHILD, rect, parent, id))
        return FALSE;
    QWidget* host = detail::WidgetOf(self->GetSafeHwnd());
    if (!host) {
        self->DestroyWindow();
        return FALSE;
    }
    new HostSite(self->GetSafeHwnd(), std::move(control), host);
    return TRUE;
}

} // namespace

BOOL CreateHostedControl(const GUID& clsid, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    auto* wnd = new LayerSiteWnd;
    if (!wnd->CreateControl(clsid, text, style, rect, parent, id)) {
        delete wnd;
        return FALSE;
    }
    if (HostSite* site = SiteOf(wnd->GetSafeHwnd())) {
        site->SetLayerObject(wnd);
        wnd->m_pSite = site;
    }
    return TRUE;
}

size_t test::LiveTemplateControlObjects()
{
    return LiveLayerObjects();
}

IDispatch* detail::HostedDispatch(const CWnd* pWnd)
{
    HostSite* site = pWnd ? SiteOf(pWnd->GetSafeHwnd()) : nullptr;
    IDispatch* disp = site ? site->Dispatch() : nullptr;
    if (!disp)
        detail::ThrowDispatchError(E_FAIL);
    return disp;
}

} // namespace platform

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    return platform::CreateSite(this, clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CWnd::CreateControl(LPCTSTR pszProgID, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID)
{
    const platform::ControlRegistry::Entry* e =
        pszProgID ? platform::ControlRegistry::FindByName(CString(pszProgID)) : nullptr;
    if (!e)
        return FALSE;
    const CLSID clsid = e->clsid;
    return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

LPUNKNOWN CWnd::GetControlUnknown()
{
    platform::HostSite* site = platform::SiteOf(m_hWnd);
    return site ? site->Dispatch() : nullptr;
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    platform::DispatchInvoke(platform::detail::HostedDispatch(this), dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp,
                             nullptr);
}
