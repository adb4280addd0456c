/*
 * Describes the main window and three dialogs as data: a frame, a list of controls and, for some,
 * names for screen readers. Button and Control fill in one control each, and each Make function
 * puts together one template. The public functions build their template on the first call and
 * return the same constant object from then on. Texts that vary, such as the tax legends and the
 * captions of the tax dialogs, are set later and not in the template.
 */
#include "app/templates.h"

#include "app/command_ids.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

constexpr int ButtonWidth = 13;
constexpr int ButtonHeight = 14;
// Shared by the main display and the memory display, which show values and take no typing.
constexpr std::uint32_t DisplayStyle = csReadOnly | csMultiLine | csDisabled | csRight;

// Width and height default to the small key, so only buttons of another size, such as New or +,
// name one.
TControlTemplate Button(int id, std::string text, int x, int y, int width = ButtonWidth,
                        int height = ButtonHeight) {
    // Tab reaches every button of the window, so that each is pressed with Space.
    return {id, TControlKind::PushButton, std::move(text), x, y, width, height, csTabOnly};
}

TControlTemplate Control(int id, TControlKind kind, std::string text, int x, int y, int width,
                         int height, std::uint32_t style = 0) {
    return {id, kind, std::move(text), x, y, width, height, style};
}

TDialogTemplate MakeTapewise() {
    using enum TControlKind;
    // The order of the controls is also the order in which Tab visits them, so moving a line
    // changes more than the layout.
    TDialogTemplate t;
    t.Name = "TAPEWISE";
    t.Caption = "Tapewise";
    t.X = 74;
    t.Y = 71;
    t.Width = 266;
    t.Height = 153;
    t.Style = wsCaption | wsSysMenu | wsMinimizeBox;
    auto& c = t.Controls;

    c.push_back(Control(idMainDisplay, Edit, "0", 7, 12, 151, 25, DisplayStyle));
    c.push_back(Control(idModeGroup, GroupBox, "", 7, 36, 151, 16));
    const char* modeCaptions[] = {"A", "F", "2", "4", "6"};
    // The buttons stand 32 apart, from x = 12 to 140; the last ends at 155, inside the group box
    // that ends at 158. Only the first has csGroup and csTabStop, so the five form one group.
    // Their order must match ModeNames in the spoken confirmations, which is indexed by id -
    // idModeFirst.
    for (int i = 0; i < 5; ++i)
        c.push_back(Control(idModeFirst + i, RadioButton, modeCaptions[i], 12 + 32 * i, 40, 15, 12,
                            i == 0 ? std::uint32_t{csGroup | csTabStop} : 0u));

    c.push_back(Button(idNewButton, "Ne&w", 7, 55, 28));
    c.push_back(Button(idClear, "C", 37, 55));
    c.push_back(Button(idClearEntry, "CE", 53, 55));
    c.push_back(Button(idBackspace, "<", 69, 55));
    c.push_back(Button(idSqrt, "S&qrt", 85, 55, 28));
    c.push_back(Button(idWindowsCalculator, "MS", 116, 55, 15));
    c.push_back(Button(idNoteButton, "No&te", 134, 55, 24));

    // A digit's id is idDigit0 plus its value, so the ten ids must stay consecutive. The keypad's
    // rows lie 16 apart, at y = 71, 87, 103 and 119: a key of 14 and a gap of 2.
    c.push_back(Button(idDigit0 + 7, "7", 7, 71));
    c.push_back(Button(idDigit0 + 8, "8", 22, 71));
    c.push_back(Button(idDigit0 + 9, "9", 37, 71));
    c.push_back(Button(idMultiply, "\u00d7", 53, 71));
    c.push_back(Button(idDivide, "\u00f7", 69, 71));
    c.push_back(Button(idMemoryAdd, "M+", 85, 71));
    c.push_back(Button(idMemorySubtract, "M-", 100, 71));

    c.push_back(Button(idDigit0 + 4, "4", 7, 87));
    c.push_back(Button(idDigit0 + 5, "5", 22, 87));
    c.push_back(Button(idDigit0 + 6, "6", 37, 87));
    c.push_back(Button(idSubtract, "-", 53, 87));
    c.push_back(Button(idPercent, "%", 69, 87));
    c.push_back(Button(idMemoryRecall, "M &rcl", 85, 87, 28));

    c.push_back(Button(idDigit0 + 1, "1", 7, 103));
    c.push_back(Button(idDigit0 + 2, "2", 22, 103));
    c.push_back(Button(idDigit0 + 3, "3", 37, 103));
    // Two rows tall: 14 + 2 + 14 = 30, from y = 103 to 133, level with the bottom of the 0 key.
    c.push_back(Button(idAdd, "+", 53, 103, ButtonWidth, 30));
    c.push_back(Button(idSign, "\u00b1", 69, 103));
    c.push_back(Button(idMemoryClear, "M C&lr", 85, 103, 28));

    // Captions are replaced by the legends at start-up.
    c.push_back(Button(idTaxA, "Tax &a", 116, 71, 42));
    c.push_back(Button(idTaxA + 1, "Tax &b", 116, 87, 42));
    c.push_back(Button(idTaxA + 2, "Tax &c", 116, 103, 42));

    c.push_back(Button(idDigit0, "0", 7, 119));
    c.push_back(Button(idPoint, ".", 22, 119));
    c.push_back(Button(idEquals, "=", 37, 119));
    c.push_back(Control(idMemoryDisplay, Edit, "0", 69, 120, 90, 13, DisplayStyle));

    // The tape before the title: the keys start on the tape, and Tab takes them to the title.
    c.push_back(Control(idRollList, List, "", 162, 27, 100, 90,
                        csBorder | csVScroll | csNotify | csTabStop));
    c.push_back(
        Control(idTitleBox, Edit, "", 161, 12, 101, 12, csBorder | csAutoHScroll | csTabStop));
    c.push_back(Button(idSubtotalButton, "\u00a7", 162, 120));
    c.push_back(Button(idAllSubtotalsButton, "\u00a7\u00a7", 178, 120));
    c.push_back(Button(idEntryCountButton, "(n)", 194, 120));
    c.push_back(Button(idInjectButton, "Inject", 210, 120, 24));
    c.push_back(Button(idPrintButton, "&Print", 237, 120, 24));

    c.push_back(Control(idMemoryGroup, GroupBox, "", 7, 132, 255, 16));
    // The buttons stand 25 apart, from x = 11 to 236; the last ends at 257, within the group box's
    // edge at 262. ControlConfirmation takes the memory's number as id - idMemoryFirst, so the ids
    // must follow n.
    for (int n = 0; n < 10; ++n)
        c.push_back(Control(idMemoryFirst + n, RadioButton, "M&" + std::to_string(n), 11 + 25 * n,
                            136, 21, 12, n == 0 ? std::uint32_t{csGroup | csTabStop} : 0u));

    // Off the visible area: the clipboard is pasted here to read a number from it.
    c.push_back(Control(idPasteField, Edit, "", -1, -35, 235, 12, csAutoHScroll));

    // Made taller, the window gives the height to the tape; its buttons and the memory
    // selector stay at the bottom edge.
    t.AccessibleNames = {
        {idMainDisplay, "Display"},
        {idModeGroup, "Display Mode"},
        {idModeFirst, "Currency"},
        {idModeFirst + 1, "Floating"},
        {idModeFirst + 2, "2 Decimal Places"},
        {idModeFirst + 3, "4 Decimal Places"},
        {idModeFirst + 4, "6 Decimal Places"},
        {idBackspace, "Backspace"},
        {idWindowsCalculator, "Other Calculator"},
        {idMultiply, "Multiply"},
        {idDivide, "Divide"},
        {idSign, "Change Sign"},
        {idMemoryDisplay, "Memory"},
        {idTitleBox, "Title"},
        {idRollList, "Tape"},
        {idSubtotalButton, "Individual Subtotal"},
        {idAllSubtotalsButton, "All SubTotals"},
        {idEntryCountButton, "Display Entry Count"},
        {idMemoryGroup, "Memory Selector"},
    };
    t.Growing = idRollList;
    t.Following = {idSubtotalButton, idAllSubtotalsButton, idEntryCountButton,
                   idInjectButton,   idPrintButton,        idMemoryGroup};
    // The memory buttons are listed one by one because naming their group box does not include
    // them.
    for (int n = 0; n < 10; ++n)
        t.Following.push_back(idMemoryFirst + n);
    return t;
}

