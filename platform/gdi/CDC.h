#pragma once
// Device contexts.
//
// A CDC wraps an HDC. The HDC names a device context: a state block (mapping mode, origins
// and extents, current position, selected pen/brush/font/bitmap/palette, colours, modes,
// clip region, SaveDC stack) over a device. Several CDC objects may wrap one HDC (FromHandle
// gives temporary wrappers); the state belongs to the HDC.
//
// Devices
//   image       a QImage (RGB32 or ARGB32_Premultiplied; Mono for monochrome bitmaps) drawn
//               pixel-exact: window back buffers, memory DCs (the selected bitmap), the
//               screen DC. Raster operations work. Technology DT_RASDISPLAY, 96 dpi.
//   paint device any other QPaintDevice (QPicture for metafiles, QPrinter for printing):
//               a vector device. It cannot read the destination, so XOR pens draw as copy,
//               SRCAND draws the source with white transparent, SRCINVERT with black
//               transparent; MERGECOPY is exact.
//   recording   the test kit's CRecordingDC: an observer sees every call (logical and device
//               arguments and the state); it may also draw into an image.
//
// How another layer attaches a DC to a device
//   The window layer keeps one back buffer (QImage) per window and one QPainter per buffer
//   shared by every DC open on it. It creates the DC with
//       CDC dc; dc.CreateImageDC(&surface.back, &surface.painter);   // or platform::CreateImageDC
//       dc.SetDeviceClip(updateRegion);                               // device pixels
//   draws through it, reads dc.TakeDirtyRect() to know what to update(), and ends it with
//   DeleteDC() (or the destructor). Each drawing call re-applies this DC's state to the
//   shared painter (the painter's own state is not relied on between calls), so DCs sharing
//   a painter do not disturb each other. A DC never calls begin()/end() on a shared painter;
//   without a shared painter the DC opens its own on the image and ends it when the DC is
//   deleted, when another bitmap is selected, or at FlushDevice().
//   A memory DC (CreateCompatibleDC) draws into the QImage of its selected bitmap.
//
// Coordinates: geometry is given in logical units and drawn in device pixels through the
// mapping (see SetMapMode); text and bitmaps are placed at the mapped position and fonts are
// realised at their device size.

#include <platform/gdi/GdiObjects.h>

class QImage;
class QPainter;
class QPaintDevice;
class QRegion;
class QPrinter;

namespace platform::detail {
class DCState;
class DrawObserver;
} // namespace platform::detail

struct DOCINFOW {
    int cbSize;
    LPCTSTR lpszDocName;
    LPCTSTR lpszOutput;
    LPCTSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOW;
using LPDOCINFO = DOCINFO*;

class CDC : public CObject {
    DECLARE_DYNCREATE(CDC)
public:
    HDC m_hDC = nullptr;       // output
    HDC m_hAttribDC = nullptr; // measurement and queries (same as m_hDC unless SetAttribDC)

    CDC() = default;
    ~CDC() override; // deletes the DC when this object created or attached it
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const;

    static CDC* PASCAL FromHandle(HDC hDC);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HDC hDC);
    HDC Detach();
    virtual void SetAttribDC(HDC hDC);
    virtual void SetOutputDC(HDC hDC);
    virtual void ReleaseAttribDC();
    virtual void ReleaseOutputDC();

