// The nodes of the cloud diagram and their collection.
#include <diagrams/cloud/CloudDiagram.h>

#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsCloud.h>
#include <res/Text.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace cloud;

// Builds the nodes of a cloud diagram from the store, places them, draws and drags them, and
// removes them again. The list reads the item names, creates one node per name and owns the nodes;
// a node reads its members and marks in its constructor and scales a fixed outline to its position
// and size. A width of zero means not yet measured: the first drawing then only measures, returns
// FALSE, and a further drawing paints. Changes of position or size have to be followed by
// PlaceOutline, since drawing, hit testing and the extent work from the outline points. Deleting a
// node normally just flags it as removed, while RemoveNode takes it out of the list and frees it.
IMPLEMENT_DYNAMIC(CCloudNode, CDiagramShape)
IMPLEMENT_DYNAMIC(CCloudNodeList, CObject)

const POINT cloud::kOutline[kOutlinePoints] = {
    {104, 38}, {106, 34}, {109, 32}, {111, 30}, {112, 28}, {113, 25}, {113, 24}, {112, 21}, {110, 18},
    {104, 14}, {100, 12}, {86, 10},  {82, 6},   {77, 3},   {71, 2},   {67, 3},   {62, 6},   {60, 8},
    {56, 9},   {46, 6},   {40, 6},   {34, 4},   {28, 4},   {24, 6},   {22, 8},   {18, 14},  {10, 24},
    {4, 31},   {2, 34},   {1, 37},   {2, 42},   {4, 44},   {22, 52},  {26, 56},  {28, 62},  {28, 72},
    {30, 76},  {36, 80},  {40, 80},  {68, 68},  {74, 66},  {96, 68},  {100, 66}, {103, 60}, {102, 50}};

namespace {

// Built on the first call and then shared, so the readers of own and of inherited members work
// with the same set of text ids.
const CMemberLineTexts& MemberLineTexts()
{
    static const CMemberLineTexts texts{IDS_CLOUD_SUFFIX_1, IDS_CLOUD_PREFIX_1, IDS_CLOUD_PREFIX_2, IDS_CLOUD_PREFIX_3,
                                        IDS_CLOUD_SUFFIX_2};
    return texts;
}

} // namespace

// ---------------------------------------------------------------- the node

CCloudNode::CCloudNode(CString strOwner, CString strName, int x, int y, CCloudNodeList* pNodes,
                       const CItemMarks* pMarks)
    : CDiagramShape(std::move(strOwner)), m_pNodes(pNodes), m_sizeLabelOffset(kLabelOffsetX, kLabelOffsetY),
      m_ptPos(x, y), m_size(0, 0)
{
    m_strName = std::move(strName);
    m_bIsNode = TRUE;
    m_bPicked = FALSE;
    m_bActive = FALSE;
    if (m_strName.IsEmpty())
        return; // an empty name would enumerate instead of test
    // Own and inherited members go into the same two lists. Drawing walks m_members and
    // m_memberTexts in step, so each member needs its text at the same place in the other list.
    classnode::ReadOwnMembers(m_strOwner, m_strName, MemberLineTexts(), m_members, m_memberTexts);
    AddInheritedMembers();
    classnode::ReadMarks(*this, pMarks);
    // The size is still zero here, so the outline gets the reference scale until Measure or
    // SetGeometry supplies a size.
    if (IsPlaced())
        PlaceOutline();
}

// The node owns both the drag copy and the region. Either may be null, which delete accepts.
CCloudNode::~CCloudNode()
{
    delete[] m_pDragOutline;
    delete m_pRegion;
}

// Also called for nodes already on the diagram after a node between them and their ancestors has
// gone, see RemoveRelated3. Resetting the width makes the next Draw measure again; until then
// SaveGeometry leaves the stored size alone and PlaceOutline uses the reference width.
void CCloudNode::AddInheritedMembers()
{
    classnode::ReadInheritedMembers(m_strOwner, m_strName, MemberLineTexts(), m_members, m_memberTexts);
    m_size.cx = 0; // measured again at the next drawing
}

// Position and size are written separately: a node placed but not yet measured stores its position
// without overwriting the stored size with zeros.
void CCloudNode::SaveGeometry()
{
    if (m_bRemoved || !IsPlaced())
        return;
    WriteStoredPosition(g_strKindKeys[2], m_ptPos);
    if (m_size.cx > 0) {
        int cx = m_size.cx, cy = m_size.cy;
        StoreDictionary(m_strOwner).SetStoredSize(g_strKindKeys[2], m_strName, cx, cy);
    }
}

