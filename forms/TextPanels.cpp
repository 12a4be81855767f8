/*
 * Shows an entry as one line of text in a reference label, with an optional picture beside it. The
 * base class owns the two windows, the located object and the layout, while the three derived
 * panels differ in how LoadValue finds the key and the wording. Reload fixes the picture setting
 * and starts the load; the load checks for a hidden entry, reads, fills the label and points it at
 * the object it opens. GetControlWidth then measures the loaded text, and Layout uses the width it
 * stored, so they run in that order.
 */
#include <forms/TextPanels.h>
#include <res/Text.h>

#include <forms/ObjectFormDlg.h>
#include <forms/StoredFormServices.h>
#include <res/IdsStoredForm.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <string>
#include <utility>

namespace {

// GetTextPanelSizes picks a row by position, so the row without pictures has to stay first.
const TextPanelSizes s_sizes[2] = {
    {25, 0, 0, 5, 30},  // pictures off
    {35, 38, 4, 9, 40}, // pictures on
};

// The value-path markers that make a defined-class entry read through its reference slot.
const CString kReferencePathMark(u"*");
const CString kArrayPathMark(u"[]");
// Handed to the read as a path, whichever of the two marks was found.
const CString kReferenceReadPath(u"*");

// Needs a session; Reload makes sure of one before it calls LoadValue.
StoreObjectAccess& Access()
{
    return g_session->GetObjectAccess();
}

// Without an open database the reference's own key is used, and a null reference then gives 0.
StoreKey HandleOf(const StoreValueRef* ref)
{
    StoreDatabase* db = g_session->GetDatabase();
    return db != nullptr ? db->GetHandle(ref) : (ref != nullptr ? ref->GetKey() : 0);
}

CString KeyText(StoreKey key)
{
    return StoreRuntime::GetKeyText(key);
}

// Runs reads under a trap on the default category; FALSE when the trap took a failure.
template <class Reads>
BOOL Trapped(Reads&& reads)
{
    // The two-argument form does the work; this one only fixes the category, so that the loads
    // below need to pass no more than their reads.
    return ::Trapped(StoreErrorTrap::g_defaultCategory, std::forward<Reads>(reads));
}

} // namespace

// Any non-zero BOOL selects row 1, so the index stays within the two rows.
const TextPanelSizes& GetTextPanelSizes(BOOL bPicturesShown)
{
    return s_sizes[bPicturesShown ? 1 : 0];
}

// Adds 10 to the text width and cuts the result at kMaxControlWidth; a text 120 wide asks for 130
// as long as that is within the limit.
int TextPanelControlWidth(int nTextWidth)
{
    const int w = nTextWidth + 10;
    return w > CTextPanelBase::kMaxControlWidth ? static_cast<int>(CTextPanelBase::kMaxControlWidth) : w;
}

// ---------------------------------------------------------------------------------------------
// CTextPanelBase

IMPLEMENT_DYNAMIC(CTextPanelBase, CEntryPanel)
IMPLEMENT_DYNAMIC(CTextEntryPanel, CTextPanelBase)
IMPLEMENT_DYNAMIC(CTextEntryPanel2, CTextPanelBase)
IMPLEMENT_DYNAMIC(CTextEntryPanel0, CTextPanelBase)

BEGIN_MESSAGE_MAP(CTextPanelBase, CEntryPanel)
END_MESSAGE_MAP()

CTextPanelBase::CTextPanelBase(int bSecondary, CString objectName, CString className, CString entryName,
                               CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm),
      m_pOwnerForm(dynamic_cast<CObjectFormDlg*>(pForm))
{}

// A located object belongs to the connection, so it is released there and not deleted.
CTextPanelBase::~CTextPanelBase()
{
    if (m_pLocated != nullptr && g_session != nullptr)
        g_session->ReleaseValue(m_pLocated);
    m_pLocated = nullptr;
}

// Windows that exist are left alone, so the method can be called again. Both start with no size,
// and the picture also without WS_VISIBLE, until Layout places them.
void CTextPanelBase::CreateChildren()
{
    if (m_wndLabel.GetSafeHwnd() == nullptr) {
        // A tab stop, so that the keyboard walks the values of the form (and a value can be
        // selected and copied without the mouse).
        m_wndLabel.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), this,
                          kLabelId);
        m_wndLabel.SetReadOnly(TRUE);
    }
    if (m_wndPicture.GetSafeHwnd() == nullptr)
        m_wndPicture.Create(CatalogueText(IDS_TPANEL_PICTURE), WS_CHILD | SS_ICON, CRect(0, 0, 0, 0), this, kPictureId);
}

void CTextPanelBase::OnAppFontChanged()
{
    if (m_wndLabel.GetSafeHwnd() != nullptr)
        m_wndLabel.ApplyListFont();
}

