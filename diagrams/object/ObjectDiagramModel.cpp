/*
 * Builds the node-and-link diagram of stored objects: a tree of object and list nodes in one layer
 * and the links between them in a second. A layer's item list owns its items, while the parent and
 * child pointers between nodes and the ends of a link only refer to them. The head of the node
 * layer is the root, and layout starts there. Layout must run before drawing or hit testing: it
 * sets column widths, then node positions from the children up, then link ends, arrows and label
 * rectangles. Save writes nodes and links to the dictionary, and Load replaces both layers from
 * those records. Objects handed to a node belong to it and are deleted with it.
 */
#include <diagrams/object/ObjectDiagramModel.h>

#include <diagrams/DiagramServices.h>
#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <forms/StoredFormServices.h>
#include <res/IdsObjectDiagram.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <res/Text.h>

// The runtime class data behind the IsKindOf tests that tell object nodes, list nodes and links
// apart. The second argument must name the real base class, or those tests climb the wrong chain.
IMPLEMENT_DYNAMIC(CDiagramItem, CObject)
IMPLEMENT_DYNAMIC(CDiagramNode, CDiagramItem)
IMPLEMENT_DYNAMIC(CObjectNode, CDiagramNode)
IMPLEMENT_DYNAMIC(CListNode, CDiagramNode)
IMPLEMENT_DYNAMIC(CDiagramLink, CDiagramItem)
IMPLEMENT_DYNAMIC(CDiagramLayer, CObject)
IMPLEMENT_DYNAMIC(CDiagramModel, CObject)

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kYellow = RGB(255, 255, 0);
// Each list box gets this same control id, so a list is told from another by its window pointer,
// as OwnsWindow does, and not by its id.
constexpr UINT kListControlId = 300;

// The frame bitmaps of the nodes.
enum : UINT {
    kBitmapIconCell = IDB_OBJDIAG_ICON_CELL,
    kBitmapBodyFormOpen = IDB_OBJDIAG_BODY_FORM,
    kBitmapBody = IDB_OBJDIAG_BODY,
    kBitmapLeftEdge = IDB_OBJDIAG_LEFT_EDGE,
    kBitmapRightEdge = IDB_OBJDIAG_RIGHT_EDGE,
    kBitmapTopEdge = IDB_OBJDIAG_TOP_EDGE,
    kBitmapSeparator = IDB_OBJDIAG_SEPARATOR,
    kBitmapBodyEnd = IDB_OBJDIAG_BODY_END
};

// Stretches the bitmap over the destination with MERGECOPY; nothing when it cannot be loaded.
void StretchBitmap(CDC* pDC, UINT nBitmap, int x, int y, int cx, int cy, int srcCx, int srcCy)
{
    // The bitmap is declared before the memory DC, so the DC is destroyed first, and the old
    // bitmap is selected back before either goes. GDI does not delete a bitmap that is still
    // selected into a DC. MERGECOPY combines the source with the brush selected in pDC, so a
    // coloured brush left selected there would tint the picture.
    if (cx <= 0 || cy <= 0)
        return;
    CBitmap bitmap;
    if (!bitmap.LoadBitmap(nBitmap))
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = mem.SelectObject(&bitmap);
    pDC->StretchBlt(x, y, cx, cy, &mem, 0, 0, srcCx, srcCy, MERGECOPY);
    mem.SelectObject(pOld);
}

// A null clip means draw without a test; Select, Deselect and SetFormState repaint a single item
// that way. IntersectRect reports no overlap for an empty rectangle, so a caller with a flat shape
// has to pad it first.
BOOL Intersects(const CRect& rc, const CRect* pClip)
{
    if (!pClip)
        return TRUE;
    CRect r;
    return r.IntersectRect(&rc, pClip);
}

CString Text(const TCHAR* p)
{
    return CString(p);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// shared helpers

int objdiag::SettingGap()
{
    // Values below 10 fall back to 100: a setting of 9 gives 100, a setting of 10 stays 10. There
    // is no upper limit.
    const int n = CDiagramServices::Get() ? CDiagramServices::Get()->GetLayoutGap() : 100;
    return n < 10 ? 100 : n;
}

int objdiag::SettingSpacing()
{
    // Same pattern as the gap with a lower floor: 4 becomes 18, 5 stays 5.
    const int n = CDiagramServices::Get() ? CDiagramServices::Get()->GetLayoutSpacing() : 18;
    return n < 5 ? 18 : n;
}

StoreDatabase* objdiag::SessionDatabase()
{
    return g_session ? g_session->GetDatabase(0) : nullptr;
}

// Two null references do not count as the same object. With a database the comparison is left to
// it; the keys are compared directly only when there is no session or it returns no database.
BOOL objdiag::SameObject(StoreValueRef* a, StoreValueRef* b)
{
    if (!a || !b)
        return FALSE;
    if (StoreDatabase* pDb = SessionDatabase())
        return pDb->Contains(a, b);
    return a->GetKey() == b->GetKey();
}

// ---------------------------------------------------------------------------------------------
// items

void CDiagramItem::Save(CString) {}

void CDiagramItem::Select(CDC* pDC, CViewFonts* pFonts)
{
    // The flag is set even without a DC, so the item shows as selected at its next paint.
    m_bSelected = TRUE;
    if (pDC)
        Draw(pDC, pFonts, nullptr, FALSE);
}

void CDiagramItem::Deselect(CDC* pDC, CViewFonts* pFonts)
{
    // An item that is not selected returns before the repaint, so DeselectAll redraws just the
    // items that change.
    if (!m_bSelected)
        return;
    m_bSelected = FALSE;
    if (pDC)
        Draw(pDC, pFonts, nullptr, FALSE);
}

int CDiagramItem::MeasureWidth(CDC*, CViewFonts*)
{
    return 0;
}

BOOL CDiagramItem::Matches(StoreValueRef*, const CString&)
{
    return FALSE;
}

BOOL CDiagramItem::ShowsObject(StoreValueRef*)
{
    return FALSE;
}

// The caller owns the returned pen and must select it out of the DC before deleting it; the Draw
// methods hold it in a unique_ptr and restore the old pen first.
CPen* CDiagramItem::CreatePen()
{
    return new CPen(PS_SOLID, 1, kBlack);
}

CPen* CDiagramItem::CreateSelectedPen()
{
    return new CPen(PS_SOLID, 1, kRed);
}

// ---------------------------------------------------------------------------------------------
// nodes

CDiagramNode::CDiagramNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent)
    : m_strName(strName), m_pLayer(pLayer), m_nGap(objdiag::SettingGap()), m_nSpacing(objdiag::SettingSpacing())
{
    Attach(pParent);
}

CDiagramNode::CDiagramNode(const CString& strName, CDiagramLayer* pLayer, StoreValueRef* pParentObject,
                           const CString& strParentName)
    : m_strName(strName), m_pLayer(pLayer), m_nGap(objdiag::SettingGap()), m_nSpacing(objdiag::SettingSpacing())
{
    // The parent is searched before Attach puts this node into the layer, so the search cannot
    // meet the node under construction. A parent that is not found leaves the node without one, at
    // level 0.
    CDiagramNode* pParent = (pParentObject && pLayer) ? pLayer->FindNode(pParentObject, strParentName) : nullptr;
    Attach(pParent);
}

