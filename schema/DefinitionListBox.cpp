/*
 * Shows the definitions of one class, its members, links and one-sided relations, as rows of an
 * owner-drawn list and keeps the edited value of each row. FillFromDictionary reads the dictionary
 * and creates a CDefinitionRecord on the heap for each row; AddRecord stores the pointer as the
 * row's item data, and from then on the list owns it until DeleteItem frees it. The methods for
 * the selected row go through GetSelectedRecord, so they act on the current selection at the time
 * of the call. A record's modified flag links editing with drawing, since DrawItem shows modified
 * rows in italics. The global session and the alternate-name setting decide which members are
 * listed and how value references are given up.
 */
#include <schema/DefinitionListBox.h>

#include <forms/StoredFormServices.h>
#include <res/IdsEntryDefs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

// A member of this type stays listed while the alternate names hide the members the
// connection hides.
constexpr char16_t kAlwaysListedType[] = u"text";

} // namespace

// ---- the record ----------------------------------------------------------------------------

CDefinitionRecord::CDefinitionRecord(const CString& strClass, const CString& strType, const CString& strQualifier,
                                     const CString& strName, int nKind, BOOL bMarked)
    : m_strType(strType), m_strQualifier(strQualifier), m_strName(strName), m_nKind(nKind), m_bMarked(bMarked)
{
    (void)strClass;
    // The flag is read and written through this pointer, so it must be set before the record is
    // used. A member-wise copy would still point at the flag of the record it was copied from; the
    // list therefore passes records by pointer.
    m_pModified = &m_bModified;
    ClearEditState();
}

// A link keeps its own member in m_strName, the field that is sorted and drawn for every kind of
// row. Type and qualifier stay empty.
CDefinitionRecord::CDefinitionRecord(const CString& strLinkName, const CString& strOwnClass,
                                     const CString& strOwnMember, const CString& strOtherClass,
                                     const CString& strOtherMember, BOOL bFirstSide, BOOL bMarked)
    : m_strName(strOwnMember), m_nKind(kLink), m_bMarked(bMarked), m_strLinkName(strLinkName),
      m_strOwnClass(strOwnClass), m_strOtherClass(strOtherClass), m_strOtherMember(strOtherMember),
      m_bFirstSide(bFirstSide)
{
    m_pModified = &m_bModified;
    ClearEditState();
}

// The relation's name is stored twice: m_strName serves sorting and drawing, m_strLinkName is what
// GetSelectedRelation returns.
CDefinitionRecord::CDefinitionRecord(const CString& strOwnClass, const CString& strRelation, const CString& strTarget,
                                     BOOL bMarked)
    : m_strName(strRelation), m_nKind(kRelation), m_bMarked(bMarked), m_strLinkName(strRelation),
      m_strOwnClass(strOwnClass), m_strOtherClass(strTarget)
{
    m_pModified = &m_bModified;
    ClearEditState();
}

CDefinitionRecord::~CDefinitionRecord()
{
    // While a session exists the reference goes to its SetFlag, with the flag stored beside it,
    // and is not deleted here. Only without a session does the record delete it directly.
    if (m_pValueRef) {
        if (g_session)
            g_session->SetFlag(m_pValueRef, m_nValueRefFlag);
        else
            delete m_pValueRef;
    }
    delete m_pLocated;
    // the byte buffer is freed by ResetValue; a row deleted while it holds one frees it here
    // too, so that no buffer outlives its row
    StoreFree(m_pBytes);
}

// Overwrites the pointers without freeing what they point to, so it is fit only for a record under
// construction. ResetValue is the one for a record in use.
void CDefinitionRecord::ClearEditState()
{
    m_bModified = FALSE;
    m_bHasBytes = FALSE;
    m_pValueRef = nullptr;
    m_pLocated = nullptr;
    m_nValueRefFlag = 0;
    m_pBytes = nullptr;
    m_nByteCount = 0;
}

// For a member the type and the qualifier are joined with nothing between them; links and
// relations show a catalogue prefix and the other class.
CString CDefinitionRecord::GetLabel() const
{
    if (m_nKind == kLink)
        return CatalogueText(IDS_DEFLIST_LINK_PREFIX) + m_strOtherClass;
    if (m_nKind == kRelation)
        return CatalogueText(IDS_DEFLIST_REL_PREFIX) + m_strOtherClass;
    return m_strType + m_strQualifier;
}

