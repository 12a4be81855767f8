/*
 * Turns a bitmap file's bytes, or a section bitmap taken over, into a picture with a palette, and
 * paints it centred in a form panel. A file passes from LoadFromFile through LoadFromBytes and the
 * parser to ConvertOwnPixels, which leaves its header, table and pixels in m_info and m_pixels
 * beside an attached screen-format copy. An empty m_info marks the other case: the attached object
 * was taken over and m_drawn caches its conversion. In the panel a non-empty m_strError means that
 * text is painted instead of the bitmap. SetPictureSize or ShowFailure must set the shown size
 * before Layout places the window.
 */
#include <forms/PicturePanels.h>

#include <res/IdsFormPanels.h>
#include <res/Text.h>

#include <algorithm>
#include <cstring>

namespace {

// What a refused bitmap file says of itself.
UINT ReasonOf(platform::DibError e)
{
    // Several parser errors share one text, for example Width and Height both give the bad-size
    // text; a code without a case of its own falls to the general bad-header text.
    switch (e) {
    case platform::DibError::Width:
    case platform::DibError::Height: return IDS_DIB_BAD_SIZE;
    case platform::DibError::BitCount:
    case platform::DibError::Planes: return IDS_DIB_BAD_DEPTH;
    case platform::DibError::Compression: return IDS_DIB_BAD_COMPRESSION;
    case platform::DibError::ColorCount: return IDS_DIB_BAD_COLORS;
    case platform::DibError::ImageSize:
    case platform::DibError::BufferTooShort: return IDS_DIB_SHORT;
    case platform::DibError::TooLarge: return IDS_DIB_TOO_LARGE;
    case platform::DibError::NoHeader: return IDS_DIB_NO_HEADER;
    default: return IDS_DIB_BAD_HEADER;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CDibBitmap

IMPLEMENT_DYNAMIC(CDibBitmap, CBitmap)

CDibBitmap::~CDibBitmap()
{
    Free();
}

// Brings the object back to its empty state, so it may run repeatedly and before each load.
// m_strError is left alone, which is why the loaders empty it themselves.
void CDibBitmap::Free()
{
    if (m_hDrawDib != nullptr) {
        DrawDibClose(m_hDrawDib);
        m_hDrawDib = nullptr;
    }
    m_palette.DeleteObject();
    m_drawn.DeleteObject();
    m_colors.clear();
    m_info.clear();
    m_pixels.clear();
    m_nTableOffset = 0;
    DeleteObject();
    // After a file load bmBits points into m_pixels, which was just cleared, so the record must
    // not keep the old pointer.
    m_bm = BITMAP{};
}

// The one exit for a failed load: it drops whatever was half built, then sets the text. It returns
// FALSE so that a loader can return its result directly.
BOOL CDibBitmap::Refuse(UINT nReason)
{
    Free();
    m_strError = CatalogueText(nReason);
    return FALSE;
}

unsigned CDibBitmap::NumColors(const BITMAPINFOHEADER& h)
{
    if (h.biSize == sizeof(BITMAPINFOHEADER) && h.biClrUsed != 0)
        return h.biClrUsed & 0xFFFF;
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

// An 8-bit picture with a 40-byte header and biClrUsed 0 has 256 colours, so its table takes 256 x
// 4 = 1024 bytes.
unsigned CDibBitmap::PaletteSize(const BITMAPINFOHEADER& h)
{
    // A core header (12 bytes) has three-byte colour entries.
    return NumColors(h) * (h.biSize == 12 ? 3u : 4u);
}

BOOL CDibBitmap::LoadFromFile(const CString& strPath)
{
    Free();
    m_strError.Empty();
    CFile file;
    if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone))
        return Refuse(IDS_DIB_NO_FILE);
    std::vector<unsigned char> bytes;
    try {
        const ULONGLONG n = file.GetLength();
        if (n < sizeof(BITMAPFILEHEADER))
            return Refuse(IDS_DIB_NO_HEADER);
        // Tested before the buffer is sized, so an oversized file is refused without allocating
        // memory for it.
        if (n > kMaxFileBytes)
            return Refuse(IDS_DIB_TOO_LARGE);
        bytes.resize(static_cast<std::size_t>(n));
        std::size_t done = 0;
        // CFile::Read takes a UINT count, so the file is read in pieces of at most 2^24 bytes. A
        // read of 0 bytes ends the loop early, and the buffer is then cut to what arrived; the
        // parser judges whether that is enough.
        while (done < bytes.size()) {
            const UINT chunk = static_cast<UINT>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
            const UINT got = file.Read(bytes.data() + done, chunk);
            if (got == 0)
                break;
            done += got;
        }
        bytes.resize(done);
        file.Close();
    } catch (CException* e) {
        // MFC throws file exceptions by pointer, so the handler has to delete the object. It does
        // so before the failure is turned into the no-file text.
        e->Delete();
        return Refuse(IDS_DIB_NO_FILE);
    }
    // The local buffer may go after this call because LoadFromBytes copies the header, the table
    // and the pixels it keeps.
    return LoadFromBytes(bytes.data(), bytes.size());
}

BOOL CDibBitmap::LoadFromBytes(const unsigned char* pData, std::size_t nSize)
{
    Free();
    m_strError.Empty();
    if (pData == nullptr || nSize < sizeof(BITMAPFILEHEADER))
        return Refuse(IDS_DIB_NO_HEADER);
    platform::DibInfo info;
    std::size_t pixels = 0;
    // Nothing is copied out of the data until the parser has accepted it; its error code chooses
    // the text shown to the user.
    const platform::DibError e = platform::ParseBitmapFile(pData, nSize, &info, &pixels);
    if (e != platform::DibError::None)
        return Refuse(ReasonOf(e));
    const unsigned char* block = pData + sizeof(BITMAPFILEHEADER);
    // The parser counts the pixel position from the start of the file, while block starts behind
    // the 14-byte file header. With a 40-byte header and 256 colours the pixels stand at 14 + 40 +
    // 1024 = 1078, which makes offset 1064.
    const std::size_t offset = pixels - sizeof(BITMAPFILEHEADER);

    // The picture's own header (the file's header, masks and table, with the pixel size
    // computed) and pixels; they are converted once into the bitmap that is drawn.
    m_info.assign(block, block + info.headerBytes);
    BITMAPINFOHEADER h;
    std::memcpy(&h, m_info.data(), sizeof h);
    h.biSizeImage = static_cast<DWORD>(info.imageBytes);
    std::memcpy(m_info.data(), &h, sizeof h);
    // The colour table is the last part of the header block, behind any masks. For 1064 header
    // bytes and 256 colours it starts at 1064 - 1024 = 40. SetColorTable later writes into the
    // block at this offset.
    m_nTableOffset = info.headerBytes - 4 * info.colors.size();
    // The conversion reads at most a header, its masks and a full table: the rest is zeros.
    m_info.resize(std::max<std::size_t>(m_info.size(), sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD)));
    m_pixels.assign(block + offset, block + offset + info.imageBytes);
    // RGBQUAD stores blue first, and the alpha byte is dropped. 0x00FF8000 becomes blue 0x00,
    // green 0x80, red 0xFF.
    for (std::uint32_t c : info.colors) // 0xAARRGGBB
        m_colors.push_back(RGBQUAD{static_cast<BYTE>(c & 0xFF), static_cast<BYTE>((c >> 8) & 0xFF),
                                   static_cast<BYTE>((c >> 16) & 0xFF), 0});
    if (!ConvertOwnPixels())
        return Refuse(IDS_DIB_BAD_HEADER);
    // The record is filled by hand because the attached bitmap has the screen's format: GetBitmap
    // would report that depth and no bits. Here m_bm describes the file's own picture, and bmBits
    // points into m_pixels, so that vector must not be resized while the picture is loaded.
    m_bm = BITMAP{};
    m_bm.bmWidth = info.width;
    m_bm.bmHeight = info.height;
    m_bm.bmWidthBytes = static_cast<LONG>(info.stride);
    m_bm.bmPlanes = 1;
    m_bm.bmBitsPixel = static_cast<WORD>(info.bitCount);
    m_bm.bmBits = m_pixels.data();
    // Comes last because GetColorTable returns 0 until a bitmap is attached and m_colors is
    // filled, and 0 would give the halftone palette.
    CreatePaletteFromColorTable();
    return TRUE;
}

// Rebuilds the attached bitmap from m_info and m_pixels. The old one is deleted only after the new
// one exists, so a failed conversion leaves the previous picture in place.
BOOL CDibBitmap::ConvertOwnPixels()
{
    CDC screen;
    // A DC from GetDC has to be given back with ReleaseDC. Detach takes it out of the CDC first,
    // as the CDC destructor would otherwise call DeleteDC on it.
    screen.Attach(::GetDC(nullptr));
    HBITMAP hDrawn =
        ::CreateDIBitmap(screen.GetSafeHdc(), reinterpret_cast<const BITMAPINFOHEADER*>(m_info.data()), CBM_INIT,
                         m_pixels.data(), reinterpret_cast<const BITMAPINFO*>(m_info.data()), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen.Detach());
    if (hDrawn == nullptr)
        return FALSE;
    if (m_hObject != nullptr)
        DeleteObject();
    // The base class name is needed: the Attach of this class would take the result for a foreign
    // section and clear m_info and m_pixels.
    return CBitmap::Attach(hDrawn);
}

// On success the object owns hBitmap and deletes it in Free or when another bitmap replaces it. A
// null handle is refused before the current picture is touched.
BOOL CDibBitmap::Attach(HBITMAP hBitmap)
{
    if (hBitmap == nullptr)
        return FALSE;
    // The section's colour table, read through a memory device context once.
    std::vector<RGBQUAD> colors(256);
    UINT n = 0;
    CDC mem;
    if (mem.CreateCompatibleDC(nullptr)) {
        HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), hBitmap);
        // GDI reads a section's table only while the bitmap is selected into a DC. A bitmap
        // without a table gives 0, which leaves m_colors empty and leads to the halftone palette.
        n = ::GetDIBColorTable(mem.GetSafeHdc(), 0, 256, colors.data());
        ::SelectObject(mem.GetSafeHdc(), hOld);
    }
    colors.resize(n);
    return AttachWithTable(hBitmap, std::move(colors));
}

