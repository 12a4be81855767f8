/*
 * Builds an in-memory diagram of named rectangles and links, which tests drive through the same
 * calls as a real diagram kind. The diagram's two lists hold the shapes; links refer to their end
 * nodes by plain pointer, so nodes must exist before a link names them and must outlast it.
 * Positions travel between a node and the store under the node's layout key. Group queries answer
 * from a script when one is set and otherwise go to the base class. Dropping a shape records the
 * point, moves the shape and then recomputes the extent.
 */
#include "FakeDiagram.h"

#include <engine/core/StoreTypes.h>
#include <engine/dict/StoreDictionary.h>

namespace {
CString T(const std::string& s)
{
    return engine::FromUtf8(s);
}
} // namespace

CFakeNode::CFakeNode(const CString& owner, const CString& name, int cx, int cy) : CDiagramShape(owner), m_size(cx, cy)
{
    m_strName = name;
    m_bIsNode = TRUE;
}

void CFakeNode::SaveGeometry()
{
    WriteStoredPosition(m_strKey, m_pt);
}

// The picked flag changes with or without a device context; the counter goes up only when there is
// one to draw on.
void CFakeNode::Pick(CDC* pDC, CViewFonts*)
{
    m_bPicked = TRUE;
    if (pDC)
        ++m_nDrawn;
}

void CFakeNode::Unpick(CDC* pDC, CViewFonts*)
{
    m_bPicked = FALSE;
    if (pDC)
        ++m_nDrawn;
}

CPoint* CFakeNode::GetPosition(CPoint* pOut)
{
    *pOut = m_pt;
    return pOut;
}

CSize* CFakeNode::GetSize(CSize* pOut)
{
    *pOut = m_size;
    return pOut;
}

void CFakeNode::MoveTo(POINT pt)
{
    m_pt = pt;
}

BOOL CFakeNode::LoadPosition()
{
    return ReadStoredPosition(m_strKey, &m_pt);
}

CFakeLink::CFakeLink(const CString& owner, const CString& name, CFakeNode* from, CFakeNode* to)
    : CDiagramShape(owner), m_pFrom(from), m_pTo(to)
{
    m_strName = name;
    m_bIsNode = FALSE;
}

BOOL CFakeLink::ContainsPoint(const POINT& pt)
{
    // Takes the middle between the two node centres, so both ends must be set. With 100 by 40
    // nodes at (0, 0) and (200, 100) the centres are (50, 20) and (250, 120), the middle is (150,
    // 70), and x from 147 to 153 with y from 67 to 73 counts as a hit.
    const int mx = (m_pFrom->m_pt.x + m_pFrom->m_size.cx / 2 + m_pTo->m_pt.x + m_pTo->m_size.cx / 2) / 2;
    const int my = (m_pFrom->m_pt.y + m_pFrom->m_size.cy / 2 + m_pTo->m_pt.y + m_pTo->m_size.cy / 2) / 2;
    return pt.x >= mx - 3 && pt.x <= mx + 3 && pt.y >= my - 3 && pt.y <= my + 3;
}

CFakeDiagram::CFakeDiagram(const CString& name, int kind) : CDiagramContent(name)
{
    m_nKind = kind;
}

CFakeDiagram::~CFakeDiagram()
{
    // Links go first because they point at the nodes.
    m_links.DeleteAll();
    m_nodes.DeleteAll();
}

CFakeNode* CFakeDiagram::Node(const char* name, int cx, int cy)
{
    auto* p = new CFakeNode(m_strName, T(name), cx, cy);
    // The key follows the diagram's kind at the time the node is made; a test may overwrite it
    // afterwards to read another kind's layout.
    p->m_strKey = g_strKindKeys[NormalizeDiagramKind(m_nKind)];
    m_nodes.AddTail(p);
    return p;
}

CFakeLink* CFakeDiagram::Link(const char* name, const char* from, const char* to)
{
    auto* p = new CFakeLink(m_strName, T(name), static_cast<CFakeNode*>(m_nodes.FindByName(T(from))),
                            static_cast<CFakeNode*>(m_nodes.FindByName(T(to))));
    // An unknown end name comes back as null. The link is not in a list yet, so it has to be
    // deleted here before the throw. The exception is thrown as a pointer and must be caught as
    // one.
    if (!p->m_pFrom || !p->m_pTo) {
        delete p;
        throw new CDiagramException(T(std::string("no end for ") + name));
    }
    m_links.AddTail(p);
    return p;
}

CFakeNode* CFakeDiagram::NodeAt(int i) const
{
    POSITION pos = m_nodes.FindIndex(i);
    return pos ? static_cast<CFakeNode*>(m_nodes.GetAt(pos)) : nullptr;
}

