// Files dropped on a window: the window's widget (and the viewport of a scrolling widget, where
// Qt delivers the drag) take drags of local files only and pass a drop on as WM_DROPFILES.
#include <platform/wnd/Bridge.h>
#include <platform/wnd/CWnd.h>

#include <QAbstractScrollArea>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <string>
#include <vector>

// Turns Qt drag events into a synchronous window message and answers queries about the dropped
// files. DragAcceptFiles puts a DropFilter on the widget that receives the drags; on a drop the
// filter fills an HDROP__ with paths and a client-area point and sends its address as the WPARAM.
// The handler reads it through DragQueryFile and DragQueryPoint. The record is a local of
// eventFilter, so a handle is valid only until the handler returns, and paths needed later must be
// copied.
struct HDROP__ {
    std::vector<std::u16string> files;
    POINT pt{0, 0};
};

namespace {

// The local files of a drag; empty when anything dragged is no local file.
std::vector<std::u16string> LocalFiles(const QMimeData* mime)
{
    std::vector<std::u16string> files;
    if (mime == nullptr || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls()) {
        // One non-local URL rejects the whole drag, dropping paths already collected: two files
        // and a web link give an empty list.
        if (!url.isLocalFile())
            return {};
        files.push_back(url.toLocalFile().toStdU16String());
    }
    return files;
}

class DropFilter : public QObject {
public:
    DropFilter(HWND hWnd, QObject* parent) : QObject(parent), m_hWnd(hWnd) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* d = static_cast<QDropEvent*>(e);
            if (!LocalFiles(d->mimeData()).empty())
                d->acceptProposedAction();
            else
                d->ignore();
            // True ends the event here, so the widget's own drag handlers don't see it.
            return true;
        }
        case QEvent::DragLeave: return true;
        case QEvent::Drop: {
            auto* d = static_cast<QDropEvent*>(e);
            HDROP__ drop;
            drop.files = LocalFiles(d->mimeData());
            if (drop.files.empty() || !::IsWindow(m_hWnd)) {
                d->ignore();
                return true;
            }
            // The position is relative to the watched widget, which may be a viewport, so it goes
            // through screen coordinates to reach the client area of m_hWnd.
            const QPoint global = static_cast<QWidget*>(watched)->mapToGlobal(d->position().toPoint());
            drop.pt = POINT{global.x(), global.y()};
            ::ScreenToClient(m_hWnd, &drop.pt);
            d->acceptProposedAction();
            ::SendMessage(m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(&drop), 0);
            return true;
        }
        default: return false;
        }
    }

private:
    HWND m_hWnd;
};

} // namespace

void DragAcceptFiles(HWND hWnd, BOOL bAccept)
{
    QWidget* w = platform::detail::WidgetOf(hWnd);
    if (w == nullptr)
        return;
    // A scrolling widget takes drags in its viewport.
    std::vector<QWidget*> targets{w};
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area != nullptr && area->viewport() != nullptr)
        targets = {area->viewport()};
    for (QWidget* t : targets) {
        for (DropFilter* f : t->findChildren<DropFilter*>(QString(), Qt::FindDirectChildrenOnly)) {
            t->removeEventFilter(f);
            delete f;
        }
        // The filter is a child of t and is destroyed with it.
        if (bAccept)
            t->installEventFilter(new DropFilter(hWnd, t));
        t->setAcceptDrops(bAccept != FALSE);
    }
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
    ::DragAcceptFiles(m_hWnd, bAccept);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch)
{
    if (hDrop == nullptr)
        return 0;
    if (iFile == 0xFFFFFFFFu)
        return static_cast<UINT>(hDrop->files.size());
    if (iFile >= hDrop->files.size())
        return 0;
    const std::u16string& f = hDrop->files[iFile];
    if (lpszFile != nullptr && cch > 0) {
        // The cch > 0 test keeps cch - 1 from wrapping. With cch 4 and a 10-unit path, 3 units and
        // the terminator are written, yet 10 is returned.
        const std::size_t n = std::min<std::size_t>(f.size(), cch - 1);
        std::copy_n(f.data(), n, lpszFile);
        lpszFile[n] = 0;
    }
    return static_cast<UINT>(f.size());
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt)
{
    if (hDrop == nullptr || lppt == nullptr)
        return FALSE;
    *lppt = hDrop->pt;
    return TRUE;
}

// Nothing to release: the record ends with eventFilter's Drop case.
void DragFinish(HDROP) {}