// Joining the layer hands the node to it: RemoveAll deletes it later. The parent keeps a plain
// pointer in its child list. The level is one more than the parent's and selects the column whose
// width LayoutTree assigns.
void CDiagramNode::Attach(CDiagramNode* pParent)
{
    if (m_pLayer)
        m_pLayer->Add(this);
    m_pParent = pParent;
    if (pParent) {
        pParent->AddChild(this);
        m_nLevel = pParent->m_nLevel + 1;
    } else {
        m_nLevel = 0;
    }
}

BOOL CDiagramNode::HitTest(CPoint pt)
{
    return GetRect().PtInRect(pt);
}

// Places the subtree from nTop downwards and returns the lower limit where the next sibling may
// start. The 10 pixel margin is added to the position but not to a leaf's return value: a leaf of
// height 36 at nTop 0 sits at y 10 and returns 36.
int CDiagramNode::Layout(CDC* pDC, CViewFonts* pFonts, int nTop)
{
    // The x position must be set before the children are laid out, because they read it from their
    // parent. The parent's column width is used instead of its own width, so nodes of one level
    // line up even when their texts differ in length.
    m_pos.x = m_pParent ? m_pParent->m_pos.x + m_pParent->m_nColumnWidth + m_nGap : 10;
    m_size.cx = MeasureWidth(pDC, pFonts);
    if (m_children.IsEmpty()) {
        m_pos.y = nTop + 10;
        m_size.cy = MeasureHeight(pDC, pFonts);
        PlaceWindow(pDC);
        return nTop + m_size.cy;
    }
    // A single child gets no extra spacing and so stays level with its parent when both have the
    // same height.
    const int sp = m_children.GetCount() > 1 ? m_nSpacing : 0;
    int cur = nTop;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        cur = m_children.GetNext(pos)->Layout(pDC, pFonts, cur + sp);
    m_size.cy = MeasureHeight(pDC, pFonts);
    // Centres the node on the span of its children. With nTop 0, spacing 18 and two leaves of
    // height 36, the leaves sit at y 28 and 82 and cur ends at 108; a parent of height 36 gets 54
    // - 18 + 10 = 46.
    int y = nTop + (cur - nTop) / 2 - m_size.cy / 2 + 10;
    // A node taller than its children would start above the diagram or above its own strip. A node
    // of height 220 over one child of height 36 at nTop 50 computes -32, is raised to 10 and then,
    // still above 50, moved to 50.
    if (y <= 10)
        y = 10;
    if (y <= nTop)
        y = nTop + sp;
    m_pos.y = y;
    PlaceWindow(pDC);
    // A tall parent can reach below its last child, so the larger of the two ends is returned;
    // otherwise the next sibling would overlap it.
    return std::max(cur, y + int(m_size.cy));
}

void CDiagramNode::SetFormState(int, CDC*, CViewFonts*) {}

void CDiagramNode::AddChild(CDiagramNode* pNode)
{
    m_children.AddTail(pNode);
}

BOOL CDiagramNode::OwnsWindow(CWnd*)
{
    return FALSE;
}

StoreValueRef* CDiagramNode::GetObject()
{
    return nullptr;
}

void CDiagramNode::ReloadIcon() {}

void CDiagramNode::ReloadText() {}

// Looks at direct children only. An object node answers with its own reference, which must not be
// deleted here; a list node counts as holding the object only while that object is its selected
// row.
BOOL CDiagramNode::HasChildObject(StoreValueRef* pObject)
{
    for (POSITION pos = m_children.GetHeadPosition(); pos;) {
        CDiagramNode* pChild = m_children.GetNext(pos);
        if (pChild->IsKindOf(RUNTIME_CLASS(CObjectNode))) {
            if (objdiag::SameObject(pChild->GetObject(), pObject))
                return TRUE;
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CListNode))) {
            // a list node's object is its selected row: a new reference
            std::unique_ptr<StoreValueRef> selected(pChild->GetObject());
            if (objdiag::SameObject(selected.get(), pObject))
                return TRUE;
        }
    }
    return FALSE;
}

// Renumbers the whole subtree, since the levels below depend on this one. The recursion ends
// because MakeLink refuses tree links that would close a circle.
void CDiagramNode::SetLevel(int nLevel)
{
    m_nLevel = nLevel;
    for (POSITION pos = m_children.GetHeadPosition(); pos;)
        m_children.GetNext(pos)->SetLevel(nLevel + 1);
}

int CDiagramNode::MeasureHeight(CDC*, CViewFonts*)
{
    return 0;
}

void CDiagramNode::PlaceWindow(CDC*) {}

// Parts 1 to 4 are the frame of a list node, 5 and 6 pieces of an object node. The side edges take
// the full height, and the top and bottom edges leave out 3 pixels at both ends so the corners are
// not painted twice.
void CDiagramNode::DrawPart(CDC* pDC, int nPart)
{
    const int x = m_pos.x, y = m_pos.y, w = m_size.cx, h = m_size.cy;
    switch (nPart) {
    case 1: StretchBitmap(pDC, kBitmapLeftEdge, x, y, 3, h, 3, 100); break;
    case 2: StretchBitmap(pDC, kBitmapRightEdge, x + w - 3, y, 3, h, 3, 100); break;
    case 3: StretchBitmap(pDC, kBitmapTopEdge, x + 3, y, w - 6, 3, 180, 3); break;
    // The bottom edge reuses the top edge bitmap.
    case 4: StretchBitmap(pDC, kBitmapTopEdge, x + 3, y + h - 3, w - 6, 3, 180, 3); break;
    case 5: StretchBitmap(pDC, kBitmapSeparator, x + 36, y, 3, 36, 3, 36); break;
    case 6: StretchBitmap(pDC, kBitmapBodyEnd, x + w - 3, y, 3, h, 3, 36); break;
    default: break;
    }
}

// A node counts as its own ancestor, which makes MakeLink keep a link from a node to itself as a
// cross link.
BOOL CDiagramNode::IsAncestorOf(const CDiagramNode* pNode) const
{
    // the parent chain is finite: every tree link checks it before it joins two nodes
    for (const CDiagramNode* p = pNode; p; p = p->m_pParent)
        if (p == this)
            return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------------------------------------
// object nodes

CObjectNode::CObjectNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent, StoreValueRef* pObject,
                         int nFormValue)
    : CDiagramNode(strName, pLayer, pParent)
{
    Init(pObject, nFormValue);
}

CObjectNode::CObjectNode(const CString& strName, CDiagramLayer* pLayer, StoreValueRef* pParentObject,
                         const CString& strParentName, StoreValueRef* pObject, int nFormValue)
    : CDiagramNode(strName, pLayer, pParentObject, strParentName)
{
    Init(pObject, nFormValue);
}

// Second half of both constructors. It runs after the base has added the node to the layer, so
// dropping the layer pointer here does not take the node out of the layer's list. From here on the
// node owns pObject.
void CObjectNode::Init(StoreValueRef* pObject, int nFormValue)
{
    m_pLayer = nullptr;
    m_pObject = pObject;
    m_nFormValue = 0;
    if (CDiagramServices* pApp = CDiagramServices::Get())
        m_bFormOpen = pApp->ActivateOpenForm(m_pObject, m_strName, CString());
    // The picture is looked up with the name as it was passed in; a title formatted for an empty
    // name replaces it only afterwards.
    ReloadIcon();
    ReloadText();
    if (m_strName.IsEmpty())
        if (CFormServices* pForms = CFormServices::Get()) {
            CString strTitle;
            m_strName = pForms->FormatObjectTitle(strTitle, m_pObject);
        }
    m_nFormValue = nFormValue;
}

