/*
 * Builds the templates of the three macro dialogs and handles their events. OnInit fills a
 * dialog's controls, and OnControl carries the result out on Ok: TMacroDialog through the
 * TMacroRecord it refers to, TMacroSelectDialog through the number the dialog ends with,
 * TQueryDialog through its Answer. RecordOf and MacroOf convert between a macro and the record
 * that is edited. The selection list stores bare numbers, and OnDrawItem builds each line from the
 * set as it is painted. The record and the set are held by reference, so they must outlive the
 * handlers.
 */
#include "macros/macro_dialogs.h"

#include "core/numbers.h"
#include "core/options.h"
#include "platform/profile.h"
#include "platform/strings.h"

#include <algorithm>

namespace {

constexpr int idLabel = -1; // labels nothing addresses
constexpr std::uint32_t FieldStyle = csBorder | csTabStop;

// The selected line of the selection list, as the old lists drew it.
constexpr TColor HighlightBack = Rgb(0, 0, 128);
constexpr TColor HighlightText = Rgb(255, 255, 255);

TDialogTemplate MakeMacro() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "MACRO";
    t.Caption = "Macro";
    t.X = 20;
    t.Y = 4;
    t.Width = 214;
    t.Height = 163;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.Controls = {
        {idLabel, Static, "Description:", 6, 4, 80, 8, 0},
        {idMacroDescription, Edit, "", 6, 13, 202, 26, FieldStyle | csMultiLine},
        {idLabel, Static, "Keystrokes:", 6, 43, 80, 8, 0},
        {idMacroKeystrokes, Edit, "", 6, 52, 202, 74,
         FieldStyle | csMultiLine | csVScroll | csWantReturn},
        {idLabel, Static, "Menu Text:", 6, 130, 80, 8, 0},
        {idMacroMenuText, Edit, "", 6, 139, 124, 12, FieldStyle | csAutoHScroll},
        {daOk, DefaultButton, "Ok", 136, 138, 34, 14, csTabStop},
        {daCancel, PushButton, "Cancel", 174, 138, 34, 14, csTabStop},
    };
    return t;
}

TDialogTemplate MakeMacroSelect() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "MMANAGE";
    // The trailing space matters: OnInit appends the action word straight after it.
    t.Caption = "Select Macro to ";
    t.X = 24;
    t.Y = 10;
    t.Width = 217;
    t.Height = 132;
    t.Style = wsCaption | wsSysMenu | wsModal;
    t.Controls = {
        {idMacroList, List, "", 6, 6, 205, 100, csBorder | csVScroll | csNotify | csTabStop},
        {daOk, DefaultButton, "Ok", 58, 112, 40, 14, csTabStop},
        {daCancel, PushButton, "Cancel", 118, 112, 40, 14, csTabStop},
    };
    t.AccessibleNames = {{idMacroList, "Macros"}};
    return t;
}

// No system menu: the prompt ends with Ok, or with Esc.
TDialogTemplate MakeQuery() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "QUERY";
    t.Caption = "Input Required:-";
    t.X = 50;
    t.Y = 40;
    t.Width = 156;
    t.Height = 65;
    t.Style = wsCaption | wsModal;
    t.Controls = {
        {idQueryPrompt, Static, "", 4, 5, 148, 18, csCenter},
        {idQueryAnswer, Edit, "", 38, 26, 80, 12, FieldStyle | csAutoHScroll},
        {daOk, DefaultButton, "Ok", 58, 45, 40, 14, csTabStop},
    };
    return t;
}

// A limit under which a field shows text whole. The fields count a line break as two
// characters, so a text read from a file with lone line feeds may be longer to them than it
// is; the field's own length holds otherwise.
int LimitShowing(const std::string& text, std::size_t fieldLength) {
    std::size_t counted = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) == 0x80 || c == '\r') continue; // continuation bytes; CR goes with LF
        // Line feeds and four-byte sequences count two: a, LF, b comes to 4, and CR LF to the same
        // 2 as a lone LF.
        counted += c == '\n' || c >= 0xF0 ? 2 : 1;
    }
    return static_cast<int>(std::max(fieldLength, counted));
}

} // namespace