// Redraws the name alone, in the picked colour, instead of the whole node. With a null device
// context the flag still changes and DrawLabel returns without painting.
void CCloudNode::Pick(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pNodes)
        m_pNodes->AddPick(this);
    m_bPicked = TRUE;
    DrawLabel(pDC, pFonts);
}

void CCloudNode::Unpick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = FALSE;
    DrawLabel(pDC, pFonts);
}

CPoint* CCloudNode::GetPosition(CPoint* pOut)
{
    *pOut = m_ptPos;
    return pOut;
}

CSize* CCloudNode::GetSize(CSize* pOut)
{
    *pOut = m_size;
    return pOut;
}

// Changes the position alone. The outline points stay where they were until PlaceOutline runs, so
// callers such as PlaceUnplacedNodes call the two together.
void CCloudNode::MoveTo(POINT pt)
{
    m_ptPos = pt;
}

// The object stays in the list with m_bRemoved set, so pointers to it remain valid; drawing, hit
// testing and the extent skip it. The flag is set even when the store cannot be written.
void CCloudNode::DeleteNode()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramValue(m_strName);
    if (m_pNodes)
        m_pNodes->ReleasePick(this);
}

// Without a stored position the node falls back to (10, 10) and FALSE is returned, which ReloadAll
// uses to count the missing ones. The outline is rebuilt in both cases.
BOOL CCloudNode::ReloadPosition()
{
    BOOL bStored = ReadStoredPosition(g_strKindKeys[2], &m_ptPos);
    if (!bStored)
        m_ptPos = CPoint(10, 10);
    PlaceOutline();
    return bStored;
}

void CCloudNode::SetGeometry(int x, int y, int cx, int cy)
{
    m_ptPos = CPoint(x, y);
    m_size = CSize(cx, cy);
    PlaceOutline();
}

// Scales the reference outline by size / reference size for each axis, then shifts it to the
// node's position. At twice the reference width sx is 2, so the first point's x of 104 becomes 208
// plus m_ptPos.x. The label offset scales along, which keeps the text inside the shape. Casting to
// int drops the fractions.
void CCloudNode::PlaceOutline()
{
    if (!IsPlaced())
        return;
    // an unmeasured node keeps the reference size until it is measured
    const double sx = (m_size.cx > 0 ? m_size.cx : kRefWidth) / double(kRefWidth);
    const double sy = (m_size.cy > 0 ? m_size.cy : kRefHeight) / double(kRefHeight);
    m_sizeLabelOffset = CSize(int(kLabelOffsetX * sx), int(kLabelOffsetY * sy));
    for (int i = 0; i < kOutlinePoints; ++i)
        m_outline[i] = POINT{int(kOutline[i].x * sx) + m_ptPos.x, int(kOutline[i].y * sy) + m_ptPos.y};
    BuildHitArea();
}

// Has to run after each change of m_outline: it throws away the old region, and HitArea makes a
// new one when it is next asked. Many moves without a hit test therefore create no regions.
void CCloudNode::BuildHitArea()
{
    delete m_pRegion;
    m_pRegion = nullptr;
    m_bOutlinePlaced = TRUE;
}

// Creates the region on first use. If creation fails the pointer goes back to null, so the caller
// gets null and the next call tries again. The node keeps ownership, and the pointer is valid only
// until the outline changes.
CRgn* CCloudNode::HitArea() const
{
    if (!m_pRegion && m_bOutlinePlaced) {
        m_pRegion = new CRgn;
        if (!m_pRegion->CreatePolygonRgn(m_outline, kOutlinePoints, ALTERNATE)) {
            delete m_pRegion;
            m_pRegion = nullptr;
        }
    }
    return m_pRegion;
}

BOOL CCloudNode::HitTest(const POINT& pt) const
{
    if (m_bRemoved)
        return FALSE;
    CRgn* pRegion = HitArea();
    return pRegion && pRegion->PtInRegion(pt);
}