CObjectNode::~CObjectNode()
{
    delete m_pObject;
}

void CObjectNode::Save(CString strDiagram)
{
    // Without a session or an object there is no key to record, so the node is left out silently.
    if (!g_session || !m_pObject)
        return;
    CString strKey;
    g_session->GetObjectKey(strKey, m_pObject, objdiag::SessionDatabase());
    CString strNode = m_strName;
    StoreDictionary dict;
    dict.RecordDiagramObject(strDiagram, strNode, strKey);
}

// The wider of the two text lines plus 82: 36 for the icon cell and 46 shared by both sides of the
// text. Texts of 60 and 100 give 182. It must measure in the font that Draw uses, or the texts
// will not fit the box.
int CObjectNode::MeasureWidth(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Small);
    const int w = std::max(TextWidthOf(pDC, m_strName), TextWidthOf(pDC, m_strObjectName));
    RestoreViewFont(pDC, pOld);
    return w + 82;
}

BOOL CObjectNode::ShowsObject(StoreValueRef* pObject)
{
    return objdiag::SameObject(m_pObject, pObject);
}

// An empty name matches on the object alone, so the same object shown under several names answers
// with any of them. With a name the object is compared first, which avoids a dictionary query for
// unrelated nodes.
BOOL CObjectNode::Matches(StoreValueRef* pObject, const CString& strName)
{
    if (strName.IsEmpty())
        return ShowsObject(pObject);
    if (!ShowsObject(pObject))
        return FALSE;
    if (strName == m_strName)
        return TRUE;
    // Names that differ as text can still count as a pair in the dictionary, so the pair is tested
    // in both orders. Fresh copies go into the second call, so nothing the first did to its
    // arguments carries over. A failing query counts as no match.
    try {
        StoreDictionary dict;
        CString a = strName, b = m_strName;
        if (dict.TestNamePair(a, b))
            return TRUE;
        CString c = m_strName, d = strName;
        return dict.TestNamePair(c, d);
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
}

void CObjectNode::SetFormState(int nFormValue, CDC* pDC, CViewFonts* pFonts)
{
    // Any non-zero value counts as open and switches the body bitmap that Draw chooses.
    m_bFormOpen = nFormValue != 0;
    m_nFormValue = nFormValue;
    if (pDC)
        Draw(pDC, pFonts, nullptr, FALSE);
}

void CObjectNode::ReloadIcon()
{
    m_hIcon = nullptr;
    if (CAppServices* pApp = CAppServices::Get())
        m_hIcon = pApp->GetNamedPicture(m_strName, nullptr);
}

void CObjectNode::ReloadText()
{
    // Cleared first, so that a missing session or a failed read cannot leave an outdated name on
    // screen.
    m_strObjectName.Empty();
    if (!g_session || !m_pObject)
        return;
    try {
        m_strObjectName = g_session->GetObjectAccess().GetObjectName(m_pObject);
    } catch (CException* e) {
        // an object that cannot be read shows its name line empty
        e->Delete();
    }
}

void CObjectNode::Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature)
{
    const CRect rc = GetRect();
    if (!Intersects(rc, pClip))
        return;
    // In the miniature a filled red box stands for the node, without texts or bitmaps.
    if (bMiniature) {
        CPen pen(PS_SOLID, 1, kRed);
        CBrush brush(kRed);
        CPen* pOldPen = pDC->SelectObject(&pen);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pDC->Rectangle(&rc);
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
        return;
    }
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Small);
    const COLORREF oldColor = pDC->SetTextColor(m_bSelected ? kRed : kBlack);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    std::unique_ptr<CPen> pen(m_bSelected ? CreateSelectedPen() : CreatePen());
    CPen* pOldPen = pDC->SelectObject(pen.get());
    if (!pDC->IsPrinting()) {
        StretchBitmap(pDC, kBitmapIconCell, m_pos.x, m_pos.y, 36, 36, 36, 36);
        DrawPart(pDC, 5);
        // The pieces add up to the node width: icon cell 36, separator 3, the stretched body cx -
        // 42, end piece 3. For a width of 182 the body covers 39 to 179 and the end piece the last
        // 3 pixels.
        StretchBitmap(pDC, m_bFormOpen ? kBitmapBodyFormOpen : kBitmapBody, m_pos.x + 39, m_pos.y, m_size.cx - 42, 36,
                      90, 36);
        DrawPart(pDC, 6);
        if (m_bSelected) {
            // the selection shows as a red outline beside the red texts
            CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
            pDC->Rectangle(&rc);
            pDC->SelectObject(pOldBrush);
        }
    } else {
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rc);
        pDC->SelectObject(pOldBrush);
    }
    if (m_hIcon)
        pDC->DrawIcon(m_pos.x + 2, m_pos.y + 2, m_hIcon);
    const int wName = TextWidthOf(pDC, m_strName);
    // Both lines are centred in the space right of the icon cell. With a width of 182 and a name
    // of 60 the offset is (182 - 36 - 60) / 2 + 36 = 79.
    pDC->TextOut(m_pos.x + (m_size.cx - 36 - wName) / 2 + 36, m_pos.y + 2, m_strName);
    const int wObject = TextWidthOf(pDC, m_strObjectName);
    pDC->TextOut(m_pos.x + (m_size.cx - 36 - wObject) / 2 + 36, m_pos.y + 18, m_strObjectName);
    // The created pen has to leave the DC before the unique_ptr deletes it at the end of the
    // function.
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    RestoreViewFont(pDC, pOldFont);
}

// ---------------------------------------------------------------------------------------------
// list nodes

CListNode::CListNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent, StoreValueRef* pCollection,
                     CWnd* pParentWnd)
    : CDiagramNode(strName, pLayer, pParent), m_pCollection(pCollection)
{
    // Complete is reached only when no exception leaves the constructor; failures of the store are
    // caught below and still complete the scope.
    StoreAccessScope scope(kAccessReadWrite);
    int nWidth = 0;
    if (pParentWnd && ::IsWindow(pParentWnd->GetSafeHwnd())) {
        m_pList = new CEntryListBox;
        // The window starts with no size and without WS_VISIBLE: PlaceWindow gives it its place
        // during layout and Draw shows it. When it cannot be created the node goes on without a
        // list and shows the stored count.
        if (!m_pList->CreateWithStyle(WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), pParentWnd, kListControlId)) {
            delete m_pList;
            m_pList = nullptr;
        }
    }
    // the node is in the layer already: a store that cannot answer leaves it with an empty list
    try {
        // Only an object node lends its object here. A list node would return a new reference to
        // its selected row, which nobody would delete.
        StoreValueRef* pParentObject =
            pParent && pParent->IsKindOf(RUNTIME_CLASS(CObjectNode)) ? pParent->GetObject() : nullptr;
        if (m_pList) {
            m_pList->Reset();
            int nFound = kNotSet;
            CString strType = strName;
            nWidth = m_pList->Bind(pCollection, FALSE, 1, CatalogueText(IDS_OBJDIAG_LIST_NAME), &nFound, strType,
                                   pParentObject);
        }
        m_nCount = pCollection ? StoreCollection::GetCount(pCollection->GetKey()) : 0;
    } catch (CException* e) {
        e->Delete();
    }
    // A list that was not created or failed to bind leaves nWidth at 0, so the minimum of 130
    // applies.
    m_nFixedWidth = std::max(nWidth, 130);
    m_nFixedHeight = HeightForCount(m_nCount);
    scope.Complete();
}

