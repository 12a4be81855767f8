// The boxes of the nested-box diagram and their collection.
#include <diagrams/nested/NestedBoxDiagram.h>

#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsNestedBox.h>
#include <res/Text.h>

#include <algorithm>
#include <vector>

using namespace nested;

// Turns the stored nesting of an item into rectangles, draws and hit-tests them, and writes moves
// and removals back. The list reads the top-level names through CNestingSource, places each at its
// stored position and lays the linked names out inside it by recursion. After an insertion or
// removal the same load routine runs again for one container, reusing the box objects and changing
// their geometry. Boxes hold no child pointers: a move asks the nesting source for the names below
// and finds their boxes by name. Removal sets a flag, so link pointers to a box stay valid while
// the list lives.
IMPLEMENT_DYNAMIC(CNestedBox, CDiagramShape)
IMPLEMENT_DYNAMIC(CNestedBoxList, CObject)

namespace {

// A stored coordinate is outside input: kept within a range where the geometry cannot overflow.
constexpr int kCoordLimit = 1000000;

// A stored 5000000 becomes 1000000, so a later x + width or y + height stays far below the int
// limit.
int ClampCoord(int v)
{
    return std::clamp(v, -kCoordLimit, kCoordLimit);
}

// Tries the width measured for the view first, then the font now selected in the DC, so the caller
// selects the label font before asking. The result is positive on all three paths.
double CharWidth0(CDC* pDC, CViewFonts* pFonts)
{
    if (pFonts && pFonts->m_dCharWidth0 > 0)
        return pFonts->m_dCharWidth0;
    TEXTMETRIC tm{};
    if (pDC && pDC->GetTextMetrics(&tm) && tm.tmAveCharWidth > 0)
        return tm.tmAveCharWidth;
    return 7;
}

// Names are compared by their UTF-8 bytes in the name map and the visited sets, so case and
// spelling must match exactly.
std::string Key(const CString& s)
{
    return s.ToUtf8();
}

} // namespace

// ---------------------------------------------------------------- where the nesting comes from

namespace nested {

// An end picture is drawn only when the end text equals the marker of the link's class. The
// default stands in when the dictionary has no details for a link, and as it differs from the
// marker such a link gets no picture.
const CString kEndMarkerA = CString(u"many");
const CString kEndDefaultA = CString(u"one");
const CString kEndMarkerB = CString(u"many");
const CString kEndDefaultB = CString(u"one");
const CString kContinuation = CString(u"...");

// Box positions, box sizes and link routes are all stored under this one key.
const CString& LayoutKey()
{
    return g_strKindKeys[5];
}

// When set, it replaces the dictionary-backed source for every caller of Get. It is dereferenced
// on each question, so the object must outlive its use here.
CNestingSource* CNestingSource::s_pSource = nullptr;

CNestingSource& CNestingSource::Get()
{
    static CNestingSource store;
    return s_pSource ? *s_pSource : store;
}

// The names are collected before the caller builds anything from them, so this enumeration is over
// when the boxes start asking their own questions.
void CNestingSource::TopLevelNames(const CString& strItem, CStringList& out)
{
    StoreDictionary dict(strItem);
    CString name;
    while (dict.NextTopLevelName(name))
        out.AddTail(name);
}

// Gives the directly linked names, one level only; deeper levels come from asking again for each
// name returned.
void CNestingSource::NestedNames(const CString& strItem, const CString& strName, CStringList& out)
{
    if (strName.IsEmpty())
        return; // an empty name would list every pair
    StoreDictionary dict(strItem);
    // The empty lower name is the open side of the question and the upper one is fixed; ParentName
    // asks with the sides exchanged.
    CString lower, upper = strName;
    while (dict.NextLinkedName(lower, upper))
        out.AddTail(lower);
}

// A negative count is a failure like a missing one. Both callers then throw, because the height of
// a box is computed from this number.
BOOL CNestingSource::NestedCount(const CString& strItem, const CString& strName, int& nCount)
{
    nCount = kNotSet;
    return StoreDictionary(strItem).GetNestedCount(strName, nCount) && nCount >= 0;
}

BOOL CNestingSource::ContainerName(const CString& strItem, const CString& strName, CString& out)
{
    return StoreDictionary(strItem).GetContainerName(strName, out);
}

// Takes the first linked upper name. An empty name, no link and an empty parent all give FALSE.
BOOL CNestingSource::ParentName(const CString& strItem, const CString& strName, CString& out)
{
    if (strName.IsEmpty())
        return FALSE;
    StoreDictionary dict(strItem);
    CString lower = strName;
    out.Empty();
    const BOOL bFound = dict.NextLinkedName(lower, out) && !out.IsEmpty();
    // One answer was enough, so the enumeration is ended here instead of being run until it has no
    // more names.
    dict.Finish();
    return bFound;
}

} // namespace nested