// Drops the edited text and bytes but keeps m_strStored and the value references, so the row falls
// back to its stored state.
void CDefinitionRecord::ResetValue()
{
    *m_pModified = FALSE;
    m_strEdited.Empty();
    StoreFree(m_pBytes);
    // The pointer must be cleared after the free, because the destructor and the next
    // SetSelectedBytes free m_pBytes again.
    m_pBytes = nullptr;
    m_bHasBytes = FALSE;
    m_nByteCount = 0;
}

// ---- the list --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDefinitionListBox, CListBox)

BEGIN_MESSAGE_MAP(CDefinitionListBox, CListBox)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CDefinitionListBox::CDefinitionListBox()
{
    // The four fonts are the pairings of weight 400 or 700 with italic off or on. They share
    // height and face, and DrawItem selects two of them for each row.
    const CString strFace = CatalogueText(IDS_DEFLIST_FONT_FACE);
    m_fontRegular.CreateFont(18, 0, 0, 0, 400, 0, 0, 0, 0, 7, 2, 2, 0x22, strFace);
    m_fontBold.CreateFont(18, 0, 0, 0, 700, 0, 0, 0, 0, 7, 2, 2, 0x22, strFace);
    m_fontItalic.CreateFont(18, 0, 0, 0, 400, 1, 0, 0, 0, 7, 2, 2, 0x22, strFace);
    m_fontBoldItalic.CreateFont(18, 0, 0, 0, 700, 1, 0, 0, 0, 7, 2, 2, 0x22, strFace);
}

CDefinitionListBox::~CDefinitionListBox() = default;

int CDefinitionListBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CListBox::OnCreate(lpCreateStruct);
}

// Takes ownership of the record in every case. It must be complete before AddString, because a
// sorted list calls CompareItem with this pointer during the insertion.
void CDefinitionListBox::AddRecord(CDefinitionRecord* pRecord)
{
    // an owner-drawn list without strings keeps the record as the row's data
    const int nIndex = AddString(reinterpret_cast<LPCTSTR>(pRecord));
    // A negative result means that no row was made, so DeleteItem will never see the record and it
    // has to be freed here.
    if (nIndex < 0) {
        delete pRecord;
        return;
    }
    if (GetItemDataPtr(nIndex) != pRecord)
        SetItemDataPtr(nIndex, pRecord);
}

void CDefinitionListBox::AddMemberRecord(const CString& strClass, const CString& strType, const CString& strQualifier,
                                         const CString& strName, BOOL bMarked, BOOL bCompound)
{
    // The object kind wins over the compound kind, but only with an empty qualifier: an object
    // type with a qualifier becomes compound if bCompound is set and a plain member otherwise.
    int nKind = CDefinitionRecord::kPlainMember;
    if (strQualifier.IsEmpty() && storedform::IsObjectTypeName(strType))
        nKind = CDefinitionRecord::kObjectMember;
    else if (bCompound)
        nKind = CDefinitionRecord::kCompoundMember;
    AddRecord(new CDefinitionRecord(strClass, strType, strQualifier, strName, nKind, bMarked));
}

void CDefinitionListBox::AddLinkRecord(const CString& strLinkName, const CString& strOwnClass,
                                       const CString& strOwnMember, const CString& strOtherClass,
                                       const CString& strOtherMember, BOOL bFirstSide, BOOL bMarked)
{
    AddRecord(new CDefinitionRecord(strLinkName, strOwnClass, strOwnMember, strOtherClass, strOtherMember, bFirstSide,
                                    bMarked));
}

void CDefinitionListBox::AddRelationRecord(const CString& strOwnClass, const CString& strRelation,
                                           const CString& strTarget, BOOL bMarked)
{
    AddRecord(new CDefinitionRecord(strOwnClass, strRelation, strTarget, bMarked));
}

