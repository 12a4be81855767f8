// The boxes of the member-box diagram and their collection.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsMemberBox.h>
#include <res/Text.h>

#include <vector>

using namespace memberbox;

// Keeps class boxes with their member rows, draws them, and passes positions and removals to the
// store through StoreDictionary. The list's constructor enumerates the dictionary and makes a box
// for each accepted name; a width of zero marks a box as not yet measured. The first drawing of
// such a box only measures it and returns FALSE, so it takes another drawing to appear. Placing
// unplaced boxes uses the sizes and therefore belongs after the measuring. Removal sets m_bRemoved
// and leaves the object in the list, which is why drawing, hit testing and saving test that flag
// first.
IMPLEMENT_DYNAMIC(CMemberBox, CDiagramShape)
IMPLEMENT_DYNAMIC(CMemberBoxList, CObject)

namespace {

int WidthOf(CDC* pDC, const CString& text, int nCount)
{
    // Clamped because callers ask for two characters beyond the text they pass on; GetTextExtent
    // must not read past the end of the string.
    nCount = std::min(nCount, text.GetLength());
    return nCount > 0 ? pDC->GetTextExtent(text, nCount).cx : 0;
}

const CMemberLineTexts& MemberLineTexts()
{
    static const CMemberLineTexts texts{IDS_MBOX_SUFFIX_1, IDS_MBOX_PREFIX_1, IDS_MBOX_PREFIX_2, IDS_MBOX_PREFIX_3,
                                        IDS_MBOX_SUFFIX_2};
    return texts;
}

} // namespace

// ---------------------------------------------------------------- the box

CMemberBox::CMemberBox(CString strOwner, int nKind, const CString& strClass, CPoint pos, CMemberBoxList* pOwner,
                       const CItemMarks* pMarks)
    : CDiagramShape(std::move(strOwner)), m_pOwner(pOwner), m_nKind(nKind), m_ptPos(pos), m_size(0, 0)
{
    m_strName = strClass;
    m_bIsNode = TRUE;
    m_bPicked = FALSE;
    m_bActive = FALSE;
    if (strClass.IsEmpty())
        return; // an empty name would enumerate instead of test
    // Both reads work on the same m_members and m_types, which Draw walks side by side.
    classnode::ReadOwnMembers(m_strOwner, m_strName, MemberLineTexts(), m_members, m_types);
    ReadSecondMemberList();
    classnode::ReadMarks(*this, pMarks);
}

CMemberBox::~CMemberBox()
{
    delete m_pDragRect;
}

// Also run by DissolveBox on boxes already in the diagram, whose rows may change when a class is
// taken out.
void CMemberBox::ReadSecondMemberList()
{
    if (classnode::ReadInheritedMembers(m_strOwner, m_strName, MemberLineTexts(), m_members, m_types))
        m_size.cx = 0; // measured again at the next drawing
}

void CMemberBox::SaveGeometry()
{
    // A removed or never placed box must not write a position, or kNotSet would end up in the
    // store as a coordinate.
    if (m_bRemoved || m_ptPos.x == kNotSet)
        return;
    WriteStoredPosition(g_strKindKeys[m_nKind], m_ptPos);
    // Until the first drawing the width is 0; skipping it keeps a size stored earlier from being
    // overwritten with an empty one.
    if (m_size.cx > 0) {
        int cx = m_size.cx, cy = m_size.cy;
        StoreDictionary(m_strOwner).SetStoredSize(g_strKindKeys[m_nKind], m_strName, cx, cy);
    }
}

void CMemberBox::Pick(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pOwner)
        m_pOwner->SetPicked(this);
    // Has to be set before RedrawLabel, which picks the red text colour from this flag.
    m_bPicked = TRUE;
    RedrawLabel(pDC, pFonts);
}

void CMemberBox::Unpick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = FALSE;
    RedrawLabel(pDC, pFonts);
}

CPoint* CMemberBox::GetPosition(CPoint* pOut)
{
    *pOut = m_ptPos;
    return pOut;
}

CSize* CMemberBox::GetSize(CSize* pOut)
{
    *pOut = m_size;
    return pOut;
}

void CMemberBox::MoveTo(POINT pt)
{
    m_ptPos = pt;
}

