// The note of a roll line: the Notes command and its dialog NOTES, which make, change and
// remove it.
#pragma once

#include "platform/platform.h"
#include "roll/edit_host.h"

#include <cstdint>
#include <optional>
#include <string>

// Controls of the NOTES dialog.
enum : int {
    idNoteHint = -1, // "(Use Ctrl+Enter for a new line)": nothing addresses it
    idNoteText = 101,
    idNoteAttachment = 102, // the group box around the two radio buttons
    idNoteByEntry = 103,
    idNoteByResult = 104,
};

// Characters the note field takes, unless the note shown is already longer.
constexpr int NoteLimit = 255;

const TDialogTemplate& NotesTemplate();

// What the NOTES dialog shows and gives back: the text (line breaks as CR LF) and which of
// the two radio buttons is selected (1) or not (0).
struct TNotesRecord {
    std::string Text;
    std::uint16_t ByEntry = 0;
    std::uint16_t ByResult = 0;
};

// The dialog's logic: opens with its top left corner one pixel left of (x, y) on the screen,
// shows the record's text whole, and on Ok gives it back as it was unless the user changed it.
class TNotesDialog : public TDialogHandler {
public:
    TNotesDialog(TNotesRecord& record, int screenX, int screenY);

    void OnInit(TWindow& dialog) override;
    void OnControl(int controlId, int notification) override;

private:
    TNotesRecord& Record;
    int ScreenX, ScreenY;
    // The text as the field showed it at first, to tell whether the user changed it.
    std::string Shown;
};

// Command 2750 and button 275: the note of the selected line.
void EditNote(TRollEditHost& host);
