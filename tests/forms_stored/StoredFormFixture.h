// The fixture of the stored-form tests: the framework's and the forms' resources, an MDI main
// frame, a private copy of the demo store open as the connection, and a recording stand-in
// for the application's services. Opening an object through the stand-in does what the
// application's open operation does with a form: build the frame (a form exception is shown
// in a message box and leaves no frame), create it and register it.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>
#include <platform/testkit.h>

#include <forms/StoredFormServices.h>
#include <forms/StoredObjectForm.h>
#include <forms/TextPanels.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/ScratchDemo.h>

#include <memory>
#include <string>
#include <vector>

class StoreValueRef;

// What the stand-in of the application's services was asked.
struct ServiceCalls {
    struct Open {
        CString name;
        StoreKey key = 0;
        CString cls;
        CWnd* frame = nullptr;
        StoreValueRef* context = nullptr;
        CString entry;
        BOOL known = FALSE; // OpenObject (a class was given), else ShowObjectForm
    };
    std::vector<Open> opens;
    std::vector<CString> formMenus;
    std::vector<CString> objectMenus;
    std::vector<CString> entryDefinitions;
    std::vector<CWnd*> removedForms;
    struct Stored {
        CString name;
        CString cls;
        StoreKey key = 0;
    };
    std::vector<Stored> storedValues; // StoreValueAsObject
    struct Offer {
        CString cls;
        CString entry;
        CString relation;
        CWnd* notify = nullptr;
    };
    std::vector<Offer> nameOffers; // OfferTwoPartName
    BOOL canModify = TRUE;
    BOOL showPictures = FALSE;
    // Frames the stand-in opened, newest last.
    std::vector<CStoredFormFrame*> frames;
};
ServiceCalls& Calls();

class StoredFormTest : public platform::test::AppFixture, protected ScratchDemo {
protected:
    void SetUp() override;
    void TearDown() override;

    // The key of the n-th object of a class in the demo store (address order).
    static StoreKey ObjectKey(const char16_t* cls, unsigned n = 0);
    // The key of the entry's slot in the object (a text entry: the slot that holds the text).
    static StoreKey EntryValueKey(StoreKey object, const char16_t* cls, const char16_t* entry);
    // The store's type of the object.
    static CString TypeOf(StoreKey key);

    // Opens a form frame as the application does; null when the form failed (its message box
    // shown). The frame owns no reference: the test keeps it in m_refs.
    CStoredFormFrame* Open(StoreKey key, const CString& cls, const CString& name = u"Dictionary",
                           const CString* pType = nullptr);
    static CStoredObjectForm* Form(CStoredFormFrame* pFrame)
    {
        return static_cast<CStoredObjectForm*>(pFrame->m_pForm);
    }
    static CEntryPanel* Panel(CObjectFormDlg* pForm, int index);
    static CEntryPanel* PanelOf(CObjectFormDlg* pForm, const char16_t* entry);
    static std::vector<CString> Entries(CObjectFormDlg* pForm);
    static std::vector<CString> VisibleEntries(CObjectFormDlg* pForm);
    static int FrameCount(CMDIFrameWnd* pMain);
};

// The stand-in's open operation (used by the label's OpenObject and ShowObjectForm).
CStoredFormFrame* OpenFormFrame(const CString& name, StoreValueRef* located, const CString& cls);