BOOL CMemberBox::IsVisibleIn(const RECT* pClip)
{
    // No clip rectangle means no restriction, as DrawAll passes it for metafiles.
    if (!pClip)
        return TRUE;
    CRect box = BoxRect(), meet;
    return meet.IntersectRect(&box, pClip);
}

// Marks the box and records the removal if the store may be written; the object itself stays in
// the list, so pointers to it remain valid for the loops in RemoveRelated and DissolveBox.
void CMemberBox::RemoveFromDiagram()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramValue(m_strName);
    if (m_pOwner)
        m_pOwner->ForgetPick(this);
}

BOOL CMemberBox::RestorePosition()
{
    if (ReadStoredPosition(g_strKindKeys[m_nKind], &m_ptPos))
        return TRUE;
    // A visible fallback near the origin. The FALSE result lets RestorePositions count the box and
    // report it.
    m_ptPos = CPoint(10, 10);
    return FALSE;
}

// Ends a drag begun by DrawDragOutline; without a drag rectangle nothing has moved and nothing
// happens.
void CMemberBox::Drop(CMemberBoxList* pBoxes, CMemberLinkList* pLinks)
{
    if (!m_pDragRect)
        return;
    // Taken before m_ptPos is overwritten, since the links need the distance moved: from (100,50)
    // to (130,40) they shift by (30,-10).
    const CSize delta = m_pDragRect->TopLeft() - m_ptPos;
    m_ptPos = m_pDragRect->TopLeft();
    delete m_pDragRect;
    m_pDragRect = nullptr;
    if (pLinks)
        pLinks->MoveLinksOf(this, delta);
    if (pBoxes)
        pBoxes->ComputeExtent();
}

