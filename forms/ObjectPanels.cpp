/*
 * Loads the stored objects an entry refers to into an embedded list and sizes the panel around
 * that list. A concrete Reload first detaches the list from the values it shows, then frees or
 * releases what has to go, then runs the shared Reload, which calls LoadValue and turns a
 * StoreException into a row. LoadValue leaves the list's width in m_nListWidth and GetControlWidth
 * derives m_nControlWidth from it, so Layout needs both done first. m_pLocated goes back to the
 * session through ReleaseValue, while m_pBound is deleted by the panel itself.
 */
#include <forms/ObjectPanels.h>
#include <res/Text.h>

#include <forms/ObjectFormDlg.h>
#include <forms/StoredFormServices.h>
#include <res/IdsFormPanels.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

namespace {

// Needs a session, since g_session is not tested here. Reload returns before LoadValue when it is
// null, and LoadValue relies on that.
StoreObjectAccess& Access()
{
    return g_session->GetObjectAccess();
}

// With a database the question goes to it even for a null ref. Without one the reference's own key
// is used, and a null ref gives 0, which LoadValue reads as no object.
StoreKey HandleOf(const StoreValueRef* ref)
{
    StoreDatabase* db = g_session->GetDatabase();
    return db != nullptr ? db->GetHandle(ref) : (ref != nullptr ? ref->GetKey() : 0);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CObjectPanelBase

IMPLEMENT_DYNAMIC(CObjectPanelBase, CEntryPanel)
IMPLEMENT_DYNAMIC(CObjectEntryPanel, CObjectPanelBase)
IMPLEMENT_DYNAMIC(CObjectEntryPanel2, CObjectPanelBase)

BEGIN_MESSAGE_MAP(CObjectPanelBase, CEntryPanel)
END_MESSAGE_MAP()

CObjectPanelBase::CObjectPanelBase(int bSecondary, CString objectName, CString className, CString entryName,
                                   CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm),
      m_pOwnerForm(dynamic_cast<CObjectFormDlg*>(pForm))
{}

CObjectPanelBase::~CObjectPanelBase()
{
    // The list lets go of the located object before it is released.
    m_wndList.Reset();
    ReleaseLocated();
}

// Gives the located object back to the session that located it; without a session the pointer is
// merely dropped. Clearing it makes a second call do nothing and lets the next load locate again,
// because LoadValue locates only while m_pLocated is null.
void CObjectPanelBase::ReleaseLocated()
{
    if (m_pLocated != nullptr && g_session != nullptr)
        g_session->ReleaseValue(m_pLocated);
    m_pLocated = nullptr;
}

void CObjectPanelBase::CreateChildren()
{
    // The window is made once and later calls keep it. It starts with an empty rectangle because
    // Layout gives it its place and size.
    if (m_wndList.GetSafeHwnd() == nullptr)
        m_wndList.CreateWithStyle(WS_BORDER, CRect(0, 0, 0, 0), this, kListId);
}

void CObjectPanelBase::OnAppFontChanged()
{
    m_wndList.ApplyDisplaySettings();
}

BOOL CObjectPanelBase::NeedsReload(int nHint)
{
    return m_wndList.IsOutOfDate(nHint);
}

// Empties the list, then lets the concrete class fill it. The width goes back to 0 first, so that
// narrower new content does not keep the width of the old. Without a session the list stays empty.
void CObjectPanelBase::Reload()
{
    m_nListWidth = 0;
    m_wndList.Reset();
    if (g_session == nullptr)
        return;
    try {
        LoadValue();
    } catch (StoreException* e) {
        // A failure that no trap of the load took: the list shows it and the panel stays usable.
        AddFixedRow(e->GetMessage());
        // The exception arrives by pointer, so it is deleted here, after its message has been
        // read.
        e->Delete();
    }
}

void CObjectPanelBase::PanelHook() {}

// Computed in long long so that a huge row count cannot overflow before the cap applies. With rows
// 16 high, 0 or 1 row counts as two and gives 2 * 16 + 5 = 37, three rows give 53, and five give
// 85, which is cut to 80.
int CObjectPanelBase::ListHeight(UINT nRows, int nRowHeight)
{
    const long long n = nRows < 2 ? 2 : nRows;
    const long long h = n * nRowHeight + 5;
    return h > kMaxListHeight ? static_cast<int>(kMaxListHeight) : static_cast<int>(h);
}

// Puts the panel at the left edge of its parent and the list at x inside it, and answers the
// height used. For x = 120, a control width of 200 and a list height of 53, the panel becomes 325
// wide and 58 high, and 58 is returned.
int CObjectPanelBase::Layout(int x, int top)
{
    // GetItemHeight asks the list box window; before that exists the list's own row height stands
    // in.
    const int nRowHeight = m_wndList.GetSafeHwnd() != nullptr ? m_wndList.GetItemHeight(0) : m_wndList.GetRowHeight();
    const int h = ListHeight(m_wndList.GetEntryCount(), nRowHeight);
    MoveWindow(0, top + 1, x + m_nControlWidth + 5, h + 5, TRUE);
    if (m_wndList.GetSafeHwnd() != nullptr) {
        const CRect rc(x, 0, x + m_nControlWidth, h);
        m_wndList.MoveWindow(&rc, TRUE);
    }
    return h + 5;
}

BOOL CObjectPanelBase::CanStoreValueAsObject()
{
    // The command writes a link or a new object into the store: it needs the right to.
    return m_bCanStore && m_pLocated != nullptr && storedform::CanModifyStore();
}

// The several-objects condition, m_bCanStore, is tested only in CanStoreValueAsObject, so a caller
// asks that first.
void CObjectPanelBase::StoreValueAsObject()
{
    if (m_pLocated == nullptr || !storedform::CanModifyStore())
        return;
    storedform::StoreValueAsObject(m_strObjectName, StoredValueClass(), m_pLocated);
}

// The panel's own handlers come first. The list gets a command only while it has the focus, so
// that among several panels the command reaches the list the user is working in.
BOOL CObjectPanelBase::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CEntryPanel::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_wndList.GetSafeHwnd() != nullptr && m_wndList.HasFocus())
        return m_wndList.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    return FALSE;
}

