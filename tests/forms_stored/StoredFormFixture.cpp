#include "StoredFormFixture.h"

#include <entrylists/ValueTip.h>
#include <platform/activex/MediaBackend.h>
#include <platform/disp/disp.h>
#include <forms/ObjectFormDlg.h>
#include <res/StringIds.h>
#include <tests/fixtures/FixtureStores.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

constexpr UINT IDR_TEST_MAIN = 60200;

// Keeps two fonts for the whole run, so the returned pointers stay usable. Weights above 400 share
// the bold one: 700 gives bold, 400 regular. The weight counts only at the first call for a font;
// 600 after 700 would return the font already made with 700.
CFont& TestFont(int nWeight)
{
    static CFont regular, bold;
    CFont& font = nWeight > 400 ? bold : regular;
    if (!font.GetSafeHandle()) {
        LOGFONT lf{};
        // A negative height asks for the character height, without the internal leading.
        lf.lfHeight = -13;
        lf.lfWeight = nWeight;
        lstrcpyn(lf.lfFaceName, u"DejaVu Sans", LF_FACESIZE);
        font.CreateFontIndirect(&lf);
    }
    return font;
}

// References the stand-in's open operation handed to frames (the application keeps them).
std::vector<StoreValueRef*>& HeldRefs()
{
    static std::vector<StoreValueRef*> refs;
    return refs;
}

} // namespace

ServiceCalls& Calls()
{
    static ServiceCalls calls;
    return calls;
}

// Takes over the reference. If the constructor throws, it is released here at once; from then on
// it belongs to the held list, even when the window cannot be created. Only a frame whose window
// was created is added to the recorded frames.
CStoredFormFrame* OpenFormFrame(const CString& name, StoreValueRef* located, const CString& cls)
{
    CString type;
    g_session->GetObjectAccess().GetTypeName(located, type);
    CStoredFormFrame* pFrame = nullptr;
    try {
        pFrame = new CStoredFormFrame(AfxGetMainWnd(), cls, type, located, name);
    } catch (CObjectFormException* e) {
        AfxReportAndDelete(e);
        g_session->ReleaseValue(located);
        return nullptr;
    }
    // Listed before CreateFrame, so the failure path below must not release it too: TearDown will.
    HeldRefs().push_back(located);
    auto* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
    if (!pFrame->CreateFrame(name, CRect(10, 10, 400, 300), pMain, nullptr)) {
        delete pFrame;
        return nullptr;
    }
    Calls().frames.push_back(pFrame);
    return pFrame;
}

// ---- the stand-in of the application's services: the faces the forms see it through

namespace {

class CServicesStandIn : public CAppServices, public CFormServices {
public:
    CFont* GetListFont() override { return &TestFont(400); }
    CFont* GetSmallFont() override { return &TestFont(400); }
    CFont* GetAppFont(int nIndex) override
    {
        switch (nIndex) {
        case AppFonts::kFontForm: return &TestFont(400);
        case AppFonts::kFontFormBold: return &TestFont(700);
        default: return nullptr;
        }
    }
    // The name is ignored: the same icon serves for any request, and null comes back when there is
    // no application object.
    HICON GetNamedPicture(const CString&, const CString*) override
    {
        CWinApp* app = AfxGetApp();
        return app ? app->LoadIcon(CObjectFormDlg::IDI_NEXT_PAGE) : nullptr;
    }
    BOOL GetShowPictures() const override { return Calls().showPictures; }
    BOOL CanModifyStore() override { return Calls().canModify; }
    void OpenObject(CString strName, StoreValueRef* pLocated, CString& strClass, CWnd* pContextFrame,
                    StoreValueRef* pContextObject, CString strEntry) override
    {
        // Recorded before the frame is opened, so a call whose form fails still counts. A null
        // reference is noted as key 0, and the last field tells this call (TRUE) from
        // ShowObjectForm (FALSE).
        Calls().opens.push_back(
            {strName, pLocated ? pLocated->GetKey() : 0, strClass, pContextFrame, pContextObject, strEntry, TRUE});
        OpenFormFrame(strName, pLocated, strClass);
    }
    void ShowObjectForm(CString strName, StoreValueRef* pLocated, CWnd* pContextFrame, StoreValueRef* pContextObject,
                        CString strEntry) override
    {
        Calls().opens.push_back(
            {strName, pLocated ? pLocated->GetKey() : 0, CString(), pContextFrame, pContextObject, strEntry, FALSE});
        // The caller names no class here, so the object's own type serves as the class of the
        // form.
        CString type;
        g_session->GetObjectAccess().GetTypeName(pLocated, type);
        OpenFormFrame(strName, pLocated, type);
    }