// ---------------------------------------------------------------- the box

CNestedBox::CNestedBox(CString strOwner, CString strName, int x, int y, int w, int h, BOOL bTopLevel,
                       CNestedBoxList* pList, const CItemMarks* pMarks)
    : CDiagramShape(std::move(strOwner)), m_pList(pList), m_nX(x), m_nY(y), m_nWidth(w), m_nHeight(h),
      m_bTopLevel(bTopLevel)
{
    m_strName = std::move(strName);
    m_bIsNode = TRUE;
    m_bPicked = FALSE;
    m_bActive = FALSE;
    if (m_strName.IsEmpty())
        return; // an empty name would enumerate instead of test
    // pMarks is the list's shared block during the first load and null for a box created later.
    // The name is set before this call because the whole box is handed over.
    classnode::ReadMarks(*this, pMarks);
}

// The drag rectangles normally end in DropAt; deleting them here covers a drag that was never
// dropped.
CNestedBox::~CNestedBox()
{
    delete m_pDragRect;
    delete m_pContainerRect;
}

// Only visible top-level boxes are stored. The place of a nested box is derived from its container
// at each load.
void CNestedBox::SaveGeometry()
{
    if (m_bRemoved || !m_bTopLevel || m_nX == kNotSet)
        return;
    WriteStoredPosition(LayoutKey(), CPoint(m_nX, m_nY));
    int cx = m_nWidth, cy = m_nHeight;
    StoreDictionary(m_strOwner).SetStoredSize(LayoutKey(), m_strName, cx, cy);
}

// The list is told before m_bPicked changes, so it still sees the state from before this pick.
// Without a DC the state changes and nothing is painted.
void CNestedBox::Pick(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pList)
        m_pList->NotePick(this);
    m_bPicked = TRUE;
    if (pDC)
        DrawLabel(pDC, pFonts);
}

void CNestedBox::Unpick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = FALSE;
    if (pDC)
        DrawLabel(pDC, pFonts);
}

CPoint* CNestedBox::GetPosition(CPoint* pOut)
{
    *pOut = CPoint(m_nX, m_nY);
    return pOut;
}

CSize* CNestedBox::GetSize(CSize* pOut)
{
    *pOut = CSize(m_nWidth, m_nHeight);
    return pOut;
}

// Turns the target into an offset so that the nested boxes come along: from (10, 10) to (40, 30)
// everything shifts by (30, 20). No link list is passed, so routes stay where they are.
void CNestedBox::MoveTo(POINT pt)
{
    MoveBy(CSize(pt.x - m_nX, pt.y - m_nY), m_pList, nullptr);
}

BOOL CNestedBox::RestorePosition()
{
    return RestorePositionIn(m_pList);
}

// Changes this box alone. Whoever calls it must lay out the nested boxes too, as the load routines
// do.
void CNestedBox::SetGeometry(int x, int y, int w, int h)
{
    m_nX = x;
    m_nY = y;
    m_nWidth = w;
    m_nHeight = h;
}

void CNestedBox::MoveBy(CSize delta, CNestedBoxList* pList, CNestedLinkList* pLinks)
{
    std::set<std::string> visited;
    MoveByWalk(delta, pList, pLinks, visited, 0);
}

void CNestedBox::MoveByWalk(CSize delta, CNestedBoxList* pList, CNestedLinkList* pLinks, std::set<std::string>& visited,
                            int nDepth)
{
    // A name reached by two paths, or again through a loop in the nesting, is shifted only once.
    if (!visited.insert(Key(m_strName)).second)
        return;
    m_nX += delta.cx;
    m_nY += delta.cy;
    if (pLinks)
        pLinks->BoxMoved(this, delta);
    // The start box is level 0, so starting from a top-level box this moves levels down to
    // kMaxNestDepth, the same ones LoadNestedBox gives boxes.
    if (!pList || nDepth >= kMaxNestDepth)
        return;
    CStringList names;
    CNestingSource::Get().NestedNames(m_strOwner, m_strName, names);
    for (POSITION pos = names.GetHeadPosition(); pos;)
        if (CNestedBox* pChild = pList->FindBox(names.GetNext(pos)))
            pChild->MoveByWalk(delta, pList, pLinks, visited, nDepth + 1);
}

