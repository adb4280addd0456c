/*
 * Stands in for the window system: windows, lists, dialogs, message boxes, the clock and the event
 * queue live in memory and the calls are written to one trace. A test plays the user through
 * methods such as Click, KeyChars or ChooseMenuItem, which update the control state and then call
 * the window's event handler, as a real window would. Questions the program asks are answered from
 * queues the test fills beforehand, with a fixed answer when a queue is empty. Time is a counter
 * that tests and waits move on, so timers need no real delay. Wrong use, such as an unknown
 * control id or an event sent to an ended dialog, fails the test.
 */
#include "tests/support/fake_platform.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {

std::string Flag(bool on) {
    return on ? "1" : "0";
}

// The text cut to limit characters (0: no limit).
std::string CutToLimit(const std::string& text, int limit) {
    if (limit <= 0) return text;
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never splits
    // one. With limit 2, "aéb" (bytes 61 C3 A9 62) counts a, é and then b as the third, and the
    // first three bytes are kept.
    for (std::size_t i = 0; i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80 && ++characters > limit)
            return text.substr(0, i);
    return text;
}

// The code point of one well-formed UTF-8 sequence.
char32_t DecodeCodePoint(const std::string& sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (lead < 0x80) return lead;
    // The lead byte tells how many bytes follow, and the mask keeps its payload bits. For C3 A9,
    // extra is 1 and the mask 1F, which leaves 3; 3 shifted by 6 bits and joined with 29 gives E9,
    // the code point of é.
    const int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
    char32_t c = lead & (0x3f >> extra);
    for (int i = 1; i <= extra && i < static_cast<int>(sequence.size()); ++i)
        c = (c << 6) | (static_cast<unsigned char>(sequence[i]) & 0x3f);
    return c;
}

int FirstButtonAnswer(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::Ok:
    case TMsgButtons::OkCancel:
        return daOk;
    // Cancel rather than Retry, so that a caller which repeats its work on Retry comes to an end
    // when the test has queued no answer.
    case TMsgButtons::RetryCancel:
        return daCancel;
    case TMsgButtons::YesNo:
    case TMsgButtons::YesNoCancel:
        return daYes;
    }
    return daOk;
}

const char* IconName(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::None:
        return "none";
    case TMsgIcon::Stop:
        return "stop";
    case TMsgIcon::Exclamation:
        return "exclamation";
    case TMsgIcon::Information:
        return "information";
    case TMsgIcon::Question:
        return "question";
    }
    return "?";
}

const char* ButtonsName(TMsgButtons buttons) {
    switch (buttons) {
    case TMsgButtons::Ok:
        return "ok";
    case TMsgButtons::OkCancel:
        return "okcancel";
    case TMsgButtons::RetryCancel:
        return "retrycancel";
    case TMsgButtons::YesNo:
        return "yesno";
    case TMsgButtons::YesNoCancel:
        return "yesnocancel";
    }
    return "?";
}

} // namespace

// ---- list

TFakeList::TFakeList(TFakeWindow& window, int id, int clientWidth, int clientHeight)
    : Id(id), ClientWidth(clientWidth), ClientHeight(clientHeight), Window(window) {}

void TFakeList::Note(const std::string& line) {
    Window.Note("list " + std::to_string(Id) + " " + line);
}

// The line is in the list (and counted) when its owner is asked for its height.
void TFakeList::Measure(int index) {
    // Without an owner the line keeps the height it has, which is 0 for a new one.
    if (TWindowEvents* owner = Window.Owners())
        Lines[index].Height = owner->OnMeasureItem(Id, index, Lines[index].Data);
}

TRect TFakeList::LineRect(int index) const {
    int y = 0;
    if (index >= Top)
        for (int i = Top; i < index; ++i)
            y += Lines.at(i).Height;
    else
        for (int i = index; i < Top; ++i)
            y -= Lines.at(i).Height;
    return {0, y, ClientWidth, y + Lines.at(index).Height};
}