    // The object passed in is owned by the callee, so it is deleted although no diagram opens;
    // OpenInspector does the same.
    void OpenObjectDiagram(StoreValueRef* pObject, CString&) override { delete pObject; }
    void OpenInspector(StoreValueRef* pObject) override { delete pObject; }
    void EditEntryDefinition(CString&, StoreValueRef*, CString& strClass) override
    {
        Calls().entryDefinitions.push_back(strClass);
    }
    CString FormatObjectTitle(CString& strOut, StoreValueRef*) override
    {
        strOut = u"value";
        return strOut;
    }
    void TrackObjectMenu(const CString& strClass, BOOL, BOOL, const CString*, const CPoint*) override
    {
        Calls().objectMenus.push_back(strClass);
    }
    void TrackFormMenu(const CString& strClass) override { Calls().formMenus.push_back(strClass); }
    void RemoveObjectForm(CWnd* pFrame) override { Calls().removedForms.push_back(pFrame); }
    BOOL IsObjectTypeName(const CString& strType) override { return StoreConnection::IsKnownAddress(strType, 0); }
    // The application refuses without the right to change the store, as the real one does.
    BOOL StoreValueAsObject(const CString& strName, const CString& strClass, StoreValueRef* pLocated) override
    {
        // A refused call leaves no trace in storedValues, so a test can tell refusal from success
        // by the record as well as by the result.
        if (!Calls().canModify || pLocated == nullptr)
            return FALSE;
        Calls().storedValues.push_back({strName, strClass, pLocated->GetKey()});
        return TRUE;
    }
    // The notice is recorded; the stand-in's notice is a window of no kind, never shown.
    CWnd* OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation,
                           CWnd* pNotify) override
    {
        Calls().nameOffers.push_back({strClass, strEntry, strRelation, pNotify});
        static CWnd notice;
        return &notice;
    }
};

// Current for the whole run.
CServicesStandIn s_services;

} // namespace

// ---------------------------------------------------------------------------

void StoredFormTest::SetUp()
{
    AppFixture::SetUp();
    // Puts the switches such as canModify back to their defaults and empties the records, so
    // nothing carries over from the previous test.
    Calls() = ServiceCalls{};
    RegisterResources_platform();
    RegisterResources_FormBase();
    RegisterResources_StoredForm();
    RegisterResources_HexDump();
    RegisterResources_FormPanels();
    // The media panels' player: the hosted control with the fake back end (a readable wave file
    // is ready at once, anything else fails).
    AfxEnableControlContainer();
    // Must come before a form with a media panel is opened; TearDown switches it off again.
    platform::test::UseFakeMedia();
    PLATFORM_MENU(IDR_TEST_MAIN, POPUP(u"&File", ITEM(u"E&xit", ID_APP_EXIT)),
                  POPUP(u"&Window", ITEM(u"&Cascade", ID_WINDOW_CASCADE)));
    PLATFORM_STRINGS({{IDR_TEST_MAIN, u"StoreDesk"}});

    OpenScratchDemo("forms-stored", IDR_TEST_MAIN, 1000, 760);
}

// The order matters: windows go first because forms still use their references, then the
// references while the session can release them, and the store last.
void StoredFormTest::TearDown()
{
    CloseScratchFrame();
    for (StoreValueRef* ref : HeldRefs())
        g_session->ReleaseValue(ref);
    // Without this the next test's TearDown would release the same pointers a second time.
    HeldRefs().clear();
    CloseScratchStore();
    platform::test::UseFakeMedia(false);
    AppFixture::TearDown();
}

