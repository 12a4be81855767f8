// Wrapper of the hosted chart and the driver of its data-grid sub-object (dispid 39).
#pragma once

#include <platform/disp/disp.h>
#include <platform/framework.h>

// Declares two wrappers that work as a pair: a window that hosts the chart control, and a dispatch
// driver for the object that holds the chart's labels and values. A caller fetches that object
// with GetProperty39Dispatch, wraps it in CChartSubObject and writes through the wrapper, while
// settings of the chart itself go through CChartCtrl. CChartPage::DrawSplit shows the order:
// property 11 goes to FALSE, Method14 runs, then labels and values are written, and property 11
// goes back to TRUE. The window must be bound to a control before any property is used.
class CChartCtrl : public CWnd {
    DECLARE_DYNCREATE(CChartCtrl)
public:
    // Construction creates no window. CChartPage holds the chart as a plain member, and
    // DDX_Control binds it to the dialog's control during data exchange, so calls made before that
    // have no control to reach.
    CChartCtrl() = default;
    ~CChartCtrl() override;

    static const CLSID& GetClsid();
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    BOOL GetEnabled();
    void SetEnabled(BOOL newValue);
    BOOL GetProperty1Bool();
    void SetProperty1Bool(BOOL newValue);
    BOOL GetProperty2Bool();
    void SetProperty2Bool(BOOL newValue);
    BOOL GetProperty11Bool();
    // DrawSplit passes FALSE before it touches the data object and TRUE after the last value, so
    // the two calls bracket a whole update. Keep new drawing steps between them.
    void SetProperty11Bool(BOOL newValue);
    BOOL GetProperty19Bool();
    void SetProperty19Bool(BOOL newValue);
    BOOL GetProperty29Bool();
    void SetProperty29Bool(BOOL newValue);
    BOOL GetProperty31Bool();
    void SetProperty31Bool(BOOL newValue);
    BOOL GetProperty32Bool();
    void SetProperty32Bool(BOOL newValue);
    BOOL GetProperty33Bool();
    void SetProperty33Bool(BOOL newValue);
    BOOL GetProperty34Bool();
    void SetProperty34Bool(BOOL newValue);
    BOOL GetProperty43Bool();
    void SetProperty43Bool(BOOL newValue);
    BOOL GetProperty45Bool();
    void SetProperty45Bool(BOOL newValue);
    BOOL GetProperty47Bool();
    void SetProperty47Bool(BOOL newValue);
    short GetHWnd();
    void SetHWnd(short newValue);
    short GetBorderStyle();
    void SetBorderStyle(short newValue);
    short GetProperty3Short();
    void SetProperty3Short(short newValue);
    short GetProperty4Short();
    void SetProperty4Short(short newValue);
    short GetProperty5Short();
    void SetProperty5Short(short newValue);
    short GetProperty7Short();
    void SetProperty7Short(short newValue);
    short GetProperty8Short();
    void SetProperty8Short(short newValue);
    short GetProperty12Short();
    void SetProperty12Short(short newValue);
    short GetProperty13Short();
    void SetProperty13Short(short newValue);
    short GetProperty15Short();
    void SetProperty15Short(short newValue);
    short GetProperty16Short();
    void SetProperty16Short(short newValue);
    short GetProperty17Short();
    void SetProperty17Short(short newValue);
    short GetProperty18Short();
    void SetProperty18Short(short newValue);
    short GetProperty20Short();
    void SetProperty20Short(short newValue);
    short GetProperty23Short();
    void SetProperty23Short(short newValue);
    short GetProperty30Short();
    void SetProperty30Short(short newValue);
    short GetProperty35Short();
    void SetProperty35Short(short newValue);
    short GetProperty44Short();
    void SetProperty44Short(short newValue);
    CString GetProperty6String();
    void SetProperty6String(LPCTSTR newValue);
    CString GetProperty9String();
    void SetProperty9String(LPCTSTR newValue);
    CString GetProperty10String();
    void SetProperty10String(LPCTSTR newValue);
    CString GetProperty14String();
    void SetProperty14String(LPCTSTR newValue);
    CString GetProperty21String();
    void SetProperty21String(LPCTSTR newValue);
    CString GetProperty22String();
    void SetProperty22String(LPCTSTR newValue);
    CString GetProperty28String();
    void SetProperty28String(LPCTSTR newValue);
    CString GetProperty46String();
    void SetProperty46String(LPCTSTR newValue);
    CString GetProperty48String();
    void SetProperty48String(LPCTSTR newValue);
    // There is no setter for property 24, so through this wrapper it can only be read.
    long GetProperty24Long();
    LPDISPATCH GetProperty25Dispatch();
    // The dispatch getters return a bare interface pointer instead of a driver, so the caller has
    // to arrange its release, usually by wrapping it in a driver with auto-release on.
    LPDISPATCH GetProperty26Dispatch();
    void SetProperty26Dispatch(LPDISPATCH newValue);
    LPDISPATCH GetProperty27Dispatch();
    void SetProperty27Dispatch(LPDISPATCH newValue);
    LPDISPATCH GetProperty36Dispatch();
    void SetProperty36Dispatch(LPDISPATCH newValue);
    LPDISPATCH GetProperty37Dispatch();
    void SetProperty37Dispatch(LPDISPATCH newValue);
    LPDISPATCH GetProperty38Dispatch();
    void SetProperty38Dispatch(LPDISPATCH newValue);
    // This is the way to the data object. DrawSplit hands the result straight to a CChartSubObject
    // with TRUE, which releases the reference when that local goes out of scope, also when an
    // exception leaves the function.
    LPDISPATCH GetProperty39Dispatch();
    void SetProperty39Dispatch(LPDISPATCH newValue);
    LPDISPATCH GetProperty40Dispatch();
    void SetProperty40Dispatch(LPDISPATCH newValue);
    long GetProperty41Long();
    void SetProperty41Long(long newValue);
    long GetProperty42Long();
    void SetProperty42Long(long newValue);
    // Unlike the plain properties this one takes an index with each read, and it has no setter.
    long GetProperty70Long(long nIndex);
    void Method49();
    void Method50();
    void Method51();
    void Method52();
    void Method53();
    void Method54();
    void Method55();
    void Method68();
    void Method69();
    void Refresh();
    void AboutBox();
    void Method56(short n1, short n2, short n3, short n4, short n5);
    void Method57(long n1, long n2, long n3, long n4, long n5);
    void Method58(long n1, long n2);
    void Method63(long n1, long n2);
    void Method59(long n1, long n2, long n3, long n4, long n5, long n6, long n7);
    void Method60(long n1);
    void Method62(long n1);
    void Method61(long n1, short n2, short n3);
    void Method64(short n1, long n2, long n3, long n4);
    void Method65(short n1, short n2, short n3, short n4, long n5);
    void Method66(short n1, short n2, short n3, short n4, long n5);
    void Method67(long n1, short n2, long n3, long n4, long n5, long n6, long n7, long n8);
};