void CFakeDiagram::LoadPositions()
{
    POSITION pos = m_nodes.GetHeadPosition();
    while (pos) {
        auto* p = static_cast<CFakeNode*>(m_nodes.GetNext(pos));
        // Resetting first means that a node without a stored record ends up unplaced instead of
        // keeping its old position.
        p->m_pt = CPoint(kNotSet, kNotSet);
        p->LoadPosition();
    }
}

BOOL CFakeDiagram::QueryHasKindLayout()
{
    // An unset script differs from a scripted false: only the unset one passes the question to the
    // base class.
    return m_scriptHasLayout ? *m_scriptHasLayout : CDiagramContent::QueryHasKindLayout();
}

void CFakeDiagram::QueryFirstGroupNames(CStringList& names)
{
    if (!m_scriptFirst) {
        CDiagramContent::QueryFirstGroupNames(names);
        return;
    }
    names.RemoveAll();
    for (const std::string& n : *m_scriptFirst)
        names.AddTail(T(n));
}

BOOL CFakeDiagram::QueryRelatedNames(StoreDictionary* pDict, CStringList& previous, CStringList& names)
{
    // The first-group script decides whether the bands are scripted too; setting the bands alone
    // has no effect.
    if (!m_scriptFirst)
        return CDiagramContent::QueryRelatedNames(pDict, previous, names);
    names.RemoveAll();
    // a dictionary that never ends: the script is answered again and again
    if (m_scriptBands.empty())
        return FALSE;
    // With two bands, calls one, two and three answer bands 0, 1 and 0. The 1000th call still
    // fills the names but returns FALSE, which bounds a caller that loops until then.
    const auto& band = m_scriptBands[m_nBandCalls++ % m_scriptBands.size()];
    for (const std::string& n : band)
        names.AddTail(T(n));
    return m_nBandCalls < 1000;
}

CDiagramShape* CFakeDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    // The neighbour only has to be a node; its position is not used, and the new node starts
    // unplaced.
    if (!pNear || !pNear->m_bIsNode)
        return nullptr;
    auto* p = Node(engine::ToUtf8(strName).c_str());
    return p;
}

void CFakeDiagram::RemoveShape(CDiagramShape* pNode)
{
    if (!pNode)
        return;
    // Removal only sets flags. The node and the links that touch it stay in their lists, so
    // pointers to them remain valid.
    pNode->m_bRemoved = TRUE;
    POSITION pos = m_links.GetHeadPosition();
    while (pos) {
        auto* l = static_cast<CFakeLink*>(m_links.GetNext(pos));
        if (l->m_pFrom == pNode || l->m_pTo == pNode)
            l->m_bRemoved = TRUE;
    }
}

CDiagramShape* CFakeDiagram::FindCounterpart(CDiagramShape* pOther)
{
    if (!pOther)
        return nullptr;
    if (pOther->m_bIsNode)
        return m_nodes.FindByName(pOther->m_strName);
    const CDiagramShape* f = pOther->GetFromNode();
    const CDiagramShape* t = pOther->GetToNode();
    // A link is matched by its own name and the names of both ends, since one link name may join
    // different pairs of nodes.
    return f && t ? m_links.FindLink(pOther->m_strName, f->m_strName, t->m_strName) : nullptr;
}

BOOL CFakeDiagram::RemoveRelatedNodes1(CDiagramShape* pNode)
{
    RemoveShape(pNode);
    DropStaleSelection();
    return TRUE;
}

void CFakeDiagram::DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts*, const POINT& pt)
{
    CSize size;
    pShape->GetSize(&size);
    // This mode writes NOT(pen XOR screen), which undoes itself when repeated at the same point:
    // with pen 0x0F, 0x55 becomes 0xA5 and then 0x55 again. The null brush leaves the inside of
    // the rectangle alone.
    const int old = pDC->SetROP2(R2_NOTXORPEN);
    CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
    pDC->Rectangle(pt.x, pt.y, pt.x + size.cx, pt.y + size.cy);
    pDC->SelectObject(pOldBrush);
    pDC->SetROP2(old);
}

void CFakeDiagram::DropShape(CDiagramShape* pShape, CDC*, CViewFonts*, const POINT& pt)
{
    m_drops.push_back(CPoint(pt));
    // The move must precede the extent, which is computed from the nodes' current positions.
    pShape->MoveTo(pt);
    ComputeExtent(&m_sizeExtent);
}

CSize* CFakeDiagram::ComputeExtent(CSize* pOut)
{
    m_sizeExtent = NodesExtent(m_nodes);
    *pOut = m_sizeExtent;
    return pOut;
}

void CFakeDiagram::SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2)
{
    POSITION pos = pNames->GetHeadPosition();
    while (pos) {
        if (CDiagramShape* p = m_nodes.FindByName(pNames->GetNext(pos))) {
            // The two groups grow in step: each shape found in the first has a null at the same
            // place in the second. Names without a node are skipped in both.
            pOut1->AddTail(p);
            pOut2->AddTail(static_cast<CDiagramShape*>(nullptr));
        }
    }
}