// The result tells whether a stored position was found, which RestorePositions uses to count the
// missing ones. Without one the box goes to the same fallback point as at load.
BOOL CNestedBox::RestorePositionIn(CNestedBoxList* pList)
{
    CPoint at;
    BOOL bStored = m_bTopLevel && ReadStoredPosition(LayoutKey(), &at);
    if (!bStored) {
        if (!m_bTopLevel)
            return TRUE; // a nested box follows its container
        at = CPoint(10, 10);
    }
    at = CPoint(ClampCoord(at.x), ClampCoord(at.y));
    // Moves by the difference so that the contents follow: a box at (10, 10) with a stored (200,
    // 50) shifts by (190, 40).
    MoveBy(CSize(at.x - m_nX, at.y - m_nY), pList, nullptr);
    return bStored;
}

// The box stays in the list and in the name map, so FindBox still returns it. A new layout may
// change its geometry but leaves it hidden; InsertBox is what shows it again.
void CNestedBox::Hide()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramValue(m_strName);
    if (m_pList)
        m_pList->ForgetPick(this);
}

BOOL CNestedBox::HitTestTitle(POINT pt) const
{
    if (m_bRemoved)
        return FALSE;
    // The strict comparisons leave out the border, and only the title line counts because nested
    // boxes fill the lines below. A box at x = 10 with width 100 answers for x from 11 to 107.
    return m_nX < pt.x && pt.x < m_nX + m_nWidth - 2 && m_nY < pt.y && pt.y < m_nY + g_nLineHeight;
}

CString CNestedBox::LabelFor(const CString& strName, int nWidth, double dCharWidth)
{
    // The 10 is the left inset at which DrawLabel starts the text. Width 80 at 7 per character
    // gives n = 10: a name of 10 characters is shown whole, a longer one as its first 9 and the
    // mark.
    const int n = dCharWidth > 0 ? static_cast<int>((nWidth - 10) / dCharWidth) : 0;
    if (n >= strName.GetLength())
        return strName;
    // too narrow for even one character and the mark: the mark alone
    if (n <= 1)
        return kContinuation;
    return strName.Left(n - 1) + kContinuation;
}

void CNestedBox::DrawLabel(CDC* pDC, CViewFonts* pFonts)
{
    if (m_bRemoved || !pDC)
        return;
    // The font must be selected before LabelFor is called, since CharWidth0 may measure the DC's
    // current font.
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    const CString label = LabelFor(m_strName, m_nWidth, CharWidth0(pDC, pFonts));
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    COLORREF text = pDC->GetTextColor();
    // The last test that holds wins: picked red goes before marked white, and that before selected
    // black.
    if (m_bSelected)
        text = RGB(0, 0, 0);
    if (m_nMarks > 0)
        text = RGB(255, 255, 255);
    if (m_bPicked)
        text = RGB(255, 0, 0);
    const COLORREF oldText = pDC->SetTextColor(text);
    if (m_bActive)
        if (CFont* pItalic = pFonts ? pFonts->GetFont(CViewFonts::Italic) : nullptr)
            pDC->SelectObject(pItalic);
    pDC->TextOut(m_nX + 10, m_nY + 2, label);
    pDC->SetTextColor(oldText);
    pDC->SetBkMode(nOldBk);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CNestedBox::Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const CRect* pClip)
{
    if (m_bRemoved)
        return;
    if (StoreDictionary(m_strOwner).TestDiagramByName(m_strName))
        return;
    // The last nested line would end on the same y as its top-level container. With y = 10 and
    // height 40 the container's bottom becomes 51 and a nested box's 49, which keeps the edges
    // apart.
    CRect r(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight + (m_bTopLevel ? 1 : -1));
    if (pClip) {
        CRect common;
        if (!common.IntersectRect(r, pClip))
            return;
    }
    CBrush hatch;
    BOOL bHatch = FALSE;
    if ((m_bChosen && !m_bSelected) || m_bRegistered) {
        int nStyle = HS_VERTICAL;
        if (!m_bRegistered) {
            int v = kNotSet;
            StoreDictionary(m_strOwner).GetBoxStyleNumber(m_strName, v);
            // The parity of the style number picks the diagonal: 3 gives HS_FDIAGONAL, 4 gives
            // HS_BDIAGONAL. Comparing with 0 instead of 1 also catches negative odd numbers, whose
            // remainder is -1.
            nStyle = (v % 2 != 0) ? HS_FDIAGONAL : HS_BDIAGONAL;
        }
        bHatch = hatch.CreateHatchBrush(nStyle, RGB(0, 255, 128));
    }
    CBrush* pOldBrush = nullptr;
    COLORREF oldText = pDC->GetTextColor();
    if (m_bSelected && pSelected) {
        pOldBrush = pDC->SelectObject(pSelected);
    } else if (m_nMarks > 0 && pMarked) {
        pOldBrush = pDC->SelectObject(pMarked);
    }
    pDC->RoundRect(r, CPoint(15, 15));
    // A second pass over the same rectangle. The list has set the background mode to TRANSPARENT,
    // so the fill below shows between the hatch lines.
    if (bHatch) {
        CBrush* pPrev = pDC->SelectObject(&hatch);
        pDC->RoundRect(r, CPoint(15, 15));
        pDC->SelectObject(pPrev);
    }
    DrawLabel(pDC, pFonts);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
    pDC->SetTextColor(oldText);
}