// Returns the key of the n-th object, counting from 0, in the query's result, or 0 when the query
// gives nothing.
StoreKey StoredFormTest::ObjectKey(const char16_t* cls, unsigned n)
{
    std::unique_ptr<StoreValueRef> q(g_session->QueryObjects(u"Dictionary", cls));
    if (!q)
        return 0;
    const StoreKey key = StoreCollection::GetAt(q->GetKey(), n);
    // The query reference leaves the unique_ptr here, so it is not deleted on return; its key had
    // to be read before.
    g_session->SetFlag(q.release(), 1);
    return key;
}

// Only the key outlives the call: the opened value is deleted on return. An entry without a value
// gives 0.
StoreKey StoredFormTest::EntryValueKey(StoreKey object, const char16_t* cls, const char16_t* entry)
{
    StoreValueRef ref(object);
    std::unique_ptr<StoreValueRef> value(g_session->GetObjectAccess().OpenEntryValue(&ref, cls, entry));
    return value ? value->GetKey() : 0;
}

CString StoredFormTest::TypeOf(StoreKey key)
{
    StoreValueRef ref(key);
    CString type;
    g_session->GetObjectAccess().GetTypeName(&ref, type);
    return type;
}

// Without pType the type is read from the object. With it, the caller's type goes to the frame
// unchecked, so a test can pair an object with another type; a frame made that way is not added to
// Calls().frames. Both paths pump messages before returning, so the form has settled.
CStoredFormFrame* StoredFormTest::Open(StoreKey key, const CString& cls, const CString& name, const CString* pType)
{
    StoreValueRef* located = g_session->LocateObject(key);
    CStoredFormFrame* pFrame = nullptr;
    if (pType == nullptr) {
        pFrame = OpenFormFrame(name, located, cls);
    } else {
        try {
            pFrame = new CStoredFormFrame(m_pMain, cls, *pType, located, name);
        } catch (CObjectFormException* e) {
            AfxReportAndDelete(e);
            g_session->ReleaseValue(located);
            return nullptr;
        }
        HeldRefs().push_back(located);
        if (!pFrame->CreateFrame(name, CRect(10, 10, 400, 300), m_pMain, nullptr)) {
            delete pFrame;
            return nullptr;
        }
    }
    platform::test::PumpUntilIdle();
    return pFrame;
}

CEntryPanel* StoredFormTest::Panel(CObjectFormDlg* pForm, int index)
{
    // An index past the end gives a null position, and so a null panel.
    POSITION pos = pForm->m_panels.FindIndex(index);
    return pos ? static_cast<CEntryPanel*>(pForm->m_panels.GetAt(pos)) : nullptr;
}

CEntryPanel* StoredFormTest::PanelOf(CObjectFormDlg* pForm, const char16_t* entry)
{
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
        // GetNext moves pos on before the comparison; the first panel with exactly this entry name
        // wins.
        auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        if (p->m_strEntryName == CString(entry))
            return p;
    }
    return nullptr;
}

std::vector<CString> StoredFormTest::Entries(CObjectFormDlg* pForm)
{
    std::vector<CString> out;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;)
        out.push_back(static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos))->m_strEntryName);
    return out;
}

std::vector<CString> StoredFormTest::VisibleEntries(CObjectFormDlg* pForm)
{
    std::vector<CString> out;
    for (POSITION pos = pForm->m_panels.GetHeadPosition(); pos;) {
        auto* p = static_cast<CEntryPanel*>(pForm->m_panels.GetNext(pos));
        // Tests the panel's own visible style, not IsWindowVisible, which would also fail when a
        // parent is hidden. Panels without a window are left out.
        if (p->GetSafeHwnd() && (p->GetStyle() & WS_VISIBLE))
            out.push_back(p->m_strEntryName);
    }
    return out;
}

// Counts the direct children of the MDI client window, whatever their class; without a client
// window the result is 0.
int StoredFormTest::FrameCount(CMDIFrameWnd* pMain)
{
    int n = 0;
    CWnd* pClient = CWnd::FromHandle(pMain->m_hWndMDIClient);
    for (CWnd* p = pClient ? pClient->GetWindow(GW_CHILD) : nullptr; p != nullptr; p = p->GetNextWindow(GW_HWNDNEXT))
        ++n;
    return n;
}
