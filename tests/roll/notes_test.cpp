// The Notes command and its dialog on the fake platform.
#include "roll/notes.h"

#include "tests/support/roll_edit_fixture.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

class NotesTest : public RollEditTest {
protected:
    void SetUp() override {
        RollEditTest::SetUp();
        Keys("12+5+3=");
    }
    // The NOTES dialog: the text replaced (unless null), a radio button clicked (unless 0),
    // then Ok.
    void Note(int line, const char* text, int radio = 0) {
        List().Select(line);
        Answer([=](TFakeWindow& d) {
            if (text) d.Type(idNoteText, text);
            if (radio) d.Click(radio);
            d.Click(daOk);
        });
        EditNote(*Host);
    }
    // Where line i draws its pin: 0 beside its value, 1 beside its result, -1 nowhere.
    int PinRow(int i) {
        const auto drawn = Win().DrawLine(TRollEditTestHost::idRoll, i);
        for (const auto& call : drawn.Calls)
            if (call.Kind == TRecordingCanvas::TCall::ckBitmap)
                return (call.Y - drawn.Rect.Top - 1) / TRecordingCanvas::CharHeight;
        return -1;
    }
};

TEST_F(NotesTest, OpensAtTheModeSelectorWithTheLinesNote) {
    Host->Calc.SetLineNote(2, "for lunch", true);
    struct TCase {
        int Line;
        const char* Text;
        bool ByEntry, ByResult;
    };
    const TRect group = Win().ControlScreenRect(TRollEditTestHost::idModeGroup);
    for (const TCase& c : {TCase{1, "", true, false}, TCase{2, "for lunch", false, true}}) {
        SCOPED_TRACE(c.Line);
        List().Select(c.Line);
        Answer([](TFakeWindow& d) { d.Click(daCancel); });
        EditNote(*Host);
        const TFakeWindow& d = LastDialog();
        EXPECT_EQ(d.Template.Name, "NOTES");
        EXPECT_EQ(d.Caption(), "Note:-");
        EXPECT_EQ(d.Owner, &Win());
        EXPECT_EQ(d.Text(idNoteText), c.Text);
        EXPECT_EQ(d.TextLimit(idNoteText), 255);
        EXPECT_EQ(d.IsChecked(idNoteByEntry), c.ByEntry);
        EXPECT_EQ(d.IsChecked(idNoteByResult), c.ByResult);
        // Its top left one pixel left of the group box's.
        EXPECT_EQ(d.ScreenX, group.Left - 1);
        EXPECT_EQ(d.ScreenY, group.Top);
    }
    EXPECT_EQ(Line(2).Note, "for lunch"); // Cancel changed nothing
    EXPECT_TRUE(Line(2).NoteOnResult);
    EXPECT_FALSE(Line(1).Note.has_value());
}

TEST_F(NotesTest, OkStoresTheNoteAndRedrawsItsLine) {
    const std::size_t repaints = Platform.TraceOf("list 800 invalidate line 3").size();
    Note(3, "two\r\nlines");
    EXPECT_EQ(Line(3).Note, "two\r\nlines");
    EXPECT_FALSE(Line(3).NoteOnResult);
    EXPECT_EQ(Platform.TraceOf("list 800 invalidate line 3").size(), repaints + 1);
    EXPECT_EQ(PinRow(3), 0);

    Note(3, nullptr, idNoteByResult); // the last line shows its result: the pin moves there
    EXPECT_EQ(Line(3).Note, "two\r\nlines");
    EXPECT_TRUE(Line(3).NoteOnResult);
    EXPECT_EQ(PinRow(3), 1);

    Note(3, "", idNoteByEntry); // an empty text removes the note and its pin
    EXPECT_FALSE(Line(3).Note.has_value());
    EXPECT_FALSE(Line(3).NoteOnResult);
    EXPECT_EQ(PinRow(3), -1);

    Note(2, "x"); // another line's note leaves the rest alone
    EXPECT_THAT(std::vector<bool>(
                    {Line(1).Note.has_value(), Line(2).Note.has_value(), Line(3).Note.has_value()}),
                ElementsAre(false, true, false));
}

TEST_F(NotesTest, NothingOnABlankLineOrWithoutASelection) {
    Keys("7+");
    for (int line : {-1, 0, 4}) {
        SCOPED_TRACE(line);
        ASSERT_TRUE(line < 0 || Line(line).IsMarker());
        List().Select(line);
        EditNote(*Host);
    }
    EXPECT_EQ(DialogCount(), 0u);
    EXPECT_TRUE(Platform.TraceOf("beep").empty());
}

// A note read from a file can be longer than the field's 255 characters: shown whole, and
// kept exactly as it was when the user leaves it alone.
TEST_F(NotesTest, ALongerNoteIsShownWholeAndKeptUnlessEdited) {
    const std::string longNote = std::string(150, 'a') + "\r\n" + std::string(148, 'b') + "\n";
    Host->Calc.SetLineNote(1, longNote, false);
    std::string shown;
    List().Select(1);
    Answer([&](TFakeWindow& d) {
        shown = d.Text(idNoteText);
        EXPECT_GE(d.TextLimit(idNoteText), static_cast<int>(longNote.size()));
        d.Click(idNoteByResult);
        d.Click(daOk);
    });
    EditNote(*Host);
    EXPECT_EQ(shown, longNote.substr(0, longNote.size() - 1) + "\r\n"); // as the field has it
    EXPECT_EQ(Line(1).Note, longNote); // as it was, the lone line feed included
    EXPECT_TRUE(Line(1).NoteOnResult);

    Note(1, "short now");
    EXPECT_EQ(Line(1).Note, "short now");
}

TEST(NotesTemplate, ControlsAndTheirCaptions) {
    const TDialogTemplate& t = NotesTemplate();
    EXPECT_EQ(t.Name, "NOTES");
    EXPECT_EQ(t.Caption, "Note:-");
    struct TCase {
        int Id;
        TControlKind Kind;
        const char* Text;
    };
    for (const TCase& c :
         {TCase{idNoteText, TControlKind::Edit, ""}, TCase{daOk, TControlKind::DefaultButton, "Ok"},
          TCase{daCancel, TControlKind::PushButton, "Cancel"},
          TCase{idNoteHint, TControlKind::Static, "(Use Ctrl+Enter for a new line)"},
          TCase{idNoteAttachment, TControlKind::GroupBox, ""},
          TCase{idNoteByEntry, TControlKind::RadioButton, "By Entry"},
          TCase{idNoteByResult, TControlKind::RadioButton, "By Result"}}) {
        const TControlTemplate* control = t.Find(c.Id);
        ASSERT_NE(control, nullptr) << c.Id;
        EXPECT_EQ(control->Kind, c.Kind) << c.Id;
        EXPECT_EQ(control->Text, c.Text) << c.Id;
    }
    EXPECT_TRUE(t.Find(idNoteText)->Style & csMultiLine);
    // The two radio buttons one group: the first starts it, the second follows it.
    EXPECT_TRUE(t.Find(idNoteByEntry)->Style & csGroup);
    EXPECT_FALSE(t.Find(idNoteByResult)->Style & csGroup);
}

} // namespace
