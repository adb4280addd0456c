/*
 * Composes the short texts spoken after a control or menu command has acted, and gives an empty
 * string when there is nothing to say. ControlConfirmation reads the displays as they stand, so
 * call it after the action has updated them. CommandConfirmation takes the item's name from the
 * menu table.
 */
#include "app/spoken_confirmations.h"

#include "app/menu_table.h"
#include "core/keypad_ids.h"
#include "platform/translation.h"
#include "platform/window.h"

namespace {

// The names the display-mode radio buttons have for screen readers.
const char* const ModeNames[] = {TrNoop("Currency"), TrNoop("Floating"), TrNoop("2 Decimal Places"),
                                 TrNoop("4 Decimal Places"), TrNoop("6 Decimal Places")};

// "Auto &Subtotal\tCtrl+O" as "Auto Subtotal".
std::string ItemName(const std::string& text) {
    std::string name;
    // Without a tab, find gives npos and substr takes the whole text.
    for (char c : text.substr(0, text.find('\t')))
        if (c != '&') name += c;
    return name;
}

std::string Memory(const TWindow& window) {
    return Tr(TrNoop("memory")) + " " + window.Text(idMemoryDisplay);
}

} // namespace

std::string ControlConfirmation(int controlId, const TWindow& window) {
    if (controlId >= idMemoryFirst && controlId <= idMemoryLast)
        return "M" + std::to_string(controlId - idMemoryFirst) + ", " + Memory(window);
    // The offset indexes ModeNames, so its order must follow the mode ids: idModeFirst + 2 speaks
    // "2 Decimal Places".
    if (controlId >= idModeFirst && controlId <= idModeLast)
        return Tr(ModeNames[controlId - idModeFirst]) + ", " + window.Text(idMainDisplay);
    switch (controlId) {
    case idMemoryAdd:
    case idMemorySubtract:
    case idMemoryClear:
        return Memory(window);
    case idMemoryRecall:
        return window.Text(idMainDisplay);
    default:
        return {};
    }
}

std::string CommandConfirmation(int commandId, bool wasChecked, bool isChecked) {
    if (wasChecked == isChecked) return {};
    const TMenuItem* item = FindMenuItem(commandId, nullptr);
    if (!item) return {};
    return ItemName(Tr(item->Text)) + ", " + (isChecked ? Tr(TrNoop("on")) : Tr(TrNoop("off")));
}