CListNode::~CListNode()
{
    // Windows destroys child windows together with their parent, so the handle may be gone
    // already; the C++ object still has to be deleted.
    if (m_pList) {
        if (::IsWindow(m_pList->GetSafeHwnd()))
            m_pList->DestroyWindow();
        delete m_pList;
    }
    delete m_pCollection;
}

// Steps by the number of entries: 2 gives 100, 5 gives 140, 6 gives 35 * 6 = 210, and from 9 on
// the height stays at 220 whatever the count.
int CListNode::HeightForCount(UINT nCount)
{
    if (nCount <= 2)
        return 100;
    if (nCount <= 5)
        return 140;
    if (nCount <= 8)
        return int(35 * nCount);
    return 220;
}

CString CListNode::ScreenCaption(const CString& strName, int nWidth, double dCharWidth)
{
    // A caption containing '<' loses its first two characters and its last one: "x<Item>" becomes
    // "Item". The length test keeps the count passed to Mid from going negative.
    CString strCaption = CatalogueText(IDS_OBJDIAG_LIST_CAPTION, strName);
    if (strCaption.Find(_T('<')) >= 0 && strCaption.GetLength() >= 3)
        strCaption = strCaption.Mid(2, strCaption.GetLength() - 3);
    if (dCharWidth <= 0)
        return strCaption;
    // The number of characters that fit, less 2 as room for the continuation text. A width of 130
    // and a character width of 6 give 19 - 2 = 17, so longer captions are cut after 17 characters.
    // A negative result leaves the caption whole.
    const int n = int(double(nWidth - 14) / dCharWidth) - 2;
    if (n >= 0 && strCaption.GetLength() > n)
        strCaption = strCaption.Left(n) + CatalogueText(IDS_OBJDIAG_CONTINUED);
    return strCaption;
}

// The live list is preferred, as its content can change; m_nCount is the number read when the node
// was created.
UINT CListNode::GetEntryCount() const
{
    return m_pList ? m_pList->GetEntryCount() : m_nCount;
}

// The selected row comes back as a new reference that the caller must delete, unlike the reference
// an object node keeps for itself. Null when there is no list.
StoreValueRef* CListNode::GetObject()
{
    return m_pList ? m_pList->GetSelectedObject() : nullptr;
}

BOOL CListNode::OwnsWindow(CWnd* pWnd)
{
    return pWnd && m_pList && pWnd == static_cast<CWnd*>(m_pList);
}

// Both reload methods send the list the same notification, so RefreshAll and ReloadAll have the
// same effect on a list node.
void CListNode::ReloadIcon()
{
    if (m_pList)
        m_pList->OnObjectChanged(nullptr, nullptr);
}

void CListNode::ReloadText()
{
    if (m_pList)
        m_pList->OnObjectChanged(nullptr, nullptr);
}

void CListNode::PlaceWindow(CDC* pDC)
{
    if (!m_pList || !::IsWindow(m_pList->GetSafeHwnd()))
        return;
    // Leaves 34 units at the top for the caption and count lines that Draw writes at 2 and 16, and
    // 4 at the other sides for the frame. MoveWindow works in pixels, so the logical rectangle is
    // converted through the DC, which must already carry the view's mapping.
    CRect rc(m_pos.x + 4, m_pos.y + 34, m_pos.x + m_size.cx - 4, m_pos.y + m_size.cy - 4);
    if (pDC)
        pDC->LPtoDP(&rc);
    m_pList->MoveWindow(&rc, TRUE);
}

void CListNode::Draw(CDC* pDC, CViewFonts* pFonts, const CRect*, BOOL)
{
    const CRect rc = GetRect();
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Small);
    const COLORREF oldColor = pDC->SetTextColor(m_bSelected ? kRed : kBlack);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    // With TA_CENTER the x passed to TextOut is the middle of the text, hence the calls with half
    // the node width.
    const UINT oldAlign = pDC->SetTextAlign(TA_CENTER);
    const UINT nCount = GetEntryCount();
    CString strCount;
    strCount.Format(_T("%u"), nCount);
    if (pDC->IsPrinting()) {
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(&rc);
        pDC->SelectObject(pOldBrush);
        // On paper the list window is replaced by three text lines, one at the top of each third
        // of the height.
        const int third = m_size.cy / 3;
        pDC->TextOut(m_pos.x + m_size.cx / 2, m_pos.y + 5, CatalogueText(IDS_OBJDIAG_LIST_HEADING));
        pDC->TextOut(m_pos.x + m_size.cx / 2, m_pos.y + third + 5, CatalogueText(IDS_OBJDIAG_LIST_CAPTION, m_strName));
        pDC->TextOut(m_pos.x + m_size.cx / 2, m_pos.y + 2 * third + 5,
                     CatalogueText(IDS_OBJDIAG_LIST_COUNT_PRINT, strCount));
    } else {
        if (m_pList && ::IsWindow(m_pList->GetSafeHwnd())) {
            // Drawing also controls the child window: below a zoom of 40 it is hidden and only the
            // painted frame and texts remain. A node without a layer keeps it visible.
            const BOOL bShow = !m_pLayer || m_pLayer->m_nZoom >= 40;
            m_pList->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        }
        CBrush back(::GetSysColor(COLOR_WINDOW));
        pDC->FillRect(&rc, &back);
        for (int nPart = 1; nPart <= 4; ++nPart)
            DrawPart(pDC, nPart);
        if (m_bSelected) {
            std::unique_ptr<CPen> pen(CreateSelectedPen());
            CPen* pOldPen = pDC->SelectObject(pen.get());
            CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
            pDC->Rectangle(&rc);
            pDC->SelectObject(pOldBrush);
            pDC->SelectObject(pOldPen);
        }
        const double dWidth = pFonts ? pFonts->m_dCharWidth2 : 0.0;
        pDC->TextOut(m_pos.x + m_size.cx / 2, m_pos.y + 2, ScreenCaption(m_strName, m_size.cx, dWidth));
        pDC->TextOut(m_pos.x + m_size.cx / 2, m_pos.y + 16, CatalogueText(IDS_OBJDIAG_LIST_COUNT, strCount));
    }
    pDC->SetTextAlign(oldAlign);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    RestoreViewFont(pDC, pOldFont);
}

// ---------------------------------------------------------------------------------------------
// links

CDiagramLink::CDiagramLink(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom, CDiagramNode* pTo,
                           BOOL bCrossLink)
    : m_strLabel1(strLabel1), m_strLabel2(strLabel2), m_pFrom(pFrom), m_pTo(pTo), m_bCrossLink(bCrossLink)
{}

