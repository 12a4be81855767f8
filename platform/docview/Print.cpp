/*
 * Prints a view and shows its print preview. Both commands prepare a CPrintInfo through
 * OnPreparePrinting and then use PrintOn, which runs the page loop and calls the view's
 * overridable printing steps. Preview calls PrintOn again whenever the dialog needs its pages. Two
 * replaceable hooks can stand in for the print dialog and for running the preview window.
 */
#include <platform/docview/DocView.h>

#include <platform/gdi/Printing.h>
#include <platform/wnd/Bridge.h>

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QPrintPreviewWidget>

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {
// the least size of the preview window, where the screen leaves room for it
constexpr int kMinPreviewWidth = 640;
constexpr int kMinPreviewHeight = 480;
platform::PrintDialogHook g_printHook;
platform::PrintPreviewHook g_previewHook;
} // namespace

// Hands back the former hook so that the caller can restore it later. An empty hook brings back
// the normal dialog.
platform::PrintPreviewHook platform::SetPrintPreviewHook(PrintPreviewHook hook)
{
    PrintPreviewHook previous = std::move(g_previewHook);
    g_previewHook = std::move(hook);
    return previous;
}

platform::PrintDialogHook platform::SetPrintDialogHook(PrintDialogHook hook)
{
    PrintDialogHook previous = std::move(g_printHook);
    g_printHook = std::move(hook);
    return previous;
}

CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

// Preview and direct printing need no dialog. The hook is asked before the printer is checked, so
// it can answer even without one. FALSE ends the command before anything is printed.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return TRUE;
    if (g_printHook)
        return g_printHook(pInfo);
    if (!pInfo->m_pPrinter)
        return FALSE;
    QPrintDialog dlg(pInfo->m_pPrinter, platform::detail::WidgetOf(m_hWnd));
    // The upper page is capped at 32767, so an open-ended maximum such as 65535 is offered as
    // 32767.
    dlg.setMinMax(int(pInfo->GetMinPage()), int(std::min<UINT>(pInfo->GetMaxPage(), 0x7FFF)));
    if (dlg.exec() != QDialog::Accepted)
        return FALSE;
    // The page range is changed only if the user picked one; otherwise the one set by the view
    // stands.
    if (dlg.printRange() == QAbstractPrintDialog::PageRange)
        pInfo->SetPageRange(UINT(dlg.fromPage()), UINT(dlg.toPage()));
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
// Draws the same content for whatever page is asked for, so a view with several pages overrides
// this or shifts the origin in OnPrepareDC.
void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

// Once OnBeginPrinting has run, a failed StartDoc, an exception and the normal end all reach
// OnEndPrinting, so a view can release there what it set up at the beginning.
void CView::PrintOn(QPrinter* printer, CPrintInfo* pInfo)
{
    CDC dc;
    if (!printer || !dc.CreatePrinterDC(printer))
        return;
    CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
    OnBeginPrinting(&dc, pInfo);
    // The wanted range is cut to the available one: pages 3 to 9 of a document with pages 1 to 5
    // print as 3 to 5.
    UINT from = std::max(pInfo->GetFromPage(), pInfo->GetMinPage());
    UINT to = std::min(pInfo->GetToPage(), pInfo->GetMaxPage());
    if (dc.StartDoc(title) <= 0) {
        OnEndPrinting(&dc, pInfo);
        return;
    }
    try {
        for (UINT page = from; page <= to && pInfo->m_bContinuePrinting; ++page) {
            pInfo->m_nCurPage = page;
            OnPrepareDC(&dc, pInfo);
            // OnPrepareDC may find that there are no more pages and clear the flag. Testing it
            // before StartPage avoids a blank last page.
            if (!pInfo->m_bContinuePrinting)
                break;
            dc.StartPage();
            // Set anew for each page, as an override of OnPrint may shrink it for headers or
            // footers.
            pInfo->m_rectDraw = CRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            OnPrint(&dc, pInfo);
            dc.EndPage();
        }
    } catch (...) {
        dc.AbortDoc();
        OnEndPrinting(&dc, pInfo);
        throw;
    }
    dc.EndDoc();
    OnEndPrinting(&dc, pInfo);
}

void CView::OnFilePrint()
{
    std::unique_ptr<QPrinter> printer = platform::CreatePrinter();
    CPrintInfo info;
    info.m_pPrinter = printer.get();
    if (!OnPreparePrinting(&info))
        return;
    PrintOn(printer.get(), &info);
}

void CView::OnFilePrintPreview()
{
    std::unique_ptr<QPrinter> printer = platform::CreatePrinter();
    CPrintInfo info;
    info.m_bPreview = TRUE;
    info.m_pPrinter = printer.get();
    if (!OnPreparePrinting(&info))
        return;
    QWidget* pOwner = platform::detail::WidgetOf(m_hWnd);
    QPrintPreviewDialog preview(printer.get(), pOwner);
    // a window of a readable size on the owner's screen, the page fitted into it
    if (QScreen* screen = pOwner ? pOwner->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // An available area of 1920 by 1040 gives 1440 by 936, while 800 by 600 gives 640 by 540
        // because the least width applies. The bound below wins over the least size on very small
        // screens.
        QSize size(std::max(kMinPreviewWidth, avail.width() * 3 / 4),
                   std::max(kMinPreviewHeight, avail.height() * 9 / 10));
        if (!avail.isEmpty())
            size = size.boundedTo(avail.size());
        preview.resize(size);
    }
    // The signal can come several times, and an earlier run may have left the continue flag
    // cleared, so it is set again. CallGuarded is there because PrintOn rethrows what drawing
    // throws, and Qt's signal delivery is not meant to carry exceptions.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, &info](QPrinter* p) {
        platform::CallGuarded([&]() {
            info.m_bContinuePrinting = TRUE;
            PrintOn(p, &info);
        });
    });
    if (QPrintPreviewWidget* pages = preview.findChild<QPrintPreviewWidget*>()) {
        // one preview page: the single-page view; more: pages side by side
        pages->setViewMode(info.m_nNumPreviewPages == 1 ? QPrintPreviewWidget::SinglePageView
                                                        : QPrintPreviewWidget::FacingPagesView);
        pages->setZoomMode(QPrintPreviewWidget::FitInView);
        // With a hook the dialog is not run here, so the pages are generated explicitly.
        if (g_previewHook)
            pages->updatePreview();
    }
    if (g_previewHook) {
        // The dialog, its printer and the print info are locals, so the hook must finish with the
        // dialog before it returns.
        g_previewHook(&preview);
        return;
    }
    preview.exec();
}