// Appends to the rows already present, so a caller that wants a fresh list has to empty it first.
// With the alternate names on, it stops after the members.
void CDefinitionListBox::FillFromDictionary(const CString& strDictionary, const CString& strClass, int nUnused)
{
    (void)nUnused;
    m_strDictionary = strDictionary;
    m_strClass = strClass;
    StoreDictionary dict(strDictionary);

    // 1. the members, collected first
    std::vector<CString> names, qualifiers, types;
    {
        // The search runs to its end before dict is asked anything else, because the next loop
        // queries and finishes the same object for each member.
        CString strName, strQualifier, strType;
        while (dict.FindDefinitionByParts(strClass, strName, strQualifier, strType)) {
            names.push_back(strName);
            qualifiers.push_back(strQualifier);
            types.push_back(strType);
        }
    }
    // 2. each listed unless the alternate names hide it
    for (size_t i = 0; i < names.size(); ++i) {
        // A member is hidden only if all four conditions hold. Without a session nothing is
        // hidden, and the test of g_session has to come before the call through it.
        if (types[i] != CString(kAlwaysListedType) && StoreConnection::g_useAlternateName != 0 && g_session &&
            g_session->TestPanelByPair(strClass, names[i]))
            continue;
        // Both answers are fetched before Finish ends the query on dict; the row is added from the
        // copies.
        const BOOL bMarked = dict.TestEntryFlagB(strClass, names[i]);
        const BOOL bCompound = dict.IsCompoundValue(types[i]);
        dict.Finish();
        AddMemberRecord(strClass, types[i], qualifiers[i], names[i], bMarked, bCompound);
    }
    // 3. with the alternate names only the members are listed
    StoreDictionary second(strDictionary);
    if (StoreConnection::g_useAlternateName != 0)
        return;

    // 4. links where the class is the first side
    {
        // Only strCls is filled in, as the search key in the first side's position; the empty
        // strings receive what is found.
        CString strLink, strCls = strClass, strOwn, strOther, strOtherMember;
        while (dict.FindLinkBothWays(strLink, strCls, strOwn, strOther, strOtherMember)) {
            AddLinkRecord(strLink, strClass, strOwn, strOther, strOtherMember, TRUE, FALSE);
            // The call can write to its arguments, so the key is put back before the next turn.
            // The row above gets strClass for the same reason.
            strCls = strClass;
        }
    }
    // 5. links where it is the second side
    {
        // The same search with the two sides swapped: the key now stands in the fourth position,
        // and the rows are added with bFirstSide FALSE.
        CString strLink, strOther, strOtherMember, strCls = strClass, strOwn;
        while (dict.FindLinkBothWays(strLink, strOther, strOtherMember, strCls, strOwn)) {
            AddLinkRecord(strLink, strClass, strOwn, strOther, strOtherMember, FALSE, FALSE);
            strCls = strClass;
        }
    }
    // 6. the one-sided relations
    CString strRelation, strFrom = strClass, strTarget;
    while (dict.FindRelationship(strRelation, strFrom, strTarget)) {
        // The name and target are copied first, since strRelation and strTarget are handed to the
        // search again on the next turn.
        const CString strName = strRelation, strTo = strTarget;
        strFrom = strClass;
        // A second dictionary object answers the questions about this relation, because the
        // FindRelationship search on dict is still under way.
        StoreDictionary e;
        if (e.TestEntryFlagA(strClass, strName)) {
            e.Finish();
            continue;
        }
        CString a, b;
        // Fills a and b for the tests below: b is looked up when link details exist, a is compared
        // with the two side names when they do not.
        StoreConnection::FillDefinitionByParts(CatalogueText(IDS_DEFLIST_LOOKUP_SCOPE), strClass, strName, a, b);
        const BOOL bMarked = e.TestEntryFlagB(strClass, strName);
        // Copies go into GetLinkDetails so that strClass, strName and strTo are still intact for
        // AddRelationRecord.
        CString strLink = strName, strOwn = strClass, d1, strOther = strTo, d2;
        BOOL bAdd = FALSE;
        // With link details the relation is added unless b is found as a definition; an empty b
        // skips that lookup and adds it. Without details it is added only if a equals kSideOne or
        // kSideSet.
        if (e.GetLinkDetails(strLink, strOwn, d1, strOther, d2)) {
            CString x, y;
            int n = kNotSet;
            // a relation whose value is a stored medium is no definition of its own
            if (!b.IsEmpty() && e.FindDefinitionByPartsB(b, x, y, n))
                e.Finish();
            else
                bAdd = TRUE;
        } else {
            // a relation the dictionary describes as a member: a single or a set-valued reference
            bAdd = a == engine::FromUtf8(kSideOne) || a == engine::FromUtf8(kSideSet);
        }
        e.Finish();
        if (bAdd)
            AddRelationRecord(strClass, strName, strTo, bMarked);
    }
    dict.Finish();
}