// Compares what is on screen with what would be shown now: first the picture setting taken at the
// last Reload, then the icon that the last Layout put into the picture control. The hint plays no
// part.
BOOL CTextPanelBase::NeedsReload(int nHint)
{
    (void)nHint;
    if (storedform::GetShowPictures() != m_bPicturesShown)
        return TRUE;
    const HICON hShown = m_wndPicture.GetSafeHwnd() != nullptr ? m_wndPicture.GetIcon() : nullptr;
    return hShown != storedform::GetNamedPicture(GetPictureName(), nullptr);
}

void CTextPanelBase::Reload()
{
    // Taken before the session is tested, because GetControlWidth and Layout depend on this
    // setting even when nothing can be loaded.
    m_bPicturesShown = storedform::GetShowPictures();
    if (g_session == nullptr)
        return;
    try {
        LoadValue();
    } catch (StoreException* e) {
        // A failure that no trap of the load took: the label shows it and the panel stays usable.
        SetLabelText(e->GetMessage());
        e->Delete();
    }
}

void CTextPanelBase::PanelHook() {}

// The stored and the returned width differ while pictures are on: m_nControlWidth covers the label
// alone, and the result adds the icon column. A label of 110 is stored as 110 and reported as 110
// plus kIconColumn. Layout adds the column itself, so including it in m_nControlWidth would count
// it twice.
int CTextPanelBase::GetControlWidth()
{
    const int w = TextPanelControlWidth(m_wndLabel.GetSafeHwnd() != nullptr ? m_wndLabel.GetTextWidth() : 0);
    m_nControlWidth = w;
    return m_bPicturesShown ? w + kIconColumn : w;
}

// Returns the height the panel takes up, which is the row height plus 5. All sizes come from the
// row for the current picture setting, so the label moves right and down when a picture stands
// before it.
int CTextPanelBase::Layout(int x, int top)
{
    const TextPanelSizes& s = GetTextPanelSizes(m_bPicturesShown);
    m_nCaptionTop = s.nLabelTop + 5;
    MoveWindow(0, top + 1, x + m_nControlWidth + s.nIconColumn + 5, GetWindowHeight(s.nRowHeight), TRUE);
    if (m_wndPicture.GetSafeHwnd() != nullptr) {
        if (m_bPicturesShown) {
            m_wndPicture.SetIcon(storedform::GetNamedPicture(GetPictureName(), nullptr));
            m_wndPicture.MoveWindow(x, 0, 32, 32, TRUE);
            m_wndPicture.ShowWindow(SW_SHOW);
        } else {
            m_wndPicture.SetIcon(nullptr);
            m_wndPicture.ShowWindow(SW_HIDE);
        }
    }
    if (m_wndLabel.GetSafeHwnd() != nullptr)
        m_wndLabel.MoveWindow(x + s.nIconColumn, s.nLabelTop, m_nControlWidth, 25, TRUE);
    return s.nRowHeight + 5;
}

// The panel's own handlers are tried whether or not it has the focus; the label gets the command
// only while the focus is in it.
BOOL CTextPanelBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_wndLabel.GetSafeHwnd() != nullptr && m_wndLabel.HasFocus())
        return m_wndLabel.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// TRUE means that the label already has its final text and the load must stop. Every LoadValue
// here calls this first, so a hidden entry is never read.
BOOL CTextPanelBase::ShowHiddenText()
{
    StoreDictionary d;
    if (d.TestEntryFlagA(m_strClassName, m_strEntryName)) {
        SetLabelText(CatalogueText(IDS_TPANEL_HIDDEN));
        return TRUE;
    }
    d.Finish();
    return FALSE;
}

CObjectFormDlg* CTextPanelBase::GetOwnerForm() const
{
    return m_pOwnerForm;
}

// Keeps the first object it locates: while m_pLocated is set, the key of a later call is not
// looked at. A load that wants another object has to release the old one and clear the pointer
// first, as CTextEntryPanel does.
void CTextPanelBase::LocateOnce(StoreKey key)
{
    if (m_pLocated == nullptr)
        m_pLocated = g_session->LocateObject(key);
}

// The text is kept even when the label has no window yet.
void CTextPanelBase::SetLabelText(const CString& strText)
{
    if (m_wndLabel.GetSafeHwnd() != nullptr)
        m_wndLabel.SetWindowText(strText);
    m_strShownText = strText;
}

// ---------------------------------------------------------------------------------------------
// CTextEntryPanel0: a defined class or a stored name

CTextEntryPanel0::CTextEntryPanel0(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
    StoreDictionary d(objectName);
    CString entry = entryName;
    CString cls = className;
    // The flag is only ever raised here; when neither lookup succeeds, the value given to the base
    // constructor stands. The second lookup runs only if the first finds nothing.
    if (d.TestDiagramByName(typeText) || d.FindEntryText(entry, cls, m_strTypeText))
        m_bSecondary = TRUE;
}