// The first call of a drag creates the rectangle on the box and remembers the pointer; later calls
// shift it by the pointer's travel since the last call. With the anchor at (50,50) and the pointer
// at (57,48), it moves by (7,-2). The box itself stays put until Drop.
void CMemberBox::DrawDragOutline(CDC* pDC, CViewFonts*, const POINT* pPoint)
{
    CPen dash(PS_DASH, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&dash);
    if (!m_pDragRect) {
        m_ptDragAnchor = *pPoint;
        m_pDragRect = new CRect(BoxRect());
    } else {
        m_pDragRect->OffsetRect(CPoint(*pPoint) - m_ptDragAnchor);
        m_ptDragAnchor = *pPoint;
    }
    // Drawing the same outline twice in this mode restores the pixels beneath, so a second call
    // with an unchanged point erases the outline.
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(m_pDragRect);
    pDC->SelectObject(pOldBrush);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

// Returns the vertical middle of a member's row and its edges through pTop and pBottom. For a box
// at y 100 the first row gives 126, 144 and 135. An unknown member falls back to the name band,
// here 100, 118 and 109, so callers get usable values either way. The offsets have to agree with
// the rows laid out in Draw.
int CMemberBox::GetMemberRowY(const CString& strMember, int* pBottom, int* pTop)
{
    int i = 0;
    for (POSITION pos = m_members.GetHeadPosition(); pos; ++i) {
        if (m_members.GetNext(pos) == strMember) {
            *pTop = m_ptPos.y + 26 + kRowHeight * i;
            *pBottom = m_ptPos.y + 44 + kRowHeight * i;
            return m_ptPos.y + 35 + kRowHeight * i;
        }
    }
    *pTop = m_ptPos.y;
    *pBottom = m_ptPos.y + 18;
    return m_ptPos.y + 9;
}

BOOL CMemberBox::HitTest(POINT pt) const
{
    if (m_bRemoved)
        return FALSE;
    // Left and top edges count, right and bottom do not: a box at x 100 with width 50 is hit from
    // 100 to 149. An unmeasured box has width 0 and cannot be hit.
    return pt.x >= m_ptPos.x && pt.x < m_ptPos.x + m_size.cx && pt.y >= m_ptPos.y && pt.y < m_ptPos.y + m_size.cy;
}

void CMemberBox::Measure(CDC* pDC, CViewFonts* pFonts)
{
    // Replaces any provisional height, such as the one AddBoxNear sets.
    m_size.cy = BoxHeight(int(m_members.GetCount()));
    // kept in the box; the next layout save writes it
    m_size.cx = classnode::MeasureLines(pDC, pFonts, m_strName, m_members, m_types, CatalogueText(IDS_MBOX_SEP_1),
                                        CatalogueText(IDS_MBOX_SEP_2), 35);
}

void CMemberBox::DrawName(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pOld = SelectViewFont(pDC, pFonts, m_bActive ? CViewFonts::BoldItalic : CViewFonts::Bold);
    const int w = WidthOf(pDC, m_strName, m_strName.GetLength());
    // Centres the name: in a box at x 100 with width 120, a text 80 wide starts at 120. The width
    // is measured with the font selected above, so the order matters.
    pDC->TextOut(m_ptPos.x + (m_size.cx - w) / 2, m_ptPos.y + 2, m_strName);
    RestoreViewFont(pDC, pOld);
}

void CMemberBox::RedrawLabel(CDC* pDC, CViewFonts* pFonts)
{
    if (m_bRemoved || !pDC)
        return;
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->GetTextColor();
    // The tests run in rising priority, each overriding the one before, so a picked box is red
    // whatever else applies.
    if (m_bSelected)
        pDC->SetTextColor(RGB(0, 0, 0));
    if (m_nMarks != 0)
        pDC->SetTextColor(RGB(255, 255, 255));
    if (m_bPicked)
        pDC->SetTextColor(RGB(255, 0, 0));
    DrawName(pDC, pFonts);
    pDC->SetTextColor(crOld);
    // SetBkMode returns 0 on failure, which is no valid mode; everything but TRANSPARENT is
    // therefore restored as OPAQUE.
    pDC->SetBkMode(nOldBk == TRANSPARENT ? TRANSPARENT : OPAQUE);
    RestoreViewFont(pDC, pOldFont);
}

// Returns FALSE only when the box had no width yet and was measured instead of drawn. Removed
// boxes and those outside the clip return TRUE, as they need no further drawing.
BOOL CMemberBox::Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const RECT* pClip)
{
    if (m_bRemoved)
        return TRUE;
    if (m_size.cx == 0) {
        Measure(pDC, pFonts);
        return FALSE;
    }
    if (!IsVisibleIn(pClip))
        return TRUE;
    const COLORREF crText = pDC->GetTextColor();
    CBrush* pFill = nullptr;
    COLORREF crName = crText;
    if (m_bSelected) {
        pFill = pSelected;
        crName = RGB(0, 0, 0);
    } else if (m_nMarks != 0) {
        pFill = pMarked;
        crName = RGB(255, 255, 255);
    }
    if (m_bPicked)
        crName = RGB(255, 0, 0);
    CBrush hatch;
    BOOL bHatch = FALSE;
    // One hatch at most: diagonal wins for a chosen box that is not selected, while a selected box
    // can still get the cross hatch if registered.
    if (m_bChosen && !m_bSelected)
        bHatch = hatch.CreateHatchBrush(HS_FDIAGONAL, RGB(0, 255, 0));
    else if (m_bRegistered)
        bHatch = hatch.CreateHatchBrush(HS_CROSS, RGB(0, 255, 0));

    const CRect box = BoxRect();
    CBrush* pOldBrush = pFill ? pDC->SelectObject(pFill) : nullptr;
    auto outline = [&] {
        if (m_nKind == 4)
            pDC->RoundRect(&box, CPoint(15, 15));
        else
            pDC->Rectangle(&box);
    };
    outline();
    // The outline is drawn again with the hatch over the fill. DrawAll has set the background mode
    // to TRANSPARENT, so the gaps of the hatch let the fill show through. The brush is deselected
    // before it goes out of scope, as GDI cannot delete a selected one.
    if (bHatch) {
        CBrush* pPrev = pDC->SelectObject(&hatch);
        outline();
        pDC->SelectObject(pPrev);
    }
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);

    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crName);
    DrawName(pDC, pFonts);
    pDC->MoveTo(box.left, box.top + kHeaderHeight);
    pDC->LineTo(box.right, box.top + kHeaderHeight);
    pDC->SetTextColor(crText);

    int y = box.top + 24;
    // The two lists run in step, so m_types needs an entry for each member; GetNext must not be
    // called with a null position.
    POSITION posType = m_types.GetHeadPosition();
    for (POSITION pos = m_members.GetHeadPosition(); pos; y += kRowHeight) {
        const CString& member = m_members.GetNext(pos);
        const CString& type = m_types.GetNext(posType);
        // This kind shows the type first and the member in bold after it; the other kinds put the
        // bold member first.
        if (m_nKind == 4) {
            const int x = box.left + 5;
            CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
            pDC->TextOut(x, y, type + CatalogueText(IDS_MBOX_SEP_5));
            const int w = WidthOf(pDC, type + CatalogueText(IDS_MBOX_SEP_6), type.GetLength() + 2);
            RestoreViewFont(pDC, pOld);
            pOld = SelectViewFont(pDC, pFonts, CViewFonts::Bold);
            pDC->TextOut(x + w, y, member + CatalogueText(IDS_MBOX_SEP_7));
            RestoreViewFont(pDC, pOld);
        } else {
            const int x = box.left + 9;
            CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Bold);
            pDC->TextOut(x, y, member + CatalogueText(IDS_MBOX_SEP_3));
            // Measured while the bold font is still selected, because the type starts where this
            // text ends. A member of 4 characters is measured over 6, taking in up to two
            // characters of the separator.
            const int w = WidthOf(pDC, member + CatalogueText(IDS_MBOX_SEP_4), member.GetLength() + 2);
            RestoreViewFont(pDC, pOld);
            pOld = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
            pDC->TextOut(x + w, y, type);
            RestoreViewFont(pDC, pOld);
        }
    }
    pDC->MoveTo(box.left, box.bottom - kFooterHeight);
    pDC->LineTo(box.right, box.bottom - kFooterHeight);
    return TRUE;
}