int TFakeList::MaxTopIndex() const {
    const int n = Count();
    int page = 0;
    int max = n - 1;
    for (; max >= 0; --max) {
        page += Lines[max].Height;
        if (page > ClientHeight) break;
    }
    // The loop stopped on the line that did not fit, so the one after it is the answer. If even
    // the last line is too tall, that line stays the top one. If all lines fit, max ran to -1 and
    // becomes 0.
    if (max < n - 1) ++max;
    return std::max(max, 0);
}

int TFakeList::Add(std::uintptr_t data) {
    Lines.push_back({data, 0});
    const int index = Count() - 1;
    // Noted before the line is measured, so that whatever the owner logs while measuring comes
    // after it.
    Note("add " + std::to_string(index));
    Measure(index);
    return index;
}

void TFakeList::Insert(int index, std::uintptr_t data) {
    Note("insert " + std::to_string(index));
    if (index < 0 || index > Count()) {
        ADD_FAILURE() << "list " << Id << ": insert at " << index << " of " << Count();
        return;
    }
    Lines.insert(Lines.begin() + index, {data, 0});
    // The selection stays with its line, which moves down when the new one goes in at or above it.
    if (Selection >= index) ++Selection;
    Measure(index);
}

void TFakeList::Remove(int index) {
    Note("remove " + std::to_string(index));
    if (index < 0 || index >= Count()) {
        ADD_FAILURE() << "list " << Id << ": remove " << index << " of " << Count();
        return;
    }
    Lines.erase(Lines.begin() + index);
    if (Selection == index)
        Selection = -1;
    else if (Selection > index)
        --Selection;
    // With fewer lines the old top could leave empty space below the last line, or lie past the
    // end.
    Top = std::min(Top, MaxTopIndex());
}

void TFakeList::Clear() {
    Note("clear");
    Lines.clear();
    Selection = -1;
    Top = 0;
}

std::uintptr_t TFakeList::ItemData(int index) const {
    // An index outside the list is a legal question here and gets NoItem, where Insert and Remove
    // fail the test.
    return index >= 0 && index < Count() ? Lines[index].Data : NoItem;
}

void TFakeList::Select(int index) {
    Note("select " + std::to_string(index));
    // Any index outside the list, such as -1, clears the selection and leaves the scroll position
    // alone.
    if (index < 0 || index >= Count()) {
        Selection = -1;
        return;
    }
    Selection = index;
    // Scrolls just far enough to show the whole line.
    if (index < Top) {
        Top = index;
        return;
    }
    int top = index;
    int height = Lines[index].Height;
    for (; top > Top; --top)
        if ((height += Lines[top - 1].Height) > ClientHeight) break;
    Top = std::min(std::max(Top, top), MaxTopIndex());
}

void TFakeList::SetTopIndex(int index) {
    Note("top " + std::to_string(index));
    // A request past the end stops at the last full page; an empty list gives 0.
    Top = std::clamp(index, 0, MaxTopIndex());
}

void TFakeList::SetRedraw(bool on) {
    Note("redraw " + Flag(on));
    Redraw = on;
}

void TFakeList::Invalidate() {
    Note("invalidate");
    ++Invalidations;
}

void TFakeList::CaptureMouse(bool capture) {
    Note("capture " + Flag(capture));
    Captured = capture;
}

void TFakeList::InvalidateLine(int index) {
    Note("invalidate line " + std::to_string(index));
    if (index < 0 || index >= Count())
        ADD_FAILURE() << "list " << Id << ": invalidate line " << index << " of " << Count();
}

// ---- window