// Both LoadValue methods call this before they read anything, so a flagged entry shows the
// catalogue text and its value is not fetched.
BOOL CObjectPanelBase::ShowHiddenRow()
{
    StoreDictionary d;
    if (d.TestEntryFlagA(m_strClassName, m_strEntryName)) {
        AddFixedRow(CatalogueText(IDS_OBJPANEL_HIDDEN));
        return TRUE;
    }
    d.Finish();
    return FALSE;
}

// Does nothing until CreateChildren has made the list window. m_nListWidth goes in by address so
// that the row can count towards the width.
void CObjectPanelBase::AddFixedRow(const CString& strText)
{
    if (m_wndList.GetSafeHwnd() != nullptr)
        m_wndList.AddTextRow(nullptr, strText, &m_nListWidth);
}

// ---------------------------------------------------------------------------------------------
// CObjectEntryPanel

BEGIN_MESSAGE_MAP(CObjectEntryPanel, CObjectPanelBase)
    ON_MESSAGE(storedform::kTwoPartNameClosed, OnNameDialogClosed)
END_MESSAGE_MAP()

LRESULT CObjectEntryPanel::OnNameDialogClosed(WPARAM, LPARAM)
{
    // Only the pointer is dropped here. LoadValue tests it before it offers another notice, so it
    // must not outlive the window.
    m_pNameDlg = nullptr;
    return 0;
}

// An entry that FindEntryText finds becomes secondary whatever bSecondary says, so the form shows
// it only under its show-all switch.
CObjectEntryPanel::CObjectEntryPanel(int bSecondary, CString objectName, CString className, CString entryName,
                                     CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CObjectPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
    StoreDictionary d(objectName);
    CString entry = entryName;
    CString cls = className;
    CString scratch;
    if (d.FindEntryText(entry, cls, scratch))
        m_bSecondary = TRUE;
}

// Runs before the base destructor, so the list has to be detached here already: it is bound to
// m_pBound, and deleting that first would leave it with a dangling pointer.
CObjectEntryPanel::~CObjectEntryPanel()
{
    m_wndList.Reset();
    delete m_pBound;
    m_pBound = nullptr;
}

// The base Reload resets the list too, but only after m_pBound has been deleted here, hence the
// earlier reset.
void CObjectEntryPanel::Reload()
{
    m_nListWidth = 0;
    m_wndList.Reset();
    delete m_pBound;
    m_pBound = nullptr;
    CObjectPanelBase::Reload();
}