// Smallest rectangle around the outline. An unmeasured node at (10, 10) has outline x from 11 to
// 123 and y from 12 to 90, giving the box (11, 12, 124, 91).
CRect CCloudNode::OutlineBox() const
{
    if (!IsPlaced())
        return CRect(0, 0, 0, 0);
    if (!m_bOutlinePlaced)
        return CRect(m_ptPos, CSize(100, 50));
    CRect box(m_outline[0].x, m_outline[0].y, m_outline[0].x, m_outline[0].y);
    for (const POINT& p : m_outline) {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        // Right and bottom of a rectangle are exclusive, so one is added to keep the outermost
        // point inside.
        box.right = std::max<LONG>(box.right, p.x + 1);
        box.bottom = std::max<LONG>(box.bottom, p.y + 1);
    }
    return box;
}

// Answers TRUE when there is nothing to compare, so a missing clip or outline never suppresses a
// drawing.
BOOL CCloudNode::IsVisible(const RECT* pClip) const
{
    if (!pClip || !m_bOutlinePlaced)
        return TRUE;
    CRect box = OutlineBox(), meet;
    return meet.IntersectRect(&box, pClip);
}

// Gives the vertical band of a member's line and returns its middle. The first member's bottom is
// top + 24 + kLineHeight, its top lies 18 above that and the middle 9 above. An unknown member, or
// an empty list, yields the band of the name line, top to top + 18, with middle top + 9.
int CCloudNode::GetMemberRow(const CString& strMember, int* pBottom, int* pTop)
{
    const int top = m_ptPos.y + m_sizeLabelOffset.cy;
    int y = top + 24;
    for (POSITION pos = m_members.GetHeadPosition(); pos;) {
        y += kLineHeight;
        if (m_members.GetNext(pos) == strMember) {
            *pBottom = y;
            *pTop = y - 18;
            return y - 9;
        }
    }
    *pBottom = top + 18;
    *pTop = top;
    return top + 9;
}

// The outline depends on the size, so it is rebuilt at once. For an unplaced node PlaceOutline
// does nothing, but the size is kept for when it gets a position.
void CCloudNode::Measure(CDC* pDC, CViewFonts* pFonts)
{
    m_size.cy = LabelHeight(int(m_members.GetCount()));
    // kept in the node; the next layout save writes it
    m_size.cx = classnode::MeasureLines(pDC, pFonts, m_strName, m_members, m_memberTexts,
                                        CatalogueText(IDS_CLOUD_SEP_NAME), CatalogueText(IDS_CLOUD_SEP_TEXT), 5);
    PlaceOutline();
}

void CCloudNode::DrawName(CDC* pDC, CViewFonts* pFonts)
{
    // The font has to be selected before the width is taken, as bold and bold italic text measure
    // differently.
    CFont* pOld = SelectViewFont(pDC, pFonts, m_bActive ? CViewFonts::BoldItalic : CViewFonts::Bold);
    const int w = TextWidthOf(pDC, m_strName);
    // Centres the name over the label width: with a width of 120 and a name of 80 it starts 20 to
    // the right of the label's edge.
    pDC->TextOut(m_ptPos.x + m_sizeLabelOffset.cx + (m_size.cx - w) / 2, m_ptPos.y + m_sizeLabelOffset.cy, m_strName);
    RestoreViewFont(pDC, pOld);
}

void CCloudNode::DrawLabel(CDC* pDC, CViewFonts* pFonts)
{
    if (m_bRemoved || !pDC || !IsPlaced())
        return;
    const int nOldBk = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->GetTextColor();
    // Later tests override earlier ones, so red for a picked node wins over white for marks, and
    // white over black for a selected node. Draw ranks the name colour in the same way.
    if (m_bSelected)
        pDC->SetTextColor(RGB(0, 0, 0));
    if (m_nMarks != 0)
        pDC->SetTextColor(RGB(255, 255, 255));
    if (m_bPicked)
        pDC->SetTextColor(RGB(255, 0, 0));
    DrawName(pDC, pFonts);
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldBk == TRANSPARENT ? TRANSPARENT : OPAQUE);
}