BOOL CDibBitmap::AttachWithTable(HBITMAP hBitmap, std::vector<RGBQUAD> colors)
{
    if (hBitmap == nullptr)
        return FALSE;
    if (m_hObject != nullptr)
        DeleteObject();
    m_drawn.DeleteObject();
    // Emptying m_info switches the object to the taken-over case, so that later colour and pixel
    // changes go to the section and not to a file's old data.
    m_info.clear();
    m_pixels.clear();
    if (!CBitmap::Attach(hBitmap))
        return FALSE;
    GetBitmap(&m_bm);
    m_colors = std::move(colors);
    // CreatePaletteFromColorTable and MakeDrawnImage have room for 256 colours, so the table is
    // held to that size here.
    if (m_colors.size() > 256)
        m_colors.resize(256);
    CreatePaletteFromColorTable();
    return TRUE;
}

UINT CDibBitmap::GetColorTable(RGBQUAD* pEntries, UINT nMax) const
{
    if (m_hObject == nullptr || pEntries == nullptr)
        return 0;
    const UINT n = std::min<UINT>(std::min<UINT>(nMax, 256), static_cast<UINT>(m_colors.size()));
    std::copy_n(m_colors.begin(), n, pEntries);
    return n;
}

// Clips the request to the existing table and never lengthens it: with 16 colours, nFirst 10 and
// nCount 20 it changes 6.
UINT CDibBitmap::SetColorTable(UINT nFirst, UINT nCount, const RGBQUAD* pEntries)
{
    // The test on nFirst also protects the unsigned subtraction below, which would wrap round for
    // a start beyond the table.
    if (m_hObject == nullptr || pEntries == nullptr || nFirst >= m_colors.size())
        return 0;
    const UINT n = std::min<UINT>(nCount, static_cast<UINT>(m_colors.size()) - nFirst);
    if (!m_info.empty()) {
        // The picture's own table, and its pixels converted again with it.
        std::copy_n(pEntries, n, m_colors.begin() + nFirst);
        // Each table entry takes 4 bytes: with the table at 40 and nFirst 10, writing starts at
        // byte 80. The conversion below reads this block, not m_colors, so both copies have to be
        // changed.
        std::memcpy(m_info.data() + m_nTableOffset + 4 * nFirst, pEntries, 4 * n);
        CreatePaletteFromColorTable();
        ConvertOwnPixels();
        return n;
    }
    CDC mem;
    if (!mem.CreateCompatibleDC(nullptr))
        return 0;
    HGDIOBJ hOld = ::SelectObject(mem.GetSafeHdc(), m_hObject);
    const UINT set = ::SetDIBColorTable(mem.GetSafeHdc(), nFirst, n, pEntries);
    ::SelectObject(mem.GetSafeHdc(), hOld);
    // Only the entries GDI reports as set are copied, which keeps m_colors equal to the section's
    // real table.
    std::copy_n(pEntries, set, m_colors.begin() + nFirst);
    CreatePaletteFromColorTable();
    // The picture is drawn with its new colours.
    m_drawn.DeleteObject();
    return set;
}