const TDialogTemplate& MacroTemplate() {
    static const TDialogTemplate t = MakeMacro();
    return t;
}

const TDialogTemplate& MacroSelectTemplate() {
    static const TDialogTemplate t = MakeMacroSelect();
    return t;
}

const TDialogTemplate& QueryTemplate() {
    static const TDialogTemplate t = MakeQuery();
    return t;
}

std::string WithNumber(const std::string& text, int n) {
    return FillPlaceholder(text, std::to_string(n));
}

// ---- MACRO

TMacroRecord RecordOf(const TMacro& macro) {
    // An absent text and an empty one both come out empty, so the record cannot tell them apart
    // afterwards; MacroOf makes both absent.
    auto cut = [](const std::optional<std::string>& text, std::size_t length) {
        return text ? std::string(CutToCharacters(*text, length)) : std::string();
    };
    return {cut(macro.Keystrokes, KeystrokesLength), cut(macro.Description, DescriptionLength),
            cut(macro.MenuText, MenuTextLength)};
}

TMacro MacroOf(TMacroRecord record) {
    return {TextOrAbsent(std::move(record.Keystrokes)), TextOrAbsent(std::move(record.Description)),
            TextOrAbsent(std::move(record.MenuText))};
}

void TMacroDialog::OnInit(TWindow& dialog) {
    dialog.SetCaption(WithNumber(LoadString(strMacroCaption), Number));
    struct TField {
        int Id;
        std::string TMacroRecord::*Text;
        std::size_t Length;
    };
    for (const TField f :
         {TField{idMacroKeystrokes, &TMacroRecord::Keystrokes, KeystrokesLength},
          TField{idMacroDescription, &TMacroRecord::Description, DescriptionLength},
          TField{idMacroMenuText, &TMacroRecord::MenuText, MenuTextLength}}) {
        // The limit goes in before the text, so that a long text from a file is not held to the
        // shorter field length.
        dialog.SetTextLimit(f.Id, LimitShowing(Record.*f.Text, f.Length));
        dialog.SetText(f.Id, Record.*f.Text);
        // Read back from the field rather than copied from Record: if the field returns the text
        // in another form, that must not count as a change by the user.
        Shown.*f.Text = dialog.Text(f.Id);
    }
}

void TMacroDialog::OnControl(int controlId, int notification) {
    if (controlId == daOk && notification == nfClicked) {
        // A field left as it was gives its text back as it came; what the user typed is held
        // to the field's length.
        auto take = [this](int id, std::string TMacroRecord::*text, std::size_t length) {
            std::string typed = Dialog->Text(id);
            if (typed != Shown.*text) Record.*text = std::string(CutToCharacters(typed, length));
        };
        take(idMacroKeystrokes, &TMacroRecord::Keystrokes, KeystrokesLength);
        take(idMacroDescription, &TMacroRecord::Description, DescriptionLength);
        take(idMacroMenuText, &TMacroRecord::MenuText, MenuTextLength);
    }
    // The texts are taken first, so that Record is filled in by the time the base class handles
    // the Ok click. On other events Record is left alone.
    TDialogHandler::OnControl(controlId, notification);
}

// ---- MMANAGE

std::string SelectionLine(int n, const TMacro& macro) {
    std::string line = std::to_string(n);
    // The tab is there only with a menu text, and OnDrawItem splits the line at the first one.
    if (macro.MenuText) line += "\t" + ListedMenuText(*macro.MenuText);
    return line;
}

