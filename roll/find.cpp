/*
 * Finds a roll line by its numeric value, which a small modal dialog asks for. The dialog ends
 * with Ok only once its text parses as a number, and the confirmed text and value are then kept in
 * TFindState. Both commands share one downward search and differ in the line it starts after.
 */
#include "roll/find.h"

#include "core/numbers.h"
#include "core/options.h"
#include "platform/strings.h"

#include <algorithm>

namespace {

TDialogTemplate MakeFind() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "FIND";
    t.Caption = "Find:-";
    t.X = 60;
    t.Y = 50;
    t.Width = 120;
    t.Height = 50;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.Controls = {
        {idFindText, Edit, "", 10, 8, 100, 12, csBorder | csRight | csAutoHScroll | csTabStop},
        {daOk, DefaultButton, "Ok", 14, 29, 40, 14, csTabStop},
        {daCancel, PushButton, "Cancel", 66, 29, 40, 14, csTabStop},
    };
    t.AccessibleNames = {{idFindText, "Find"}};
    return t;
}

void Tell(TRollEditHost& host, const std::string& text) {
    ShowError(host.Boxes(), &host.Window(), text, TMsgIcon::Exclamation);
}

} // namespace

const TDialogTemplate& FindTemplate() {
    static const TDialogTemplate t = MakeFind();
    return t;
}

void TFindDialog::OnInit(TWindow& dialog) {
    dialog.SetTextLimit(idFindText, FindTextLimit);
    dialog.SetText(idFindText, "");
}

void TFindDialog::OnControl(int controlId, int notification) {
    if (controlId == daOk && notification == nfClicked) {
        Text = Dialog->Text(idFindText);
        long double value = 0;
        // A nonzero result means the text is not a number, and returning here leaves the dialog
        // open. Text already holds the rejected input by then, so callers may rely on it only
        // after Ok.
        if (ParseNumber(Text, value, Format) != 0) {
            BeepAndShowError(Boxes, Dialog, strFindNotNumeric);
            return;
        }
        Dialog->EndDialog(daOk);
        return;
    }
    TDialogHandler::OnControl(controlId, notification);
}

void SearchFrom(TRollEditHost& host, const TFindState& find, int k) {
    const TTallyRoll& roll = host.Calculator().Roll();
    for (std::size_t i = static_cast<std::size_t>(k) + 1; i < roll.Count(); ++i)
        if (roll[i].Value == find.FindValue) {
            host.ListBox().List.Select(static_cast<int>(i));
            return;
        }
    // A k of 0 selects the plain message, which is why Find Next raises a negative selection to 0
    // first.
    Tell(host, LoadSentence(k != 0 ? snNotFoundAfterSelection : snNotFound, find.FindText));
}

void FindEntry(TRollEditHost& host, TFindState& find) {
    std::string text;
    TFindDialog dialog(host.Boxes(), text, host.Calculator().Format());
    // Cancelled, the previous search stays in force.
    if (host.Dialogs().RunDialog(&host.Window(), FindTemplate(), dialog) != daOk) return;
    long double value = 0;
    // The dialog parsed this text before it closed with Ok, so the result is not checked again.
    ParseNumber(text, value, host.Calculator().Format());
    find.FindValue = value;
    find.FindText = text;
    find.FindValid = true;
    SearchFrom(host, find, 0);
}

void FindNextEntry(TRollEditHost& host, const TFindState& find) {
    if (!find.FindValid) return Tell(host, LoadString(strNoPreviousFind));
    // With nothing selected the whole roll is searched, as Find does.
    SearchFrom(host, find, std::max(SelectedRollLine(host), 0));
}