// A file's picture is converted again at once, because the attached bitmap is itself the
// conversion. For a taken-over section it is enough to drop m_drawn; the next Draw makes it anew.
void CDibBitmap::PixelsChanged()
{
    if (!m_info.empty())
        ConvertOwnPixels();
    else
        m_drawn.DeleteObject();
}

BOOL CDibBitmap::MakeDrawnImage()
{
    if (!m_info.empty())
        return FALSE; // the picture's own pixels are drawn converted already
    if (m_drawn.GetSafeHandle() != nullptr)
        return TRUE;
    DIBSECTION ds{};
    // GetObject fills a whole DIBSECTION only for a section; for a device-dependent bitmap it
    // returns the smaller size of a BITMAP.
    if (::GetObject(m_hObject, sizeof ds, &ds) != static_cast<int>(sizeof ds) || ds.dsBm.bmBits == nullptr)
        return FALSE; // not a section: drawn as it is
    // The section's header, masks and colour table, then its pixels converted once.
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFOHEADER h = ds.dsBmih;
    // The masks and the table are placed directly behind a 40-byte header, so biSize has to say 40
    // even when the section was made with a longer header.
    h.biSize = sizeof(BITMAPINFOHEADER);
    std::size_t at = sizeof(BITMAPINFOHEADER);
    if (h.biCompression == BI_BITFIELDS) {
        std::memcpy(info.data() + at, ds.dsBitfields, 12);
        at += 12;
    }
    if (h.biBitCount <= 8) {
        h.biClrUsed = static_cast<DWORD>(m_colors.size());
        if (!m_colors.empty())
            std::memcpy(info.data() + at, m_colors.data(), m_colors.size() * sizeof(RGBQUAD));
    }
    // Copied last, since biClrUsed may have been set from m_colors above.
    std::memcpy(info.data(), &h, sizeof h);
    CDC screen;
    screen.Attach(::GetDC(nullptr));
    HBITMAP hDrawn = ::CreateDIBitmap(screen.GetSafeHdc(), &h, CBM_INIT, ds.dsBm.bmBits,
                                      reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen.Detach());
    return hDrawn != nullptr && m_drawn.Attach(hDrawn);
}

