#include "roll/notes.h"

#include "core/tally_roll.h"

#include <algorithm>

namespace {

TDialogTemplate MakeNotes() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "NOTES";
    t.Caption = "Note:-";
    t.X = 20;
    t.Y = 20;
    t.Width = 200;
    t.Height = 88;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.Controls = {
        {idNoteText, Edit, "", 6, 6, 188, 44, csBorder | csMultiLine | csVScroll | csTabStop},
        {idNoteHint, Static, "(Use Ctrl+Enter for a new line)", 6, 53, 188, 8, csCenter},
        {idNoteAttachment, GroupBox, "", 6, 62, 112, 20, 0},
        {idNoteByEntry, RadioButton, "By Entry", 12, 68, 48, 10, csGroup | csTabStop},
        {idNoteByResult, RadioButton, "By Result", 64, 68, 50, 10, 0},
        {daOk, DefaultButton, "Ok", 124, 66, 32, 14, csGroup | csTabStop},
        {daCancel, PushButton, "Cancel", 160, 66, 34, 14, csTabStop},
    };
    t.AccessibleNames = {{idNoteText, "Note"}, {idNoteAttachment, "Attach To"}};
    return t;
}

} // namespace

const TDialogTemplate& NotesTemplate() {
    static const TDialogTemplate t = MakeNotes();
    return t;
}

TNotesDialog::TNotesDialog(TNotesRecord& record, int screenX, int screenY)
    : Record(record), ScreenX(screenX), ScreenY(screenY) {}

void TNotesDialog::OnInit(TWindow& dialog) {
    dialog.MoveTo(ScreenX - 1, ScreenY);
    // A note read from a tally file can be longer than the field's usual limit. The limit is
    // set above anything the field could count for it (bytes, and a lone line feed counted
    // as two), so that it is shown whole and never cut.
    const auto lineFeeds = std::count(Record.Text.begin(), Record.Text.end(), '\n');
    const auto needed = static_cast<long long>(Record.Text.size()) + lineFeeds;
    dialog.SetTextLimit(idNoteText, static_cast<int>(std::max<long long>(NoteLimit, needed)));
    dialog.SetText(idNoteText, Record.Text);
    Shown = dialog.Text(idNoteText);
    dialog.SetChecked(idNoteByEntry, Record.ByEntry == 1);
    dialog.SetChecked(idNoteByResult, Record.ByResult == 1);
}

void TNotesDialog::OnControl(int controlId, int notification) {
    if (controlId == daOk && notification == nfClicked) {
        // Unchanged, the note stays exactly as it was, whatever the field made of its breaks.
        std::string text = Dialog->Text(idNoteText);
        if (text != Shown) Record.Text = std::move(text);
        Record.ByEntry = Dialog->IsChecked(idNoteByEntry) ? 1 : 0;
        Record.ByResult = Dialog->IsChecked(idNoteByResult) ? 1 : 0;
    }
    TDialogHandler::OnControl(controlId, notification);
}

void EditNote(TRollEditHost& host) {
    TNotesRecord record;
    const int s = SelectedRollLine(host);
    if (s < 0) return;
    // What the dialog offers is copied from the roll; the note is set afterwards by line number.
    const TTallyEntry& entry = host.Calculator().Roll()[s];
    // A blank line between calculations carries no note.
    if (entry.IsMarker()) return;
    record.ByEntry = 1;
    if (entry.Note) {
        record.Text = *entry.Note;
        if (entry.NoteOnResult) {
            record.ByEntry = 0;
            record.ByResult = 1;
        }
    }
    const TRect anchor = host.NotesDialogAnchor();
    TNotesDialog dialog(record, anchor.Left, anchor.Top);
    if (host.Dialogs().RunDialog(&host.Window(), NotesTemplate(), dialog) != daOk) return;
    host.Calculator().SetLineNote(static_cast<std::size_t>(s), record.Text, record.ByResult == 1);
}
