// The owner-drawn list of the installed font families that the display-font page shows: one
// entry per family (a face listed more than once, once per script, carries its script), a
// small glyph for TrueType and device fonts before the name.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <memory>
#include <vector>

struct CFontItem {
    CString m_strFace;
    CString m_strScript; // empty when the enumeration gives none
    BYTE m_nCharSet = 0;
    BYTE m_nPitchAndFamily = 0;
    // with a device context of its own: 0x300 TrueType, 0x500 device, 0x100 other; without one
    // (the screen's): 0x200 TrueType, 0 other
    int m_nType = 0;
};

class CFontListBox : public CListBox {
    DECLARE_DYNAMIC(CFontListBox)
public:
    enum {
        kTrueType = 0x200,
        kDevice = 0x400,
        kGlyphWidth = 16,
        kGlyphHeight = 15,
        kTextIndent = 22,
        kMinItemHeight = 15,
        kItemHeight = 16 // the program's height of an entry (never less than kMinItemHeight)
    };
    CFontListBox();
    ~CFontListBox() override;

    // The families of the device context (null: the screen's), without the Macintosh character
    // set, each face and script once.
    static std::vector<CFontItem> Families(CDC* pDC);
    // The text each family is listed under: the face, or the face with its script when the face
    // is there more than once (a repeated text is empty: it is not listed again).
    static std::vector<CString> ShownTexts(const std::vector<CFontItem>& families);
    // Fills the list with the families, keeping the selected face where it is still listed.
    void Fill(CDC* pDC, BOOL bUnused = FALSE);
    // The text of the selected entry, or the list's window text when nothing is selected.
    void GetSelectedFace(CString& strFace) const;
    // Selects the first entry that is the face (bExact) or begins with it; when none does, the
    // face becomes the list's window text and nothing is selected.
    void SelectFace(const CString& strFace, BOOL bExact);
    // The family of the selected entry; null without a selection.
    const CFontItem* GetSelectedItem() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) override;

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_glyphs;
    BOOL m_bGlyphsLoaded = FALSE;
    std::vector<std::unique_ptr<CFontItem>> m_items;
};
