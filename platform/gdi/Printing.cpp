// Printer DCs: the document and page brackets, the printer factory and the page loop.

#include <platform/gdi/Printing.h>

#include <platform/gdi/detail/DCState.h>

#include <QPrinter>

using namespace platform::detail;

namespace {

// Turns a printer DC's document and page calls into QPrinter jobs. PrintPages drives the usual
// order: StartDoc begins the state's own painter on the printer, StartPage and EndPage bracket the
// drawing, and EndDoc or AbortDoc ends the painter. The docStarted, pageStarted and pagesDone
// fields of DCState carry that order between calls, so a call out of turn returns -1 and changes
// nothing. An observer, when set, gets a DrawCall for each step that succeeds.
platform::PrinterFactory& Factory()
{
    static platform::PrinterFactory factory;
    return factory;
}

} // namespace

namespace platform {

void SetPrinterFactory(PrinterFactory factory)
{
    Factory() = std::move(factory);
}

std::unique_ptr<QPrinter> CreatePrinter()
{
    if (Factory())
        return Factory()();
    return std::make_unique<QPrinter>(QPrinter::HighResolution);
}

int PrintPages(CDC& dc, LPCTSTR docName, int fromPage, int toPage, const std::function<bool(CDC&, int)>& drawPage)
{
    if (dc.StartDoc(docName) <= 0)
        return -1;
    int printed = 0;
    try {
        for (int page = fromPage; page <= toPage; ++page) {
            if (dc.StartPage() <= 0)
                break;
            const bool more = drawPage(dc, page);
            dc.EndPage();
            ++printed;
            if (!more)
                break;
        }
    } catch (...) {
        // Aborting here takes the DC out of the document before the exception travels on, so a
        // later StartDoc on it is not refused.
        dc.AbortDoc();
        throw;
    }
    dc.EndDoc();
    return printed;
}

} // namespace platform

int CDC::StartDoc(LPDOCINFO lpDocInfo)
{
    return StartDoc(lpDocInfo != nullptr ? lpDocInfo->lpszDocName : nullptr);
}

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    DCState* d = OutputState();
    if (d == nullptr || d->docStarted)
        return -1;
    if (d->printer != nullptr) {
        if (lpszDocName != nullptr)
            d->printer->setDocName(QString::fromUtf16(lpszDocName));
        if (!d->own)
            d->own = std::make_unique<QPainter>();
        // A failed begin leaves docStarted false, so StartDoc may be tried again.
        if (!d->own->begin(d->printer))
            return -1;
    }
    d->docStarted = true;
    d->pagesDone = 0;
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("StartDoc");
        if (lpszDocName != nullptr)
            c.text = CString(lpszDocName);
        d->Report(c);
    }
    return 1;
}

int CDC::StartPage()
{
    DCState* d = OutputState();
    if (d == nullptr || !d->docStarted || d->pageStarted)
        return -1;
    // Beginning the painter has already opened the first page, so newPage is skipped while
    // pagesDone is 0 and called from the second page on.
    if (d->printer != nullptr && d->pagesDone > 0) {
        if (!d->printer->newPage())
            return -1;
    }
    d->pageStarted = true;
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("StartPage");
        d->Report(c);
    }
    return 1;
}

int CDC::EndPage()
{
    DCState* d = OutputState();
    if (d == nullptr || !d->pageStarted)
        return -1;
    d->pageStarted = false;
    ++d->pagesDone;
    // The next page starts with a fresh state as a new page does.
    d->ClipChanged();
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("EndPage");
        d->Report(c);
    }
    return 1;
}

int CDC::EndDoc()
{
    DCState* d = OutputState();
    if (d == nullptr || !d->docStarted)
        return -1;
    // A page left open is closed first, so it is counted and the observer sees EndPage before
    // EndDoc.
    if (d->pageStarted)
        EndPage();
    d->docStarted = false;
    if (d->printer != nullptr && d->own && d->own->isActive())
        d->own->end();
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("EndDoc");
        d->Report(c);
    }
    return 1;
}

int CDC::AbortDoc()
{
    DCState* d = OutputState();
    if (d == nullptr || !d->docStarted)
        return -1;
    d->docStarted = false;
    // Cleared directly instead of through EndPage, so an aborted page is neither counted nor
    // reported.
    d->pageStarted = false;
    if (d->printer != nullptr) {
        d->printer->abort();
        if (d->own && d->own->isActive())
            d->own->end();
    }
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall("AbortDoc");
        d->Report(c);
    }
    return 1;
}
