// System colours from the application palette, and system metrics.

#include <platform/gdi/SysColors.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStyle>

namespace {

// Answers the Win32 queries for system colours and system metrics from Qt. A colour query maps the
// COLOR_ index to a palette role, reads that role from the application palette at the moment of
// the call and packs it into a COLORREF, dropping alpha. A metric query mixes values of the
// primary screen and the widget style with fixed numbers. Nothing is cached here, so a palette
// installed by ApplyClassicPalette shows in the next colour query. Both queries also work without
// an application object, on built-in defaults, and return 0 for an index they do not list.
COLORREF FromColor(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

// Without an application object a default-constructed palette stands in, so colours can be asked
// for before one exists.
QPalette AppPalette()
{
    if (QGuiApplication::instance() != nullptr)
        return QGuiApplication::palette();
    return QPalette();
}

// Null unless the application object is a QApplication, since widget styles belong to that class.
// Callers must bring their own fallback numbers.
QStyle* AppStyle()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr ? QApplication::style() : nullptr;
}

} // namespace

// Several indices share one palette role, so a change to a role moves them all: a new Button
// colour changes menus, scroll bars and borders too.
DWORD GetSysColor(int nIndex)
{
    const QPalette pal = AppPalette();
    switch (nIndex) {
    case COLOR_WINDOW: return FromColor(pal.color(QPalette::Active, QPalette::Base));
    case COLOR_WINDOWTEXT:
    case COLOR_MENUTEXT:
    case COLOR_CAPTIONTEXT: return FromColor(pal.color(QPalette::Active, QPalette::Text));
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
    case COLOR_HOTLIGHT: return FromColor(pal.color(QPalette::Active, QPalette::Highlight));
    case COLOR_HIGHLIGHTTEXT: return FromColor(pal.color(QPalette::Active, QPalette::HighlightedText));
    case COLOR_APPWORKSPACE:
    case COLOR_BACKGROUND: return FromColor(pal.color(QPalette::Active, QPalette::Mid));
    case COLOR_BTNFACE:
    case COLOR_MENU:
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_INACTIVECAPTION: return FromColor(pal.color(QPalette::Active, QPalette::Button));
    case COLOR_BTNSHADOW:
    case COLOR_INACTIVECAPTIONTEXT: return FromColor(pal.color(QPalette::Active, QPalette::Dark));
    // The one case read from the Disabled group; a palette must set Text there separately for grey
    // text to differ from normal text.
    case COLOR_GRAYTEXT: return FromColor(pal.color(QPalette::Disabled, QPalette::Text));
    case COLOR_BTNTEXT: return FromColor(pal.color(QPalette::Active, QPalette::ButtonText));
    case COLOR_BTNHIGHLIGHT: return FromColor(pal.color(QPalette::Active, QPalette::Light));
    case COLOR_3DLIGHT: return FromColor(pal.color(QPalette::Active, QPalette::Midlight));
    case COLOR_3DDKSHADOW:
    case COLOR_WINDOWFRAME: return FromColor(pal.color(QPalette::Active, QPalette::Shadow));
    case COLOR_INFOBK: return FromColor(pal.color(QPalette::Active, QPalette::ToolTipBase));
    case COLOR_INFOTEXT: return FromColor(pal.color(QPalette::Active, QPalette::ToolTipText));
    // lighter(150) multiplies the brightness by 1.5: a highlight of (0, 0, 128) gives (0, 0, 192).
    case COLOR_GRADIENTACTIVECAPTION: return FromColor(pal.color(QPalette::Active, QPalette::Highlight).lighter(150));
    case COLOR_GRADIENTINACTIVECAPTION: return FromColor(pal.color(QPalette::Active, QPalette::Button).lighter(110));
    default: return 0;
    }
}

int GetSystemMetrics(int nIndex)
{
    // These sizes remain when there is no application object or no primary screen.
    QSize screen(1024, 768);
    QRect avail(0, 0, 1024, 768);
    if (QGuiApplication::instance() != nullptr) {
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            screen = s->geometry().size();
            avail = s->availableGeometry();
        }
    }
    QStyle* style = AppStyle();
    const int scroll = style != nullptr ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    const int caption = style != nullptr ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    // The style's spacing can only raise the height: a spacing of 4 gives 23, a negative one still
    // gives 19.
    const int menu = style != nullptr ? std::max(19, style->pixelMetric(QStyle::PM_MenuBarItemSpacing) + 19) : 19;
    switch (nIndex) {
    case SM_CXSCREEN: return screen.width();
    case SM_CYSCREEN: return screen.height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return scroll;
    case SM_CYCAPTION: return caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return menu;
    case SM_CXFULLSCREEN: return avail.width();
    // The usable height less one title bar; with the fallback numbers that is 768 - 20 = 748.
    case SM_CYFULLSCREEN: return avail.height() - caption;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE: return caption;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
    }
}

namespace platform {

void ApplyClassicPalette()
{
    if (QGuiApplication::instance() == nullptr)
        return;
    // Roles not set below keep the values of the default palette.
    QPalette pal;
    const QColor white(255, 255, 255), black(0, 0, 0), grey(128, 128, 128), face(192, 192, 192);
    // A role must be set in each group, or widgets would change colour when their window loses
    // focus or they are disabled. Only the three text roles turn grey for Disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, white);
        pal.setColor(group, QPalette::Text, group == QPalette::Disabled ? grey : black);
        pal.setColor(group, QPalette::WindowText, group == QPalette::Disabled ? grey : black);
        pal.setColor(group, QPalette::Window, face);
        pal.setColor(group, QPalette::Highlight, QColor(0, 0, 128));
        pal.setColor(group, QPalette::HighlightedText, white);
        pal.setColor(group, QPalette::Mid, grey);
        pal.setColor(group, QPalette::Button, face);
        pal.setColor(group, QPalette::ButtonText, group == QPalette::Disabled ? grey : black);
        pal.setColor(group, QPalette::Dark, grey);
        pal.setColor(group, QPalette::Light, white);
        pal.setColor(group, QPalette::Midlight, QColor(223, 223, 223));
        pal.setColor(group, QPalette::Shadow, QColor(64, 64, 64));
        pal.setColor(group, QPalette::ToolTipBase, QColor(255, 255, 225));
        pal.setColor(group, QPalette::ToolTipText, black);
    }
    QGuiApplication::setPalette(pal);
}

} // namespace platform