// The link runs from the middle of the right side of the first node to the middle of the left side
// of the second. Both nodes must have been laid out before; nTop is not used and the returned 0
// carries no position.
int CDiagramLink::Layout(CDC*, CViewFonts*, int)
{
    if (!m_pFrom || !m_pTo)
        return 0;
    m_ptStart =
        CPoint(m_pFrom->m_pos.x + m_pFrom->m_size.cx, m_pFrom->m_pos.y + m_pFrom->m_size.cy - m_pFrom->m_size.cy / 2);
    m_ptEnd = CPoint(m_pTo->m_pos.x, m_pTo->m_pos.y + m_pTo->m_size.cy / 2);
    ComputeArrow();
    return 0;
}

// The tip is the end point; the two base corners lie kArrowLength back along the line and
// kArrowHalfWidth to either side. For a link from (100, 50) to (200, 50) they are (200 - a, 50 -
// b) and (200 - a, 50 + b).
void CDiagramLink::ComputeArrow()
{
    const double dx = double(m_ptEnd.x - m_ptStart.x), dy = double(m_ptEnd.y - m_ptStart.y);
    const double len = std::sqrt(dx * dx + dy * dy);
    m_arrow[0] = m_ptEnd;
    // Ends that coincide have no direction: the arrow collapses to a point instead of dividing by
    // zero.
    if (len <= 0) {
        m_arrow[1] = m_arrow[2] = m_ptEnd;
        return;
    }
    const double ux = dx / len, uy = dy / len;
    const double a = kArrowLength, b = kArrowHalfWidth;
    m_arrow[1] = POINT{LONG(m_ptEnd.x - a * ux + b * uy), LONG(m_ptEnd.y - a * uy - b * ux)};
    m_arrow[2] = POINT{LONG(m_ptEnd.x - a * ux - b * uy), LONG(m_ptEnd.y - a * uy + b * ux)};
}

// Centred a third of the way along the line, so it stays clear of the second label near the end. A
// text of 40 by 12 on a line from (100, 50) to (190, 50) gives a box of 50 by 16 around (130, 50),
// from 105 to 155. The DC must have the small view font selected.
CRect CDiagramLink::GetLabel1Rect(CDC* pDC)
{
    CSize size = pDC->GetTextExtent(m_strLabel1, m_strLabel1.GetLength());
    size += CSize(10, 4);
    const CPoint centre(m_ptStart.x + (m_ptEnd.x - m_ptStart.x) / 3, m_ptStart.y + (m_ptEnd.y - m_ptStart.y) / 3);
    const int left = centre.x - size.cx / 2, top = centre.y - size.cy / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

CRect CDiagramLink::GetLabel2Rect(CDC* pDC)
{
    if (m_strLabel2 == Text(objdiag::kNoSecondLabel) || m_strLabel2.IsEmpty())
        return CRect(0, 0, 0, 0);
    CSize size = pDC->GetTextExtent(m_strLabel2, m_strLabel2.GetLength());
    size += CSize(10, 4);
    // The box ends 10 units before the end point. An empty rectangle, returned above when there is
    // no second label, tells Draw and HitTest to skip it.
    const int left = m_ptEnd.x - size.cx - 10, top = m_ptEnd.y - size.cy / 2;
    return CRect(left, top, left + size.cx, top + size.cy);
}

// Labels and arrow react to the mouse, the line itself does not. The rectangles are those left by
// the last layout or full-size paint, and they start out unusable until one of these has run.
BOOL CDiagramLink::HitTest(CPoint pt)
{
    if (!m_rcLabel1.IsRectEmpty() && m_rcLabel1.PtInRect(pt))
        return TRUE;
    if (!m_rcLabel2.IsRectEmpty() && m_rcLabel2.PtInRect(pt))
        return TRUE;
    CRgn rgn;
    if (rgn.CreatePolygonRgn(m_arrow, 3, ALTERNATE))
        return rgn.PtInRegion(pt);
    return FALSE;
}

void CDiagramLink::Save(CString strDiagram)
{
    if (!g_session || !m_pFrom || !m_pTo)
        return;
    StoreValueRef* pFromObject = m_pFrom->IsKindOf(RUNTIME_CLASS(CObjectNode)) ? m_pFrom->GetObject() : nullptr;
    StoreValueRef* pToObject = m_pTo->IsKindOf(RUNTIME_CLASS(CObjectNode)) ? m_pTo->GetObject() : nullptr;
    // a link to or from a list node has no stored end: list nodes write no record
    if (!pFromObject || !pToObject)
        return;
    StoreDatabase* pDb = objdiag::SessionDatabase();
    CString key1, key2;
    g_session->GetObjectKey(key1, pFromObject, pDb);
    g_session->GetObjectKey(key2, pToObject, pDb);
    CString name1 = m_pFrom->m_strName, name2 = m_pTo->m_strName, label1 = m_strLabel1, label2 = m_strLabel2;
    StoreDictionary dict;
    // Tree and cross links go into separate records, because Load must rebuild the tree before it
    // adds the cross links.
    if (m_bCrossLink)
        dict.WriteDiagramCrossLink(strDiagram, key1, name1, label1, key2, name2, label2);
    else
        dict.WriteDiagramTreeLink(strDiagram, key1, name1, label1, key2, name2, label2);
}

void CDiagramLink::Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature)
{
    // The 16 units above and below make room for the labels and keep the rectangle of a horizontal
    // link from being empty, which the clip test would take for no overlap.
    const CRect rcBounds(std::min(m_ptStart.x, m_ptEnd.x), std::min(m_ptStart.y, m_ptEnd.y) - 16,
                         std::max(m_ptStart.x, m_ptEnd.x), std::max(m_ptStart.y, m_ptEnd.y) + 16);
    if (!Intersects(rcBounds, pClip))
        return;
    CFont* pOldFont = SelectViewFont(pDC, pFonts, CViewFonts::Small);
    const COLORREF colour = m_bSelected ? kRed : kBlack;
    const COLORREF oldColor = pDC->SetTextColor(colour);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    std::unique_ptr<CPen> pen(m_bSelected ? CreateSelectedPen() : CreatePen());
    CPen* pOldPen = pDC->SelectObject(pen.get());
    // Certain first labels act as drawing instructions: one leaves out the arrow, another, tested
    // below, makes the line dashed.
    if (!bMiniature && m_strLabel1 != Text(objdiag::kNoArrowLabel)) {
        CBrush fill(colour);
        CBrush* pOldBrush = pDC->SelectObject(&fill);
        pDC->Polygon(m_arrow, 3);
        pDC->SelectObject(pOldBrush);
    }
    if (m_strLabel1 == Text(objdiag::kDashedLabel)) {
        CPen dashed(PS_DASH, 1, kBlack);
        CPen* pPrev = pDC->SelectObject(&dashed);
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptEnd);
        pDC->SelectObject(pPrev);
    } else {
        pDC->MoveTo(m_ptStart);
        pDC->LineTo(m_ptEnd);
    }
    if (!bMiniature) {
        CBrush yellow(kYellow);
        CBrush* pOldBrush = pDC->SelectObject(&yellow);
        // The rectangles are measured again with the font of this DC and kept for HitTest. The
        // miniature skips this step, so it does not replace them.
        m_rcLabel1 = GetLabel1Rect(pDC);
        pDC->Rectangle(&m_rcLabel1);
        pDC->TextOut(m_rcLabel1.left + 5, m_rcLabel1.top + 2, m_strLabel1);
        m_rcLabel2 = GetLabel2Rect(pDC);
        if (!m_rcLabel2.IsRectEmpty()) {
            pDC->Rectangle(&m_rcLabel2);
            pDC->TextOut(m_rcLabel2.left + 5, m_rcLabel2.top + 2, m_strLabel2);
        }
        pDC->SelectObject(pOldBrush);
    }
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(oldMode);
    pDC->SetTextColor(oldColor);
    RestoreViewFont(pDC, pOldFont);
}

