#include <entrylists/StoreListBox.h>

IMPLEMENT_DYNAMIC(CStoreListBox, CListBox)

BEGIN_MESSAGE_MAP(CStoreListBox, CListBox)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CString CStoreListItem::GetColumn1Text() const { return m_strName; }
CString CStoreListItem::GetColumn2Text() const { return m_strFirstPart; }
CString CStoreListItem::GetColumn3Text() const { return m_strType; }

CStoreListBox::CStoreListBox() {}
CStoreListBox::~CStoreListBox() {}
BOOL CStoreListBox::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) { return CListBox::Create(kStyle, rect, pParentWnd, nID); }
void CStoreListBox::Fill() {}
CString CStoreListBox::GetSelectedName() const { return CString(); }
CStoreListItem* CStoreListBox::GetSelectedItem() const { return nullptr; }
CStoreListItem* CStoreListBox::GetItem(int) const { return nullptr; }
void CStoreListBox::ApplyDisplaySettings() {}
void CStoreListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
void CStoreListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CStoreListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
void CStoreListBox::OnRButtonDown(UINT, CPoint) {}
int CStoreListBox::IconIndex(HICON) { return -1; }
void CStoreListBox::DrawTexts(CDC*, const CStoreListItem&, const CRect&, int) {}