int CObjectEntryPanel::ControlWidthFor(int nListWidth)
{
    return nListWidth < kMaxControlWidth ? nListWidth : static_cast<int>(kMaxControlWidth);
}

// Stores the result as well as returning it, because Layout reads m_nControlWidth.
int CObjectEntryPanel::GetControlWidth()
{
    m_nControlWidth = ControlWidthFor(m_nListWidth);
    return m_nControlWidth;
}

// Ends in one of five states: the hidden row, the text of a failed read, a key row for several
// values, a no-link row, or a list bound to the value. Only the last keeps pValue, in m_pBound;
// the key row copies its key and then deletes it.
void CObjectEntryPanel::LoadValue()
{
    if (ShowHiddenRow())
        return;

    // The value and its count, read as the text panel of a text value reads them.
    StoreValueRef* pValue = nullptr;
    int count = 0;
    CString text;
    if (!ReadPanelValue(pValue, count, text)) {
        AddFixedRow(text);
        return;
    }

    // The cast lets a negative count pass as well, since -1 becomes the largest unsigned value. A
    // count of 0 or 1, or an empty value path, leads on to binding the value itself.
    if (m_bClassDefined && static_cast<unsigned>(count) > 1 && !m_strValuePath.IsEmpty() && pValue != nullptr) {
        // The key row: the entry stands for several values.
        StoreAccessScope scope(kAccessReadWrite);
        const StoreKey key = pValue->GetKey();
        int nScratch = 0;
        m_nListWidth = m_wndList.AddValueRow(new StoreValueRef(key), &nScratch);
        delete pValue;
        m_wndList.SetContext(this, m_pOwnerForm, m_pObjectRef, m_strEntryName, CatalogueText(IDS_OBJPANEL_KEY_CLASS));
        scope.Complete();
        m_wndList.SetOwnerName(m_strObjectName);
        return;
    }
    if (pValue == nullptr) {
        // No reference came back: there is nothing to bind (tested before any key is taken).
        AddFixedRow(CatalogueText(IDS_OBJPANEL_NO_LINK));
        m_wndList.SetOwnerName(m_strObjectName);
        return;
    }

    CWaitCursor wait;
    CString relation;
    {
        StoreDictionary d2(m_strObjectName);
        CString entry = m_strEntryName;
        CString cls = m_strClassName;
        // The entry text is looked up only when no relationship is found; either one can fill
        // relation. The else branch clears the line that a former load may have left.
        if (d2.FindRelationship(entry, cls, relation) || d2.FindEntryText(entry, cls, relation)) {
            m_strSecondLine = CatalogueText(IDS_OBJPANEL_RELATION, relation);
            d2.Finish();
        } else {
            m_strSecondLine.Empty();
        }
    }
    {
        // The session remembers the pairs offered once: none is offered again, by any panel.
        StoreDictionary d;
        if (d.TestPanelByPair(m_strEntryName, m_strClassName))
            m_bOfferNameDialog = FALSE;
        d.Finish();
    }
    // The offer also needs a defined class and a relation. Nothing in this class sets the flag
    // back to TRUE, so one load without them ends the offers of this panel.
    if (!m_bOfferNameDialog || !m_bClassDefined || relation.IsEmpty())
        m_bOfferNameDialog = FALSE;

    {
        StoreAccessScope scope(kAccessReadWrite);
        const StoreKey key = pValue->GetKey();
        if (m_pLocated == nullptr)
            m_pLocated = g_session->LocateObject(key);
        m_wndList.SetContext(this, m_pOwnerForm, m_pObjectRef, m_strEntryName, relation);
        // Bind answers through nCommon. m_pBound takes the reference before that call, so if Bind
        // throws, the next Reload or the destructor still frees it.
        int nCommon = 0;
        // The list is bound to the reference, which stays the panel's to free.
        m_pBound = pValue;
        m_nListWidth = m_wndList.Bind(pValue, FALSE, 1, m_strObjectName, &nCommon, relation, m_pLocated);
        m_bCommonClass = nCommon;
        scope.Complete();
    }

    if (m_bOfferNameDialog && m_bCommonClass) {
        // The dictionary object remembers the offer for the session; the store is not written.
        StoreDictionary d;
        d.SetPanelByPair(m_strEntryName, m_strClassName);
        d.Finish();
        if (m_pNameDlg == nullptr)
            m_pNameDlg = storedform::OfferTwoPartName(m_strClassName, m_strEntryName, relation, this);
    }
    // A relation line set above wins over the common-class line. Storing as an object needs more
    // than one row: with a single row m_bCanStore is FALSE and the command stays off.
    if (m_bCommonClass) {
        m_strRelation = relation;
        if (m_strSecondLine.IsEmpty())
            m_strSecondLine = CatalogueText(IDS_OBJPANEL_COMMON, relation);
        m_bCanStore = m_wndList.GetEntryCount() > 1;
    }
    m_wndList.SetOwnerName(m_strObjectName);
}