// ---------------------------------------------------------------------------------------------
// layers

CDiagramLayer::~CDiagramLayer()
{
    RemoveAll();
}

void CDiagramLayer::RemoveAll()
{
    // Cleared before the items go, so the selection does not point at a deleted item.
    m_pSelected = nullptr;
    while (!m_items.IsEmpty())
        delete m_items.RemoveHead();
}

// An item selected earlier stays marked; callers that want a single selection call DeselectAll
// first.
void CDiagramLayer::Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts)
{
    if (!pItem)
        return;
    pItem->Select(pDC, pFonts);
    m_pSelected = pItem;
}

void CDiagramLayer::DeselectAll(CDC* pDC, CViewFonts* pFonts)
{
    for (POSITION pos = m_items.GetHeadPosition(); pos;)
        m_items.GetNext(pos)->Deselect(pDC, pFonts);
    m_pSelected = nullptr;
}

void CDiagramLayer::Save(CString strDiagram)
{
    for (POSITION pos = m_items.GetHeadPosition(); pos;)
        m_items.GetNext(pos)->Save(strDiagram);
}

void CDiagramLayer::Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature)
{
    CRect rcClip;
    pDC->GetClipBox(&rcClip);
    for (POSITION pos = m_items.GetHeadPosition(); pos;)
        m_items.GetNext(pos)->Draw(pDC, pFonts, &rcClip, bMiniature);
}

// Where items overlap, the first in list order is returned.
CDiagramItem* CDiagramLayer::HitTest(CPoint pt)
{
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        CDiagramItem* pItem = m_items.GetNext(pos);
        if (pItem->HitTest(pt))
            return pItem;
    }
    return nullptr;
}

// Returns the first match in list order, or null. Items that keep the base Matches are passed
// over.
CDiagramNode* CDiagramLayer::FindNode(StoreValueRef* pObject, const CString& strName)
{
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        CDiagramItem* pItem = m_items.GetNext(pos);
        if (pItem->Matches(pObject, strName))
            return dynamic_cast<CDiagramNode*>(pItem);
    }
    return nullptr;
}

CDiagramNode* CDiagramLayer::FindNodeOfWindow(CWnd* pWnd)
{
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CDiagramNode*>(m_items.GetNext(pos));
        if (pNode && pNode->OwnsWindow(pWnd))
            return pNode;
    }
    return nullptr;
}

void CDiagramLayer::LayoutTree(CDC* pDC, CViewFonts* pFonts)
{
    // column widths level by level, until a level has no node
    std::map<int, int> widest;
    // The widest node of each level sets the column width for that level. This must be finished
    // before the recursive Layout, which reads the parent's column width for every x position.
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CDiagramNode*>(m_items.GetNext(pos));
        if (!pNode)
            continue;
        int& w = widest[pNode->m_nLevel];
        w = std::max(w, pNode->MeasureWidth(pDC, pFonts));
    }
    for (int nLevel = 0;; ++nLevel) {
        auto it = widest.find(nLevel);
        if (it == widest.end() || it->second == 0)
            break;
        for (POSITION pos = m_items.GetHeadPosition(); pos;) {
            auto* pNode = dynamic_cast<CDiagramNode*>(m_items.GetNext(pos));
            if (pNode && pNode->m_nLevel == nLevel)
                pNode->m_nColumnWidth = it->second;
        }
    }
    // The recursion starts at the head of the list, so nodes that are not connected to it by tree
    // links get no new position.
    if (CDiagramNode* pRoot = GetRoot())
        pRoot->Layout(pDC, pFonts, 0);
}

// Starts from the origin, so the result covers the space from (0, 0) to the farthest right and
// bottom edges; an empty layer gives an empty rectangle.
CRect CDiagramLayer::GetBounds()
{
    CRect rc(0, 0, 0, 0);
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CDiagramNode*>(m_items.GetNext(pos));
        if (!pNode)
            continue;
        rc.right = std::max(rc.right, LONG(pNode->m_pos.x + pNode->m_size.cx));
        rc.bottom = std::max(rc.bottom, LONG(pNode->m_pos.y + pNode->m_size.cy));
    }
    return rc;
}

// The first item is the root by convention; whoever reorders the list changes the root, as Load
// does on purpose.
CDiagramNode* CDiagramLayer::GetRoot()
{
    return m_items.IsEmpty() ? nullptr : dynamic_cast<CDiagramNode*>(m_items.GetHead());
}

void CDiagramLayer::SetFormStateFor(StoreValueRef* pObject, int nFormValue, CDC* pDC, CViewFonts* pFonts)
{
    // The loop goes on after a match, since one object can appear in several nodes under different
    // names.
    for (POSITION pos = m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CDiagramNode*>(m_items.GetNext(pos));
        if (pNode && pNode->ShowsObject(pObject))
            pNode->SetFormState(nFormValue, pDC, pFonts);
    }
}

// ---------------------------------------------------------------------------------------------
// the model

CDiagramModel::CDiagramModel()
    : m_pNodes(new CDiagramLayer), m_pLinks(new CDiagramLayer), m_nGap(objdiag::SettingGap()),
      m_nSpacing(objdiag::SettingSpacing())
{}

CDiagramModel::~CDiagramModel()
{
    // links first: they point at nodes
    delete m_pLinks;
    delete m_pNodes;
}

CDiagramNode* CDiagramModel::GetSelectedNode()
{
    return dynamic_cast<CDiagramNode*>(m_pNodes->m_pSelected);
}

// Takes over pObject in every case: it goes into the new node or, when the diagram is full, is
// deleted here. The caller must not use it after a null result.
CDiagramNode* CDiagramModel::AddChildNode(CDiagramNode* pParent, StoreValueRef* pObject, const CString& strName)
{
    if (!pObject)
        return nullptr;
    if (!HasRoomForNode()) {
        delete pObject;
        return nullptr;
    }
    auto* pNode = new CObjectNode(strName, m_pNodes, pParent, pObject, 0);
    // The constructor took the application settings; the model's own values, which SetSpacing may
    // have changed, replace them. The node has already put itself into the layer, so no Add
    // follows.
    pNode->m_nGap = m_nGap;
    pNode->m_nSpacing = m_nSpacing;
    return pNode;
}

CDiagramNode* CDiagramModel::AddChildNode2(CDiagramNode* pParent, StoreValueRef* pObject, const CString& strName)
{
    return AddChildNode(pParent, pObject, strName);
}