void CTextEntryPanel0::LoadValue()
{
    if (ShowHiddenText())
        return;
    // The panel's own path is not passed on; it only decides between two reads. A path containing
    // "[]" or "*" is read as "*", and one with neither mark is read with an empty path.
    CString readPath;
    if (m_strValuePath.Find(kReferencePathMark) >= 0 || m_strValuePath.Find(kArrayPathMark) >= 0)
        readPath = kReferenceReadPath;

    StoreValueRef* pValue = nullptr;
    int count = 0;
    CString text;
    if (!Access().ReadEntry(readPath, m_strClassName, m_strEntryName, m_pObjectRef, pValue, count, text)) {
        SetLabelText(text);
        return;
    }

    StoreAccessScope scope(kAccessReadWrite);
    StoreKey key = 0;
    BOOL bHaveKey = FALSE;
    // The key comes from the value if the read returned one, and otherwise from the entry's slot.
    // Only the key is needed from here on, so the value is deleted at once.
    if (pValue != nullptr) {
        key = HandleOf(pValue);
        delete pValue;
        bHaveKey = TRUE;
    } else if (m_bClassDefined) {
        // The result is not tested: a key that was not filled in is still 0, and the check below
        // catches it.
        Access().ReadEntryKey(m_pObjectRef, m_strClassName, m_strEntryName, key);
        bHaveKey = TRUE;
    }
    if (!bHaveKey || key == 0) {
        // No key came back (an empty slot, or no class to read it by): there is nothing to name.
        SetLabelText(CatalogueText(IDS_TPANEL_NO_KEY));
        scope.Complete();
        return;
    }
    // Has to come before the label is set up, because the name and the target are both taken from
    // m_pLocated.
    LocateOnce(key);
    CString line;
    // Several values have no single name, so their key is shown. An entry with count 3 and a
    // non-empty path gets the key line, while count 1 or an empty path gets the object's name.
    if (m_bClassDefined && static_cast<unsigned>(count) > 1 && !m_strValuePath.IsEmpty()) {
        line = CatalogueText(IDS_TPANEL_KEY_LINE, KeyText(key));
        m_wndLabel.SetTarget(m_strObjectName, this, GetOwnerForm(), m_pObjectRef, m_strEntryName, CString(),
                             m_pLocated);
    } else {
        // Held in a local so that the pointer passed to GetObjectName stays valid during the call.
        const std::string hint = engine::ToUtf8(m_strTypeText);
        line = Access().GetObjectName(m_pLocated, hint.c_str(), nullptr, nullptr);
        m_wndLabel.SetTarget(m_strObjectName, this, GetOwnerForm(), m_pObjectRef, m_strEntryName, m_strTypeText,
                             m_pLocated);
    }
    m_wndLabel.SetReference(new StoreValueRef(key));
    SetLabelText(line);
    scope.Complete();
}

// ---------------------------------------------------------------------------------------------
// CTextEntryPanel: a text value

CTextEntryPanel::CTextEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                                 CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{}

