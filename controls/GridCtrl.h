// Wrapper of the hosted grid: rows and columns from 0 (row 0 the header), heights and widths in
// the layout unit. Creation applies the application's display font.
#pragma once

#include <controls/OleDispatch.h>
#include <platform/disp/disp.h>
#include <platform/framework.h>

// Gives callers typed access to a grid control that runs behind an automation interface. An object
// starts without a window; one of the two Create overloads makes the control and applies the font,
// and only then can the properties be used. Settings, counts, positions and selection are plain
// properties, while row heights, column widths and some others take an index. Several pairs have
// unlike names for their two halves, so the shared dispatch id in the implementation tells which
// getter belongs to which setter.
class CGridCtrl : public CWnd {
    // Creation through the runtime class yields only the C++ object; the control still has to be
    // created afterwards.
    DECLARE_DYNCREATE(CGridCtrl)
public:
    CGridCtrl() = default;
    ~CGridCtrl() override;

    static const CLSID& GetClsid();
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;
    // With the further arguments of CWnd::CreateControl (persistence and storage are not kept
    // by our controls: they must be null and FALSE).
    BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CFile* pPersist,
                BOOL bStorage, BSTR bstrLicKey);

    // The application's display font, in points, with its face; nothing without one.
    void ApplyAppFont();

    CString GetProperty0String();
    void SetProperty0String(LPCTSTR newValue);
    CString GetText();
    void SetText(LPCTSTR newValue);
    CString GetProperty2String();
    void SetFontName(LPCTSTR newValue);
    float GetProperty3Float();
    // Takes points, not pixels or layout units; ApplyAppFont shows the conversion. Read it back
    // with GetProperty3Float.
    void SetFontSize(float newValue);
    BOOL GetProperty4Bool();
    void SetProperty4Bool(BOOL newValue);
    BOOL GetProperty5Bool();
    void SetProperty5Bool(BOOL newValue);
    BOOL GetProperty6Bool();
    void SetProperty6Bool(BOOL newValue);
    BOOL GetProperty7Bool();
    void SetProperty7Bool(BOOL newValue);
    BOOL GetProperty15Bool();
    void SetProperty15Bool(BOOL newValue);
    CString GetProperty16String();
    void SetProperty16String(LPCTSTR newValue);
    BOOL GetProperty22Bool();
    void SetProperty22Bool(BOOL newValue);
    BOOL GetProperty25Bool();
    void SetProperty25Bool(BOOL newValue);
    BOOL GetEnabled();
    void SetEnabled(BOOL newValue);
    // Reads the count that SetRows sets. The getters for properties 9 to 13 pair in the same way,
    // in order, with SetCols, SetFixedRows, SetFixedCols, SetRow and SetCol.
    short GetProperty8Short();
    void SetRows(short newValue);
    short GetProperty9Short();
    void SetCols(short newValue);
    short GetProperty10Short();
    void SetFixedRows(short newValue);
    short GetProperty11Short();
    void SetFixedCols(short newValue);
    short GetProperty12Short();
    void SetRow(short newValue);
    short GetProperty13Short();
    void SetCol(short newValue);
    short GetSelStartRow();
    void SetSelStartRow(short newValue);
    // The end row of the selection, as set by SetSelEndRow; GetProperty20Short is the matching end
    // column.
    short GetProperty18Short();
    void SetSelEndRow(short newValue);
    short GetSelStartCol();
    void SetSelStartCol(short newValue);
    short GetProperty20Short();
    void SetSelEndCol(short newValue);
    short GetTopRow();
    // The setter that belongs to GetTopRow; SetProperty24Short belongs to GetLeftCol.
    void SetProperty23Short(short newValue);
    short GetLeftCol();
    void SetProperty24Short(short newValue);
    short GetGridLineWidth();
    void SetProperty26Short(short newValue);
    long GetHWnd();
    void SetHWnd(long newValue);
    long GetForeColor();
    void SetForeColor(long newValue);
    long GetBackColor();
    void SetBackColor(long newValue);
    long GetProperty14Long();
    void SetProperty14Long(long newValue);
    long GetProperty27Long();
    void SetProperty27Long(long newValue);
    long GetProperty28Long();
    void SetProperty28Long(long newValue);
    long GetProperty39Long();
    void SetProperty39Long(long newValue);
    // Returns a driver by value, while SetFont takes a raw dispatch pointer. The picture
    // properties 21 and 40 follow the same pattern.
    CFontDispatch GetFont();
    void SetFont(LPDISPATCH newValue);
    CPictureDispatch GetProperty21Dispatch();
    void SetProperty21Dispatch(LPDISPATCH newValue);
    CPictureDispatch GetProperty40Dispatch();
    void SetProperty40Dispatch(LPDISPATCH newValue);
    long GetRowHeight(short nRow);
    // Heights are in twips, 1440 to the inch, so pixel sizes must be converted first, for example
    // with CControlServices::UnitsFromPixels. The same holds for SetColWidth.
    void SetRowHeight(short nRow, long newValue);
    long GetColWidth(short nCol);
    void SetColWidth(short nCol, long newValue);
    long GetProperty35Long(short nIndex);
    void SetProperty35Long(short nIndex, long newValue);
    long GetProperty36Long(short nIndex);
    void SetProperty36Long(short nIndex, long newValue);
    short GetProperty33Short(short nIndex);
    void SetProperty33Short(short nIndex, short newValue);
    short GetProperty34Short(short nIndex);
    void SetProperty34Short(short nIndex, short newValue);
    BOOL GetProperty37Bool(short nIndex);
    void SetProperty37Bool(short nIndex, BOOL newValue);
    BOOL GetProperty38Bool(short nIndex);
    void SetProperty38Bool(short nIndex, BOOL newValue);
    short Method29(LPCTSTR lpszItem, long nIndex);
    short Method30(short nIndex);
    void AboutBox();
    void Refresh();
};