void TMacroSelectDialog::OnInit(TWindow& dialog) {
    std::string caption(CutToCharacters(dialog.Caption(), 80));
    caption += ActionWord;
    // The template's caption has 16 characters, which leaves 17 of the 33 for the action word.
    dialog.SetCaption(std::string(CutToCharacters(caption, SelectCaptionLength)));
    TListControl* list = dialog.List(idMacroList);
    if (!list) return;
    // Slot 0 is not offered, so the line at index i stands for macro i + 1; the number OnControl
    // ends the dialog with relies on this order.
    for (int n = 1; n < TMacroSet::Count; ++n)
        list->Add(static_cast<std::uintptr_t>(n));
    list->Select(0);
}

void TMacroSelectDialog::OnControl(int controlId, int notification) {
    if (controlId == daOk && notification == nfClicked) {
        const TListControl* list = Dialog->List(idMacroList);
        // Index 4, which is macro 5, ends the dialog with 1004. The offset keeps a choice apart
        // from Cancel's 2, which index 2 would otherwise equal; with no selection the result is
        // 999.
        Dialog->EndDialog(FirstMacroChoice + (list ? list->Selected() : -1));
        return;
    }
    TDialogHandler::OnControl(controlId, notification);
}

int TMacroSelectDialog::OnMeasureItem(int controlId, int, std::uintptr_t) {
    if (controlId != idMacroList || !Dialog) return 0;
    return Dialog->MeasureText(idMacroList, "0").Height;
}

void TMacroSelectDialog::OnDrawItem(const TDrawItem& item) {
    if (item.ControlId != idMacroList || !item.Canvas) return;
    const int n = static_cast<int>(item.ItemData);
    if (n < 1 || n >= TMacroSet::Count) return;
    TCanvas& canvas = *item.Canvas;
    if (item.Selected) {
        canvas.FillRect(item.Rect, HighlightBack);
        canvas.SetTextColor(HighlightText);
        canvas.SetBackColor(HighlightBack);
    }
    const std::string line = SelectionLine(n, Set[n]);
    // Without a tab this is npos, and substr(0, npos) below gives the whole line, so a number
    // alone needs no case of its own.
    const std::size_t tab = line.find('\t');
    const int left = item.Rect.Left + 2;
    canvas.DrawText({left, item.Rect.Top, item.Rect.Right, item.Rect.Bottom}, line.substr(0, tab),
                    tfLeft);
    if (tab == std::string::npos) return;
    // The menu texts line up at one tab stop past the widest number.
    const int stop = left + canvas.TextExtent("0000").Width;
    // stop lies four digits past the left edge, while the largest number, 255, has three, so the
    // menu text stays clear of the number.
    canvas.DrawText({stop, item.Rect.Top, item.Rect.Right, item.Rect.Bottom}, line.substr(tab + 1),
                    tfLeft);
}

// ---- QUERY

void TQueryDialog::OnInit(TWindow& dialog) {
    dialog.SetText(idQueryPrompt, Prompt);
    dialog.SetTextLimit(idQueryAnswer, QueryAnswerLength);
    dialog.SetText(idQueryAnswer, "");
}

void TQueryDialog::OnControl(int controlId, int notification) {
    // Clicks are not passed on to the base class: this method alone decides when they end the
    // dialog, so Ok with a bad entry leaves it open.
    if (notification != nfClicked) return;
    if (controlId == daOk) {
        std::string text = Dialog->Text(idQueryAnswer);
        if (text.empty()) return;
        long double value = 0;
        // The parse is only a check: value is dropped, and the typed text itself becomes the
        // Answer.
        if (ParseNumber(text, value, Format) != 0) {
            BeepAndShowError(Boxes, Dialog, strEntryNotNumeric);
            return;
        }
        Answer = std::move(text);
        Dialog->EndDialog(daOk);
    } else if (controlId == daCancel) {
        // Ok does not end the dialog on an empty text, so an empty Answer marks a cancelled
        // prompt.
        Answer.clear();
        Dialog->EndDialog(daCancel);
    }
}
