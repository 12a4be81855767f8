/*
 * Turns one entry's value into a line of text or a hex dump and keeps a value at hand for saving.
 * Reload runs LoadValue first, falls back to ShowValueReference when a store failure comes out of
 * it, and ends with the bare failure message if that fails too. A load leaves its result in shared
 * state: the label text, m_pHeld with its count and ownership flag, and m_bDumpShown.
 * GetControlWidth derives the sizes from that state, and Layout uses them, so the order is load,
 * width, layout. The dump command only flips m_bByteView; the reload of the form's relayout makes
 * the change visible.
 */
#include <forms/SummaryPanel.h>

#include <forms/FormExceptions.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsFormPanels.h>
#include <res/IdsHexDump.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <cstring>

namespace {

// The element types whose counted values are a run of characters or bytes: they are summarised
// as one line even when they hold several elements (no reference line).
const char16_t* const kRunTypes[3] = {u"char", u"byte", u"uint8"};
// The type of an address value: the line opens the object the address designates.
const CString kAddressType(u"oid");
// Searched for anywhere in the value path; the formatter is told whether the path contains it.
const CString kPointerMark(u"*");

// A type matches by its exact name or by the name followed directly by an opening bracket. "char"
// and "char[20]" both match, while "character" does not, because the character at index 4 is 'a'
// and not '['.
BOOL IsRunType(const CString& type)
{
    for (const char16_t* t : kRunTypes) {
        const CString name(t);
        if (type == name || (type.GetLength() > name.GetLength() && type.Left(name.GetLength()) == name &&
                             type[name.GetLength()] == u'['))
            return TRUE;
    }
    return FALSE;
}

// The database's handle for a reference. While no database is there, the reference's own key
// stands in, and a null reference then gives 0.
StoreKey HandleOf(const StoreValueRef* ref)
{
    StoreDatabase* db = g_session->GetDatabase();
    return db != nullptr ? db->GetHandle(ref) : (ref != nullptr ? ref->GetKey() : 0);
}

} // namespace

IMPLEMENT_DYNAMIC(CSummaryEntryPanel, CEntryPanel)

BEGIN_MESSAGE_MAP(CSummaryEntryPanel, CEntryPanel)
    ON_UPDATE_COMMAND_UI(ID_SUMMARY_SAVE_VALUE, OnUpdateSaveValue)
    ON_COMMAND(ID_SUMMARY_SAVE_VALUE, OnSaveValue)
    ON_UPDATE_COMMAND_UI(ID_SUMMARY_TOGGLE_DUMP, OnUpdateToggleDump)
    ON_COMMAND(ID_SUMMARY_TOGGLE_DUMP, OnToggleDump)
    ON_UPDATE_COMMAND_UI(ID_SUMMARY_TOGGLE_DUMP_SMALL, OnUpdateToggleDumpIfSmall)
    ON_COMMAND(ID_SUMMARY_TOGGLE_DUMP_SMALL, OnToggleDumpIfSmall)
END_MESSAGE_MAP()

CSummaryEntryPanel::CSummaryEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                                       CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm),
      m_pOwnerForm(dynamic_cast<CObjectFormDlg*>(pForm))
{}

// The dump window goes first, because it may still be showing m_pHeld, which is released or
// deleted right after it.
CSummaryEntryPanel::~CSummaryEntryPanel()
{
    if (m_wndDump.GetSafeHwnd() != nullptr)
        m_wndDump.DestroyWindow();
    // a value located through the connection goes back to it; one read for the panel is its own
    if (m_bHeldOwned)
        delete m_pHeld;
    else if (m_pHeld != nullptr && g_session != nullptr)
        g_session->ReleaseValue(m_pHeld);
    m_pHeld = nullptr;
}

CObjectFormDlg* CSummaryEntryPanel::OwnerForm() const
{
    return m_pOwnerForm;
}

// Each window is created only while it has no handle, so a repeated call changes nothing. The
// label takes over a text that was set before its window existed, and the dump starts hidden until
// Layout decides which of the two is seen.
void CSummaryEntryPanel::CreateChildren()
{
    if (m_wndLabel.GetSafeHwnd() == nullptr) {
        m_wndLabel.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 20, 20), this,
                          kLabelId);
        m_wndLabel.SetReadOnly(TRUE);
        m_wndLabel.SetWindowText(m_strShownText);
    }
    if (m_wndDump.GetSafeHwnd() == nullptr) {
        m_wndDump.Create(CRect(0, 0, 20, 20), this, kDumpId);
        m_wndDump.ShowWindow(SW_HIDE);
    }
}