TFakeWindow::TFakeWindow(TFakePlatform& platform, const TDialogTemplate& tmpl,
                         const TMenuTemplate* menu, TWindowEvents& events, bool isMain)
    : Platform(platform), Template(tmpl), CaptionText(tmpl.Caption), ScreenX(PixelsX(tmpl.X)),
      ScreenY(PixelsY(tmpl.Y)), Events(&events), Prefix(isMain ? "" : tmpl.Name + " ") {
    for (const auto& c : tmpl.Controls) {
        // Controls with a negative id cannot be addressed, so they get no state, and several may
        // share the same number.
        if (c.Id < 0) continue;
        TControlState state;
        state.Template = c;
        // The template text of an icon is not passed on as text the control shows.
        state.Text = c.Kind == TControlKind::Icon ? "" : c.Text;
        state.Visible = !(c.Style & csHidden);
        state.Enabled = !(c.Style & csDisabled);
        state.Formatting = {1, 1, PixelsX(c.Width) - 1, PixelsY(c.Height) - 1};
        // emplace keeps the first control of a repeated id, so the second has no state of its own.
        if (!Controls.emplace(c.Id, state).second)
            ADD_FAILURE() << tmpl.Name << ": two controls numbered " << c.Id;
        if (c.Kind == TControlKind::List)
            Lists[c.Id] = std::make_unique<TFakeList>(*this, c.Id, PixelsX(c.Width) - 2 - 16,
                                                      PixelsY(c.Height) - 2);
    }
    if (menu) MenuState = std::make_unique<TFakeMenu>(*this, *menu);
    // The main window registers itself with the platform, and its destructor takes the entry back,
    // so Main does not point at a destroyed window.
    if (isMain) Platform.Main = this;
}

TFakeWindow::~TFakeWindow() {
    // Dialogs never become Main, so their end writes no "destroy" line.
    if (Platform.Main == this) {
        Platform.Main = nullptr;
        Note("destroy");
    }
}

void TFakeWindow::Note(const std::string& line) {
    Platform.Trace.push_back(Prefix + line);
}

TFakeWindow::TControlState& TFakeWindow::Control(int id) {
    auto it = Controls.find(id);
    if (it != Controls.end()) return it->second;
    ADD_FAILURE() << Template.Name << " has no control " << id;
    // The caller gets a blank state to work on, so the test goes on after the failure. It is reset
    // each time, so that what was written for one unknown id does not show up under the next.
    Spare = {};
    return Spare;
}

const TFakeWindow::TControlState& TFakeWindow::Control(int id) const {
    auto it = Controls.find(id);
    if (it != Controls.end()) return it->second;
    ADD_FAILURE() << Template.Name << " has no control " << id;
    return Spare;
}

TFakeList& TFakeWindow::FakeList(int id) {
    // The failure names the window and the list; the at() below then throws, as there is no spare
    // list to return.
    if (!Lists.count(id)) ADD_FAILURE() << Template.Name << " has no list " << id;
    return *Lists.at(id);
}

// Events sent from the test get their handler here. It is null once the dialog has been detached,
// so each caller must test the result before using it.
TWindowEvents* TFakeWindow::Live(const char* what) {
    if (!Events) ADD_FAILURE() << Prefix << what << " after the dialog has ended";
    return Events;
}

void TFakeWindow::Click(int id) {
    Note("click " + std::to_string(id));
    TControlState& c = Control(id);
    // A user could not click such a control either, so the handler hears nothing of it.
    if (!c.Visible || !c.Enabled) {
        ADD_FAILURE() << Template.Name << ": control " << id << " is "
                      << (c.Visible ? "disabled" : "hidden") << " and cannot be clicked";
        return;
    }
    if (c.Template.Kind == TControlKind::RadioButton) {
        // The group runs from the radio button that starts it to the next start or non-radio.
        const auto& all = Template.Controls;
        auto at = std::find_if(all.begin(), all.end(),
                               [id](const TControlTemplate& t) { return t.Id == id; });
        // With radio buttons 10 (group start), 11, 12 (group start) and 13, a click on 11 walks
        // back to 10 and then forward until 12. Button 11 is marked, 10 is cleared, and 12 and 13
        // keep their marks.
        auto first = at;
        while (first != all.begin() && !(first->Style & csGroup) &&
               std::prev(first)->Kind == TControlKind::RadioButton)
            --first;
        for (auto it = first; it != all.end() && it->Kind == TControlKind::RadioButton; ++it) {
            if (it != first && (it->Style & csGroup)) break;
            Control(it->Id).Checked = it->Id == id;
        }
    }
    // A check box turns its mark over before it reports the click.
    if (c.Template.Kind == TControlKind::CheckBox) c.Checked = !c.Checked;
    // The marks are changed by now, so a handler that reads them sees the state after the click.
    if (TWindowEvents* owner = Live("click")) owner->OnControl(id, nfClicked);
}