TDialogTemplate MakeAbout() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "ABOUT";
    t.Caption = "About";
    t.X = 63;
    t.Y = 73;
    t.Width = 150;
    t.Height = 139;
    t.Style = wsCaption | wsSysMenu | wsModal;
    // All three are centred on x = 75, half the dialog's width: the text spans all 150, the icon's
    // middle is 67 + 8 and the button's 59 + 16.
    t.Controls = {
        Control(idStatic, Static, "Tapewise - Release 1.6c", 0, 3, 150, 8, csCenter),
        Control(idStatic, Icon, "TAPEWISE", 67, 43, 16, 16),
        Control(1, DefaultButton, "Ok", 59, 120, 32, 14, csTabStop),
    };
    return t;
}

// The caption of both tax dialogs is made from the key's letter when they open.
TDialogTemplate MakeTaxRate() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "TAXRATE";
    t.X = 60;
    t.Y = 50;
    t.Width = 120;
    t.Height = 52;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.AccessibleNames = {{idTaxEdit, "Tax Rate"}};
    // The field starts empty; the dialog's handler fills it in OnInit. Both tax dialogs use the
    // same id for it. 1 and 2 are the usual Windows ids of Ok and Cancel.
    t.Controls = {
        Control(idTaxEdit, Edit, "", 10, 8, 100, 12, csBorder | csAutoHScroll | csTabStop),
        Control(1, DefaultButton, "Ok", 14, 30, 40, 14, csTabStop),
        Control(2, PushButton, "Cancel", 66, 30, 40, 14, csTabStop),
    };
    return t;
}

TDialogTemplate MakeTaxButton() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "TAXBUTT";
    t.X = 60;
    t.Y = 50;
    t.Width = 160;
    t.Height = 66;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.AccessibleNames = {{idTaxEdit, "Button Name"}};
    // The hint takes a line of its own, so this dialog is 14 taller than the rate dialog and its
    // buttons sit 14 lower, at y = 44.
    t.Controls = {
        Control(idTaxEdit, Edit, "", 10, 8, 140, 12, csBorder | csAutoHScroll | csTabStop),
        Control(idStatic, Static, "(Clear the name to hide the button)", 5, 25, 150, 8, csCenter),
        Control(1, DefaultButton, "Ok", 30, 44, 40, 14, csTabStop),
        Control(2, PushButton, "Cancel", 90, 44, 40, 14, csTabStop),
    };
    return t;
}

} // namespace

const TDialogTemplate& TapewiseTemplate() {
    static const TDialogTemplate t = MakeTapewise();
    return t;
}

const TDialogTemplate& AboutTemplate() {
    static const TDialogTemplate t = MakeAbout();
    return t;
}

const TDialogTemplate& TaxRateTemplate() {
    static const TDialogTemplate t = MakeTaxRate();
    return t;
}

// The reference stays valid until the program ends, as do those from the three functions above, so
// callers need no copy.
const TDialogTemplate& TaxButtonTemplate() {
    static const TDialogTemplate t = MakeTaxButton();
    return t;
}
