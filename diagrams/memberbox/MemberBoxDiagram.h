// The member-box diagram: the content model of kinds 3 and 4. The classes the bound item lists
// are boxes with one line per member; the links the dictionary keeps between classes are routed
// curves from a member row of one box to a member row (or the header) of another. Kinds 3 and 4
// are the same model: the kind changes how boxes, member lines and link ends are drawn and the
// layout key the geometry is stored under, so the two kinds keep two layouts of one item.
#pragma once

#include <diagrams/framework/ListDiagram.h>
#include <diagrams/memberbox/MemberBoxShapes.h>

class CMemberBoxDiagram : public CListDiagram<CMemberBox, CMemberBoxList, CMemberBoxLink, CMemberLinkList> {
    DECLARE_DYNAMIC(CMemberBoxDiagram)
public:
    // nKind 3 or 4 (any other code is taken as 3). An exception while the boxes or links load
    // passes out; nothing of the model stays behind.
    CMemberBoxDiagram(CString strName, int nKind);

    // The kind's name of the node collection (the shared model's m_pNodes).
    CMemberBoxList*& m_pBoxes = m_pNodes;

    // ---- content-model operations of the kind
    CDiagramShape* AddNode(CDiagramShape* pNear, CString strName) override;
    void RemoveShape(CDiagramShape* pShape) override;
    CDiagramShape* FindCounterpart(CDiagramShape* pShape) override;
    CDiagramShape* FindNodeByName(CString strName) override;
    BOOL DeleteLinkInStore(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes1(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes2(CDiagramShape* pShape) override;
    BOOL RemoveRelatedNodes3(CDiagramShape* pShape) override;
    void AddLink(CString strName, CString strFrom, CString strTo) override;
    CDiagramShape* GetSelectedLink() override;
    CDiagramShape* GetSelectedNode() override;
    void Rebuild() override;
    void Relayout() override;

protected:
    void ReportPickedLinks(CDiagramShapeList& links) override;
    void RaiseLinkMarksFor(const CString& strSelected) override;
    void DragNode(CMemberBox* pBox, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DragLink(CMemberBoxLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    void DropNode(CMemberBox* pBox) override;
    void DropLink(CMemberBoxLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt) override;
    // ---- the placing steps of the placed drawing
    void ClearLayoutPending() override;
    void PlaceUnplacedNodes() override;
    void RecomputeRoutes() override;

private:
    BOOL m_bRoutesDue = FALSE; // the automatic placement ran: the default routes follow it
};
