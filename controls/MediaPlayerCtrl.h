// Wrapper of the hosted media player: every member is one dispatch call by dispid.
#pragma once

#include <platform/disp/disp.h>
#include <platform/framework.h>

// Gives the control the shape of a CWnd, so it can sit in a dialog or view like other child
// windows. It has no fields, so two reads of one property may differ if the control changed in
// between. Calls on the properties make sense only once Create has succeeded.
class CMediaPlayerCtrl : public CWnd {
    // Needs a default constructor that takes no arguments; removing the one below would break
    // creation from the run-time class.
    DECLARE_DYNCREATE(CMediaPlayerCtrl)
public:
    CMediaPlayerCtrl() = default;
    ~CMediaPlayerCtrl() override;

    // Static, so the class id can be had without an object, for instance to check whether the
    // control is registered.
    static const CLSID& GetClsid();
    // Same signature as the CWnd virtual, which is what makes it an override. The first parameter
    // and the context are accepted for that reason alone and have no effect.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;

    // methods
    void AboutBox();
    // Three commands without arguments or results, known here by their dispatch ids only.
    void Method1610743809();
    void Method1610743810();
    void Method1610743811();

    // properties
    long GetProperty4Long();
    // A number in a property name is the id sent to the control, so renaming one without its call
    // hides the link to the type library.
    long GetProperty5Long();
    CString GetProperty6String();
    CString GetProperty7String();
    CString GetProperty8String();
    CString GetProperty9String();
    CString GetProperty10String();
    CString GetFileName();
    void SetFileName(LPCTSTR lpszNewValue);
    double GetProperty12Double();
    double GetProperty13Double();
    void SetProperty13Double(double newValue);
    long GetProperty14Long();
    void SetProperty14Long(long newValue);
    double GetProperty15Double();
    void SetProperty15Double(double newValue);
    double GetProperty16Double();
    void SetProperty16Double(double newValue);
    long GetProperty17Long();
    double GetProperty18Double();
    void SetProperty18Double(double newValue);
    long GetProperty19Long();
    void SetProperty19Long(long newValue);
    long GetProperty20Long();
    void SetProperty20Long(long newValue);
    BOOL GetProperty21Bool();
    void SetProperty21Bool(BOOL bNewValue);
    BOOL GetProperty22Bool();
    void SetProperty22Bool(BOOL bNewValue);
    BOOL GetProperty23Bool();
    void SetProperty23Bool(BOOL bNewValue);
    BOOL GetProperty24Bool();
    void SetProperty24Bool(BOOL bNewValue);
    BOOL GetProperty25Bool();
    void SetProperty25Bool(BOOL bNewValue);
    BOOL GetProperty26Bool();
    void SetProperty26Bool(BOOL bNewValue);
    BOOL GetProperty27Bool();
    void SetProperty27Bool(BOOL bNewValue);
    BOOL GetProperty28Bool();
    void SetProperty28Bool(BOOL bNewValue);
    BOOL GetProperty29Bool();
    void SetProperty29Bool(BOOL bNewValue);
    BOOL GetProperty30Bool();
    void SetProperty30Bool(BOOL bNewValue);
    BOOL GetProperty31Bool();
    void SetProperty31Bool(BOOL bNewValue);
    long GetProperty32Long();
    void SetProperty32Long(long newValue);
    BOOL GetProperty33Bool();
    void SetProperty33Bool(BOOL bNewValue);
    // The caller takes over the reference returned here and by the getter for 35, and must Release
    // it when not null.
    LPUNKNOWN GetProperty34Unknown();
    void SetProperty34Unknown(LPUNKNOWN newValue);
    LPDISPATCH GetProperty35Dispatch();
    long GetProperty36Long();
    void SetProperty36Long(long newValue);
    long GetProperty37Long();
    void SetProperty37Long(long newValue);
    long GetProperty38Long();
    void SetProperty38Long(long newValue);
    BOOL GetProperty39Bool();
    void SetProperty39Bool(BOOL bNewValue);
    BOOL GetProperty40Bool();
    void SetProperty40Bool(BOOL bNewValue);
    BOOL GetProperty41Bool();
    void SetProperty41Bool(BOOL bNewValue);
    long GetProperty42Long();
    void SetProperty42Long(long newValue);
    BOOL GetEnabled();
    void SetEnabled(BOOL bNewValue);
    // A handle squeezed into a long; cast it to HWND to use it.
    long GetHWnd();
    long GetAppearance();
    void SetAppearance(long newValue);
};