void TFakeWindow::DoubleClick(int id) {
    Note("dblclick " + std::to_string(id));
    // Called for its check alone: an unknown id fails the test.
    Control(id);
    if (TWindowEvents* owner = Live("double click")) owner->OnControl(id, nfDoubleClicked);
}

void TFakeWindow::PressEnter() {
    Note("enter");
    // Goes through Click, so a default button that is hidden or disabled fails the test.
    for (const auto& c : Template.Controls)
        if (c.Kind == TControlKind::DefaultButton) return Click(c.Id);
    ADD_FAILURE() << Template.Name << " has no default button";
}

void TFakeWindow::PressEscape() {
    Note("esc");
    // A dialog without a Cancel button hears of Esc as button 2 all the same.
    if (!Controls.count(daCancel)) {
        if (TWindowEvents* owner = Live("esc")) owner->OnControl(daCancel, nfClicked);
        return;
    }
    Click(daCancel);
}

void TFakeWindow::SendCommand(int commandId) {
    Note("command " + std::to_string(commandId));
    // Goes straight to the handler, without asking whether a menu has the command or whether it is
    // enabled; ChooseMenuItem does both.
    if (TWindowEvents* owner = Live("command")) owner->OnCommand(commandId);
}

bool TFakeWindow::ChooseMenuItem(int commandId) {
    Note("choose " + std::to_string(commandId));
    int bar = -1;
    if (!MenuState || !MenuState->Find(commandId, &bar)) {
        ADD_FAILURE() << Template.Name << ": no menu item has command " << commandId;
        return false;
    }
    // The menu is opened first because the handler may enable or disable items as it pops up; the
    // state tested below is the one the user would then see.
    OpenMenu(bar);
    if (!MenuState->IsEnabled(commandId)) return false;
    if (TWindowEvents* owner = Live("menu choice")) owner->OnCommand(commandId);
    return true;
}

void TFakeWindow::OpenMenu(int barPosition) {
    Note("menu popup " + std::to_string(barPosition));
    if (TWindowEvents* owner = Live("menu popup")) owner->OnMenuPopup(barPosition);
}

void TFakeWindow::RightButton(int listId, bool down) {
    Note("rbutton " + std::to_string(listId) + " " + Flag(down));
    if (TWindowEvents* owner = Live("right button")) owner->OnListRightButton(listId, down);
}

void TFakeWindow::LeftButtonDown(int screenX, int screenY) {
    Note("lbutton " + std::to_string(screenX) + "," + std::to_string(screenY));
    if (TWindowEvents* owner = Live("left button")) owner->OnLeftButtonDown(screenX, screenY);
}

void TFakeWindow::MoveFocus(int id) {
    Note("user focus " + std::to_string(id));
    // The same change as SetFocus, but with a trace line that tells the user's move from the
    // program's.
    ChangeFocus(id);
}

void TFakeWindow::ChangeFocus(int id) {
    if (id != 0) Control(id); // 0: the window itself
    // Moving the focus to where it already is sends no notices.
    if (id == FocusId) return;
    const int old = FocusId;
    // Set before the notices go out. The control losing the focus is told first, then the one
    // gaining it; 0, the window itself, gets neither.
    FocusId = id;
    if (TWindowEvents* owner = Live("focus change")) {
        if (old != 0) owner->OnFocusChange(old, false);
        if (id != 0) owner->OnFocusChange(id, true);
    }
}

void TFakeWindow::Type(int id, const std::string& text) {
    Note("type " + std::to_string(id) + " " + text);
    TControlState& c = Control(id);
    // Replaces the whole text at once and does not ask OnEditChar. KeyChars is the one that types
    // character by character after the existing text.
    c.Text = CutToLimit(text, c.TextLimit);
}