// Returns FALSE only when the node was measured instead of painted, which tells the caller that
// another drawing is needed. Removed, clipped and unplaced but measured nodes count as done.
BOOL CCloudNode::Draw(CDC* pDC, CViewFonts* pFonts, CBrush* pSelected, CBrush* pMarked, const RECT* pClip)
{
    // An unplaced node without a width passes this test on purpose of the next one: it is measured
    // even though it cannot be painted yet.
    if (m_bRemoved || (!IsPlaced() && m_size.cx != 0))
        return TRUE;
    if (m_size.cx == 0) {
        Measure(pDC, pFonts);
        return FALSE;
    }
    if (!IsVisible(pClip))
        return TRUE;
    CBrush hatch;
    BOOL bHatch = FALSE;
    // The registered hatch takes precedence over the chosen one, and the chosen hatch is left out
    // while the node is selected.
    if (m_bRegistered)
        bHatch = hatch.CreateHatchBrush(HS_CROSS, RGB(0, 255, 0));
    else if (m_bChosen && !m_bSelected)
        bHatch = hatch.CreateHatchBrush(HS_FDIAGONAL, RGB(0, 255, 0));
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

    CPen dash(PS_DASH, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&dash);
    // With neither selection nor marks there is no brush of its own, and the polygon is filled
    // with whatever brush the device context holds.
    CBrush* pOldBrush = pFill ? pDC->SelectObject(pFill) : nullptr;
    pDC->Polygon(m_outline, kOutlinePoints);
    // The hatch is a second pass over the fill. It relies on the transparent background mode set
    // by the list's Draw; in opaque mode the gaps between the hatch lines would be painted and
    // hide the fill.
    if (bHatch) {
        CBrush* pPrev = pDC->SelectObject(&hatch);
        pDC->Polygon(m_outline, kOutlinePoints);
        pDC->SelectObject(pPrev);
    }
    // The pen and the hatch brush are locals, so the old objects are selected back before these
    // are destroyed.
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);

    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(crName);
    DrawName(pDC, pFonts);
    const int x = m_ptPos.x + m_sizeLabelOffset.cx, yTop = m_ptPos.y + m_sizeLabelOffset.cy;
    pDC->MoveTo(x, yTop + 21);
    pDC->LineTo(x + m_size.cx, yTop + 21);
    const CString sepText = CatalogueText(IDS_CLOUD_SEP_TEXT), sepDraw = CatalogueText(IDS_CLOUD_SEP_DRAW);
    const CString sepEnd = CatalogueText(IDS_CLOUD_SEP_END);
    int y = yTop + 22;
    POSITION posText = m_memberTexts.GetHeadPosition();
    // Each line is drawn in two fonts: the text in normal, then the member in bold, starting at
    // the width of the text plus the first two characters of the separator. That width is taken
    // while the normal font is still selected.
    for (POSITION pos = m_members.GetHeadPosition(); pos; y += kLineHeight) {
        const CString& member = m_members.GetNext(pos);
        const CString& text = m_memberTexts.GetNext(posText);
        CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
        pDC->TextOut(x, y, text + sepDraw);
        const int w = TextWidthOf(pDC, text + sepText.Left(2));
        RestoreViewFont(pDC, pOld);
        pOld = SelectViewFont(pDC, pFonts, CViewFonts::Bold);
        pDC->TextOut(x + w, y, member + sepEnd);
        RestoreViewFont(pDC, pOld);
    }
    pDC->SetTextColor(crText);
    return TRUE;
}

// Draws the outline that follows the mouse. The first call copies m_outline unmoved and just
// remembers the point; later calls shift the copy by the distance from the last point, so going
// from (50, 50) to (57, 48) moves it by (7, -2).
void CCloudNode::DrawDragOutline(CDC* pDC, CViewFonts*, const POINT& pt)
{
    if (!IsPlaced())
        return;
    CPen dash(PS_DASH, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&dash);
    if (!m_pDragOutline) {
        m_pDragOutline = new POINT[kOutlinePoints];
        std::copy(m_outline, m_outline + kOutlinePoints, m_pDragOutline);
    } else {
        const CSize d = CPoint(pt) - m_ptDragLast;
        for (int i = 0; i < kOutlinePoints; ++i) {
            m_pDragOutline[i].x += d.cx;
            m_pDragOutline[i].y += d.cy;
        }
    }
    m_ptDragLast = pt;
    // With this mode, drawing the same line twice restores the pixels. Calling again with an
    // unchanged point therefore erases the outline.
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    pDC->Polyline(m_pDragOutline, kOutlinePoints);
    pDC->SetROP2(nOldRop);
    pDC->SelectObject(pOldPen);
}