void CNestedBox::DrawDragOutline(CNestedBoxList* pNodes, CDC* pDC, const POINT& pt)
{
    CPen dash(PS_DASH, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&dash);
    // The first call of a drag fixes the anchor and copies the rectangles; later calls shift the
    // copies by the distance from the previous point, such as (5, -2) from (100, 100) to (105,
    // 98). The box itself keeps its coordinates until DropAt.
    if (!m_pDragRect) {
        m_ptDragAnchor = pt;
        m_pDragRect = new CRect(m_nX, m_nY, m_nX + m_nWidth, m_nY + m_nHeight);
        CString container;
        CNestedBox* pContainer = nullptr;
        // Dragging a nested box means dragging its container, so both get an outline.
        if (pNodes && CNestingSource::Get().ContainerName(m_strOwner, m_strName, container))
            pContainer = pNodes->FindBox(container);
        if (pContainer && pContainer != this)
            m_pContainerRect = new CRect(pContainer->m_nX, pContainer->m_nY, pContainer->m_nX + pContainer->m_nWidth,
                                         pContainer->m_nY + pContainer->m_nHeight);
    } else {
        const CSize delta = CPoint(pt) - m_ptDragAnchor;
        m_ptDragAnchor = pt;
        m_pDragRect->OffsetRect(delta);
        if (m_pContainerRect)
            m_pContainerRect->OffsetRect(delta);
    }
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(NULL_BRUSH));
    pDC->Rectangle(m_pDragRect);
    if (m_pContainerRect)
        pDC->Rectangle(m_pContainerRect);
    pDC->SelectObject(pOldBrush);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

void CNestedBox::DropAt(CNestedBoxList* pNodes, CNestedLinkList* pLinks)
{
    if (!m_pDragRect)
        return;
    CNestedBox* pMoved = this;
    CSize delta = m_pDragRect->TopLeft() - CPoint(m_nX, m_nY);
    // The container moves in place of the nested box, taking it along. If the container can no
    // longer be found, the box itself is moved.
    if (m_pContainerRect) {
        CString container;
        CNestedBox* pContainer = nullptr;
        if (pNodes && CNestingSource::Get().ContainerName(m_strOwner, m_strName, container))
            pContainer = pNodes->FindBox(container);
        if (pContainer) {
            pMoved = pContainer;
            delta = m_pContainerRect->TopLeft() - CPoint(pContainer->m_nX, pContainer->m_nY);
        }
    }
    // The rectangles are cleared because a null m_pDragRect is what tells DrawDragOutline that a
    // new drag begins.
    delete m_pDragRect;
    delete m_pContainerRect;
    m_pDragRect = nullptr;
    m_pContainerRect = nullptr;
    pMoved->MoveBy(delta, pNodes, pLinks);
    if (pNodes)
        pNodes->ComputeExtent();
}