void CSummaryEntryPanel::OnAppFontChanged()
{
    if (m_wndLabel.GetSafeHwnd() != nullptr) {
        m_wndLabel.ApplyListFont();
        m_wndLabel.Invalidate();
    }
}

// The text is stored before the window is looked at, so a load that runs before CreateChildren
// still has its text shown later.
void CSummaryEntryPanel::SetLabelText(const CString& strText)
{
    m_strShownText = strText;
    if (m_wndLabel.GetSafeHwnd() != nullptr)
        m_wndLabel.SetWindowText(strText);
}

// Takes over pValue in either case: the first value is kept as an owned one, and a later one is
// deleted at once. The caller must therefore not delete pValue afterwards.
void CSummaryEntryPanel::HoldValue(StoreValueRef* pValue, int nCount)
{
    if (m_pHeld == nullptr) {
        m_pHeld = pValue;
        m_bHeldOwned = TRUE;
        m_nHeldCount = nCount;
    } else {
        delete pValue;
    }
}

// Each exception is a pointer the handler has to delete. The message of the second failure is put
// into the label before that exception goes.
void CSummaryEntryPanel::Reload()
{
    if (g_session == nullptr)
        return;
    try {
        LoadValue();
    } catch (StoreException* e) {
        e->Delete();
        try {
            ShowValueReference();
        } catch (StoreException* e2) {
            SetLabelText(e2->GetMessage());
            e2->Delete();
        }
    }
}