// Same ownership as AddChildNode, but the parent is looked up by object and name. A parent that is
// null or not found gives a node without one, which a later tree link can still attach.
CDiagramNode* CDiagramModel::AddNode(StoreValueRef* pParentObject, const CString& strParentName, StoreValueRef* pObject,
                                     const CString& strName, int nFormValue)
{
    if (!pObject)
        return nullptr;
    if (!HasRoomForNode()) {
        delete pObject;
        return nullptr;
    }
    auto* pNode = new CObjectNode(strName, m_pNodes, pParentObject, strParentName, pObject, nFormValue);
    pNode->m_nGap = m_nGap;
    pNode->m_nSpacing = m_nSpacing;
    return pNode;
}

CDiagramNode* CDiagramModel::AddListNode(CDiagramNode* pParent, StoreValueRef* pCollection, const CString& strName,
                                         CWnd* pParentWnd)
{
    // Unlike the object nodes, a refused list node does not delete what was passed in: the
    // collection passes to the node only when one is created.
    if (!pCollection || !HasRoomForNode())
        return nullptr;
    auto* pNode = new CListNode(strName, m_pNodes, pParent, pCollection, pParentWnd);
    pNode->m_nGap = m_nGap;
    pNode->m_nSpacing = m_nSpacing;
    return pNode;
}

CDiagramLink* CDiagramModel::MakeLink(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom,
                                      CDiagramNode* pTo, BOOL bCrossLink)
{
    if (!pFrom || !pTo)
        return nullptr;
    // A link whose target is already a child of pFrom needs no change to the tree and is stored as
    // a tree link.
    if (!bCrossLink && pTo->m_pParent != pFrom) {
        // a tree link joins a node without a parent below another; a link that would give a
        // node a second parent, or close a circle, is kept as a cross link
        if (pTo->m_pParent || pTo == GetRoot() || pTo->IsAncestorOf(pFrom))
            bCrossLink = TRUE;
        else {
            // The child list, the parent pointer and the levels must change together. pTo may
            // bring children of its own: below a node at level 2 it becomes 3 and its children 4.
            pFrom->AddChild(pTo);
            pTo->m_pParent = pFrom;
            pTo->SetLevel(pFrom->m_nLevel + 1);
        }
    }
    auto* pLink = new CDiagramLink(strLabel1, strLabel2, pFrom, pTo, bCrossLink);
    m_pLinks->Add(pLink);
    return pLink;
}

CDiagramLink* CDiagramModel::AddLink(const CString& strLabel1, const CString& strLabel2, StoreValueRef* pObject1,
                                     const CString& strName1, StoreValueRef* pObject2, const CString& strName2,
                                     BOOL bCrossLink)
{
    if (!pObject1 || !pObject2)
        return nullptr;
    // The references serve the search only and stay with the caller. An end that no node matches
    // gives null and no link.
    return MakeLink(strLabel1, strLabel2, FindNode(pObject1, strName1), FindNode(pObject2, strName2), bCrossLink);
}

CDiagramLink* CDiagramModel::AddLinkAuto(const CString& strLabel1, const CString& strLabel2, StoreValueRef* pObject1,
                                         const CString& strName1, StoreValueRef* pObject2, const CString& strName2)
{
    if (!pObject1 || !pObject2)
        return nullptr;
    CDiagramNode* pFrom = FindNode(pObject1, strName1);
    // The link is a tree link when the second object is already among the children of the first
    // node; in other cases it becomes a cross link and does not alter the tree.
    const BOOL bTree = pFrom && pFrom->HasChildObject(pObject2);
    return MakeLink(strLabel1, strLabel2, pFrom, FindNode(pObject2, strName2), !bTree);
}

CDiagramLink* CDiagramModel::AddLinkBetween(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom,
                                            CDiagramNode* pTo)
{
    if (!pFrom || !pTo)
        return nullptr;
    BOOL bTree = FALSE;
    // A list node is compared by its parent pointer, because its object is just the selected row,
    // which says nothing about where the list hangs and would be a new reference to delete.
    if (pTo->IsKindOf(RUNTIME_CLASS(CListNode)))
        bTree = pTo->m_pParent == pFrom;
    else
        bTree = pFrom->HasChildObject(pTo->GetObject());
    return MakeLink(strLabel1, strLabel2, pFrom, pTo, !bTree);
}

CDiagramNode* CDiagramModel::FindNode(StoreValueRef* pObject, const CString& strName)
{
    return m_pNodes->FindNode(pObject, strName);
}

CDiagramItem* CDiagramModel::HitTest(CPoint pt)
{
    // Nodes are tried first, in keeping with Draw, which paints them over the links.
    if (CDiagramItem* pNode = m_pNodes->HitTest(pt))
        return pNode;
    return m_pLinks->HitTest(pt);
}

void CDiagramModel::Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts)
{
    if (!pItem)
        return;
    // The two layers keep separate selections, so selecting a link does not clear a selected node;
    // DeselectAll clears both.
    if (pItem->IsKindOf(RUNTIME_CLASS(CDiagramNode)))
        m_pNodes->Select(pItem, pDC, pFonts);
    else
        m_pLinks->Select(pItem, pDC, pFonts);
}

void CDiagramModel::Layout(CDC* pDC, CViewFonts* pFonts)
{
    // The order matters: link ends are computed from node positions, and label rectangles from the
    // link ends.
    m_pNodes->LayoutTree(pDC, pFonts);
    const CRect rc = m_pNodes->GetBounds();
    m_extent = CSize(rc.right, rc.bottom);
    for (POSITION pos = m_pLinks->m_items.GetHeadPosition(); pos;)
        m_pLinks->m_items.GetNext(pos)->Layout(pDC, pFonts, 0);
    // the label rectangles follow the end points: a hit test before the next paint finds them
    CFont* pOld = SelectViewFont(pDC, pFonts, CViewFonts::Small);
    for (POSITION pos = m_pLinks->m_items.GetHeadPosition(); pos;) {
        auto* pLink = static_cast<CDiagramLink*>(m_pLinks->m_items.GetNext(pos));
        pLink->m_rcLabel1 = pLink->GetLabel1Rect(pDC);
        pLink->m_rcLabel2 = pLink->GetLabel2Rect(pDC);
    }
    RestoreViewFont(pDC, pOld);
}

void CDiagramModel::DeselectAll(CDC* pDC, CViewFonts* pFonts)
{
    m_pNodes->DeselectAll(pDC, pFonts);
    m_pLinks->DeselectAll(pDC, pFonts);
}

void CDiagramModel::Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature)
{
    // Links are painted first, so that nodes cover whatever lines run beneath them.
    m_pLinks->Draw(pDC, pFonts, bMiniature);
    m_pNodes->Draw(pDC, pFonts, bMiniature);
}

CSize CDiagramModel::GetExtent()
{
    // Adds a margin of 10 at the right and bottom, matching the 10 that Layout leaves at the top
    // and left.
    return CSize(m_extent.cx + 10, m_extent.cy + 10);
}

void CDiagramModel::Save(CString strDiagram)
{
    m_pNodes->Save(strDiagram);
    m_pLinks->Save(strDiagram);
}