void TFakeWindow::KeyChars(int id, const std::string& text) {
    Note("keys " + std::to_string(id) + " " + text);
    TControlState& c = Control(id);
    for (std::size_t i = 0; i < text.size();) {
        // One UTF-8 sequence: a lead byte and its continuation bytes.
        std::size_t end = i + 1;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
            ++end;
        const std::string typed = text.substr(i, end - i);
        i = end;
        TWindowEvents* owner = Live("typing");
        // A handler that returns true has dealt with the character itself, and the field does not
        // get it.
        if (owner && owner->OnEditChar(id, DecodeCodePoint(typed))) continue;
        // The limit counts characters, not bytes, as CutToLimit does. A character over the limit
        // is dropped after the handler has seen it.
        if (c.TextLimit <= 0 || CodePointCount(c.Text) < c.TextLimit) c.Text += typed;
    }
}

bool TFakeWindow::RequestClose() {
    Close();
    // False when the handler refused the close and the window was not closed before.
    return Closed;
}

void TFakeWindow::RequestEnd() {
    Note("end request");
    // The handler is told but has no say: unlike in Close, the window counts as closed whatever it
    // does.
    if (TWindowEvents* owner = Live("end request")) owner->OnEndRequest();
    Closed = true;
    Note("closed");
}

void TFakeWindow::SessionSave() {
    Note("session save");
    if (TWindowEvents* owner = Live("session save")) owner->OnSessionSave();
}

void TFakeWindow::WaveDone() {
    Note("wave done");
    if (TWindowEvents* owner = Live("wave done")) owner->OnWaveDone();
}

TFakeWindow::TDrawn TFakeWindow::DrawLine(int listId, int index) {
    TFakeList& list = FakeList(listId);
    // The handler paints on a recording canvas, and the calls are copied into the result, so it
    // stays valid after the canvas is gone.
    TRecordingCanvas canvas;
    TDrawItem item;
    item.ControlId = listId;
    item.Index = index;
    item.ItemData = list.ItemData(index);
    item.Selected = index == list.Selection;
    // Throws for an index outside the list, so the handler is not asked to draw a line that does
    // not exist.
    item.Rect = list.LineRect(index);
    item.Canvas = &canvas;
    if (TWindowEvents* owner = Live("draw")) owner->OnDrawItem(item);
    return {item.Rect, item.Selected, canvas.Calls, canvas.Log()};
}

void TFakeWindow::Show() {
    Note("show");
    Shown = true;
}

void TFakeWindow::Close() {
    Note("close request");
    TWindowEvents* owner = Live("close");
    // The handler decides: a false answer leaves the window open, with the request as the only
    // trace.
    if (owner && owner->OnCloseRequest()) {
        Closed = true;
        Note("closed");
    }
}

void TFakeWindow::EndDialog(int code) {
    Note("end " + std::to_string(code));
    // This records the code and returns. RunDialog sees it when the running script, or OnInit, has
    // come back, so code after this call still runs with the dialog in place.
    EndCode = code;
}

void TFakeWindow::SetCaption(const std::string& caption) {
    Note("caption " + caption);
    CaptionText = caption;
}

void TFakeWindow::SetText(int id, const std::string& text) {
    Note("text " + std::to_string(id) + " " + text);
    TControlState& c = Control(id);
    // Other controls take the text as it is, with neither limit nor line break conversion.
    if (c.Template.Kind != TControlKind::Edit) {
        c.Text = text;
        return;
    }
    // A multi-line field gives every line break back as CR LF, whatever it was given.
    std::string lines;
    // Every LF becomes CR LF and every CR given is dropped, so breaks that were already CR LF are
    // not doubled: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (c.Template.Style & csMultiLine) {
        for (char ch : text)
            if (ch == '\n')
                lines += "\r\n";
            else if (ch != '\r')
                lines += ch;
    }
    // An edit field holds no more than its limit, whoever sets its text.
    c.Text = CutToLimit(c.Template.Style & csMultiLine ? lines : text, c.TextLimit);
}

void TFakeWindow::SetTextLimit(int id, int limit) {
    Note("limit " + std::to_string(id) + " " + std::to_string(limit));
    TControlState& c = Control(id);
    c.TextLimit = limit;
    // Text already in the field is cut at once, so the limit holds from here on; 0 or less means
    // no limit and leaves it whole.
    if (c.Template.Kind == TControlKind::Edit) c.Text = CutToLimit(c.Text, limit);
}