// ---------------------------------------------------------------------------------------------
// CObjectEntryPanel2

CObjectEntryPanel2::CObjectEntryPanel2(int bSecondary, CString objectName, CString className, CString entryName,
                                       CString typeText, CString valuePath, StoreValueRef* pObject, CWnd* pForm)
    : CObjectPanelBase(bSecondary, objectName, className, entryName, typeText, valuePath, pObject, pForm)
{
    StoreDictionary d(objectName);
    if (!FindLinkedClass(d, m_strLinkedClass, LinkEndTest::kPanelByParts)) {
        // A one-way link is found from neither end; the class at its other end is then the
        // class the entry's type names (the element class of a collection), so that a row
        // opens its object as that class.
        CString target = typeText;
        // For "List<Part*>" the text between the first < and the closing > is "Part*", and
        // trimming the star leaves "Part". A plain "Part*" skips the cut and also gives "Part".
        const int open = target.Find(u'<');
        if (open >= 0 && target.Right(1) == CString(u">"))
            target = target.Mid(open + 1, target.GetLength() - open - 2);
        target.TrimRight(u'*');
        StoreDictionary types;
        // A name the dictionary does not define is dropped, and a class that FindLinkedClass
        // filled in is not overwritten.
        if (m_strLinkedClass.IsEmpty() && !target.IsEmpty() && types.IsDefined(target))
            m_strLinkedClass = target;
    }
}

// The sum is made in long long so that a width near the int limit cannot overflow. A list 300 wide
// gives 335; from 315 on the result is 350.
int CObjectEntryPanel2::ControlWidthFor(int nListWidth)
{
    const long long w = static_cast<long long>(nListWidth) + 35;
    return w < kMaxControlWidth ? static_cast<int>(w) : static_cast<int>(kMaxControlWidth);
}

int CObjectEntryPanel2::GetControlWidth()
{
    m_nControlWidth = ControlWidthFor(m_nListWidth);
    return m_nControlWidth;
}

void CObjectEntryPanel2::Reload()
{
    // The list lets go of the located object before it is released and located anew.
    m_nListWidth = 0;
    m_wndList.Reset();
    // Without this, LoadValue would go on showing the old object, because it locates only while
    // m_pLocated is null.
    ReleaseLocated();
    CObjectPanelBase::Reload();
}

// Reaches the object at the other end in two steps, r1 and then r2. Both are needed only until the
// handle h is taken; the rest works from h and m_pLocated. A null at either step gives h = 0 and
// the no-link row.
void CObjectEntryPanel2::LoadValue()
{
    if (ShowHiddenRow())
        return;
    StoreValueRef* r1 = Access().OpenEntryValue(m_pObjectRef, m_strClassName, m_strEntryName);
    StoreValueRef* r2 = r1 != nullptr ? Access().FollowReference(r1, m_strEntryName) : nullptr;
    delete r1;

    StoreAccessScope scope(kAccessReadWrite);
    const StoreKey h = r2 != nullptr ? HandleOf(r2) : 0;
    delete r2;
    if (h != 0) {
        if (m_pLocated == nullptr)
            m_pLocated = g_session->LocateObject(h);
        // Counted on the collection itself, because the list is not filled yet. An empty or
        // single-element collection does not turn the flag on.
        if (StoreCollection::GetCount(h) > 1)
            m_bCanStore = TRUE;
        m_wndList.SetContext(this, m_pOwnerForm, m_pObjectRef, m_strEntryName, m_strLinkedClass);
        m_nListWidth = m_wndList.OpenTyped(m_pLocated, FALSE, m_strObjectName, m_strLinkedClass, m_pLocated);
    } else {
        AddFixedRow(CatalogueText(IDS_OBJPANEL_NO_LINK));
    }
    scope.Complete();
    m_wndList.SetOwnerName(m_strObjectName);
}