// ---------------------------------------------------------------- the collection

CMemberBoxList::CMemberBoxList(CString strName, int nKind)
    : m_strName(std::move(strName)), m_nKind(nKind), m_sizeExtent(0, 0)
{
    // the item's marks once for all boxes (not two questions per box)
    const CItemMarks marks = CItemMarks::Read(m_strName);
    // Points to a local and is valid only while this constructor runs, so both ways out reset it.
    m_pLoadMarks = &marks;
    try {
        StoreDictionary dict(m_strName);
        CString name;
        // The name serves as the cursor of the enumeration, starting empty. The test inside uses a
        // dictionary object of its own and a copy of the name, leaving the cursor undisturbed.
        while (dict.IsDefined(name)) {
            const CString current = name; // left as handed out: the next call continues
            if (!current.IsEmpty() && !StoreDictionary(m_strName).FindDiagramByNameB(current))
                LoadBox(current);
        }
    } catch (...) {
        m_pLoadMarks = nullptr;
        // The destructor does not run for an object whose constructor throws, so the boxes loaded
        // so far are deleted here.
        m_list.DeleteAll();
        throw;
    }
    m_pLoadMarks = nullptr;
}

CMemberBoxList::~CMemberBoxList()
{
    m_list.DeleteAll();
}

CMemberBox* CMemberBoxList::LoadBox(const CString& strName)
{
    CPoint pos(kNotSet, kNotSet);
    {
        StoreDictionary dict(m_strName);
        CString name = strName;
        int x = kNotSet, y = kNotSet;
        if (dict.GetStoredPosition(g_strKindKeys[m_nKind], name, x, y))
            pos = CPoint(x, y);
    }
    auto* pBox = new CMemberBox(m_strName, m_nKind, strName, pos, this, m_pLoadMarks);
    // Chosen and registered boxes do not request a layout by themselves; PlaceUnplacedBoxes tries
    // to put those below their upper box.
    if (pos.x == kNotSet && !pBox->m_bChosen && !pBox->m_bRegistered)
        m_bLayoutPending = TRUE;
    m_list.AddTail(pBox);
    return pBox;
}