void TFakeWindow::SetChecked(int id, bool checked) {
    Note("check " + std::to_string(id) + " " + Flag(checked));
    Control(id).Checked = checked;
}

void TFakeWindow::SetVisible(int id, bool visible) {
    Note("visible " + std::to_string(id) + " " + Flag(visible));
    Control(id).Visible = visible;
}

void TFakeWindow::SetEnabled(int id, bool enabled) {
    Note("enable " + std::to_string(id) + " " + Flag(enabled));
    Control(id).Enabled = enabled;
}

void TFakeWindow::SetPressed(int id, bool pressed) {
    Note("pressed " + std::to_string(id) + " " + Flag(pressed));
    Control(id).Pressed = pressed;
}

void TFakeWindow::SetFocus(int id) {
    Note("focus " + std::to_string(id));
    ChangeFocus(id);
}

void TFakeWindow::SetControlFont(int id, const TFontSpec& font) {
    Note("font " + std::to_string(id) + " " + font.Face + " " + std::to_string(font.Height) + " " +
         std::to_string(font.Weight) + " " + Flag(font.Italic));
    Control(id).Font = font;
}

TSize TFakeWindow::MeasureText(int id, const std::string& text) const {
    // Looked up just to fail the test on an unknown id; the size does not depend on the control or
    // its font.
    Control(id);
    // Every character has the same width, and "é" counts as one although it takes two bytes, so
    // expected sizes can be worked out by hand.
    return {TRecordingCanvas::CharWidth * CodePointCount(text), TRecordingCanvas::CharHeight};
}

void TFakeWindow::Invalidate(int id) {
    Note("invalidate " + std::to_string(id));
    if (id != 0) Control(id);
}

void TFakeWindow::SetAlwaysOnTop(bool onTop) {
    Note("ontop " + Flag(onTop));
    OnTop = onTop;
}

void TFakeWindow::Minimize() {
    Note("minimize");
    Minimized = true;
}

void TFakeWindow::PasteInto(int id) {
    Note("paste " + std::to_string(id));
    TControlState& c = Control(id);
    // A one-line field cannot hold a line break: it takes the first line only.
    std::string text = Platform.Clipboard;
    // "12\r\n34" becomes "12". Without a line break find_first_of gives npos and the whole text is
    // kept.
    if (!(c.Template.Style & csMultiLine)) text = text.substr(0, text.find_first_of("\r\n"));
    // The pasted text replaces what the field held; it is not inserted at a cursor.
    c.Text = CutToLimit(text, c.TextLimit);
}

TRect TFakeWindow::ControlScreenRect(int id) const {
    const TControlTemplate& t = Control(id).Template;
    // Worked out from the window's present origin, so the result follows MoveTo.
    const int left = ScreenX + PixelsX(t.X), top = ScreenY + PixelsY(t.Y);
    return {left, top, left + PixelsX(t.Width), top + PixelsY(t.Height)};
}

void TFakeWindow::MoveTo(int screenX, int screenY) {
    Note("move " + std::to_string(screenX) + "," + std::to_string(screenY));
    ScreenX = screenX;
    ScreenY = screenY;
}

TListControl* TFakeWindow::List(int id) {
    auto it = Lists.find(id);
    if (it != Lists.end()) return it->second.get();
    // Here the program gets null for an unknown list, where FakeList, used by the test side,
    // throws.
    ADD_FAILURE() << Template.Name << " has no list " << id;
    return nullptr;
}

// ---- platform

std::vector<std::string> TFakePlatform::TraceOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const auto& line : Trace)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

bool TFakePlatform::PressKey(const TKeyStroke& key) {
    // The filter is asked for its interest first, and OnKey is not called for a key it does not
    // want. False, also when no filter is set, means the key was not taken.
    return KeyFilter && KeyFilter->Wants(key) && KeyFilter->OnKey(key);
}

std::unique_ptr<TWindow> TFakePlatform::CreateMainWindow(const TDialogTemplate& tmpl,
                                                         const TMenuTemplate* menu,
                                                         TWindowEvents& events) {
    Trace.push_back("create " + tmpl.Name);
    // The constructor makes the window the platform's Main; the caller owns it.
    return std::make_unique<TFakeWindow>(*this, tmpl, menu, events, true);
}