void CDiagramModel::Load(CString strDiagram)
{
    // Every node and link pointer taken from the model before this call is invalid afterwards. The
    // new layers are created before anything below can throw for lack of a session or of nodes, so
    // a failed load leaves a model that can still be destroyed.
    delete m_pLinks;
    delete m_pNodes;
    m_pNodes = new CDiagramLayer;
    m_pLinks = new CDiagramLayer;
    if (!g_session)
        AfxThrowUserException();
    StoreDatabase* pDb = objdiag::SessionDatabase();
    // The result is owned by the caller; an empty key and an object that cannot be found both come
    // back as null.
    auto lookup = [&](const CString& key) -> std::unique_ptr<StoreValueRef> {
        return std::unique_ptr<StoreValueRef>(key.IsEmpty() ? nullptr : g_session->LookupObject(key, pDb));
    };

    int nAdded = 0, nUnresolved = 0;
    {
        StoreDictionary dict;
        // the texts keep what the dictionary wrote into them: so it goes on with its enumeration
        CString d = strDiagram, node, key;
        while (HasRoomForNode() && dict.NextDiagramNode(d, node, key)) {
            std::unique_ptr<StoreValueRef> pObject = lookup(key);
            // A record that matches an existing node is dropped silently and does not count as
            // unresolved. Nodes start without a parent; the tree links read further down connect
            // them.
            if (pObject && HasRoomForNode() && !FindNode(pObject.get(), node)) {
                AddNode(nullptr, Text(objdiag::kNoParentName), pObject.release(), node, 0);
                ++nAdded;
            } else if (!pObject) {
                ++nUnresolved;
            }
        }
    }
    // A diagram without a single usable node ends in an exception after the message, so callers
    // must be ready for one; partly missing objects only lead to a notice.
    if (nAdded == 0) {
        AfxMessageBox(CatalogueText(IDS_OBJDIAG_NOTHING_LOADED, strDiagram), MB_ICONSTOP, HID_OBJDIAG_NOTHING_LOADED);
        AfxThrowUserException();
    }
    if (nUnresolved > 0)
        AfxMessageBox(CatalogueText(IDS_OBJDIAG_SOME_UNRESOLVED, strDiagram), MB_ICONINFORMATION,
                      HID_OBJDIAG_SOME_UNRESOLVED);

    // Tree links come first, since they set parents and levels. All nodes must exist by now,
    // because AddLink finds its ends by object and name and skips a record when one is missing.
    for (const BOOL bCross : {FALSE, TRUE}) {
        StoreAccessScope scope(kAccessReadWrite);
        StoreDictionary dict;
        CString d = strDiagram, key1, name1, label1, key2, name2, label2;
        auto next = [&] {
            return bCross ? dict.NextDiagramCrossLink(d, key1, name1, label1, key2, name2, label2)
                          : dict.NextDiagramTreeLink(d, key1, name1, label1, key2, name2, label2);
        };
        // a tree has fewer links than nodes; the cross links are bounded alike, so that damaged
        // records cannot keep the load going
        int nLeft = kMaxLinkRecordsPerNode * kMaxDiagramNodes;
        while (nLeft-- > 0 && next()) {
            std::unique_ptr<StoreValueRef> p1 = lookup(key1), p2 = lookup(key2);
            AddLink(label1, label2, p1.get(), name1, p2.get(), name2, bCross);
        }
        scope.Complete();
    }

    // the root: the first node record that no tree link points at
    CString strRootKey, strRootName;
    {
        StoreDictionary nodes;
        CString d = strDiagram, node, key;
        while (nodes.NextDiagramNode(d, node, key)) {
            StoreDictionary links;
            // The target key and name are filled in beforehand, so the query asks for a tree link
            // that ends at this node. A new dictionary for each node starts that search afresh and
            // leaves the enumeration of the nodes undisturbed.
            CString ld = strDiagram, k1, n1, l1, k2 = key, n2 = node, l2;
            if (!links.NextDiagramTreeLink(ld, k1, n1, l1, k2, n2, l2)) {
                strRootKey = key;
                strRootName = node;
                break;
            }
        }
    }
    StoreAccessScope scope(kAccessReadWrite);
    CDiagramNode* pRoot = nullptr;
    if (!strRootKey.IsEmpty()) {
        std::unique_ptr<StoreValueRef> pObject = lookup(strRootKey);
        // The object read here serves the search only; the node found holds its own reference.
        pRoot = pObject ? FindNode(pObject.get(), strRootName) : nullptr;
    }
    // every node a target of some tree link: the first node is the root
    if (!pRoot || pRoot->m_pParent)
        pRoot = GetRoot();
    // the layout starts at the first node: the root goes first
    if (pRoot && pRoot != GetRoot()) {
        // Moving the pointer within the list changes no ownership. Without it LayoutTree would
        // start at another node and leave the real tree unplaced.
        if (POSITION pos = m_pNodes->m_items.Find(pRoot)) {
            m_pNodes->m_items.RemoveAt(pos);
            m_pNodes->m_items.AddHead(pRoot);
        }
    }
    if (pRoot)
        pRoot->SetLevel(0);
    scope.Complete();
}

// Stores the values as given, without the lower limits applied to the settings. Nodes added later
// receive them too, and positions change only at the next Layout.
void CDiagramModel::SetSpacing(int nGap, int nSpacing)
{
    m_nGap = nGap;
    m_nSpacing = nSpacing;
    for (POSITION pos = m_pNodes->m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CDiagramNode*>(m_pNodes->m_items.GetNext(pos));
        if (pNode) {
            pNode->m_nGap = nGap;
            pNode->m_nSpacing = nSpacing;
        }
    }
}

void CDiagramModel::SetFormStateFor(StoreValueRef* pObject, int nFormValue, CDC* pDC, CViewFonts* pFonts)
{
    m_pNodes->SetFormStateFor(pObject, nFormValue, pDC, pFonts);
}

CDiagramNode* CDiagramModel::FindNodeOfWindow(CWnd* pWnd)
{
    return m_pNodes->FindNodeOfWindow(pWnd);
}

CWnd* CDiagramModel::GetSelectedListWindow()
{
    // Null when nothing is selected, when the selected node is not a list, or when its list window
    // was not created. The window still belongs to the node.
    auto* pNode = dynamic_cast<CListNode*>(m_pNodes->m_pSelected);
    return pNode ? pNode->m_pList : nullptr;
}

// Reads the texts again without measuring or painting; a longer name needs a new Layout before the
// node width follows.
void CDiagramModel::RefreshAll()
{
    for (POSITION pos = m_pNodes->m_items.GetHeadPosition(); pos;)
        if (auto* pNode = dynamic_cast<CDiagramNode*>(m_pNodes->m_items.GetNext(pos)))
            pNode->ReloadText();
}

void CDiagramModel::ReloadAll()
{
    for (POSITION pos = m_pNodes->m_items.GetHeadPosition(); pos;)
        if (auto* pNode = dynamic_cast<CDiagramNode*>(m_pNodes->m_items.GetNext(pos)))
            pNode->ReloadIcon();
}

void CDiagramModel::CloseForms()
{
    CDiagramServices* pApp = CDiagramServices::Get();
    if (!pApp)
        return;
    for (POSITION pos = m_pNodes->m_items.GetHeadPosition(); pos;) {
        auto* pNode = dynamic_cast<CObjectNode*>(m_pNodes->m_items.GetNext(pos));
        // The service gets the node's own reference, which the node keeps and deletes later.
        if (pNode && pNode->m_pObject)
            pApp->CloseFormsOf(pNode->m_pObject);
    }
}