// Ends a drag and does nothing if none was begun. The node's real position and outline change
// here, not during the drag.
void CCloudNode::DropNode(CCloudNodeList* pNodes, CCloudLinkList* pLinks)
{
    if (!m_pDragOutline)
        return;
    // The copy is only ever shifted as a whole, so the distance between the two first points holds
    // for the entire outline.
    const CSize offset(m_pDragOutline[0].x - m_outline[0].x, m_pDragOutline[0].y - m_outline[0].y);
    m_ptPos += offset;
    for (POINT& p : m_outline) {
        p.x += offset.cx;
        p.y += offset.cy;
    }
    BuildHitArea();
    delete[] m_pDragOutline;
    // Null means no drag in progress; the next DrawDragOutline then starts from a fresh copy.
    m_pDragOutline = nullptr;
    if (pLinks)
        pLinks->MoveEndsOf(this, offset);
    if (pNodes)
        pNodes->ComputeExtent();
}

// ---------------------------------------------------------------- the collection

CCloudNodeList::CCloudNodeList(CString strName) : m_strName(std::move(strName)), m_sizeExtent(0, 0)
{
    // the item's marks once for all nodes (not two questions per node)
    const CItemMarks marks = CItemMarks::Read(m_strName);
    // Points to a local, which is why it is reset on both ways out of the constructor.
    // AddStoredNode hands it to each node it creates during loading.
    m_pLoadMarks = &marks;
    try {
        std::vector<CString> items;
        {
            // The names are collected first and this dictionary is closed before nodes are
            // created, as AddStoredNode opens dictionaries of its own.
            StoreDictionary dict(m_strName);
            CString name;
            while (dict.IsDefined(name))
                if (!name.IsEmpty())
                    items.push_back(name);
        }
        for (const CString& item : items)
            if (!FindByName(item))
                AddStoredNode(item);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the nodes created so far are
        // deleted here before the exception goes on.
        m_pLoadMarks = nullptr;
        m_nodes.DeleteAll();
        throw;
    }
    m_pLoadMarks = nullptr;
}

CCloudNodeList::~CCloudNodeList()
{
    m_nodes.DeleteAll();
}

// Creates a node even without a stored position; both coordinates are then kNotSet. The layout is
// flagged as pending only for an unplaced node that is neither chosen nor registered.
CCloudNode* CCloudNodeList::AddStoredNode(const CString& strItem)
{
    int x = kNotSet, y = kNotSet;
    {
        StoreDictionary dict(m_strName);
        CString name = strItem;
        if (!dict.GetStoredPosition(g_strKindKeys[2], name, x, y) || x == kNotSet)
            x = y = kNotSet;
    }
    auto* pNode = new CCloudNode(m_strName, strItem, x, y, this, m_pLoadMarks);
    if (x == kNotSet && !pNode->m_bChosen && !pNode->m_bRegistered)
        m_bLayoutPending = TRUE;
    m_nodes.AddTail(pNode);
    return pNode;
}

// Puts the new node straight below pNear: with pNear at y 40 and 60 high, the new y is 100 +
// kBelowParent. If the store cannot be written, the node still appears in the diagram.
CCloudNode* CCloudNodeList::AddNewNode(CCloudNode* pNear, const CString& strName, CCloudLinkList* pLinks)
{
    if (CDiagramContent::CanWriteStore()) {
        StoreDictionary dict(m_strName);
        dict.SetDiagramValueB(strName);
        dict.SetDiagramByPair(strName, pNear->m_strName);
    }
    auto* pNode =
        new CCloudNode(m_strName, strName, pNear->m_ptPos.x, pNear->m_ptPos.y + pNear->m_size.cy + kBelowParent, this);
    // Added before the link is made, because AddParentLink receives names and this list, not the
    // node itself.
    m_nodes.AddTail(pNode);
    if (pLinks)
        pLinks->AddParentLink(strName, pNear->m_strName, this);
    return pNode;
}