    // ---- creation ------------------------------------------------------------------------------
    // lpszDriverName u"DISPLAY" gives a screen DC (a scratch 1x1 image with the screen metrics).
    BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    BOOL CreateIC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput, const void* lpInitData);
    // A memory DC; it starts with a 1x1 monochrome bitmap selected.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL DeleteDC();

    // The layer's ways to give a DC a device (see the top of this file). The devices must
    // outlive the DC; sharedPainter, when given, is active on the device and stays so.
    BOOL CreateImageDC(QImage* image, QPainter* sharedPainter = nullptr, int technology = DT_RASDISPLAY);
    BOOL CreatePaintDeviceDC(QPaintDevice* device, int technology, int dpiX, int dpiY,
                             QPainter* sharedPainter = nullptr);
    BOOL CreatePrinterDC(QPrinter* printer);
    BOOL CreateObservedDC(platform::detail::DrawObserver* observer, QImage* image, int technology, int dpiX, int dpiY);
    // The base clip in device pixels (the update region of a paint pass); SelectClipRgn works
    // inside it. An empty region clips everything away; ClearDeviceClip removes it.
    void SetDeviceClip(const QRegion& deviceClip);
    void ClearDeviceClip();
    // Bounding rectangle (device pixels) of everything drawn since the last call.
    CRect TakeDirtyRect();
    // Ends a painter this DC opened itself (pixels are then final in the image).
    void FlushDevice();

    // ---- state ------------------------------------------------------------------------------------
    virtual int SaveDC();
    virtual BOOL RestoreDC(int nSavedDC); // -1: the last saved
    int GetDeviceCaps(int nIndex) const;
    BOOL IsPrinting() const;
    HWND GetWindowHandle() const; // the window whose back buffer this DC draws into, if any
    void SetWindowHandle(HWND hWnd);

    // ---- objects ----------------------------------------------------------------------------------
    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    virtual CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    int SelectObject(CRgn* pRgn); // as SelectClipRgn
    CGdiObject* SelectObject(CGdiObject* pObject);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    virtual CGdiObject* SelectStockObject(int nIndex);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette(); // 0: the devices are true colour
    void UpdateColors();

    // ---- colours and modes -----------------------------------------------------------------------
    COLORREF GetBkColor() const;
    virtual COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetTextColor() const;
    virtual COLORREF SetTextColor(COLORREF crColor);
    int GetBkMode() const;
    int SetBkMode(int nBkMode);
    int GetROP2() const;
    int SetROP2(int nDrawMode);
    int GetPolyFillMode() const;
    int SetPolyFillMode(int nPolyFillMode);
    int GetStretchBltMode() const;
    int SetStretchBltMode(int nStretchMode);
    UINT GetTextAlign() const;
    UINT SetTextAlign(UINT nFlags);
    int GetTextCharacterExtra() const;
    int SetTextCharacterExtra(int nCharExtra);
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point);
    COLORREF GetNearestColor(COLORREF crColor) const;

    // ---- mapping ----------------------------------------------------------------------------------
    int GetMapMode() const;
    virtual int SetMapMode(int nMapMode);
    CPoint GetViewportOrg() const;
    virtual CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point);
    virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CSize GetViewportExt() const;
    virtual CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size);
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point);
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CSize GetWindowExt() const;
    virtual CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size);
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);

    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(LPSIZE lpSize) const;
    void DPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoDP(LPSIZE lpSize) const;
    void LPtoHIMETRIC(LPSIZE lpSize) const;
    void HIMETRICtoLP(LPSIZE lpSize) const;

    // ---- clipping ---------------------------------------------------------------------------------
    virtual int GetClipBox(LPRECT lpRect) const;
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const;
    virtual BOOL RectVisible(LPCRECT lpRect) const;
    int SelectClipRgn(CRgn* pRgn); // NULL: no clip region (the device clip stays)
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect);
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect);
    int OffsetClipRgn(int x, int y);
    int OffsetClipRgn(SIZE size);
    int ExcludeUpdateRgn(HWND hWnd);

    // ---- lines and curves -------------------------------------------------------------------------
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point);
    BOOL LineTo(int x, int y); // the end point itself is not drawn
    BOOL LineTo(POINT point);
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolylineTo(const POINT* lpPoints, int nCount);
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    BOOL PolyBezier(const POINT* lpPoints, int nCount);   // 1 + 3k points
    BOOL PolyBezierTo(const POINT* lpPoints, int nCount); // 3k points from the current position
    BOOL PolyDraw(const POINT* lpPoints, const BYTE* lpTypes, int nCount);
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);

    // ---- shapes -----------------------------------------------------------------------------------
    // Rectangle, Ellipse, RoundRect cover [l, r) x [t, b) with the outline inside; with a null
    // pen the fill covers [l, r-1) x [t, b-1).
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect);
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point);
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);

    void FillRect(LPCRECT lpRect, CBrush* pBrush);  // no ROP2
    void FrameRect(LPCRECT lpRect, CBrush* pBrush); // one device pixel wide
    void InvertRect(LPCRECT lpRect);
    void DrawFocusRect(LPCRECT lpRect); // dotted, XOR: drawing it twice erases it
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL DrawIcon(int x, int y, HICON hIcon);
    BOOL DrawIcon(POINT point, HICON hIcon);

    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);

    // ---- pixels and blits -------------------------------------------------------------------------
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const;
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor);
    BOOL SetPixelV(int x, int y, COLORREF crColor);
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);

    // ---- text ---------------------------------------------------------------------------------------
    virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str);
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString, UINT nCount,
                            LPINT lpDxWidths);
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths);
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin);
    // Returns the height of the text; DT_CALCRECT only measures (the rectangle is updated).
    virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
    // Width of the first nCount characters and the font's height, in logical units.
    CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const;
    CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
    CSize GetOutputTextExtent(const CString& str) const;
    CSize GetTabbedTextExtent(LPCTSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC lpMetrics) const;
    int GetTextFace(int nCount, LPTSTR lpszFacename) const;
    int GetTextFace(CString& rString) const;
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;

    // ---- printing -----------------------------------------------------------------------------------
    int StartDoc(LPDOCINFO lpDocInfo);
    int StartDoc(LPCTSTR lpszDocName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // ---- metafiles --------------------------------------------------------------------------------
    BOOL PlayMetaFile(HMETAFILE hMF);
    BOOL PlayMetaFile(HENHMETAFILE hEnhMetaFile, LPCRECT lpBounds);

    // The device context behind m_hDC / m_hAttribDC (layer use; NULL when none).
    platform::detail::DCState* OutputState() const;
    platform::detail::DCState* AttribState() const;

protected:
    BOOL m_bOwnsDC = FALSE;
    BOOL AdoptNewDC(HDC hDC);
};

