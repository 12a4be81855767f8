// What the control wrappers ask of the application: the display font for the grid and the
// layout-unit conversion of the application's fonts. The application object implements it; without
// one (a tool, a test of single windows) the wrappers apply no application font.
#pragma once

#include <platform/framework.h>

class CControlServices {
public:
    // The implementation constructed last and not yet destroyed; null when there is none.
    static CControlServices* Get();

    // The user's display font for the grid: its height in pixels and its face; FALSE when no
    // font applies.
    virtual BOOL GetFontFace(int& nSize, CString& strFace) = 0;
    // The layout units (twips) of a size in screen pixels, as the application converts them.
    virtual void UnitsFromPixels(CSize& sizeUnits, const CSize& sizePixels) = 0;

protected:
    CControlServices();
    virtual ~CControlServices();
    CControlServices(const CControlServices&) = delete;
    CControlServices& operator=(const CControlServices&) = delete;

private:
    CControlServices* m_pPrevious;
};