// ---------------------------------------------------------------- the collection

CNestedBoxList::CNestedBoxList(CString strName, BOOL* pUnplaced) : m_strName(std::move(strName))
{
    // the item's marks once for all boxes (not two questions per box)
    const CItemMarks marks = CItemMarks::Read(m_strName);
    // Points at a local variable, so it must be reset on every way out of the constructor.
    m_pLoadMarks = &marks;
    try {
        CStringList names;
        CNestingSource::Get().TopLevelNames(m_strName, names);
        for (POSITION pos = names.GetHeadPosition(); pos;)
            LoadTopLevelBox(names.GetNext(pos));
    } catch (...) {
        // The destructor does not run when a constructor throws, so the boxes made so far are
        // deleted here.
        m_pLoadMarks = nullptr;
        m_boxes.DeleteAll();
        throw;
    }
    m_pLoadMarks = nullptr;
    if (pUnplaced)
        *pUnplaced = m_bUnplaced;
}

CNestedBoxList::~CNestedBoxList()
{
    m_boxes.DeleteAll();
}

// Hidden boxes are found as well; a caller that needs a visible one must test m_bRemoved.
CNestedBox* CNestedBoxList::FindBox(const CString& strName) const
{
    auto it = m_byName.find(Key(strName));
    return it == m_byName.end() ? nullptr : it->second;
}

// Runs for each name at load and again for a single container whose contents changed. The
// container's position is read from the store, not from the existing box.
void CNestedBoxList::LoadTopLevelBox(const CString& strName)
{
    if (strName.IsEmpty())
        return;
    CPoint at;
    {
        StoreDictionary dict(m_strName);
        CString name = strName;
        int x = kNotSet, y = kNotSet;
        // kNotSet is tested before clamping, which could turn it into an ordinary coordinate.
        if (dict.GetStoredPosition(LayoutKey(), name, x, y) && x != kNotSet) {
            at = CPoint(ClampCoord(x), ClampCoord(y));
        } else {
            m_bUnplaced = TRUE;
            at = CPoint(10, 10);
        }
    }
    int nCount = kNotSet;
    if (!CNestingSource::Get().NestedCount(m_strName, strName, nCount))
        throw new CDiagramException(CatalogueText(IDS_NEST_NO_COUNT, strName));
    nCount = std::min(nCount, kCoordLimit / g_nLineHeight);
    // The first line is the box's own title: a count of 3 gives a box four lines high.
    const int h = (nCount + 1) * g_nLineHeight;
    PlaceBox(strName, at.x, at.y, g_nBoxWidth, h, TRUE);
    m_cyExtent = std::max(m_cyExtent, at.y + h);
    m_cxExtent = std::max(m_cxExtent, at.x + g_nBoxWidth);
    // Starting with the box's own name stops a nesting that leads back to it from placing it
    // inside itself.
    std::set<std::string> visited{Key(strName)};
    CStringList children;
    CNestingSource::Get().NestedNames(m_strName, strName, children);
    int nLine = 1;
    for (POSITION pos = children.GetHeadPosition(); pos;)
        nLine = LoadNestedBox(children.GetNext(pos), at.x, at.y, nLine, g_nBoxWidth, visited, 1);
}

int CNestedBoxList::LoadNestedBox(const CString& strName, int cx, int cy, int nLine, int cw,
                                  std::set<std::string>& visited, int nDepth)
{
    // a name met before in this walk (a nesting that loops back) and names below the deepest
    // level get no box and take no line
    if (strName.IsEmpty() || nDepth > kMaxNestDepth || !visited.insert(Key(strName)).second)
        return nLine;
    int nCount = kNotSet;
    if (!CNestingSource::Get().NestedCount(m_strName, strName, nCount))
        throw new CDiagramException(CatalogueText(IDS_NEST_NO_COUNT, strName));
    nCount = std::min(nCount, kCoordLimit / g_nLineHeight);
    // The inset is taken on both sides, so the width at depth d is g_nBoxWidth - 2 * d *
    // g_nNestInset.
    const int w = cw - 2 * g_nNestInset;
    const int h = (nCount + 1) * g_nLineHeight;
    const int x = cx + g_nNestInset;
    const int y = cy + nLine * g_nLineHeight;
    PlaceBox(strName, x, y, w, h, FALSE);
    if (nCount == 0)
        return nLine + 1;
    CStringList children;
    CNestingSource::Get().NestedNames(m_strName, strName, children);
    int nSub = 1;
    for (POSITION pos = children.GetHeadPosition(); pos;)
        nSub = LoadNestedBox(children.GetNext(pos), x, y, nSub, w, visited, nDepth + 1);
    // the box takes as many lines as the dictionary counts in it (at least those it laid out)
    return nLine + std::max(nSub, nCount + 1);
}