// Gives a position to each unplaced node that is not removed. Chosen or registered nodes go below
// their placed parent, the rest into a row under the drawing. Each round of the outer loop places
// at least one node or ends, so cycles of parents cannot hold it up.
void CCloudNodeList::PlaceUnplacedNodes()
{
    auto unplaced = [](const CCloudNode* p) { return !p->m_bRemoved && p->m_ptPos.x == kNotSet; };
    // The parent of a node when the dictionary names one that is a placed node of the diagram.
    auto placedParentOf = [this, &unplaced](CCloudNode* pNode) -> CCloudNode* {
        // With the child filled in and the parent empty, the dictionary looks up the parent.
        // RemoveRelated3 asks the other way round to find children.
        CString child = pNode->m_strName, parent;
        if (!StoreDictionary(m_strName).NextLinkedName(child, parent) || parent.IsEmpty())
            return nullptr;
        CCloudNode* pParent = FindByName(parent);
        if (!pParent || pParent == pNode || pParent->m_bRemoved || unplaced(pParent))
            return nullptr;
        return pParent;
    };
    int nRowX = 10;
    int nRowY = kNotSet;
    for (;;) {
        // Below the parent, in passes: a node below a node placed in this drawing follows it.
        for (BOOL bMoved = TRUE; bMoved;) {
            bMoved = FALSE;
            for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
                CCloudNode* pNode = m_nodes.GetNext(pos);
                if (!unplaced(pNode) || !(pNode->m_bChosen || pNode->m_bRegistered))
                    continue;
                if (CCloudNode* pParent = placedParentOf(pNode)) {
                    pNode->MoveTo(CPoint(pParent->m_ptPos.x, pParent->m_ptPos.y + pParent->m_size.cy + kBelowParent));
                    pNode->PlaceOutline();
                    bMoved = TRUE;
                }
            }
        }
        // What is left (no parent, an unknown one, one not among the nodes, or a cycle of
        // unplaced parents) is placed in a row below the drawing; the first of a cycle alone,
        // then the passes run again for the nodes below it.
        std::vector<CCloudNode*> row;
        CCloudNode* pFirstLeft = nullptr;
        for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
            CCloudNode* pNode = m_nodes.GetNext(pos);
            if (!unplaced(pNode))
                continue;
            if (!pFirstLeft)
                pFirstLeft = pNode;
            CString child = pNode->m_strName, parent;
            CCloudNode* pParent = nullptr;
            if (StoreDictionary(m_strName).NextLinkedName(child, parent) && !parent.IsEmpty())
                pParent = FindByName(parent);
            // A node whose parent is in the diagram but still unplaced is held back, so that it
            // can go below that parent in a later round.
            if (!pParent || pParent == pNode || pParent->m_bRemoved || !(pNode->m_bChosen || pNode->m_bRegistered))
                row.push_back(pNode);
        }
        if (!pFirstLeft)
            break;
        // Reached when the nodes left wait for each other. If A and B name each other as parent, A
        // goes into the row and the next round puts B below A.
        if (row.empty())
            row.push_back(pFirstLeft);
        // The height of the row is fixed once, from the drawing as it is after the first passes;
        // later rounds continue the same row to the right. With a lowest bottom edge of 91 the row
        // lies at y 111.
        if (nRowY == kNotSet) {
            ComputeExtent();
            nRowY = m_sizeExtent.cy + 20;
        }
        for (CCloudNode* pNode : row) {
            pNode->MoveTo(CPoint(nRowX, nRowY));
            pNode->PlaceOutline();
            // The first node stands at x 10. If its outline is 113 wide, the next one starts at 10
            // + 113 + 10 = 133.
            nRowX += pNode->OutlineBox().Width() + 10;
        }
    }
    ComputeExtent();
}

void CCloudNodeList::RecomputeOutlines()
{
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        m_nodes.GetNext(pos)->PlaceOutline();
}

void CCloudNodeList::ReleasePick(CCloudNode* pNode)
{
    if (pNode)
        pNode->m_bPicked = FALSE;
}

// Shows one message for all missing positions, with their number and the first name, instead of
// one per node. Removed nodes are reloaded too but not counted.
void CCloudNodeList::ReloadAll()
{
    int nMissing = 0;
    CString first;
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* pNode = m_nodes.GetNext(pos);
        if (!pNode->ReloadPosition() && !pNode->m_bRemoved && nMissing++ == 0)
            first = pNode->m_strName;
    }
    if (nMissing) {
        CString count;
        count.Format(u"%d", nMissing);
        AfxMessageBox(CatalogueText(IDS_CLOUD_NOT_PLACED, count, first), MB_OK, 0);
    }
    ComputeExtent();
}

// The extent is measured from the origin, so it holds the largest right and bottom edges and never
// drops below zero.
void CCloudNodeList::ComputeExtent()
{
    CSize extent(0, 0);
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* pNode = m_nodes.GetNext(pos);
        if (pNode->m_bRemoved || !pNode->IsPlaced())
            continue;
        const CRect box = pNode->OutlineBox();
        extent.cx = std::max<LONG>(extent.cx, box.right);
        extent.cy = std::max<LONG>(extent.cy, box.bottom);
    }
    m_sizeExtent = extent;
}