// ---- the selected row ------------------------------------------------------------------------

CDefinitionRecord* CDefinitionListBox::GetSelectedRecord() const
{
    // The list can be asked before its window exists or after it is gone; the list box calls below
    // need a window. The record returned still belongs to the list and is valid only until its row
    // is deleted.
    if (!GetSafeHwnd())
        return nullptr;
    const int nSel = GetCurSel();
    if (nSel < 0)
        return nullptr;
    return static_cast<CDefinitionRecord*>(GetItemDataPtr(nSel));
}

// For a link or relation the type comes back empty, because those records never set it. Without a
// selection both strings stay as they were.
BOOL CDefinitionListBox::GetSelectedNameAndType(CString& strName, CString& strType) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p)
        return FALSE;
    strName = p->m_strName;
    strType = p->m_strType;
    return TRUE;
}

// Fails for every other kind of row and then leaves the output arguments untouched.
BOOL CDefinitionListBox::GetSelectedLink(CString& strLinkName, CString& strOwnClass, CString& strOwnMember,
                                         CString& strOtherClass, CString& strOtherMember, BOOL& bFirstSide) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p || p->m_nKind != CDefinitionRecord::kLink)
        return FALSE;
    strLinkName = p->m_strLinkName;
    strOwnClass = p->m_strOwnClass;
    strOwnMember = p->m_strName;
    strOtherClass = p->m_strOtherClass;
    strOtherMember = p->m_strOtherMember;
    bFirstSide = p->m_bFirstSide;
    return TRUE;
}

BOOL CDefinitionListBox::GetSelectedRelation(CString& strRelation, CString& strOwnClass, CString& strTarget) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p || p->m_nKind != CDefinitionRecord::kRelation)
        return FALSE;
    strRelation = p->m_strLinkName;
    strOwnClass = p->m_strOwnClass;
    strTarget = p->m_strOtherClass;
    return TRUE;
}

// -1 stands for no selected row.
int CDefinitionListBox::GetSelectedKind() const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    return p ? p->m_nKind : -1;
}

void CDefinitionListBox::RedrawRows()
{
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// With bStored the text becomes both the stored and the edited value, and the row counts as
// unmodified. Otherwise the two are compared: with A stored, typing B sets the flag and typing A
// again clears it.
void CDefinitionListBox::SetSelectedText(const CString& strText, BOOL bStored)
{
    CDefinitionRecord* p = GetSelectedRecord();
    if (!p)
        return;
    if (bStored)
        p->m_strStored = strText;
    p->m_strEdited = strText;
    const BOOL bUnchanged = bStored || p->m_strEdited == p->m_strStored;
    const BOOL bWas = *p->m_pModified;
    *p->m_pModified = !bUnchanged;
    // The row does not show the value itself, only the italics of the flag, so a redraw is needed
    // only when the flag changes.
    if (bWas != *p->m_pModified)
        RedrawRows();
}

// FALSE also means that the row is selected but unmodified, so a caller cannot take it as a sign
// of no selection.
BOOL CDefinitionListBox::GetSelectedText(CString& strText) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p || !*p->m_pModified)
        return FALSE;
    strText = p->m_strEdited;
    return TRUE;
}

// Takes ownership of pData, which must be memory that StoreFree can release; without a selection
// it is freed at once. Unlike the text, the bytes are not compared with earlier ones: bStored
// alone decides the flag.
void CDefinitionListBox::SetSelectedBytes(unsigned char* pData, int nCount, BOOL bStored)
{
    CDefinitionRecord* p = GetSelectedRecord();
    if (!p) {
        StoreFree(pData);
        return;
    }
    // If the caller passes back the buffer the record already holds, freeing it would leave the
    // record with a dangling pointer.
    if (p->m_pBytes != pData)
        StoreFree(p->m_pBytes);
    p->m_pBytes = pData;
    p->m_nByteCount = nCount;
    p->m_bHasBytes = TRUE;
    const BOOL bWas = *p->m_pModified;
    *p->m_pModified = !bStored;
    if (bWas != *p->m_pModified)
        RedrawRows();
}

