// What the tests of the browser's lists share: a host window beside the main frame that
// records the lists' messages to their parent, mouse input at a list's client points, and
// pictures of the lists.
#pragma once

#include <platform/framework.h>
#include <platform/testkit.h>

#include <QImage>
#include <QString>

#include <string>

#include <vector>

namespace browse_test {

// A plain child window that holds a list and records what it is sent.
class CListHost : public CWnd {
public:
    struct Sent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    BOOL CreateHost(CWnd* pParent, const CRect& rect);
    std::vector<Sent> m_sent;
    // The headers of the WM_NOTIFY messages recorded, copied as they came.
    std::vector<NMHDR> m_notes;
    // Messages the host records (anything else is handled as a plain window does).
    std::vector<UINT> m_recorded;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Real mouse input at client points of a window: press, move with the button down, release.
void Press(HWND hWnd, POINT pt);
void MoveHeld(HWND hWnd, POINT pt);
void Release(HWND hWnd, POINT pt);
void Hover(HWND hWnd, POINT pt);

// A copy of the tiny store, under the fixture stores' folder, whose second page of segment 1 is
// zeroed as a damaged disk would leave it (the store still opens; a read of that page fails).
std::string DamagedTinyStore(const std::string& name);

// Saves the picture under the name when STOREDESK_BROWSE_PNG names a folder.
void SavePicture(const QImage& image, const QString& name);

} // namespace browse_test
