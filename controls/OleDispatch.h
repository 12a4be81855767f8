// Drivers of the font and picture objects that the hosted controls hand out.
#pragma once

#include <platform/disp/disp.h>
#include <platform/framework.h>

// Holds one reference to a font object. With the default bAutoRelease the driver releases it on
// destruction, so pass FALSE if the pointer is only borrowed.
class CFontDispatch : public COleDispatchDriver {
public:
    CFontDispatch() = default;
    explicit CFontDispatch(LPDISPATCH pDispatch, BOOL bAutoRelease = TRUE) : COleDispatchDriver(pDispatch, bAutoRelease)
    {}

    CString GetName();
    void SetName(LPCTSTR lpszName);
    CY GetSize();
    void SetSize(const CY& size); // passed by reference, as the font object takes it
    BOOL GetBold();
    void SetBold(BOOL bValue);
    BOOL GetItalic();
    void SetItalic(BOOL bValue);
    BOOL GetUnderline();
    void SetUnderline(BOOL bValue);
    BOOL GetStrikethrough();
    void SetStrikethrough(BOOL bValue);
    short GetWeight();
    void SetWeight(short nValue);
    short GetCharset();
    void SetCharset(short nValue);
};

// Same ownership rule as the font driver. The handles it returns still belong to the picture, so
// they mustn't be deleted and are good only while the picture lives.
class CPictureDispatch : public COleDispatchDriver {
public:
    CPictureDispatch() = default;
    explicit CPictureDispatch(LPDISPATCH pDispatch, BOOL bAutoRelease = TRUE)
        : COleDispatchDriver(pDispatch, bAutoRelease)
    {}

    long GetHandle();
    long GetHPal();
    void SetHPal(long nValue);
    short GetType();
    long GetWidth();
    long GetHeight();
};