// Works in stages: the hidden check, the read, the line with an optional dump, and last the
// decision who keeps pValue. From the read on, pValue belongs to this method until it is handed to
// m_pHeld or deleted.
void CSummaryEntryPanel::LoadValue()
{
    {
        // The dictionary lives in its own block, so it is destroyed before the access scope below
        // opens. A hidden entry returns from here without its value being read.
        StoreDictionary d;
        if (d.TestEntryFlagA(m_strClassName, m_strEntryName)) {
            SetLabelText(CatalogueText(IDS_SUMMARY_HIDDEN));
            return;
        }
        d.Finish();
    }
    StoreObjectAccess& access = g_session->GetObjectAccess();
    const StoreHandle descriptor = StoreObjectAccess::FindTypeDescriptor(m_strTypeText);
    int number = 1;
    StoreValueRef* pValue = nullptr;
    // Set once the label has its final text, by a failed read or by a reference line; the
    // formatting and the dump are then skipped.
    BOOL bDone = FALSE;
    // Remembers a refusal by the formatter, so that it can be passed on after the access scope has
    // been completed.
    BOOL bRefused = FALSE;

    StoreAccessScope scope(kAccessReadWrite);
    CString text;
    if (!m_bClassDefined) {
        StoreKey key = 0;
        // Without a defined class there is no entry to read by name, so the path is followed from
        // the object's handle and yields a key. The key is wrapped in a reference, so that the
        // steps below can treat both kinds of read alike.
        if (!access.ReadSimpleValue(m_strValuePath, HandleOf(m_pObjectRef), key, number, text)) {
            SetLabelText(text);
            bDone = TRUE;
        } else {
            pValue = new StoreValueRef(key);
        }
    } else if (!access.ReadEntry(m_strValuePath, m_strClassName, m_strEntryName, m_pObjectRef, pValue, number, text)) {
        // A failed read may have left some other number behind; the count is set back to that of a
        // single value.
        number = 1;
        SetLabelText(text);
        bDone = TRUE;
    } else if (pValue != nullptr && !IsRunType(m_strTypeText) && static_cast<unsigned>(number) > 1 &&
               !m_strValuePath.IsEmpty()) {
        // The entry stands for several values: a reference line to them.
        bDone = TRUE;
        // A type "double" with count 3 and a non-empty path arrives here and shows its key and
        // "3", while "char" with count 20 goes on to the formatter. The comparison is unsigned, so
        // a negative count also passes as more than one.
        const StoreKey key = pValue->GetKey();
        // The label gets a reference of its own, because pValue is deleted at the end of the load
        // when something is already held.
        m_wndLabel.SetReference(new StoreValueRef(key));
        CString count;
        count.Format(u"%d", number);
        SetLabelText(CatalogueText(IDS_SUMMARY_KEY_LINE, StoreRuntime::GetKeyText(key), count));
        // m_bHeldOwned stays FALSE for a located value, so the destructor returns it through the
        // connection instead of deleting it. If nothing could be located, m_pHeld is still null
        // and pValue itself is kept at the end.
        if (m_pHeld == nullptr) {
            m_pHeld = g_session->LocateObject(key);
            m_nHeldCount = number;
        }
        m_wndLabel.SetTarget(m_strObjectName, this, OwnerForm(), m_pObjectRef, m_strEntryName,
                             CatalogueText(IDS_SUMMARY_KIND_VALUES), m_pHeld);
    }

    if (!bDone) {
        try {
            const CString line =
                access.FormatValue(m_strClassName, m_strEntryName, m_nRawFlag, descriptor, m_pObjectRef, pValue, number,
                                   m_strValuePath.Find(kPointerMark) >= 0);
            SetLabelText(line);
            if (pValue != nullptr && m_strTypeText == kAddressType && !m_strValuePath.IsEmpty() && number == 1) {
                // The address designates an object: the label opens it. The stored address is read
                // through the engine's bounded read, never from memory.
                const StoreKey k = pValue->GetKey();
                // For a defined class the value's key is already the target. Without one, the key
                // only says where the address is stored, so the address has to be read from there
                // first.
                StoreKey target = k;
                if (!m_bClassDefined) {
                    unsigned char bytes[sizeof(StoreKey)] = {};
                    StoreRuntime::ReadBytes(k, sizeof(bytes), bytes);
                    // Copied bytewise, since a byte buffer need not be aligned for a StoreKey.
                    std::memcpy(&target, bytes, sizeof(target));
                }
                StoreAddress a;
                // When the target does not form a valid address, the label refers to the value
                // itself.
                a.SetPointer(target);
                if (!a.IsValid())
                    target = k;
                m_wndLabel.SetReference(new StoreValueRef(target));
                if (m_pHeld == nullptr)
                    m_pHeld = g_session->LocateObject(target);
                m_wndLabel.SetTarget(m_strObjectName, this, OwnerForm(), m_pObjectRef, m_strEntryName,
                                     CatalogueText(IDS_SUMMARY_KIND_TARGET), m_pHeld);
            }
            m_wndLabel.SetMultiValued(static_cast<unsigned>(number) > 1);
            // A non-zero raw flag asks for the dump whatever m_bByteView says; with a zero flag
            // the byte view alone decides.
            if (m_nRawFlag != 0 || m_bByteView) {
                // The dump is given its data once. Later loads find a data object there and only
                // switch the dump back on, so toggling to the line and back does not set it again.
                if (m_wndDump.GetDataObject() == nullptr) {
                    try {
                        if (pValue == nullptr)
                            pValue = access.OpenEntryValue(m_pObjectRef, m_strClassName, m_strEntryName);
                        m_bDumpShown = TRUE;
                        // A value held from this or an earlier load takes precedence over the one
                        // just read.
                        StoreValueRef* pShown = m_pHeld != nullptr ? m_pHeld : pValue;
                        if (pShown != nullptr && pShown == pValue) {
                            // The dump keeps the value it shows: it becomes the held one.
                            m_pHeld = pValue;
                            m_bHeldOwned = TRUE;
                            m_nHeldCount = number;
                            // Cleared because m_pHeld now owns the value; otherwise the code after
                            // the scope would see the same pointer and delete it while the dump
                            // still shows it.
                            pValue = nullptr;
                        }
                        m_wndDump.SetData(pShown, IDR_HEXDUMP_PANEL_MENU);
                        // With no value at all there is nothing to dump, and the line stays
                        // visible.
                        if (pShown == nullptr)
                            m_bDumpShown = FALSE;
                    } catch (StoreException* e) {
                        // A dump that cannot be built does not spoil the load: the line formatted
                        // above is still there and is shown instead.
                        e->Delete();
                        m_bDumpShown = FALSE;
                    }
                } else {
                    m_bDumpShown = TRUE;
                }
            } else {
                m_bDumpShown = FALSE;
            }
        } catch (StoreException* e) {
            // Only this code counts as a refusal, which drops the value and leaves the method as
            // an exception. After other store failures the label says that the value is
            // unreadable, but pValue survives and can still be held for saving.
            if (e->GetCode() == CStoreErrorException::kCode) {
                delete pValue;
                pValue = nullptr;
                bRefused = TRUE;
            } else {
                SetLabelText(CatalogueText(IDS_SUMMARY_UNREADABLE));
            }
            e->Delete();
        }
    }
    scope.Complete();

    // Thrown only now, so that the scope is completed first and pValue has already been deleted.
    if (bRefused)
        throw new CStoreErrorException();
    if (pValue != nullptr) {
        // The value in hand is kept for the byte view and for saving (a single value too, so
        // that it can be saved).
        if (m_pHeld == nullptr) {
            m_pHeld = pValue;
            m_bHeldOwned = TRUE;
            m_nHeldCount = number;
        } else {
            delete pValue;
        }
    }
}