// The buffer is only lent: it dies with the next ResetSelectedValue, a different buffer in
// SetSelectedBytes or the deletion of the row. It can be null if the row was modified through its
// text or MarkSelectedModified.
BOOL CDefinitionListBox::GetSelectedBytes(unsigned char*& pData, int& nCount) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p || !*p->m_pModified)
        return FALSE;
    pData = p->m_pBytes;
    nCount = p->m_nByteCount;
    return TRUE;
}

// Changes the number alone; the buffer is not resized and the modified flag stays. The count must
// not exceed what the buffer holds.
void CDefinitionListBox::SetSelectedByteCount(int nCount)
{
    if (CDefinitionRecord* p = GetSelectedRecord())
        p->m_nByteCount = nCount;
}

int CDefinitionListBox::GetSelectedByteCount() const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    return p ? p->m_nByteCount : 0;
}

void CDefinitionListBox::ResetSelectedValue()
{
    if (CDefinitionRecord* p = GetSelectedRecord())
        p->ResetValue();
}

// Sets the flag without touching the text or bytes, so GetSelectedText then succeeds with whatever
// m_strEdited holds.
void CDefinitionListBox::MarkSelectedModified()
{
    CDefinitionRecord* p = GetSelectedRecord();
    if (!p || *p->m_pModified)
        return;
    *p->m_pModified = TRUE;
    RedrawRows();
}

// Keeps the edited text and bytes; ResetSelectedValue is the method that discards them.
void CDefinitionListBox::ClearSelectedModified()
{
    CDefinitionRecord* p = GetSelectedRecord();
    if (!p || !*p->m_pModified)
        return;
    *p->m_pModified = FALSE;
    RedrawRows();
}

BOOL CDefinitionListBox::IsSelectedModified() const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    return p ? *p->m_pModified : FALSE;
}

// Both pointers stay the record's property, so the caller must not delete them.
StoreValueRef* CDefinitionListBox::GetSelectedValueRef(StoreValueRef*& pLocated) const
{
    const CDefinitionRecord* p = GetSelectedRecord();
    if (!p) {
        pLocated = nullptr;
        return nullptr;
    }
    pLocated = p->m_pLocated;
    return p->m_pValueRef;
}

// Takes over both references. The two arguments may be the same object, which is why the branch
// without a selection compares them before the second delete.
void CDefinitionListBox::SetSelectedValueRef(StoreValueRef* pValueRef, StoreValueRef* pLocated, int nFlag)
{
    CDefinitionRecord* p = GetSelectedRecord();
    if (!p) {
        delete pValueRef;
        if (pLocated != pValueRef)
            delete pLocated;
        return;
    }
    // An old reference is given up the same way as in the destructor, and with its old flag, so
    // this has to run before m_nValueRefFlag is overwritten. Passing the same reference again
    // keeps it alive.
    if (p->m_pValueRef && p->m_pValueRef != pValueRef) {
        if (g_session)
            g_session->SetFlag(p->m_pValueRef, p->m_nValueRefFlag);
        else
            delete p->m_pValueRef;
    }
    if (p->m_pLocated && p->m_pLocated != pLocated)
        delete p->m_pLocated;
    p->m_pValueRef = pValueRef;
    p->m_pLocated = pLocated;
    p->m_nValueRefFlag = nFlag;
}

// ---- drawing ---------------------------------------------------------------------------------

void CDefinitionListBox::RowTexts(const CDefinitionRecord& record, CString& strFirst, CString& strSecond,
                                  BOOL& bFirstBold)
{
    // The name is the bold part in either layout: it comes first on link rows and second, after
    // the label, on the others.
    const CString strMarker = record.m_bMarked ? CatalogueText(IDS_DEFLIST_MARKER) : CString();
    if (record.IsLink()) {
        strFirst = record.m_strName + CatalogueText(IDS_DEFLIST_LINK_SEP) + strMarker;
        strSecond = record.GetLabel();
        bFirstBold = TRUE;
    } else {
        strFirst = record.GetLabel() + CatalogueText(IDS_DEFLIST_MEMBER_SEP);
        strSecond = record.m_strName + strMarker;
        bFirstBold = FALSE;
    }
}

void CDefinitionListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    const auto* pRecord = reinterpret_cast<const CDefinitionRecord*>(lpDrawItemStruct->itemData);
    if (!pRecord)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect rcItem(lpDrawItemStruct->rcItem);
    const BOOL bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    const COLORREF crBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    const COLORREF crText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const COLORREF crOldBack = pDC->SetBkColor(crBack);
    const COLORREF crOldText = pDC->SetTextColor(crText);

    CString strFirst, strSecond;
    BOOL bFirstBold = FALSE;
    RowTexts(*pRecord, strFirst, strSecond, bFirstBold);
    const BOOL bModified = *pRecord->m_pModified;
    CFont* pRegular = bModified ? &m_fontItalic : &m_fontRegular;
    CFont* pBold = bModified ? &m_fontBoldItalic : &m_fontBold;
    CFont* pFirstFont = bFirstBold ? pBold : pRegular;
    CFont* pSecondFont = bFirstBold ? pRegular : pBold;
    // the regular part stands one pixel lower than the bold one
    const int nFirstY = rcItem.top + (bFirstBold ? 0 : 1);
    const int nSecondY = rcItem.top + (bFirstBold ? 1 : 0);

    CFont* pOldFont = pDC->SelectObject(pFirstFont);
    const int nFirstX = rcItem.left + 1;
    // The width is measured with the first font selected, because it sets where the second text
    // starts: with left 0 and a width of 60, the texts start at 1 and 62.
    const int nFirstWidth = pDC->GetTextExtent(strFirst).cx;
    // This opaque output paints the background of the whole row. The second one is limited to
    // rcSecond so that it does not wipe out the first text.
    pDC->ExtTextOut(nFirstX, nFirstY, ETO_CLIPPED | ETO_OPAQUE, &rcItem, strFirst, nullptr);
    pDC->SelectObject(pSecondFont);
    const int nSecondX = nFirstX + nFirstWidth + 1;
    const int nSecondWidth = pDC->GetTextExtent(strSecond).cx;
    CRect rcSecond(nSecondX, rcItem.top, rcItem.right, rcItem.bottom);
    if (rcSecond.left < rcSecond.right)
        pDC->ExtTextOut(nSecondX, nSecondY, ETO_CLIPPED | ETO_OPAQUE, &rcSecond, strSecond, nullptr);
    const int nWidth = nFirstWidth + nSecondWidth;
    // The extent only grows, so the scroll range fits the widest row drawn so far, and rows that
    // were never drawn do not count.
    if (nWidth > m_nMaxExtent) {
        m_nMaxExtent = nWidth;
        SetHorizontalExtent(m_nMaxExtent);
    }
    // The device context belongs to the list's draw request, so its font and colours are put back
    // before returning.
    pDC->SelectObject(pOldFont);
    pDC->SetBkColor(crOldBack);
    pDC->SetTextColor(crOldText);
    if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0 && lpDrawItemStruct->itemAction != ODA_SELECT)
        pDC->DrawFocusRect(&rcItem);
}

void CDefinitionListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    lpMeasureItemStruct->itemHeight = kRowHeight;
}

// Rows of all kinds sort together by m_strName: a member or relation by its name, a link by its
// own member.
int CDefinitionListBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
    const auto* a = reinterpret_cast<const CDefinitionRecord*>(lpCompareItemStruct->itemData1);
    const auto* b = reinterpret_cast<const CDefinitionRecord*>(lpCompareItemStruct->itemData2);
    if (!a || !b)
        return 0;
    // names compare as they are spelt (case counts)
    const int n = a->m_strName.Compare(b->m_strName);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

// This is where a row's record is freed when the list removes it. The destructor may call
// g_session, so the global must be null or point to a live session at that time.
void CDefinitionListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    delete reinterpret_cast<CDefinitionRecord*>(lpDeleteItemStruct->itemData);
    lpDeleteItemStruct->itemData = 0;
}