// Makes the palette from m_colors and so has to follow every change to them. Without a table, as
// with 24-bit pictures, a halftone palette stands in.
void CDibBitmap::CreatePaletteFromColorTable()
{
    m_palette.DeleteObject();
    RGBQUAD table[256];
    const UINT n = GetColorTable(table, 256);
    if (n == 0) {
        CDC screen;
        screen.Attach(::GetDC(nullptr));
        m_palette.CreateHalftonePalette(&screen);
        ::ReleaseDC(nullptr, screen.Detach());
        return;
    }
    // LOGPALETTE already contains one entry, so the block is one entry larger than needed: for 256
    // colours 8 + 1024 bytes.
    std::vector<unsigned char> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(block.data());
    pal->palVersion = 0x300;
    pal->palNumEntries = static_cast<WORD>(n);
    for (UINT i = 0; i < n; ++i) {
        pal->palPalEntry[i].peRed = table[i].rgbRed;
        pal->palPalEntry[i].peGreen = table[i].rgbGreen;
        pal->palPalEntry[i].peBlue = table[i].rgbBlue;
        pal->palPalEntry[i].peFlags = 0;
    }
    // A palette that cannot be made leaves the bitmap without one.
    m_palette.CreatePalette(pal);
}

BOOL CDibBitmap::Draw(CDC* pDC, const CRect& dst, const CRect* pSrc, BOOL bUseDrawDib, CPalette* pPalette,
                      BOOL bForeground)
{
    (void)bUseDrawDib; // the section is drawn through a memory device context either way
    if (m_hObject == nullptr || pDC == nullptr)
        return FALSE;
    // A palette passed by the caller goes before the picture's own.
    CPalette* pUse = pPalette != nullptr ? pPalette : (m_palette.GetSafeHandle() != nullptr ? &m_palette : nullptr);
    CPalette* pOldPal = nullptr;
    if (pUse != nullptr) {
        pOldPal = pDC->SelectPalette(pUse, !bForeground);
        pDC->RealizePalette();
    }
    // The default -1 corners select the whole picture: a negative right takes the full width, a
    // negative bottom the full height.
    CRect src = pSrc != nullptr ? *pSrc : CRect(0, 0, -1, -1);
    const int sw = src.right < 0 ? m_bm.bmWidth : src.Width();
    const int sh = src.bottom < 0 ? m_bm.bmHeight : src.Height();
    // The converted picture is drawn: made at the first draw and kept until the picture or its
    // colour table changes, so that a paint converts nothing.
    CBitmap* pSource = MakeDrawnImage() ? static_cast<CBitmap*>(&m_drawn) : this;
    CDC mem;
    BOOL ok = FALSE;
    if (mem.CreateCompatibleDC(pDC)) {
        CBitmap* pOld = mem.SelectObject(pSource);
        if (dst.Width() == sw && dst.Height() == sh) {
            ok = pDC->BitBlt(dst.left, dst.top, sw, sh, &mem, src.left, src.top, SRCCOPY);
        } else {
            // COLORONCOLOR drops surplus rows and columns when shrinking instead of combining
            // their bits, which would distort the colours.
            pDC->SetStretchBltMode(COLORONCOLOR);
            ok =
                pDC->StretchBlt(dst.left, dst.top, dst.Width(), dst.Height(), &mem, src.left, src.top, sw, sh, SRCCOPY);
        }
        // A bitmap can be selected into only one DC at a time and cannot be deleted while
        // selected, so it is taken out before mem goes.
        mem.SelectObject(pOld);
    }
    if (pOldPal != nullptr)
        pDC->SelectPalette(pOldPal, TRUE);
    return ok;
}

