/*
 * Drives lists with mouse input and records what they tell their parent. The mouse helpers turn a
 * client point of a window into a point of the Qt widget behind it and deliver the event there.
 * The other helpers damage a store file on purpose and save pictures on request.
 */
#include "BrowseTestKit.h"

#include <tests/fixtures/FixtureStores.h>

#include <platform/wnd/Bridge.h>

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <filesystem>

namespace browse_test {

BOOL CListHost::CreateHost(CWnd* pParent, const CRect& rect)
{
    return CreateEx(0, AfxRegisterWndClass(0), u"host", WS_CHILD | WS_VISIBLE, rect, pParent, 1);
}

LRESULT CListHost::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A recorded message ends here with result 0 and gets no default handling. m_recorded starts
    // empty, so a test must name the messages it wants.
    if (std::find(m_recorded.begin(), m_recorded.end(), message) != m_recorded.end()) {
        m_sent.push_back(Sent{message, wParam, lParam});
        // The header is copied because the sender's structure may be gone once the call returns,
        // so the lParam kept in m_sent should not be followed later.
        if (message == WM_NOTIFY && lParam != 0)
            m_notes.push_back(*reinterpret_cast<const NMHDR*>(lParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

namespace {

QWidget* Target(HWND hWnd)
{
    QWidget* w = platform::detail::ClientWidgetOf(hWnd);
    EXPECT_NE(w, nullptr) << "no widget for the window";
    return w;
}

QPoint At(HWND hWnd, QWidget* w, POINT pt)
{
    // The point goes through screen coordinates, since the widget's origin need not be that of the
    // window's client area.
    CPoint screen(pt);
    ::ClientToScreen(hWnd, &screen);
    return w->mapFromGlobal(QPoint(screen.x, screen.y));
}

void SendMove(QWidget* w, QPoint p, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

} // namespace

void Press(HWND hWnd, POINT pt)
{
    if (QWidget* w = Target(hWnd))
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, At(hWnd, w, pt));
}

void MoveHeld(HWND hWnd, POINT pt)
{
    if (QWidget* w = Target(hWnd))
        SendMove(w, At(hWnd, w, pt), Qt::LeftButton);
}

void Release(HWND hWnd, POINT pt)
{
    if (QWidget* w = Target(hWnd))
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, At(hWnd, w, pt));
}

void Hover(HWND hWnd, POINT pt)
{
    if (QWidget* w = Target(hWnd))
        SendMove(w, At(hWnd, w, pt), Qt::NoButton);
}

std::string DamagedTinyStore(const std::string& name)
{
    const std::string path = FixtureStores::Get().Dir() + "/" + name;
    std::filesystem::remove(path);
    StoreFixtures::BuildTinyStore(path);
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // zeroblob keeps the page at its old length, so only its contents are lost.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE page SET bytes = zeroblob(length(bytes)) WHERE seg = 1 AND pageno = 1", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Exactly one changed row proves that the page was there to damage.
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_close(db);
    return path;
}

void SavePicture(const QImage& image, const QString& name)
{
    const QString dir = qEnvironmentVariable("STOREDESK_BROWSE_PNG");
    // Unset and empty both mean that no pictures are wanted.
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

} // namespace browse_test