// Gives each unplaced box a position, alternating between passes that hang boxes below placed
// upper boxes and a row for those that cannot hang. Each round with boxes left puts at least one
// into the row, so the loop ends.
void CMemberBoxList::PlaceUnplacedBoxes()
{
    auto unplaced = [](const CMemberBox* p) {
        return !p->m_bRemoved && p->m_ptPos.x == kNotSet && p->m_ptPos.y == kNotSet;
    };
    // The upper box of a box, when the dictionary names one that is among the boxes.
    auto upperOf = [this](CMemberBox* pBox) -> CMemberBox* {
        CString lower = pBox->m_strName, upper;
        if (!StoreDictionary(m_strName).NextLinkedName(lower, upper) || upper.IsEmpty())
            return nullptr;
        CMemberBox* pUpper = FindByName(upper);
        // A box named as its own upper box counts as having none.
        return pUpper == pBox ? nullptr : pUpper;
    };
    int nRowX = 5;
    int nRowY = kNotSet;
    for (;;) {
        // Below the upper box, in passes: a box below a box placed in this drawing follows it.
        for (BOOL bMoved = TRUE; bMoved;) {
            bMoved = FALSE;
            for (POSITION pos = m_list.GetHeadPosition(); pos;) {
                CMemberBox* pBox = m_list.GetNext(pos);
                if (!unplaced(pBox) || !(pBox->m_bChosen || pBox->m_bRegistered))
                    continue;
                CMemberBox* pUpper = upperOf(pBox);
                if (!pUpper || unplaced(pUpper))
                    continue;
                pBox->MoveTo(CPoint(pUpper->m_ptPos.x, pUpper->m_ptPos.y + pUpper->m_size.cy + kSpacingBelow));
                bMoved = TRUE;
            }
        }
        // The boxes left without an upper box (none, unknown, removed) go into a row of their own
        // below the drawing, as top-level boxes; when only a cycle of upper boxes is left, its
        // first box does. Then the passes run again for the boxes below them.
        std::vector<CMemberBox*> top;
        CMemberBox* pFirstLeft = nullptr;
        for (POSITION pos = m_list.GetHeadPosition(); pos;) {
            CMemberBox* pBox = m_list.GetNext(pos);
            if (!unplaced(pBox))
                continue;
            if (!pFirstLeft)
                pFirstLeft = pBox;
            CMemberBox* pUpper = upperOf(pBox);
            if (!pUpper || pUpper->m_bRemoved || !(pBox->m_bChosen || pBox->m_bRegistered))
                top.push_back(pBox);
        }
        if (!pFirstLeft)
            return;
        if (top.empty())
            top.push_back(pFirstLeft);
        // Fixed once, before the first row box is placed, so later rounds continue the same row to
        // the right instead of starting lower.
        if (nRowY == kNotSet) {
            ComputeExtent();
            nRowY = m_sizeExtent.cy + 40;
        }
        for (CMemberBox* pBox : top) {
            pBox->MoveTo(CPoint(nRowX, nRowY));
            // A box 120 wide at x 5 puts the next one at 145.
            nRowX += pBox->m_size.cx + 20;
        }
    }
}

CMemberBox* CMemberBoxList::AddBoxNear(CMemberBox* pNear, const CString& strName, CMemberLinkList* pLinks)
{
    if (CDiagramContent::CanWriteStore()) {
        StoreDictionary dict(m_strName);
        dict.SetDiagramValueB(strName);
        dict.SetDiagramByPair(strName, pNear->m_strName);
    }
    auto* pBox = new CMemberBox(m_strName, m_nKind, strName,
                                CPoint(pNear->m_ptPos.x, pNear->m_ptPos.y + pNear->m_size.cy + kSpacingBelow), this);
    // A provisional height for whatever is placed below before the first drawing; the width stays
    // 0, so Draw still measures the box.
    pBox->m_size.cy = kAddedHeight;
    m_list.AddTail(pBox);
    if (pLinks)
        pLinks->AddToGroup(strName, pNear->m_strName, this);
    return pBox;
}

void CMemberBoxList::RestorePositions()
{
    int nMissing = 0;
    CString first;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBox* pBox = m_list.GetNext(pos);
        // The counter is reached only when restoring failed, and its old value 0 singles out the
        // first such box for the message.
        if (!pBox->RestorePosition() && nMissing++ == 0)
            first = pBox->m_strName;
    }
    if (nMissing) {
        CString text;
        CString count;
        count.Format(u"%d", nMissing);
        text.FormatMessage(IDS_MBOX_NOT_PLACED, static_cast<LPCTSTR>(count), static_cast<LPCTSTR>(first));
        AfxMessageBox(text, MB_OK, 0);
    }
    ComputeExtent();
}

void CMemberBoxList::ForgetPick(CMemberBox* pBox)
{
    if (pBox)
        pBox->m_bPicked = FALSE;
}

