/*
 * Carries out the print commands for the window behind Host. PrinterFont is the user's description
 * in screen pixels and FontObject the scaled font made from it, so a change to PrinterFont reaches
 * paper only after CreatePrinterFont has run. PrintRoll does not rebuild the font: it passes the
 * title, the roll and FontObject as it stands to a TTallyPrintout that lives for one Print call.
 */
#include "print/tally_printer.h"

#include "platform/font_dialog.h"
#include "platform/printing.h"
#include "platform/profile.h"
#include "platform/strings.h"
#include "print/print_ids.h"
#include "print/tally_printout.h"

#include <algorithm>
#include <optional>

namespace {

// The title box holds at most this many characters.
constexpr std::size_t TitleLength = 127;

} // namespace

void TTallyPrinter::CreatePrinterFont() {
    FontObject = ::CreatePrinterFont(PrinterFont, Host.FontDialog().ScreenPixelsPerInch());
}

bool TTallyPrinter::PrintRoll() {
    std::string title(CutToCharacters(Host.TitleText(), TitleLength));
    std::optional<std::string> calcTitle;
    if (!title.empty()) calcTitle = std::move(title);
    const std::string documentName = LoadString(strPrintDocument);
    // Must come before calcTitle is moved into the printout below.
    const std::string fileName =
        PrintFileName(Host.TallyFilePath(), calcTitle.value_or(""), documentName);
    TTallyPrintout printout(documentName, Host.Roll(), std::move(calcTitle), FontObject,
                            Host.PaperModes(), Host.NumberFormat());
    printout.FileName = fileName;
    const bool printed = Host.Printing().Print(&Host.Window(), printout);
    // The printout learns whether the font fits only when it is given a page size, so this is
    // asked after Print.
    if (printout.FontTooLarge()) Host.ReportError(strPrinterFontTooLarge);
    return printed;
}

void TTallyPrinter::ChoosePrinterFont() {
    TFontSpec font{PrinterFont.lfFaceName, PrinterFont.lfHeight, PrinterFont.lfWeight,
                   PrinterFont.lfItalic != 0};
    // Refusing the dialog leaves both PrinterFont and FontObject as they were.
    if (!Host.FontDialog().ChooseFont(&Host.Window(), font)) return;
    // The dialog's choice replaces the description; what it does not offer starts at zero.
    TPrinterFont chosen;
    chosen.lfHeight = font.Height;
    chosen.lfWeight = font.Weight;
    chosen.lfItalic = font.Italic ? 1 : 0;
    chosen.lfFaceName = std::string(CutToCharacters(font.Face, FaceNameLength));
    PrinterFont = chosen;
    CreatePrinterFont();
}

void TTallyPrinter::PrinterSetup() {
    Host.Printing().PrinterSetup(&Host.Window());
}

void RegisterPrintCommands(TCommandMap& map, TTallyPrinter& printer) {
    // The handlers hold printer by reference, so it must outlive their use.
    map.Add(CommandRows(cmPrint, cmPrint, Acts([&printer] { printer.PrintRoll(); })));
    map.Add(CommandRows(cmPrinterFont, cmPrinterFont,
                        Acts([&printer] { printer.ChoosePrinterFont(); })));
    map.Add(
        CommandRows(cmPrinterSetup, cmPrinterSetup, Acts([&printer] { printer.PrinterSetup(); })));
}

std::string PrintFileName(const std::string& tallyPath, const std::string& title,
                          const std::string& fallback) {
    auto trimmed = [](std::string text) {
        const std::size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos) return std::string();
        return text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    // Without a "/" rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
    std::string name = tallyPath.substr(tallyPath.rfind('/') + 1);
    // Only the last suffix goes: "a.b.txt" gives "a.b", while ".txt" keeps its leading dot.
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
        name.resize(dot);
    name = trimmed(name);
    // A title "1/2 March" becomes "1-2 March".
    if (name.empty()) {
        name = title;
        std::replace(name.begin(), name.end(), '/', '-');
        name = trimmed(name);
    }
    // "." and ".." name folders, and a name of dots alone hides the file or loses its name.
    if (name.find_first_not_of('.') == std::string::npos) return fallback;
    return name;
}