// Ends in one of three ways: a key line for several values, a line built from the texts of the
// object found, or a fallback that names at least the key. Once the read has succeeded, pValue has
// to be deleted on each of these ways.
void CTextEntryPanel::LoadValue()
{
    if (ShowHiddenText())
        return;

    StoreValueRef* pValue = nullptr;
    BOOL bTarget = FALSE;
    int count = 0;
    CString text;
    if (!ReadPanelValue(pValue, count, text, &bTarget)) {
        SetLabelText(text);
        return;
    }

    if (m_bClassDefined && static_cast<unsigned>(count) > 1 && !m_strValuePath.IsEmpty() && pValue != nullptr) {
        // The key line: the entry stands for several values.
        StoreAccessScope scope(kAccessReadWrite);
        const StoreKey key = pValue->GetKey();
        // The label gets its own reference, since pValue is deleted before this branch returns.
        m_wndLabel.SetReference(new StoreValueRef(key));
        CString line;
        line = CatalogueText(IDS_TPANEL_KEY_LINE, KeyText(key));
        SetLabelText(line);
        LocateOnce(key);
        m_wndLabel.SetTarget(m_strObjectName, this, GetOwnerForm(), m_pObjectRef, m_strEntryName, CString(),
                             m_pLocated);
        delete pValue;
        scope.Complete();
        return;
    }

    // The object line.
    if (pValue == nullptr) {
        SetLabelText(CatalogueText(IDS_TPANEL_NO_KEY));
        return;
    }
    StoreAccessScope scope(kAccessReadWrite);
    StoreKey key = 0;
    BOOL bHaveKey = FALSE;
    const BOOL ok = Trapped([&] {
        // The key and its flag are set before the steps that may fail, so that the fallback after
        // the trap knows whether there is a key to show.
        key = pValue->GetKey();
        bHaveKey = TRUE;
        // A value read by its entry is already the target of a reference-like slot; a slot
        // (the entry's own, or the value of a whole-value read) is resolved to its target.
        const StoreKey v = bTarget ? key : g_session->ResolveKey(key, m_strTypeText);
        CString line;
        if (v != 0) {
            CString first;
            CString second;
            int n = 0;
            StoreObjectAccess::ReadEntryTexts(v, first, second, &n);
            CString countText;
            countText.Format(u"%u", static_cast<unsigned>(n));
            // For example, n = 3 gives the pair line with first, second, "3" and the key; n = 1
            // gives the single line, where second comes before first and no count appears.
            if (static_cast<unsigned>(n) > 1)
                line = CatalogueText(IDS_TPANEL_PAIR_LINE, first, second, countText, KeyText(v));
            else
                line = CatalogueText(IDS_TPANEL_SINGLE_LINE, second, first, KeyText(v));
        } else {
            line = CatalogueText(IDS_TPANEL_NO_OBJECT);
        }
        SetLabelText(line);
        if (v != 0) {
            m_wndLabel.SetReference(new StoreValueRef(v));
            // The object line locates its object anew at every load; the one located before goes.
            if (m_pLocated != nullptr)
                g_session->ReleaseValue(m_pLocated);
            // Cleared before the new object is located: if that call throws, the destructor would
            // otherwise release the old object a second time.
            m_pLocated = nullptr;
            m_pLocated = g_session->LocateObject(v);
            m_wndLabel.SetTarget(m_strObjectName, this, GetOwnerForm(), m_pObjectRef, m_strEntryName, CString(),
                                 m_pLocated);
        }
    });
    // Stands after the trap, so that the value is deleted both when the reads succeed and when the
    // trap took a failure.
    delete pValue;
    if (!ok) {
        if (bHaveKey) {
            CString line;
            // Making the key text can fail as well, so it runs under a trap of its own, and a
            // fixed text without the key remains as the last resort.
            if (Trapped([&] { line = CatalogueText(IDS_TPANEL_FALLBACK_PREFIX) + KeyText(key); }))
                SetLabelText(line);
            else
                SetLabelText(CatalogueText(IDS_TPANEL_FALLBACK));
        } else {
            SetLabelText(CatalogueText(IDS_TPANEL_NO_KEY));
        }
    }
    scope.Complete();
}

// ---------------------------------------------------------------------------------------------
// CTextEntryPanel2: a link to another class shown as text

CTextEntryPanel2::CTextEntryPanel2(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CTextPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
    StoreDictionary d(objectName);
    if (!FindLinkedClass(d, m_strLinkedClass, LinkEndTest::kEntryText)) {
        // A one-way link is not found from either end; the class at its other end is then the
        // class the entry's type refers to, so that the label opens its object as that class.
        CString target = typeText;
        // Removes all trailing stars, so "Item**" becomes "Item" before the dictionary is asked. A
        // type it does not define leaves m_strLinkedClass as the search above left it.
        target.TrimRight(u'*');
        StoreDictionary types;
        if (!target.IsEmpty() && types.IsDefined(target))
            m_strLinkedClass = target;
    }
}

// Goes from the entry to the object in two steps: it opens the entry's value and then follows the
// reference stored there. If the first step gives nothing the second is skipped, and the line for
// a missing link is shown.
void CTextEntryPanel2::LoadValue()
{
    if (ShowHiddenText())
        return;
    StoreValueRef* r1 = Access().OpenEntryValue(m_pObjectRef, m_strClassName, m_strEntryName);
    StoreValueRef* r2 = r1 != nullptr ? Access().FollowReference(r1, m_strEntryName) : nullptr;
    delete r1;

    StoreAccessScope scope(kAccessReadWrite);
    // Only the handle is needed further on, so r2 can be deleted straight away. A handle of 0 is
    // treated like a link that leads nowhere.
    const StoreKey h = r2 != nullptr ? HandleOf(r2) : 0;
    delete r2;
    CString line;
    if (h != 0) {
        LocateOnce(h);
        line = Access().GetObjectName(m_pLocated, nullptr, nullptr, nullptr);
        m_wndLabel.SetReference(new StoreValueRef(h));
        // Unlike the other text panels, this one passes the linked class and no located object;
        // m_pLocated serves only to obtain the name.
        m_wndLabel.SetTarget(m_strObjectName, this, GetOwnerForm(), m_pObjectRef, m_strEntryName, m_strLinkedClass,
                             nullptr);
    } else {
        line = CatalogueText(IDS_TPANEL_NO_LINK);
    }
    SetLabelText(line);
    scope.Complete();
}