int TFakePlatform::RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) {
    Trace.push_back("dialog " + tmpl.Name);
    // The dialog is kept after it has ended, so that a test can still look at its controls.
    Dialogs.push_back(std::make_unique<TFakeWindow>(*this, tmpl, nullptr, handler, false));
    // The reference outlives a growing Dialogs: a script may open another dialog, and the vector
    // then moves its pointers, not the windows.
    TFakeWindow& dialog = *Dialogs.back();
    dialog.Owner = owner;
    // Set before OnInit, so the handler can reach its dialog from its first call on.
    handler.Dialog = &dialog;
    handler.OnInit(dialog);
    // OnInit may end the dialog itself; then no script is used up. Otherwise scripts run one after
    // another until one of them ends it.
    while (!dialog.EndCode) {
        if (DialogScripts.empty()) {
            // Nobody answers: the user presses Esc, and if even that does not end it the
            // dialog is taken away.
            dialog.Note("unscripted");
            dialog.PressEscape();
            if (!dialog.EndCode) dialog.EndDialog(daCancel);
            break;
        }
        // Taken off the queue before it runs, because a dialog opened from within the script takes
        // its own scripts from the same queue.
        TDialogScript script = std::move(DialogScripts.front());
        DialogScripts.pop_front();
        script(dialog, handler);
    }
    handler.Dialog = nullptr;
    // From here on, an event sent to the kept window fails the test instead of reaching a handler
    // that may no longer exist.
    dialog.Detach();
    return *dialog.EndCode;
}

int TFakePlatform::MessageBox(TWindow* owner, const std::string& text, const std::string& title,
                              TMsgIcon icon, TMsgButtons buttons, const std::string& detail) {
    int answer = FirstButtonAnswer(buttons);
    // A queued answer is passed on as it is, without a check that the box has such a button.
    if (!MessageBoxAnswers.empty()) {
        answer = MessageBoxAnswers.front();
        MessageBoxAnswers.pop_front();
    }
    Trace.push_back("msgbox " + title + ": " + text + " [" + IconName(icon) + " " +
                    ButtonsName(buttons) + "]" + (detail.empty() ? "" : " detail: " + detail));
    MessageBoxes.push_back({owner, text, title, icon, buttons, answer, detail});
    // Asked about each box after it has been recorded. The first true answer marks the program as
    // ended and removes the hook, so it takes effect once.
    if (EndDuringMessageBox && EndDuringMessageBox(MessageBoxes.back())) {
        EndDuringMessageBox = nullptr;
        Ended = true;
    }
    return answer;
}