// Reads the value again, since LoadValue may have dropped its own copy, and describes it by its
// key and the entry texts found for it rather than by its contents.
void CSummaryEntryPanel::ShowValueReference()
{
    StoreObjectAccess& access = g_session->GetObjectAccess();
    StoreAccessScope scope(kAccessReadWrite);
    StoreValueRef* pValue = nullptr;
    int number = 0;
    CString text;
    BOOL ok = FALSE;
    if (!m_bClassDefined) {
        StoreKey key = 0;
        ok = access.ReadSimpleValue(CString(), HandleOf(m_pObjectRef), key, number, text);
        if (ok)
            pValue = new StoreValueRef(key);
    } else {
        ok = access.ReadEntry(m_strValuePath, m_strClassName, m_strEntryName, m_pObjectRef, pValue, number, text);
    }
    // The text from the read explains the failure. pValue may be null here, and deleting null does
    // nothing.
    if (!ok || pValue == nullptr) {
        SetLabelText(text);
        delete pValue;
        scope.Complete();
        return;
    }
    const StoreKey h = HandleOf(pValue);
    m_wndLabel.SetReference(new StoreValueRef(h));
    CString first;
    CString second;
    // Two counts are in play: this one comes with the entry texts and chooses the wording, while
    // number comes from the read and is stored with the held value.
    int count = 0;
    StoreObjectAccess::ReadEntryTexts(h, first, second, &count);
    CString countText;
    countText.Format(u"%u", static_cast<unsigned>(count));
    // The two texts change places between the wordings: the line for several values starts with
    // first, the one for a single value with second.
    if (static_cast<unsigned>(count) > 1)
        SetLabelText(CatalogueText(IDS_SUMMARY_PAIR_LINE, first, second, countText, StoreRuntime::GetKeyText(h)));
    else
        SetLabelText(CatalogueText(IDS_SUMMARY_SINGLE_LINE, second, first, StoreRuntime::GetKeyText(h)));
    // pValue must not be used after this, as it is either held or deleted; the label's target is
    // therefore given m_pHeld.
    if (m_pHeld == nullptr) {
        m_pHeld = pValue;
        m_bHeldOwned = TRUE;
        m_nHeldCount = number;
    } else {
        delete pValue;
    }
    m_wndLabel.SetTarget(m_strObjectName, this, OwnerForm(), m_pObjectRef, m_strEntryName,
                         CatalogueText(IDS_SUMMARY_KIND_OBJECT), m_pHeld);
    scope.Complete();
}

// The sum is formed in 64 bits, so a text width near the int limit cannot wrap to a negative
// width. A width of 200 gives 210, and 341 gives 351, which is cut to 350.
int CSummaryEntryPanel::LineWidthFor(int nTextWidth)
{
    const long long w = static_cast<long long>(nTextWidth) + 10;
    return w > kMaxControlWidth ? static_cast<int>(kMaxControlWidth) : static_cast<int>(w);
}

// Also sets m_nRowHeight and m_nControlWidth, which Layout relies on, so it has to run after each
// load that may have switched between line and dump.
int CSummaryEntryPanel::GetControlWidth()
{
    if (m_bDumpShown) {
        m_nRowHeight = kDumpHeight;
        // A negative width means not measured yet; once measured, the dump's width is kept for the
        // life of the panel.
        if (m_nDumpWidth < 0 && m_wndDump.GetSafeHwnd() != nullptr)
            m_nDumpWidth = m_wndDump.GetRequiredWidth();
        m_nControlWidth = m_nDumpWidth - 1;
    } else {
        m_nRowHeight = kLineHeight;
        m_nControlWidth = LineWidthFor(m_wndLabel.GetSafeHwnd() != nullptr ? m_wndLabel.GetTextWidth() : 0);
    }
    return m_nControlWidth;
}