// Frees the node, unlike DeleteNode, so the caller's pointer is invalid afterwards. Null or a node
// not in this list is ignored.
void CCloudNodeList::RemoveNode(CCloudNode* pNode)
{
    POSITION at = pNode ? m_nodes.Find(pNode) : nullptr;
    if (!at)
        return;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).SetDiagramValueC(pNode->m_strName);
    ReleasePick(pNode);
    // Taken out of the list before the delete, so that ComputeExtent below does not meet a freed
    // node.
    m_nodes.RemoveAt(at);
    delete pNode;
    ComputeExtent();
}

BOOL CCloudNodeList::Draw(CDC* pDC, CViewFonts* pFonts)
{
    CBrush green, blue;
    green.CreateSolidBrush(RGB(0, 255, 0));
    blue.CreateSolidBrush(RGB(0, 0, 255));
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Normal);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const RECT* pClip = nullptr;
    // For a metafile or an empty clip region pClip stays null and IsVisible lets the nodes
    // through, so a recording is not cut to the visible part.
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    BOOL bAll = TRUE;
    // Goes on after a FALSE, so one pass measures all nodes that still need it rather than one
    // node per drawing.
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
        if (!m_nodes.GetNext(pos)->Draw(pDC, pFonts, &green, &blue, pClip))
            bAll = FALSE;
    pDC->SetBkMode(OPAQUE);
    RestoreViewFont(pDC, pOldFont);
    return bAll;
}

void CCloudNodeList::RemoveRelated1(CCloudNode* pNode)
{
    // Names are gathered before the first DeleteNode, since that may write to the store which
    // TestNamePair is querying.
    std::vector<CString> related;
    for (POSITION pos = m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* pOther = m_nodes.GetNext(pos);
        CString a = pOther->m_strName, b = pNode->m_strName;
        if (pOther != pNode && !pOther->m_bRemoved && StoreDictionary(m_strName).TestNamePair(a, b))
            related.push_back(pOther->m_strName);
    }
    for (const CString& name : related)
        if (CCloudNode* p = FindByName(name))
            p->DeleteNode();
    ComputeExtent();
}

void CCloudNodeList::RemoveRelated2(CCloudNode* pNode)
{
    RemoveRelated1(pNode);
    pNode->DeleteNode();
    ComputeExtent();
}

// Takes a node out from between its parent and its children. With A above B above C, removing B
// hangs C below A. A node without children is handled by RemoveRelated2 instead.
void CCloudNodeList::RemoveRelated3(CCloudNode* pNode, CCloudLinkList* pLinks)
{
    StoreDictionary dict(m_strName);
    CString child, name = pNode->m_strName;
    if (!dict.NextLinkedName(child, name)) {
        RemoveRelated2(pNode);
        return;
    }
    dict.Finish();
    CString self = pNode->m_strName, parent;
    if (dict.NextLinkedName(self, parent) && !parent.IsEmpty()) {
        dict.Finish();
        // The children are read completely before any pair is rewritten, because SetDiagramByPair
        // changes the relations this loop enumerates.
        std::vector<CString> children;
        {
            StoreDictionary below(m_strName);
            CString next, box = pNode->m_strName;
            while (below.NextLinkedName(next, box))
                children.push_back(next);
        }
        const BOOL bWrite = CDiagramContent::CanWriteStore();
        for (const CString& moved : children) {
            if (bWrite)
                StoreDictionary(m_strName).SetDiagramByPair(moved, parent);
            // The store is changed for each child, but a link is drawn only if both ends are nodes
            // of this diagram.
            if (pLinks && FindByName(moved) && FindByName(parent))
                pLinks->AddParentLink(moved, parent, this);
        }
    }
    if (pLinks)
        pLinks->MoveLinksToChild(this, pNode);
    pNode->DeleteNode();
    // Nodes whose inherited members may have changed are read again after the removal.
    // AddInheritedMembers also resets their width, so the next drawing measures them anew.
    std::vector<CString> reread;
    {
        StoreDictionary again(m_strName);
        CString other;
        while (again.FindDiagramByPairE(other, pNode->m_strName))
            reread.push_back(other);
    }
    for (const CString& other : reread)
        if (CCloudNode* p = FindByName(other))
            p->AddInheritedMembers();
    ComputeExtent();
}