// There is one box per name. Reusing it keeps its state and the links' pointers to it, and a name
// placed twice ends with the later geometry.
CNestedBox* CNestedBoxList::PlaceBox(const CString& strName, int x, int y, int w, int h, BOOL bTopLevel)
{
    if (CNestedBox* pBox = FindBox(strName)) {
        pBox->SetGeometry(x, y, w, h);
        pBox->m_bTopLevel = bTopLevel;
        return pBox;
    }
    auto* pBox = new CNestedBox(m_strName, strName, x, y, w, h, bTopLevel, this, m_pLoadMarks);
    m_boxes.AddTail(pBox);
    m_byName[Key(strName)] = pBox;
    return pBox;
}

// Loading a box can only enlarge the extent; computing it from all boxes lets it shrink again.
void CNestedBoxList::ComputeExtent()
{
    const CSize extent = CDiagramContent::NodesExtent(m_boxes);
    m_cxExtent = extent.cx;
    m_cyExtent = extent.cy;
}

void CNestedBoxList::SavePositions()
{
    StoreDictionary dict(m_strName);
    dict.BeginLayout(LayoutKey());
    m_boxes.SaveAll();
}

void CNestedBoxList::RestorePositions()
{
    int nMissing = 0;
    CString first;
    for (POSITION pos = m_boxes.GetHeadPosition(); pos;) {
        CNestedBox* pBox = m_boxes.GetNext(pos);
        if (pBox->m_bRemoved || !pBox->m_bTopLevel)
            continue;
        // The counter rises only for a box without a stored position, so the first such name is
        // kept and one message covers them all.
        if (!pBox->RestorePosition() && nMissing++ == 0)
            first = pBox->m_strName;
    }
    if (nMissing) {
        CString count;
        count.Format(u"%d", nMissing);
        AfxMessageBox(CatalogueText(IDS_NEST_NOT_PLACED, count, first), MB_OK, 0);
    }
    ComputeExtent();
}

CNestedBox* CNestedBoxList::HitTest(POINT pt) const
{
    return static_cast<CNestedBox*>(m_boxes.HitTestFirst(pt));
}

void CNestedBoxList::Draw(CDC* pDC, CViewFonts* pFonts)
{
    CBrush selected, marked;
    selected.CreateSolidBrush(RGB(0, 255, 128));
    marked.CreateSolidBrush(RGB(0, 0, 255));
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const CRect* pClip = nullptr;
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    // At load a container is placed before its nested names, so drawing in list order paints them
    // over its fill.
    for (POSITION pos = m_boxes.GetHeadPosition(); pos;)
        m_boxes.GetNext(pos)->Draw(pDC, pFonts, &selected, &marked, pClip);
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

CNestedBox* CNestedBoxList::InsertBox(CNestedBox* pNear, const CString& strName, CNestedLinkList* pLinks)
{
    if (!pNear || strName.IsEmpty() || !CDiagramContent::CanWriteStore())
        return nullptr;
    // Must come first: reloading the container reads its position from the store and would
    // otherwise put it back where it was last saved.
    SavePositions();
    CString container;
    if (!CNestingSource::Get().ContainerName(m_strName, pNear->m_strName, container))
        container = pNear->m_strName;
    {
        StoreDictionary dict(m_strName);
        dict.SetDiagramValueB(strName);
    }
    StoreDictionary(m_strName).SetDiagramByPair(strName, pNear->m_strName);
    // The zero size is provisional; reloading the container gives the box its line. PlaceBox may
    // return a hidden box of the same name, hence the flag reset that follows.
    CNestedBox* pBox = PlaceBox(strName, 0, 0, 0, 0, FALSE);
    pBox->m_bRemoved = FALSE;
    LoadTopLevelBox(container);
    if (pLinks)
        pLinks->SeatEndsIn(container);
    ComputeExtent();
    return pBox;
}

void CNestedBoxList::RemoveBox(CNestedBox* pBox, CNestedLinkList* pLinks)
{
    if (!pBox || pBox->m_bRemoved)
        return;
    // Asked before the store changes, because afterwards the name may no longer lead to its
    // container.
    CString container;
    if (!CNestingSource::Get().ContainerName(m_strName, pBox->m_strName, container))
        container.Empty();
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).SetDiagramValueC(pBox->m_strName);
    pBox->Hide();
    if (!container.IsEmpty()) {
        LoadTopLevelBox(container);
        if (pLinks)
            pLinks->SeatEndsIn(container);
    }
    ComputeExtent();
}

