// The picture panel: the abstract entry panel that shows a stored picture decoded into a
// temporary bitmap file (the decoding panels supply the load), and the bitmap it draws: a
// device-independent picture read from a bitmap file (or a section taken over), with a palette
// from its colour table. The picture is converted for drawing once, and again only when its
// colour table or its pixels change, so that a paint converts nothing.
// A bitmap file is outside input: it is checked before any pixel is allocated and a damaged one
// is refused with a reason.
#pragma once

#include <platform/framework.h>

#include <forms/EntryPanel.h>

#include <cstdint>
#include <vector>

class CDibBitmap : public CBitmap {
    DECLARE_DYNAMIC(CDibBitmap)
public:
    // The most pixels a bitmap may have (2^28).
    static constexpr std::uint64_t kMaxPixels = std::uint64_t(1) << 28;
    // The largest bitmap file read (the pixels of kMaxPixels at 32 bits, and the headers).
    static constexpr std::uint64_t kMaxFileBytes = kMaxPixels * 4 + 4096;

    CDibBitmap() = default;
    ~CDibBitmap() override;

    CDibBitmap(const CDibBitmap&) = delete;
    CDibBitmap& operator=(const CDibBitmap&) = delete;

    // Reads a bitmap file; FALSE (nothing attached, the reason in GetError) when it is missing,
    // shorter than a file header, not a bitmap file, or damaged.
    BOOL LoadFromFile(const CString& strPath);
    // The same for the bytes of a bitmap file.
    BOOL LoadFromBytes(const unsigned char* pData, std::size_t nSize);
    // Takes a section bitmap over: its BITMAP record and a palette from its colour table.
    BOOL Attach(HBITMAP hBitmap);
    void Free();
    // Draws the source part (-1 sizes: the whole bitmap) stretched into the destination;
    // FALSE when nothing is attached.
    BOOL Draw(CDC* pDC, const CRect& dst, const CRect* pSrc = nullptr, BOOL bUseDrawDib = TRUE,
              CPalette* pPalette = nullptr, BOOL bForeground = FALSE);

    BOOL IsLoaded() const { return m_hObject != nullptr; }
    int GetWidth() const { return m_bm.bmWidth; }
    int GetHeight() const { return m_bm.bmHeight; }
    CPalette& GetPalette() { return m_palette; }
    const CString& GetError() const { return m_strError; }

    // ---- the header rules, on a packed header (info header, masks, colour table)
    // Colours of the table: biClrUsed (low 16 bits) of a 40-byte header when set, else by bit
    // count 1 -> 2, 4 -> 16, 8 -> 256, anything else 0.
    static unsigned NumColors(const BITMAPINFOHEADER& h);
    // The table's bytes: NumColors x 4 for an info header, x 3 for a core header.
    static unsigned PaletteSize(const BITMAPINFOHEADER& h);
    // The colour table of the attached bitmap (at most nMax entries); the count.
    UINT GetColorTable(RGBQUAD* pEntries, UINT nMax) const;
    // Changes nCount colours of the table from nFirst (and the palette made from it); the next
    // draw shows them. The count changed.
    UINT SetColorTable(UINT nFirst, UINT nCount, const RGBQUAD* pEntries);
    // The pixels were written through m_bm.bmBits: they are converted again for drawing.
    void PixelsChanged();

    BITMAP m_bm{};
    CPalette m_palette;
    HDRAWDIB m_hDrawDib = nullptr;

private:
    BOOL Refuse(UINT nReason);
    BOOL AttachWithTable(HBITMAP hBitmap, std::vector<RGBQUAD> colors);
    void CreatePaletteFromColorTable();
    // The section converted for drawing, once: kept until the picture or its colour table
    // changes. FALSE when the attached bitmap is no section (it is drawn as it is).
    BOOL MakeDrawnImage();
    CString m_strError;
    BOOL ConvertOwnPixels();
    CBitmap m_drawn;
    std::vector<RGBQUAD> m_colors; // the colour table
    // A picture read from a file: its header with masks and table, and its pixels; the bitmap
    // attached is their conversion.
    std::vector<unsigned char> m_info;
    std::vector<unsigned char> m_pixels;
    std::size_t m_nTableOffset = 0;
};

class CPictureEntryPanel : public CEntryPanel {
    DECLARE_DYNAMIC(CPictureEntryPanel)
public:
    CPictureEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm);
    ~CPictureEntryPanel() override;

    void Reload() override { LoadValue(); }
    BOOL NeedsReload(int nHint) override
    {
        (void)nHint;
        return FALSE;
    }
    void PanelHook() override {}
    int GetControlWidth() override { return m_nShownWidth; }
    int Layout(int x, int top) override;
    void OnPaletteChanged(CWnd* pFocusWnd) override;
    BOOL OnQueryNewPalette() override;
    void RealizePalette() override;

    // The shown size of a picture of that size within the maxima: the aspect ratio kept, neither
    // maximum passed; a negative size counts as 0 and a zero size is not corrected.
    static CSize ShownSize(int nPictureWidth, int nPictureHeight, int nMaxWidth, int nMaxHeight);
    // Sets the shown size for the picture's size (clamped to the screen) and the maxima.
    void SetPictureSize(int nWidth, int nHeight);
    // Shows a failure text instead of the picture (sized by the text).
    void ShowFailure(const CString& strText);
    // Realizes the picture's palette: 0 (the screen is true colour, and after a failure).
    int RealizePictPalette(BOOL bForeground);
    // Removes the temporary file (when there is one) and forgets it.
    void RemoveTempFile();

    // ---- fields, in order
    int m_nShownHeight = 0;
    int m_nShownWidth = 0;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;
    int m_nMaxHeight = 0;
    int m_nMaxWidth = 0;
    CString m_strTempPath;
    CString m_strError;
    CDibBitmap m_bitmap;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// The size of the main window's MDI client area (the screen without a main frame).
CSize GetMDIClientSize();
// The size a text takes in the panel's font, 256 pixels wide at most, word-wrapped, plus 4
// each way (the media panels' and the picture panels' failure texts).
CSize MeasurePanelText(CWnd* pWnd, const CString& strText, BOOL bWrap);
