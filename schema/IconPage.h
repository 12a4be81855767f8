// The icons of stored items. An item's icon text is kept in the dictionary: the
// built-in marker followed by the decimal id of one of the program's own icons, or the path of a
// file whose first icon is used. The catalogue groups the built-in icons into categories; the
// icon page of an item's properties chooses one of them or a file, and writes the new
// icon text on OK.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <functional>
#include <memory>
#include <vector>

// The icon an icon text names: a built-in icon or a file's first icon; null when it gives none.
HICON LoadIconSpec(const CString& strSpec);
// The program's icon with the resource id; null when the resources lack it.
HICON LoadBuiltinIcon(UINT nId);
// The icon text that names a built-in icon.
CString BuiltinIconSpec(UINT nId);

class CIconCategory : public CObject {
    DECLARE_DYNAMIC(CIconCategory)
public:
    explicit CIconCategory(const CString& strName) : m_strName(strName) {}
    CString m_strName;
    std::vector<UINT> m_ids;
};

// The built-in icons, in their 11 categories.
class CIconCatalog : public CObject {
    DECLARE_DYNAMIC(CIconCatalog)
public:
    CIconCatalog();
    int GetCount() const { return static_cast<int>(m_categories.size()); }
    const CIconCategory& GetAt(int i) const { return *m_categories[static_cast<size_t>(i)]; }
    // Null when no category has the name.
    const CIconCategory* FindCategory(const CString& strName) const;

private:
    std::vector<std::unique_ptr<CIconCategory>> m_categories;
};

// The icons of one category: the item data is the icon's id; every item is 36 pixels high.
class CIconListBox : public CListBox {
    DECLARE_DYNAMIC(CIconListBox)
public:
    enum {
        kItemHeight = 36
    };
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;
};

class CIconPage : public CPropertyPage {
    DECLARE_DYNAMIC(CIconPage)
public:
    // bShowPictures: the application's option to show stored pictures, which the page offers.
    explicit CIconPage(int bShowPictures);
    ~CIconPage() override;

    // The item whose icon is edited; set before the sheet is shown.
    void SetItemName(const CString& strName) { m_strItemName = strName; }
    // After OK: a new, non-empty icon text differs from the one stored when the page opened.
    BOOL IsIconChanged() const;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

    CString m_strIconSpec;
    CString m_strOriginalSpec;
    HICON m_hIcon = nullptr;
    CIconCatalog m_catalog;
    BOOL m_bInitialised = FALSE;
    CIconListBox m_iconList;
    CStatic m_preview;
    CListBox m_categoryList;
    CString m_strItemName;
    int m_bShowPictures = 0;
    // After the new icon text is written: the application forgets the item's cached
    // pictures. Unset: nothing more.
    std::function<void(const CString&)> m_onIconStored;

protected:
    void OnCategoryChosen();
    void OnIconChosen();
    void OnIconFromFile();
    void ShowIcon(HICON hIcon);
};
