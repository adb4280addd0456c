// Printing as the main window offers it: File > Print, Printer Font and Printer Setup, and
// the printer font they share.
#pragma once

#include "core/tally_roll.h"
#include "platform/command_map.h"
#include "platform/window.h"
#include "print/printer_font.h"
#include "roll/roll_options.h"

#include <string>

class TFontDialog;
class TPrinting;

// What printing needs from the window that owns it.
class TPrintHost {
public:
    virtual ~TPrintHost() = default;
    virtual const TTallyRoll& Roll() = 0;
    // The paper modes of the roll view and the format of the tally's numbers, as on screen.
    virtual const TRollOptions& PaperModes() = 0;
    virtual TNumberFormat NumberFormat() = 0;
    // The calculation's title as the title box holds it.
    virtual std::string TitleText() = 0;
    // The path of the tally file the roll was opened from or saved as; empty for none.
    virtual std::string TallyFilePath() = 0;
    // The window that owns the dialogs.
    virtual TWindow& Window() = 0;
    // Shows string n in an error box and returns when it is closed.
    virtual void ReportError(int stringNo) = 0;
    virtual TPrinting& Printing() = 0;
    virtual TFontDialog& FontDialog() = 0;
};

class TTallyPrinter {
public:
    explicit TTallyPrinter(TPrintHost& host) : Host(host) {}

    // The font as chosen for the screen; the settings read and write it.
    TPrinterFont PrinterFont;
    // Made from PrinterFont by CreatePrinterFont; what the printout draws with.
    const TFontSpec& PrinterFontObject() const { return FontObject; }

    void CreatePrinterFont();
    // The roll, with the title, on the printer; false when nothing was printed.
    bool PrintRoll();
    void ChoosePrinterFont();
    void PrinterSetup();

private:
    TPrintHost& Host;
    TFontSpec FontObject;
};

// Rows for commands 1005 Print, 1006 Printer Font and 1007 Printer Setup.
void RegisterPrintCommands(TCommandMap& map, TTallyPrinter& printer);

// The name a printed file of the roll is offered under, without a suffix: the tally file's
// name without its suffix, else the title (a "/" in it cannot be part of a name), else
// fallback.
std::string PrintFileName(const std::string& tallyPath, const std::string& title,
                          const std::string& fallback);