// COleDispatchDriver keeps the interface pointer and the auto-release flag, so this class adds
// only typed calls. An instance is cheap and can live on the stack for one update, as in
// DrawSplit.
class CChartSubObject : public COleDispatchDriver {
public:
    // A driver made this way holds no object. Attach a dispatch pointer before calling a property
    // or method.
    CChartSubObject() = default;
    // Being explicit, it keeps a raw pointer from turning silently into a driver that would
    // release it. With the default TRUE the driver takes over the caller's reference; pass FALSE
    // for a pointer that is only borrowed.
    explicit CChartSubObject(LPDISPATCH pDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(pDispatch, bAutoRelease)
    {}

    short GetProperty1Short();
    void SetProperty1Short(short newValue);
    short GetProperty2Short();
    void SetProperty2Short(short newValue);
    short GetProperty3Short();
    void SetProperty3Short(short newValue);
    short GetProperty4Short();
    void SetProperty4Short(short newValue);
    void Method5(short n1, short n2);
    void Method6(short n1, short n2);
    void Method7(short n1, short n2);
    void Method8(short n1, short n2);
    void Method9(short n1, short n2);
    void Method10(short n1, short n2);
    void Method11(short n1, short n2);
    void Method12(short n1, short n2);
    void Method16(short n1, short n2);
    void Method17(short n1, short n2);
    void Method13();
    void Method15();
    // DrawSplit calls this with 0, 1, 1, 2 before it writes any label or value; keep it first when
    // extending that sequence.
    void Method14(short n1, short n2, short n3, short n4);
    void Method18(short n1, short n2, short n3, short n4, short n5, short n6);
    void Method19(short n1, short n2, long n3, long n4);
    // The value travels as a double, which holds every unsigned 32-bit count exactly. DrawSplit
    // sends the rest with n2 = 1 and the part with n2 = 2: a total of 10 with a part of 3 gives 7
    // and 3.
    void Method20(short n1, short n2, double dValue, short n4);
    CString GetProperty21String(short nIndex, short nLevel);
    // The index matches the second argument of Method20, so label 1 belongs to the rest and label
    // 2 to the part, both at level 1. For a total of 10 and a part of 3 the labels are formatted
    // from 70.0 and 30.0; for a total of 0 both are empty strings, which also replace the labels
    // of an earlier record.
    void SetProperty21String(short nIndex, short nLevel, LPCTSTR newValue);
    CString GetProperty24String(short nIndex, short nLevel);
    void SetProperty24String(short nIndex, short nLevel, LPCTSTR newValue);
    // Properties 22 and 23 take an index but no level, and have no setters here.
    CString GetProperty22String(short nIndex);
    CString GetProperty23String(short nIndex);
};
