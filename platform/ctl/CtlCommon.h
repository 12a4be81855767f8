// Helpers shared by the control classes' implementations (not part of the interface).
#pragma once

#include <platform/ctl/CtlTypes.h>
#include <platform/wnd/Bridge.h>

#include <QString>
#include <QWidget>

namespace platform::ctl {

template <class W>
W* WidgetAs(HWND h)
{
    return dynamic_cast<W*>(platform::detail::WidgetOf(h));
}

inline DWORD StyleOf(HWND h)
{
    return static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
}

// WM_COMMAND(id, code) to the control's parent. guarded: called from a Qt signal (an event
// boundary), so exceptions are caught and reported there.
void NotifyParent(HWND h, UINT code, bool guarded);
// WM_SETFONT: the widget (and its inner widgets) take the font; the window layer keeps the
// handle for WM_GETFONT (the message goes on).
void ApplyFont(HWND h, WPARAM hFont);

// WM_GETTEXT: copies at most max - 1 units and a NUL; returns the units copied.
LRESULT CopyText(const QString& text, WPARAM max, LPARAM buffer);
inline QString TextArg(LPARAM l)
{
    const auto* p = reinterpret_cast<LPCTSTR>(l);
    return p ? QString::fromUtf16(p) : QString();
}
// "&Name" as rich text with the mnemonic underlined ("&&" is one ampersand).
QString MnemonicRichText(const QString& text);
// The text without its mnemonic marks.
QString StripMnemonic(const QString& text);

void RegisterStatic();
void RegisterButton();
void RegisterEdit();
void RegisterCombo();
void RegisterScrollBar();
void RegisterProgress();
void RegisterSpin();

} // namespace platform::ctl
