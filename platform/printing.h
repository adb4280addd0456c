// The printing service: it runs print jobs, page by page, for a printout object that draws
// on the printer, and lets the user choose the printer.
#pragma once

#include "platform/canvas.h"
#include "platform/types.h"
#include "platform/window.h"

#include <string>
#include <utility>

// A printer page as a printout draws on it: device units, the origin at the top left of the
// printable area. Text is measured and drawn in the selected font.
class TPrintDevice : public TCanvas {
public:
    // Makes font the device's font; gives the one that was selected before.
    virtual TFontSpec SelectFont(const TFontSpec& font) = 0;
    // Height of a line of the selected font: its ascent plus its descent.
    virtual int FontHeight() = 0;
};

// What a print job prints. The service calls SetPrintTarget once and AsksPageRange once, then
// PrintNextPage for page 1, 2, ... as long as HasPagesLeft is true. A printout that has no
// page left right after SetPrintTarget prints nothing: the job is not started.
class TPrintout {
public:
    explicit TPrintout(std::string documentName) : DocumentName(std::move(documentName)) {}
    virtual ~TPrintout() = default;
    TPrintout(const TPrintout&) = delete;
    TPrintout& operator=(const TPrintout&) = delete;

    // The job's name in the printer queue and in a PDF; the service uses 32 characters.
    const std::string DocumentName;
    // The name a file of the job is offered under, without its suffix; empty: DocumentName.
    std::string FileName;

    // The device the pages go to, and the size of its printable area.
    virtual void SetPrintTarget(TPrintDevice& device, TSize pageSize) = 0;
    // True: the service shows its print dialog before the first page, and Cancel there
    // prints nothing. False: printing starts at once.
    virtual bool AsksPageRange() { return true; }
    virtual bool HasPagesLeft() = 0;
    virtual void PrintNextPage(int page) = 0;
};

class TPrinting {
public:
    virtual ~TPrinting() = default;
    // Prints on the printer chosen in PrinterSetup, else on the system's default printer,
    // while showing a dialog that can cancel the job between pages. Reports its own
    // failures; gives whether the job was printed to its end.
    virtual bool Print(TWindow* owner, TPrintout& printout) = 0;
    // The printer selection dialog. The choice holds for the rest of the run; false when the
    // user cancelled, which changes nothing.
    virtual bool PrinterSetup(TWindow* owner) = 0;
};