bool TFakePlatform::WaitBox(TWindow* /*owner*/, const std::string& text, const std::string& title,
                            const std::function<bool()>& done) {
    // Work that is finished already shows no box: there is no trace line, and a queued cancel is
    // left for the next one.
    if (done()) return true;
    Trace.push_back("waitbox " + title + ": " + text);
    bool cancel = false;
    if (!WaitBoxCancels.empty()) {
        cancel = WaitBoxCancels.front();
        WaitBoxCancels.pop_front();
    }
    if (cancel) return false;
    // The work may run on another thread, so this waits in real time, with Clock standing still.
    // After 10000 sleeps of a millisecond, at least ten seconds, it gives up with the same false
    // as a cancel.
    for (int waited = 0; waited < 10000; ++waited) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void TFakePlatform::Beep(TBeep kind) {
    Trace.push_back(kind == TBeep::Warning ? "beep warning" : "beep default");
}

void TFakePlatform::SetCursor(TCursor cursor) {
    Cursor = cursor;
    Trace.push_back(cursor == TCursor::Busy     ? "cursor busy"
                    : cursor == TCursor::Target ? "cursor target"
                                                : "cursor arrow");
}

std::uint32_t TFakePlatform::TickCount() {
    // The caller gets the time before the step: with Clock 100 and TickStep 5, two calls return
    // 100 and 105. A loop that waits for time to pass therefore ends if TickStep is above 0.
    const std::uint32_t now = Clock;
    Clock += TickStep;
    return now;
}

void TFakePlatform::RunPending() {
    TakeEndRequests();
    // Events queued by a running event are handled in the same call, so one that keeps queuing
    // itself would go on for ever; the count turns that into a failed test.
    for (int handled = 0; !PendingEvents.empty(); ++handled) {
        if (handled == 100000) {
            ADD_FAILURE() << "the event queue never empties";
            PendingEvents.clear();
            return;
        }
        // Moved out and popped before the call, since the event may add to the queue or run it
        // again.
        auto event = std::move(PendingEvents.front());
        PendingEvents.pop_front();
        event();
    }
}

void TFakePlatform::PassTime(std::uint32_t ms) {
    const std::uint32_t end = Clock + ms;
    // Clock is set to each due time in turn, so a callback that reads the time gets its own moment
    // and not the end of the span. Timers started by a callback are found too if they fall due in
    // what is left. The unsigned difference stays right when the counter wraps: from FFFFFFF0, 20
    // hex ahead is 10, and the difference is still 20.
    while (const std::optional<std::uint32_t> due = Timers.NextDue(end - Clock)) {
        Clock = *due;
        Timers.FireDue();
    }
    Clock = end;
}

void TFakePlatform::PumpMessages() {
    Trace.push_back("pump");
    RunPending();
    // After the queued events, so notices that those events give rise to can be delivered in the
    // same pump.
    Wave.DeliverNotices();
}

void TFakePlatform::WaitForMessages(std::uint32_t timeoutMs) {
    Waits.push_back(timeoutMs);
    // With nothing to handle, the wait lasts its full time, which passes at once on Clock. With an
    // event or a notice waiting it returns without any time passing. Timers that the jump goes
    // past are not fired here.
    if (PendingEvents.empty() && Wave.Arrived() == 0) Clock += timeoutMs;
    RunPending();
    Wave.DeliverNotices();
}

void TFakePlatform::UpdateWindows() {
    Trace.push_back("update");
}

void TFakePlatform::TakeEndRequests() {
    // Counts the calls, also those that find no request queued.
    ++EndRequestsTaken;
    // Those queued by now; a request may queue another for a later call.
    auto requests = std::exchange(EndRequestsQueued, {});
    for (auto& request : requests)
        request();
}

bool TFakePlatform::ChooseColor(TWindow*, TColor& color) {
    Trace.push_back("choosecolor " + ColorText(color));
    // An empty queue and a queued nullopt both mean cancel, and color then keeps the caller's
    // value.
    if (ColorAnswers.empty()) return false;
    const std::optional<TColor> answer = ColorAnswers.front();
    ColorAnswers.pop_front();
    if (!answer) return false;
    color = *answer;
    return true;
}

bool TFakePlatform::PutClipboardText(const std::string& text) {
    Trace.push_back("clipboard " + text);
    // The attempt is in the trace even when it fails, and Clipboard keeps its earlier text.
    if (!ClipboardWorks) return false;
    Clipboard = text;
    return true;
}

bool TFakePlatform::PutSelectionText(const std::string& text) {
    Trace.push_back("selection " + text);
    // Kept apart from Clipboard: PasteInto does not see it, and ClipboardWorks has no effect on
    // it.
    Selection = text;
    return true;
}

void TFakePlatform::ShowHelp(TWindow*, const std::string& file, THelpRequest request, int context) {
    switch (request) {
    case THelpRequest::Index:
        Trace.push_back("help index " + file);
        break;
    case THelpRequest::Context:
        // The context number is traced for this request alone; the other two ignore it.
        Trace.push_back("help context " + std::to_string(context) + " " + file);
        break;
    case THelpRequest::HelpOnHelp:
        Trace.push_back("help helponhelp " + file);
        break;
    }
}

int TFakePlatform::Run() {
    Trace.push_back("run");
    RunPending();
    Wave.DeliverNotices();
    // Takes the place of the message loop: the test's own steps run here, after everything queued
    // before the start has been handled, and Run returns when they are done.
    if (RunBody) RunBody();
    return 0;
}
