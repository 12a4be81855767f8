// The object diagram's model: stored objects shown as a tree that starts at one object and grows
// along the relationships the dictionary defines for the object's class. The nodes and links, the
// two layers that own them, the left-to-right tree layout, drawing, hit tests and selection, and
// the records under which a diagram's contents are kept in the dictionary.
//
// All geometry is in logical units at 100 % zoom; the view's mapping mode scales it. Every texts
// is drawn in the small font of the view's font set. None of these classes derives from the
// framework classes of the dictionary diagrams.
#pragma once

#include <platform/framework.h>

#include <diagrams/framework/DiagramContent.h>

class StoreValueRef;
class StoreDatabase;
class CEntryListBox;
class CDiagramLayer;

// The upper bound of the nodes one model holds: a damaged store or diagram record set cannot
// make the tree grow without end (further nodes are refused like a null object).
constexpr int kMaxDiagramNodes = 4000;
// The link records of each kind a load reads, per node of that bound.
constexpr int kMaxLinkRecordsPerNode = 4;

class CDiagramItem : public CObject {
    DECLARE_DYNAMIC(CDiagramItem)
public:
    CDiagramItem() = default;
    ~CDiagramItem() override = default;

    BOOL m_bSelected = FALSE;

    virtual BOOL HitTest(CPoint pt) = 0;
    virtual void Save(CString strDiagram);
    // selected := TRUE, then a redraw through the device context.
    virtual void Select(CDC* pDC, CViewFonts* pFonts);
    // Only when selected: selected := FALSE, then the same redraw.
    virtual void Deselect(CDC* pDC, CViewFonts* pFonts);
    // pClip null: no clip box.
    virtual void Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature) = 0;
    virtual int Layout(CDC* pDC, CViewFonts* pFonts, int nTop) = 0;
    virtual int MeasureWidth(CDC* pDC, CViewFonts* pFonts);
    virtual BOOL Matches(StoreValueRef* pObject, const CString& strName);
    virtual BOOL ShowsObject(StoreValueRef* pObject);
    // New pens the caller deletes: 1-pixel solid black, and red for a selected item.
    virtual CPen* CreatePen();
    virtual CPen* CreateSelectedPen();
};

class CDiagramNode : public CDiagramItem {
    DECLARE_DYNAMIC(CDiagramNode)
public:
    // Appended to the layer; under pParent when given, else under the node that FindNode(parent
    // object, parent name) answers (none: a root).
    CDiagramNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent);
    CDiagramNode(const CString& strName, CDiagramLayer* pLayer, StoreValueRef* pParentObject,
                 const CString& strParentName);
    ~CDiagramNode() override = default;

    CString m_strName;
    CTypedPtrList<CPtrList, CDiagramNode*> m_children; // not owning
    CDiagramLayer* m_pLayer = nullptr;
    int m_nGap = 100;
    int m_nSpacing = 18;
    BOOL m_bExpanded = FALSE;
    CDiagramNode* m_pParent = nullptr;
    CPoint m_pos{0, 0};
    CSize m_size{0, 0};
    BOOL m_bFormOpen = FALSE;
    int m_nLevel = 0;
    int m_nColumnWidth = 0;

    BOOL HitTest(CPoint pt) override;
    int Layout(CDC* pDC, CViewFonts* pFonts, int nTop) override;

    virtual void SetFormState(int nFormValue, CDC* pDC, CViewFonts* pFonts);
    virtual void AddChild(CDiagramNode* pNode);
    virtual BOOL OwnsWindow(CWnd* pWnd);
    // The node's object (not owned by the caller for an object node; a new reference the
    // caller deletes for a list node's selected row), null when none.
    virtual StoreValueRef* GetObject();
    virtual void ReloadIcon();
    virtual void ReloadText();
    virtual BOOL HasChildObject(StoreValueRef* pObject);
    virtual void SetLevel(int nLevel);
    virtual int MeasureHeight(CDC* pDC, CViewFonts* pFonts);
    virtual void PlaceWindow(CDC* pDC);
    // One of the six frame parts (1 left edge ... 6 body end) stretched from its bitmap.
    virtual void DrawPart(CDC* pDC, int nPart);

    CString GetName() const { return m_strName; }
    BOOL IsExpanded() const { return m_bExpanded; }
    void MarkExpanded() { m_bExpanded = TRUE; }
    CRect GetRect() const { return CRect(m_pos, m_size); }
    // TRUE when pNode is this node or below it.
    BOOL IsAncestorOf(const CDiagramNode* pNode) const;

private:
    void Attach(CDiagramNode* pParent);
};

