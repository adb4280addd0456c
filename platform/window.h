// Windows built from templates, their controls, menus and the owner-drawn list.
#pragma once

#include "platform/canvas.h"
#include "platform/resources.h"
#include "platform/types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum TNotification : int {
    nfClicked = 0,
    nfDoubleClicked = 2,
};

struct TDrawItem {
    int ControlId = 0;
    int Index = 0;
    std::uintptr_t ItemData = 0;
    bool Selected = false;
    TRect Rect;
    TCanvas* Canvas = nullptr;
};

// A line of an owner-drawn list as a screen reader reads it: its rows of text, in order, what
// it says as one text (its rows one after another when empty), and a note on one of them.
struct TItemText {
    std::vector<std::string> Rows;
    std::string Name;
    std::string Note;
    int NoteRow = 0;
};

struct TControlColors {
    TColor Text = 0;
    TColor Background = 0; // also the brush behind the control
};

struct TFontSpec {
    std::string Face;
    int Height = 0; // negative: character height without internal leading, in pixels
    int Weight = 0; // 0: the face's default
    bool Italic = false;
    bool operator==(const TFontSpec&) const = default;
};

// Everything a window reports back to its owner.
class TWindowEvents {
public:
    virtual ~TWindowEvents() = default;
    virtual void OnCommand(int /*commandId*/) {}
    virtual void OnControl(int /*controlId*/, int /*notification*/) {}
    // A top-level popup of the menu bar is about to open.
    virtual void OnMenuPopup(int /*position*/) {}
    // Height in pixels of a line of an owner-drawn list.
    virtual int OnMeasureItem(int /*controlId*/, int /*index*/, std::uintptr_t /*itemData*/) {
        return 0;
    }
    virtual void OnDrawItem(const TDrawItem& /*item*/) {}
    // What a line of an owner-drawn list says, for screen readers; asked only while one
    // listens.
    virtual TItemText OnItemText(int /*controlId*/, int /*index*/, std::uintptr_t /*itemData*/) {
        return {};
    }
    virtual std::optional<TControlColors> OnControlColor(int /*controlId*/) { return {}; }
    // Left button on the window, in screen coordinates.
    virtual void OnLeftButtonDown(int /*screenX*/, int /*screenY*/) {}
    virtual void OnListRightButton(int /*controlId*/, bool /*down*/) {}
    virtual void OnFocusChange(int /*controlId*/, bool /*gained*/) {}
    // Asked before the window closes; false keeps it open.
    virtual bool OnCloseRequest() { return true; }
    // The program is told to end from outside (a signal, the desktop session ending): the
    // owner's close steps. The main window goes afterwards whatever they do.
    virtual void OnEndRequest() {}
    // The desktop session asks for everything to be saved now; the program may be ended next,
    // or go on.
    virtual void OnSessionSave() {}
    virtual void OnWaveDone() {}
    // A character typed into an edit field, before the field takes it; true keeps it out of
    // the field (the owner has acted on it instead).
    virtual bool OnEditChar(int /*controlId*/, char32_t /*typed*/) { return false; }
};

class TMenu {
public:
    virtual ~TMenu() = default;
    virtual void Check(int commandId, bool checked) = 0;
    virtual bool IsChecked(int commandId) const = 0;
    virtual void Enable(int commandId, bool enabled) = 0;
    virtual bool IsEnabled(int commandId) const = 0;
    // The item's text as a menu template gives it ("&Undo Delete Entry\tCtrl+Z").
    virtual void SetText(int commandId, const std::string& text) = 0;
    // Replaces the items of a submenu, found by its path of positions from the bar.
    virtual void ReplaceItems(int barPosition, int subPosition,
                              const std::vector<TMenuItem>& items) = 0;
};

// Lines carry item data only; heights come from OnMeasureItem, drawing from OnDrawItem.
class TListControl {
public:
    static constexpr std::uintptr_t NoItem = static_cast<std::uintptr_t>(-1);
    virtual ~TListControl() = default;
    virtual int Count() const = 0;
    virtual int Add(std::uintptr_t data) = 0; // gives the new index
    virtual void Insert(int index, std::uintptr_t data) = 0;
    virtual void Remove(int index) = 0;
    virtual void Clear() = 0;
    virtual std::uintptr_t ItemData(int index) const = 0; // NoItem outside the list
    virtual int Selected() const = 0;                     // -1 for none
    virtual void Select(int index) = 0; // an index outside the list leaves no selection
    virtual int TopIndex() const = 0;
    virtual void SetTopIndex(int index) = 0; // as far as the list can scroll
    virtual void SetRedraw(bool on) = 0;
    virtual void Invalidate() = 0;
    virtual void CaptureMouse(bool capture) = 0;
    // Repaints one line, as far as it is in view.
    virtual void InvalidateLine(int index) = 0;
    // How many lines of the usual height the list shows at once.
    virtual int PageLines() const { return 10; }
};

class TWindow {
public:
    virtual ~TWindow() = default;
    virtual void Show() = 0;
    // Asks OnCloseRequest; the window goes when it answers yes.
    virtual void Close() = 0;
    // Ends a modal dialog with a code.
    virtual void EndDialog(int code) = 0;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetText(int id, const std::string& text) = 0;
    virtual std::string Text(int id) const = 0;
    // Has a screen reader, if one listens, say a short text now: a change that shows nowhere
    // near the focus.
    virtual void SayToScreenReader(const std::string& /*text*/) {}
    virtual void SetTextLimit(int id, int limit) = 0;
    virtual void SetChecked(int id, bool checked) = 0;
    virtual bool IsChecked(int id) const = 0;
    virtual void SetVisible(int id, bool visible) = 0;
    virtual bool IsVisible(int id) const = 0;
    virtual void SetEnabled(int id, bool enabled) = 0;
    // Pressed look of a button, painted before the call returns.
    virtual void SetPressed(int id, bool pressed) = 0;
    // Id 0: the window itself, which takes the keys no control has.
    virtual void SetFocus(int id) = 0;
    virtual void SetControlFont(int id, const TFontSpec& font) = 0;
    // The area inside a text control's margins where its text is laid out.
    virtual TRect FormattingRect(int id) const = 0;
    // Extent of a text in a control's own default font.
    virtual TSize MeasureText(int id, const std::string& text) const = 0;
    // Repaints a control, or the whole window for id 0.
    virtual void Invalidate(int id) = 0;
    virtual void SetAlwaysOnTop(bool onTop) = 0;
    virtual bool IsAlwaysOnTop() const = 0;
    virtual void Minimize() = 0;
    // Empties an edit field and pastes the clipboard's text into it, as typed.
    virtual void PasteInto(int id) = 0;
    virtual TMenu* Menu() = 0; // null for a window without one
    virtual TListControl* List(int id) = 0;
    // Where a control is on the screen, in pixels.
    virtual TRect ControlScreenRect(int id) const = 0;
    // Puts the window's top left corner (its frame) at a screen position, keeping its size
    // and its place in the stacking order; a dialog not yet running opens there.
    virtual void MoveTo(int screenX, int screenY) = 0;
    // How many pixels taller than its template the user made a window that may grow (a
    // template with a Growing control); 0 for any other.
    virtual int ExtraHeight() const { return 0; }
    // Makes such a window that much taller than its template, as far as the screen holds it.
    virtual void SetExtraHeight(int /*pixels*/) {}
};