// Places the panel at top and returns the height it uses up. A line has row height 25 and returns
// 30; a dump has 65 and returns 70. The child windows are placed relative to the panel, hence
// their y of 0.
int CSummaryEntryPanel::Layout(int x, int top)
{
    // The panel takes the keyboard focus only when it (or one of its controls) had it, so that
    // several summary panels do not take it from each other.
    const HWND hFocus = ::GetFocus();
    // Noted before the windows are swapped, because the control that has the focus may be the one
    // about to be hidden. The focus then moves to the control that replaces it.
    const BOOL bHadFocus = hFocus != nullptr && (hFocus == GetSafeHwnd() || ::IsChild(GetSafeHwnd(), hFocus));
    MoveWindow(0, top + 1, x + m_nControlWidth + 10, m_nRowHeight + 5, TRUE);
    if (m_bDumpShown) {
        if (m_wndDump.GetSafeHwnd() != nullptr) {
            m_wndDump.MoveWindow(x, 0, m_nDumpWidth - 1, m_nRowHeight, TRUE);
            m_wndDump.ShowWindow(SW_SHOW);
        }
        if (m_wndLabel.GetSafeHwnd() != nullptr)
            m_wndLabel.ShowWindow(SW_HIDE);
    } else {
        if (m_wndDump.GetSafeHwnd() != nullptr)
            m_wndDump.ShowWindow(SW_HIDE);
        if (m_wndLabel.GetSafeHwnd() != nullptr) {
            m_wndLabel.MoveWindow(x, 0, m_nControlWidth, m_nRowHeight, TRUE);
            m_wndLabel.ShowWindow(SW_SHOW);
        }
    }
    if (bHadFocus) {
        CWnd* pShown = m_bDumpShown ? static_cast<CWnd*>(&m_wndDump) : static_cast<CWnd*>(&m_wndLabel);
        if (pShown->GetSafeHwnd() != nullptr)
            pShown->SetFocus();
    }
    return m_nRowHeight + 5;
}

// Answers only while the panel, its label or its dump has the focus. Several panels on a form
// share the same command IDs, so a panel without the focus must return FALSE and leave the command
// to others. The panel's own handlers come before those of the focused control.
BOOL CSummaryEntryPanel::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    const HWND hFocus = ::GetFocus();
    const BOOL bLabel = m_wndLabel.GetSafeHwnd() != nullptr && m_wndLabel.HasFocus();
    const BOOL bDump = m_wndDump.HasFocus();
    if (!(hFocus != nullptr && hFocus == GetSafeHwnd()) && !bLabel && !bDump)
        return FALSE;
    if (CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (bLabel)
        return m_wndLabel.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (bDump)
        return m_wndDump.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// Does not touch m_bDumpShown: LoadValue sets that from m_bByteView, so without an owner form to
// reload the panel only the flag changes.
void CSummaryEntryPanel::ToggleDump()
{
    CWaitCursor wait;
    m_bByteView = !m_bByteView;
    if (m_pOwnerForm != nullptr)
        m_pOwnerForm->Relayout(TRUE);
}

// Passes m_pHeld on untested, so a caller checks first that a value is held, as OnSaveValue does.
BOOL CSummaryEntryPanel::SaveValueTo(const CString& strPath)
{
    try {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        try {
            // Lies inside the inner try, so on a failure the scope is left without Complete before
            // the handler runs.
            StoreAccessScope scope(kAccessReadWrite);
            g_session->GetObjectAccess().SaveValueToFile(m_pHeld, m_nHeldCount, strPath);
            scope.Complete();
            return TRUE;
        } catch (StoreException* e) {
            // A failure the trap does not designate goes to the outer handlers, which end in the
            // general message with the path.
            if (!trap.Designates(*e))
                throw;
            trap.Acknowledge();
            // The message is taken before the exception that carries it is deleted.
            const CString message = e->GetMessage();
            e->Delete();
            if (trap.IsSet())
                AfxMessageBox(message, MB_ICONHAND, 0);
            return FALSE;
        }
    } catch (StoreException* e) {
        e->Delete();
    } catch (CException* e) {
        e->Delete();
    }
    AfxMessageBox(CatalogueText(IDS_SUMMARY_SAVE_FAILED) + strPath, MB_ICONHAND, IDH_SUMMARY_SAVE_FAILED);
    return FALSE;
}

void CSummaryEntryPanel::OnUpdateSaveValue(CCmdUI* pCmdUI)
{
    // Nothing to save while no value is held.
    pCmdUI->Enable(m_pHeld != nullptr);
}

void CSummaryEntryPanel::OnSaveValue()
{
    if (m_pHeld == nullptr)
        return;
    // The dialog itself asks before an existing file is chosen, so SaveValueTo does not ask again.
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    SaveValueTo(dlg.GetPathName());
}

void CSummaryEntryPanel::OnUpdateToggleDump(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CSummaryEntryPanel::OnToggleDump()
{
    ToggleDump();
}

// Offered only for a zero raw flag and a count below 768: 767 enables it, 768 does not. As the
// count is compared unsigned, a negative one disables it too.
void CSummaryEntryPanel::OnUpdateToggleDumpIfSmall(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_nRawFlag == 0 && static_cast<unsigned>(m_nHeldCount) < kSmallDumpLimit);
}

void CSummaryEntryPanel::OnToggleDumpIfSmall()
{
    ToggleDump();
}