class CObjectNode : public CDiagramNode {
    DECLARE_DYNAMIC(CObjectNode)
public:
    // Takes the object reference over.
    CObjectNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent, StoreValueRef* pObject,
                int nFormValue);
    CObjectNode(const CString& strName, CDiagramLayer* pLayer, StoreValueRef* pParentObject,
                const CString& strParentName, StoreValueRef* pObject, int nFormValue);
    ~CObjectNode() override;

    CString m_strObjectName;
    StoreValueRef* m_pObject = nullptr; // owned
    int m_nFormValue = 0;
    HICON m_hIcon = nullptr;

    void Save(CString strDiagram) override;
    void Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature) override;
    int MeasureWidth(CDC* pDC, CViewFonts* pFonts) override;
    BOOL Matches(StoreValueRef* pObject, const CString& strName) override;
    BOOL ShowsObject(StoreValueRef* pObject) override;
    void SetFormState(int nFormValue, CDC* pDC, CViewFonts* pFonts) override;
    StoreValueRef* GetObject() override { return m_pObject; }
    void ReloadIcon() override;
    void ReloadText() override;
    int MeasureHeight(CDC*, CViewFonts*) override { return 36; }

private:
    void Init(StoreValueRef* pObject, int nFormValue);
};

class CListNode : public CDiagramNode {
    DECLARE_DYNAMIC(CListNode)
public:
    // Takes the collection reference over (the list shows it; the node deletes it after the
    // list); the list window is made as a child of pParentWnd (none when it is null: the node
    // then shows its texts only).
    CListNode(const CString& strName, CDiagramLayer* pLayer, CDiagramNode* pParent, StoreValueRef* pCollection,
              CWnd* pParentWnd);
    ~CListNode() override;

    StoreValueRef* m_pCollection = nullptr; // owned
    CEntryListBox* m_pList = nullptr;
    int m_nFixedWidth = 130;
    int m_nFixedHeight = 100;
    UINT m_nCount = 0;

    // The height a list of nCount elements takes.
    static int HeightForCount(UINT nCount);
    // The caption as it is drawn on screen in a node nWidth wide with the small font's average
    // character width dCharWidth.
    static CString ScreenCaption(const CString& strName, int nWidth, double dCharWidth);

    void Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature) override;
    int MeasureWidth(CDC*, CViewFonts*) override { return m_nFixedWidth; }
    int MeasureHeight(CDC*, CViewFonts*) override { return m_nFixedHeight; }
    StoreValueRef* GetObject() override;
    BOOL OwnsWindow(CWnd* pWnd) override;
    void ReloadIcon() override;
    void ReloadText() override;
    void PlaceWindow(CDC* pDC) override;
    UINT GetEntryCount() const;
};

class CDiagramLink : public CDiagramItem {
    DECLARE_DYNAMIC(CDiagramLink)
public:
    CDiagramLink(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom, CDiagramNode* pTo,
                 BOOL bCrossLink);
    ~CDiagramLink() override = default;

    // The arrowhead's length and half width.
    enum {
        kArrowLength = 12,
        kArrowHalfWidth = 5
    };

    CRect m_rcLabel1;
    CRect m_rcLabel2;
    CPoint m_ptStart{0, 0};
    CPoint m_ptEnd{0, 0};
    CString m_strLabel1;
    CString m_strLabel2;
    CDiagramNode* m_pFrom = nullptr;
    CDiagramNode* m_pTo = nullptr;
    POINT m_arrow[3] = {};
    BOOL m_bCrossLink = FALSE;

    BOOL HitTest(CPoint pt) override;
    void Save(CString strDiagram) override;
    void Draw(CDC* pDC, CViewFonts* pFonts, const CRect* pClip, BOOL bMiniature) override;
    int Layout(CDC* pDC, CViewFonts* pFonts, int nTop) override;
    void ComputeArrow();
    CRect GetLabel1Rect(CDC* pDC);
    CRect GetLabel2Rect(CDC* pDC);
};

class CDiagramLayer : public CObject {
    DECLARE_DYNAMIC(CDiagramLayer)
public:
    CDiagramLayer() = default;
    ~CDiagramLayer() override;

    CDiagramItem* m_pSelected = nullptr;
    int m_nZoom = 100;
    CPoint m_scrollPos{0, 0};
    CTypedPtrList<CObList, CDiagramItem*> m_items; // owning

    void Add(CDiagramItem* pItem) { m_items.AddTail(pItem); }
    void RemoveAll();
    void Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts);
    void DeselectAll(CDC* pDC, CViewFonts* pFonts);
    void Save(CString strDiagram);
    void Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature);
    CDiagramItem* HitTest(CPoint pt);
    CDiagramNode* FindNode(StoreValueRef* pObject, const CString& strName);
    CDiagramNode* FindNodeOfWindow(CWnd* pWnd);
    void LayoutTree(CDC* pDC, CViewFonts* pFonts);
    CRect GetBounds();
    CDiagramNode* GetRoot();
    void SetFormStateFor(StoreValueRef* pObject, int nFormValue, CDC* pDC, CViewFonts* pFonts);
    int GetCount() const { return int(m_items.GetCount()); }
};