// ---- the handle-level calls ---------------------------------------------------------------------
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h);
HGDIOBJ GetCurrentObject(HDC hdc, UINT uObjectType);
int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int nSavedDC);
int GetDeviceCaps(HDC hdc, int nIndex);
int SetMapMode(HDC hdc, int fnMapMode);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
int SetBkMode(HDC hdc, int iBkMode);
int SetROP2(HDC hdc, int fnDrawMode);
BOOL BitBlt(HDC hdcDest, int nXDest, int nYDest, int nWidth, int nHeight, HDC hdcSrc, int nXSrc, int nYSrc,
            DWORD dwRop);
BOOL StretchBlt(HDC hdcDest, int nXOriginDest, int nYOriginDest, int nWidthDest, int nHeightDest, HDC hdcSrc,
                int nXOriginSrc, int nYOriginSrc, int nWidthSrc, int nHeightSrc, DWORD dwRop);
BOOL PatBlt(HDC hdc, int nXLeft, int nYLeft, int nWidth, int nHeight, DWORD dwRop);
int FillRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);
int FrameRect(HDC hDC, LPCRECT lprc, HBRUSH hbr);
BOOL DrawFocusRect(HDC hDC, LPCRECT lprc);
BOOL DrawEdge(HDC hdc, LPRECT qrc, UINT edge, UINT grfFlags);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
int DrawText(HDC hDC, LPCTSTR lpString, int nCount, LPRECT lpRect, UINT uFormat);
BOOL TextOut(HDC hdc, int nXStart, int nYStart, LPCTSTR lpString, int cbString);
BOOL GetTextExtentPoint32(HDC hdc, LPCTSTR lpString, int c, LPSIZE lpSize);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm);
HWND WindowFromDC(HDC hDC);

namespace platform {
// The same as the CDC creation calls, at handle level (for GetDC/BeginPaint in the window layer).
HDC CreateImageDC(QImage* image, QPainter* sharedPainter = nullptr, int technology = DT_RASDISPLAY);
HDC CreatePaintDeviceDC(QPaintDevice* device, int technology, int dpiX, int dpiY, QPainter* sharedPainter = nullptr);
void SetDeviceClip(HDC hdc, const QRegion& deviceClip);
CRect TakeDirtyRect(HDC hdc);
// Drawing into a DC's device with Qt (rendering a widget for WM_PAINT with an HDC): the
// painter of the device, with the DC's clip applied and its logical origin as translation
// (NULL when the DC has nothing to draw on). EndDeviceUse restores the painter and counts
// the DC's whole clip as drawn.
QPainter* BeginDeviceUse(HDC hdc);
void EndDeviceUse(HDC hdc);
// Number of device contexts alive (leak checks).
int LiveDeviceContexts();
} // namespace platform