void CMemberBoxList::RemoveBox(CMemberBox* pBox)
{
    // The pointer is looked up in the list before it is dereferenced, so a null or foreign pointer
    // changes nothing.
    if (!pBox || !m_list.Find(pBox))
        return;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).SetDiagramValueC(pBox->m_strName);
    // Kept, removed, until the next rebuild: the links taken out with it still name it.
    pBox->m_bRemoved = TRUE;
    pBox->m_bPicked = FALSE;
    ComputeExtent();
}

BOOL CMemberBoxList::DrawAll(CDC* pDC, CViewFonts* pFonts)
{
    CBrush green, blue;
    green.CreateSolidBrush(RGB(0, 255, 0));
    blue.CreateSolidBrush(RGB(0, 0, 255));
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const RECT* pClip = nullptr;
    // A metafile gets no clip rectangle, so that boxes outside the current view are recorded too.
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    // FALSE tells the caller that at least one box was only measured and another drawing is
    // needed. The loop goes on regardless, so one call measures all that need it.
    BOOL bAll = TRUE;
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        if (!m_list.GetNext(pos)->Draw(pDC, pFonts, &green, &blue, pClip))
            bAll = FALSE;
    pDC->SetBkMode(OPAQUE);
    RestoreViewFont(pDC, pOldFont);
    return bAll;
}

void CMemberBoxList::RemoveRelated(CMemberBox* pBox)
{
    // Collected first and removed afterwards, so that each pair test runs before any of these
    // removals is written to the dictionary.
    std::vector<CMemberBox*> related;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBox* pOther = m_list.GetNext(pos);
        CString a = pOther->m_strName, b = pBox->m_strName;
        if (pOther != pBox && StoreDictionary(m_strName).TestNamePair(a, b))
            related.push_back(pOther);
    }
    for (CMemberBox* p : related)
        p->RemoveFromDiagram();
    ComputeExtent();
}

void CMemberBoxList::RemoveWithRelated(CMemberBox* pBox)
{
    RemoveRelated(pBox);
    pBox->RemoveFromDiagram();
    ComputeExtent();
}

// Takes a class out and joins its lower classes to its upper class: with C and D below B and B
// below A, dissolving B puts C and D below A. Without a lower class it falls back to
// RemoveWithRelated.
void CMemberBoxList::DissolveBox(CMemberBox* pBox, CMemberLinkList* pLinks)
{
    StoreDictionary dict(m_strName);
    CString lower, name = pBox->m_strName;
    if (!dict.NextLinkedName(lower, name)) {
        RemoveWithRelated(pBox);
        return;
    }
    // Ends the enumeration begun by the test above, as the same object is used again for the upper
    // class.
    dict.Finish();
    // The classes below the box, gathered before they move below the box's upper class: the
    // box's links pass on to them.
    CStringList lowers;
    {
        StoreDictionary below(m_strName);
        CString next, box = pBox->m_strName;
        while (below.NextLinkedName(next, box))
            lowers.AddTail(next);
    }
    CString self = pBox->m_strName, upper;
    // Only the first upper class found takes over the lower ones; without one, they are not joined
    // to anything here.
    if (dict.NextLinkedName(self, upper) && !upper.IsEmpty()) {
        dict.Finish();
        const BOOL bWrite = CDiagramContent::CanWriteStore();
        for (POSITION pos = lowers.GetHeadPosition(); pos;) {
            const CString& moved = lowers.GetNext(pos);
            if (bWrite)
                StoreDictionary(m_strName).SetDiagramByPair(moved, upper);
            // A link needs a box at both ends, whereas the dictionary entry above is written even
            // for classes without a box.
            if (pLinks && FindByName(moved) && FindByName(upper))
                pLinks->AddToGroup(moved, upper, this);
        }
    }
    if (pLinks)
        pLinks->ReattachLinks(this, pBox, lowers);
    pBox->RemoveFromDiagram();
    // Names are gathered before any box rereads its members, so the enumeration is finished when
    // those reads begin. Boxes whose rows change lose their width and are measured at the next
    // drawing.
    CStringList reread;
    {
        StoreDictionary again(m_strName);
        CString other;
        while (again.FindDiagramByPairE(other, pBox->m_strName))
            reread.AddTail(other);
    }
    for (POSITION pos = reread.GetHeadPosition(); pos;)
        if (CMemberBox* pOther = FindByName(reread.GetNext(pos)))
            pOther->ReadSecondMemberList();
    ComputeExtent();
}