class CDiagramModel : public CObject {
    DECLARE_DYNAMIC(CDiagramModel)
public:
    CDiagramModel();
    ~CDiagramModel() override;

    CSize m_extent{390, 190};
    CDiagramLayer* m_pNodes = nullptr;
    CDiagramLayer* m_pLinks = nullptr;
    int m_nGap = 100;
    int m_nSpacing = 18;

    virtual CDiagramNode* GetSelectedNode();
    virtual CDiagramNode* AddChildNode(CDiagramNode* pParent, StoreValueRef* pObject, const CString& strName);
    virtual CDiagramNode* AddChildNode2(CDiagramNode* pParent, StoreValueRef* pObject, const CString& strName);
    virtual CDiagramNode* AddNode(StoreValueRef* pParentObject, const CString& strParentName, StoreValueRef* pObject,
                                  const CString& strName, int nFormValue);
    virtual CDiagramNode* AddListNode(CDiagramNode* pParent, StoreValueRef* pCollection, const CString& strName,
                                      CWnd* pParentWnd);
    // The objects are not taken over.
    virtual CDiagramLink* AddLink(const CString& strLabel1, const CString& strLabel2, StoreValueRef* pObject1,
                                  const CString& strName1, StoreValueRef* pObject2, const CString& strName2,
                                  BOOL bCrossLink);
    virtual CDiagramLink* AddLinkAuto(const CString& strLabel1, const CString& strLabel2, StoreValueRef* pObject1,
                                      const CString& strName1, StoreValueRef* pObject2, const CString& strName2);
    virtual CDiagramNode* FindNode(StoreValueRef* pObject, const CString& strName);
    virtual CDiagramItem* HitTest(CPoint pt);
    virtual void Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts);
    virtual void Layout(CDC* pDC, CViewFonts* pFonts);
    virtual void DeselectAll(CDC* pDC, CViewFonts* pFonts);
    virtual void Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature);
    virtual CSize GetExtent();
    virtual void Save(CString strDiagram);
    // Throws a plain framework exception when no node record resolves (after its message box).
    virtual void Load(CString strDiagram);
    virtual void SetSpacing(int nGap, int nSpacing);

    CDiagramLink* AddLinkBetween(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom,
                                 CDiagramNode* pTo);
    void SetFormStateFor(StoreValueRef* pObject, int nFormValue, CDC* pDC, CViewFonts* pFonts);
    CDiagramNode* FindNodeOfWindow(CWnd* pWnd);
    CWnd* GetSelectedListWindow();
    void RefreshAll();
    void ReloadAll();
    void CloseForms();
    void SetZoom(int nPercent) { m_pNodes->m_nZoom = nPercent; }
    void SetScrollPos(CPoint pt) { m_pNodes->m_scrollPos = pt; }
    CDiagramNode* GetRoot() { return m_pNodes->GetRoot(); }
    int GetNodeCount() const { return m_pNodes->GetCount(); }
    int GetLinkCount() const { return m_pLinks->GetCount(); }
    // TRUE while another node may be added.
    BOOL HasRoomForNode() const { return m_pNodes->GetCount() < kMaxDiagramNodes; }

private:
    CDiagramLink* MakeLink(const CString& strLabel1, const CString& strLabel2, CDiagramNode* pFrom, CDiagramNode* pTo,
                           BOOL bCrossLink);
};

namespace objdiag {

// Label texts with a meaning of their own: a link labelled kNoArrowLabel has no arrowhead, one
// labelled kDashedLabel is drawn dashed; a second label equal to kNoSecondLabel is absent.
inline constexpr const TCHAR* kNoArrowLabel = _T("~noarrow");
inline constexpr const TCHAR* kDashedLabel = _T("~dashed");
inline constexpr const TCHAR* kNoSecondLabel = _T("~");
// The name given to AddNode for a node without a parent object.
inline constexpr const TCHAR* kNoParentName = _T("");

// The application's layout settings as new models and nodes take them (defaults when no
// application is there; values below 10 and 5 read as the defaults).
int SettingGap();
int SettingSpacing();
// The database of the global connection, null without one.
StoreDatabase* SessionDatabase();
// TRUE when both references are set and designate the same stored object.
BOOL SameObject(StoreValueRef* a, StoreValueRef* b);

} // namespace objdiag
