#pragma once
// Printer device contexts and the page loop helper. A printer DC draws on a QPrinter in
// the printer's device pixels (its resolution is LOGPIXELSX/Y; HORZRES/VERTRES are the
// printable area); pages are bracketed by StartPage/EndPage inside StartDoc/EndDoc.

#include <platform/gdi/CDC.h>

#include <functional>
#include <memory>

class QPrinter;

namespace platform {

// Where print jobs go. The default makes a QPrinter at high resolution for the system's
// default printer; tests install a factory that prints to a PDF file in a private directory.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
void SetPrinterFactory(PrinterFactory factory); // an empty function restores the default
std::unique_ptr<QPrinter> CreatePrinter();

// Runs a document through a printer DC: StartDoc, then for each page from..to StartPage,
// drawPage(dc, page), EndPage, then EndDoc. drawPage returns false to stop after that page.
// An exception from drawPage aborts the document (AbortDoc) and goes on to the caller.
// Returns the number of pages printed, or -1 when the document could not be started.
int PrintPages(CDC& printerDC, LPCTSTR docName, int fromPage, int toPage,
               const std::function<bool(CDC& dc, int page)>& drawPage);

} // namespace platform