// ---------------------------------------------------------------------------------------------
// CPictureEntryPanel

CSize GetMDIClientSize()
{
    // The main window may be missing or be no MDI frame; both cases fall through to the screen
    // size.
    if (CMDIFrameWnd* pMain = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
        pMain != nullptr && ::IsWindow(pMain->m_hWndMDIClient)) {
        CRect rc;
        ::GetClientRect(pMain->m_hWndMDIClient, &rc);
        return CSize(rc.Width(), rc.Height());
    }
    return CSize(::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

CSize MeasurePanelText(CWnd* pWnd, const CString& strText, BOOL bWrap)
{
    CRect rc(0, 0, 256, 0);
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) {
        CClientDC dc(pWnd);
        CFont* pOld = nullptr;
        if (CFont* pFont = pWnd->GetFont())
            pOld = dc.SelectObject(pFont);
        // When wrapping, 256 is the width at which lines break and the height grows. On a single
        // line DT_CALCRECT moves the right edge to the end of the text, so the result can be wider
        // than 256.
        dc.DrawText(strText, &rc, DT_CALCRECT | (bWrap ? DT_WORDBREAK | DT_CENTER : DT_SINGLELINE));
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    } else {
        // Without a window: an average character cell.
        rc.right = std::min(256, strText.GetLength() * 7);
        rc.bottom = 16;
    }
    return CSize(rc.Width() + 4, rc.Height() + 4);
}

IMPLEMENT_DYNAMIC(CPictureEntryPanel, CEntryPanel)

BEGIN_MESSAGE_MAP(CPictureEntryPanel, CEntryPanel)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CPictureEntryPanel::CPictureEntryPanel(CString objectName, CString className, StoreValueRef* pObject, CWnd* pForm)
    : CEntryPanel(FALSE, objectName, className, CatalogueText(IDS_PICTURE_ENTRY), CatalogueText(IDS_PICTURE_TYPE),
                  CatalogueText(IDS_PICTURE_PATH), pObject, pForm)
{
    // The maxima are taken once, at construction, so a later resize of the main window does not
    // change them. A client area of 1000 x 700 allows pictures up to 970 x 550; a very small one
    // gives 0, not a negative size.
    const CSize client = GetMDIClientSize();
    m_nMaxHeight = std::max(0, client.cy - 150);
    m_nMaxWidth = std::max(0, client.cx - 30);
}

CPictureEntryPanel::~CPictureEntryPanel()
{
    RemoveTempFile();
}

void CPictureEntryPanel::RemoveTempFile()
{
    if (!m_strTempPath.IsEmpty())
        ::DeleteFile(m_strTempPath);
    m_strTempPath.Empty();
}

// Only shrinks, never enlarges. The side that must shrink more sets the scale: 800 x 400 within
// 400 x 300 has ratios 2 and 1.33, so the height becomes 400 / 2 = 200 and the result is 400 x
// 200.
CSize CPictureEntryPanel::ShownSize(int nPictureWidth, int nPictureHeight, int nMaxWidth, int nMaxHeight)
{
    const int pw = std::max(0, nPictureWidth);
    const int ph = std::max(0, nPictureHeight);
    const int mw = std::max(0, nMaxWidth);
    const int mh = std::max(0, nMaxHeight);
    int w = std::min(pw, mw);
    int h = std::min(ph, mh);
    // Leaves before the divisions below, which need w and h above 0.
    if (pw == 0 || ph == 0 || w == 0 || h == 0)
        return CSize(w, h);
    const double rw = static_cast<double>(pw) / w;
    const double rh = static_cast<double>(ph) / h;
    // The cast cuts fractions off, so a very flat picture can end with height 0: 1000 x 1 within
    // 100 x 100 gives 100 x 0.
    if (rw > rh)
        h = static_cast<int>(ph / rw);
    else if (rw < rh)
        w = static_cast<int>(pw / rh);
    return CSize(w, h);
}

void CPictureEntryPanel::SetPictureSize(int nWidth, int nHeight)
{
    // Stored sizes are outside input: negative counts as 0, the screen is the most.
    const int sx = ::GetSystemMetrics(SM_CXSCREEN);
    const int sy = ::GetSystemMetrics(SM_CYSCREEN);
    // std::clamp needs its upper bound not below the lower one, hence the inner max with 0.
    m_nPictureWidth = std::clamp(nWidth, 0, std::max(sx, 0));
    m_nPictureHeight = std::clamp(nHeight, 0, std::max(sy, 0));
    const CSize s = ShownSize(m_nPictureWidth, m_nPictureHeight, m_nMaxWidth, m_nMaxHeight);
    m_nShownWidth = s.cx;
    m_nShownHeight = s.cy;
}

// Setting m_strError is what switches painting to the text and stops palette work. The shown size
// is replaced too, so that the next Layout fits the text.
void CPictureEntryPanel::ShowFailure(const CString& strText)
{
    m_bitmap.Free();
    m_strError = strText;
    const CSize s = MeasurePanelText(this, strText, FALSE);
    m_nShownWidth = s.cx;
    m_nShownHeight = s.cy;
}

// The window leaves one pixel round the picture and the result is the height used: a picture 100
// high gets a window of 102 starting at top + 1, and 105 is returned. The left edge of 0 is
// provisional; OnPaint centres the window.
int CPictureEntryPanel::Layout(int x, int top)
{
    (void)x;
    MoveWindow(0, top + 1, m_nShownWidth + 2, m_nShownHeight + 2, TRUE);
    return m_nShownHeight + 5;
}

void CPictureEntryPanel::OnPaletteChanged(CWnd* pFocusWnd)
{
    // The message also reaches the window that caused the change; answering its own change would
    // realize the palette again without end.
    if (pFocusWnd != this)
        RealizePictPalette(FALSE);
}

BOOL CPictureEntryPanel::OnQueryNewPalette()
{
    return RealizePictPalette(TRUE);
}

void CPictureEntryPanel::RealizePalette()
{
    RealizePictPalette(TRUE);
}

// Returns how many palette entries were mapped anew. Above 0 the picture is invalidated, since its
// pixels now stand for other screen colours.
int CPictureEntryPanel::RealizePictPalette(BOOL bForeground)
{
    if (!m_strError.IsEmpty() || GetSafeHwnd() == nullptr || m_bitmap.GetPalette().GetSafeHandle() == nullptr)
        return 0;
    CClientDC dc(this);
    CPalette* pOld = dc.SelectPalette(&m_bitmap.GetPalette(), !bForeground);
    const UINT n = dc.RealizePalette();
    if (n > 0)
        Invalidate(FALSE);
    if (pOld != nullptr)
        dc.SelectPalette(pOld, TRUE);
    return static_cast<int>(n);
}

void CPictureEntryPanel::OnPaint()
{
    // The picture stands centred in the form (a form narrower than the picture gives a negative
    // left).
    if (CWnd* pParent = GetParent()) {
        CRect parent;
        pParent->GetWindowRect(&parent);
        CRect own;
        GetClientRect(&own);
        CRect where;
        GetWindowRect(&where);
        // MoveWindow takes a child's position in the parent's client coordinates, so the screen
        // rectangle is converted first.
        pParent->ScreenToClient(&where);
        const int left = (parent.Width() - own.Width()) / 2;
        // Moves only when the left edge is wrong, so the paints after that leave the window where
        // it is. A parent 500 wide and a panel 302 wide give left 99; a parent 200 wide gives -51.
        if (where.left != left)
            MoveWindow(left, where.top, where.Width(), where.Height(), FALSE);
    }
    // Made on every path, even with nothing to draw, because it validates the update region;
    // without it WM_PAINT would keep coming.
    CPaintDC dc(this);
    if (m_strError.IsEmpty() && m_bitmap.IsLoaded())
        m_bitmap.Draw(&dc, CRect(1, 1, 1 + m_nShownWidth, 1 + m_nShownHeight), nullptr, TRUE, nullptr, FALSE);
    else if (!m_strError.IsEmpty())
        dc.TextOut(1, 1, m_strError);
    CRect rc;
    GetClientRect(&rc);
    dc.MoveTo(0, rc.Height() - 1);
    dc.LineTo(rc.Width() - 1, rc.Height() - 1);
}