void CNestedBoxList::RelatedNames(CNestedBox* pBox, CStringList& out)
{
    for (POSITION pos = m_boxes.GetHeadPosition(); pos;) {
        CNestedBox* p = m_boxes.GetNext(pos);
        if (p == pBox)
            continue;
        CString a = p->m_strName, b = pBox->m_strName;
        if (StoreDictionary(m_strName).TestNamePair(a, b))
            out.AddTail(p->m_strName);
    }
}

void CNestedBoxList::HideRelated(CNestedBox* pBox, CNestedLinkList* pLinks)
{
    if (!pBox)
        return;
    CString container;
    if (!CNestingSource::Get().ContainerName(m_strName, pBox->m_strName, container))
        container = pBox->m_strName;
    // All related names are collected before the first Hide, since Hide writes to the store that
    // the pair test reads.
    CStringList related;
    RelatedNames(pBox, related);
    for (POSITION pos = related.GetHeadPosition(); pos;)
        if (CNestedBox* p = FindBox(related.GetNext(pos)))
            p->Hide();
    LoadTopLevelBox(container);
    if (CNestedBox* pContainer = FindBox(container))
        pContainer->MoveBy(CSize(0, 0), this, pLinks);
    if (pLinks) {
        pLinks->SeatEndsIn(container);
        pLinks->DropDangling();
    }
    ComputeExtent();
}

void CNestedBoxList::HideRelatedAndSelf(CNestedBox* pBox, CNestedLinkList* pLinks)
{
    if (!pBox)
        return;
    // An empty container means there is nothing to lay out again once the box is hidden.
    CString container;
    if (!CNestingSource::Get().ContainerName(m_strName, pBox->m_strName, container))
        container.Empty();
    CStringList related;
    RelatedNames(pBox, related);
    for (POSITION pos = related.GetHeadPosition(); pos;)
        if (CNestedBox* p = FindBox(related.GetNext(pos)))
            p->Hide();
    pBox->Hide();
    if (!container.IsEmpty()) {
        LoadTopLevelBox(container);
        if (pLinks)
            pLinks->SeatEndsIn(container);
    }
    if (pLinks)
        pLinks->DropDangling();
    ComputeExtent();
}

void CNestedBoxList::DissolveBox(CNestedBox* pBox, CNestedLinkList* pLinks)
{
    if (!pBox)
        return;
    CStringList nestedNames;
    CNestingSource::Get().NestedNames(m_strName, pBox->m_strName, nestedNames);
    // With nothing nested in it there is nothing to hand on, so dissolving comes down to hiding.
    if (nestedNames.IsEmpty()) {
        HideRelatedAndSelf(pBox, pLinks);
        return;
    }
    CString container, parent;
    // The nested names are linked to the parent first, so that reloading the container finds them
    // as its own contents.
    if (CNestingSource::Get().ParentName(m_strName, pBox->m_strName, parent)) {
        if (CDiagramContent::CanWriteStore())
            for (POSITION pos = nestedNames.GetHeadPosition(); pos;)
                StoreDictionary(m_strName).SetDiagramByPair(nestedNames.GetNext(pos), parent);
        if (!CNestingSource::Get().ContainerName(m_strName, parent, container))
            container = parent;
    }
    // Must run before Hide, because it asks the store once more for the names nested in this box.
    if (pLinks)
        pLinks->RewireDissolved(this, pBox);
    pBox->Hide();
    if (pLinks)
        pLinks->RefreshBrackets();
    if (!container.IsEmpty()) {
        LoadTopLevelBox(container);
        if (pLinks)
            pLinks->SeatEndsIn(container);
    }
    ComputeExtent();
}
