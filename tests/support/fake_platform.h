// A platform without a display for unit tests: it records, in order, what the program asked
// of it, keeps the state a window would have, and lets a test answer message boxes, script
// modal dialogs and drive a window's events as a user would.
//
// Geometry: a dialog unit is 7/4 pixel across and 13/8 pixel down (the recording canvas's
// character cell of 7 x 13 pixels); a list's client area is its size less a 1-pixel border
// and, across, a 16-pixel scroll bar.
//
// Declare the platform before whatever owns the windows it makes, so that it outlives them.
#pragma once

#include "platform/platform.h"
#include "tests/support/fake_desktop_windows.h"
#include "tests/support/fake_file_dialogs.h"
#include "tests/support/fake_printing.h"
#include "tests/support/fake_process_starter.h"
#include "tests/support/fake_timer.h"
#include "tests/support/fake_wave_out.h"
#include "tests/support/recording_canvas.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TFakePlatform;
class TFakeWindow;

class TFakeMenu : public TMenu {
public:
    TFakeMenu(TFakeWindow& window, TMenuTemplate bar);

    // The items now in the menu (ReplaceItems changes them).
    TMenuTemplate Bar;

    // Null when no item has the command.
    const TMenuItem* Find(int commandId, int* barPosition = nullptr) const;
    const std::vector<TMenuItem>& Submenu(int barPosition, int subPosition) const;

    void Check(int commandId, bool checked) override;
    bool IsChecked(int commandId) const override;
    void Enable(int commandId, bool enabled) override;
    bool IsEnabled(int commandId) const override;
    void SetText(int commandId, const std::string& text) override;
    void ReplaceItems(int barPosition, int subPosition,
                      const std::vector<TMenuItem>& items) override;

private:
    bool Known(int commandId, const char* what) const;

    TFakeWindow& Window;
    std::map<int, bool> Checked;
    std::map<int, bool> Enabled; // absent: enabled
};

class TFakeList : public TListControl {
public:
    struct TLine {
        std::uintptr_t Data = 0;
        int Height = 0; // as the owner measured it when the line went in
    };

    TFakeList(TFakeWindow& window, int id, int clientWidth, int clientHeight);

    const int Id;
    int ClientWidth;
    int ClientHeight;
    std::vector<TLine> Lines;
    int Selection = -1;
    int Top = 0;
    bool Redraw = true;
    bool Captured = false;
    int Invalidations = 0;

    int LineHeight(int index) const { return Lines.at(index).Height; }
    // Where line index lies in the client area with the current top line (above it when
    // the line is scrolled out at the top).
    TRect LineRect(int index) const;
    // The highest top index the list can scroll to: from it the remaining lines fit.
    int MaxTopIndex() const;

    int Count() const override { return static_cast<int>(Lines.size()); }
    int Add(std::uintptr_t data) override;
    void Insert(int index, std::uintptr_t data) override;
    void Remove(int index) override;
    void Clear() override;
    std::uintptr_t ItemData(int index) const override;
    int Selected() const override { return Selection; }
    void Select(int index) override;
    int TopIndex() const override { return Top; }
    void SetTopIndex(int index) override;
    void SetRedraw(bool on) override;
    void Invalidate() override;
    void CaptureMouse(bool capture) override;
    void InvalidateLine(int index) override;

private:
    void Measure(int index);
    void Note(const std::string& line);

    TFakeWindow& Window;
};

class TFakeWindow : public TWindow {
public:
    struct TControlState {
        TControlTemplate Template;
        std::string Text;
        bool Checked = false;
        bool Visible = true;
        bool Enabled = true;
        bool Pressed = false;
        int TextLimit = 0; // 0: none set
        std::optional<TFontSpec> Font;
        TRect Formatting; // in pixels, inside the control
    };

    // What a draw request produced.
    struct TDrawn {
        TRect Rect;
        bool Selected = false;
        std::vector<TRecordingCanvas::TCall> Calls;
        std::vector<std::string> Log;
    };

    TFakeWindow(TFakePlatform& platform, const TDialogTemplate& tmpl, const TMenuTemplate* menu,
                TWindowEvents& events, bool isMain);
    ~TFakeWindow() override;
    TFakeWindow(const TFakeWindow&) = delete;
    TFakeWindow& operator=(const TFakeWindow&) = delete;

    static int PixelsX(int dialogUnits) { return dialogUnits * 7 / 4; }
    static int PixelsY(int dialogUnits) { return dialogUnits * 13 / 8; }

    TFakePlatform& Platform;
    const TDialogTemplate Template;
    TWindow* Owner = nullptr; // of a dialog
    // Addressable controls by number (labels without a number are left out).
    std::map<int, TControlState> Controls;
    std::string CaptionText;
    bool Shown = false;
    bool Closed = false;
    bool OnTop = false;
    bool Minimized = false;
    int Extra = 0; // pixels taller than the template, for one that may grow
    int FocusId = 0;
    std::optional<int> EndCode;
    // Top left of the window on the screen: the template's place until moved.
    int ScreenX = 0, ScreenY = 0;

    // Fails the test and gives a spare state for a number the window does not have.
    TControlState& Control(int id);
    const TControlState& Control(int id) const;
    bool IsEnabled(int id) const { return Control(id).Enabled; }
    bool IsPressed(int id) const { return Control(id).Pressed; }
    int TextLimit(int id) const { return Control(id).TextLimit; }
    TFakeMenu* FakeMenu() { return MenuState.get(); }
    TFakeList& FakeList(int id);

    // A user at the window. Each adds its own line to the trace ("click 201", ...).
    // Clicks a visible, enabled button; a radio button checks itself (and unchecks the
    // rest of its group) first, a check box turns its mark over.
    void Click(int id);
    void DoubleClick(int id);
    void PressEnter();  // a dialog's default button
    void PressEscape(); // button 2, heard as such also by a dialog without one
    void SendCommand(int commandId);
    // Opens the item's popup (OnMenuPopup) and, if the item is then enabled, chooses it.
    bool ChooseMenuItem(int commandId);
    void OpenMenu(int barPosition);
    void RightButton(int listId, bool down);
    void LeftButtonDown(int screenX, int screenY);
    void MoveFocus(int id);
    // Replaces an edit's text as typed: cut to its limit.
    void Type(int id, const std::string& text);
    // Types characters one by one at the end of an edit's text: each is offered to the
    // owner first (OnEditChar) and goes in only if the owner leaves it and the limit allows.
    void KeyChars(int id, const std::string& text);
    bool RequestClose();
    // The program told to end from outside: the owner's close steps, then the window goes.
    void RequestEnd();
    void SessionSave();
    void WaveDone();
    // Asks the owner to draw line index of a list into a recording canvas.
    TDrawn DrawLine(int listId, int index);

    // The handler of an ended dialog may be gone; driving it afterwards fails the test.
    void Detach() { Events = nullptr; }
    TWindowEvents* Owners() { return Events; }
    void Note(const std::string& line);

    int ExtraHeight() const override { return Extra; }
    void SetExtraHeight(int pixels) override {
        if (Template.Growing) Extra = pixels < 0 ? 0 : pixels;
    }
    void Show() override;
    void Close() override;
    void EndDialog(int code) override;
    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return CaptionText; }
    void SetText(int id, const std::string& text) override;
    std::string Text(int id) const override { return Control(id).Text; }
    void SayToScreenReader(const std::string& text) override { Said.push_back(text); }
    std::vector<std::string> Said; // what a screen reader was told to say
    void SetTextLimit(int id, int limit) override;
    void SetChecked(int id, bool checked) override;
    bool IsChecked(int id) const override { return Control(id).Checked; }
    void SetVisible(int id, bool visible) override;
    bool IsVisible(int id) const override { return Control(id).Visible; }
    void SetEnabled(int id, bool enabled) override;
    void SetPressed(int id, bool pressed) override;
    void SetFocus(int id) override;
    void SetControlFont(int id, const TFontSpec& font) override;
    TRect FormattingRect(int id) const override { return Control(id).Formatting; }
    TSize MeasureText(int id, const std::string& text) const override;
    void Invalidate(int id) override;
    void SetAlwaysOnTop(bool onTop) override;
    bool IsAlwaysOnTop() const override { return OnTop; }
    void Minimize() override;
    void PasteInto(int id) override;
    TMenu* Menu() override { return MenuState.get(); }
    TListControl* List(int id) override;
    TRect ControlScreenRect(int id) const override;
    void MoveTo(int screenX, int screenY) override;

private:
    TWindowEvents* Live(const char* what);
    void ChangeFocus(int id);

    TWindowEvents* Events;
    std::string Prefix; // "" for the main window, "<template name> " for dialogs
    std::unique_ptr<TFakeMenu> MenuState;
    std::map<int, std::unique_ptr<TFakeList>> Lists;
    TControlState Spare;
};

class TFakePlatform : public TPlatform {
public:
    // Run after the dialog's OnInit, one after another, until the dialog has ended.
    using TDialogScript = std::function<void(TFakeWindow& dialog, TDialogHandler& handler)>;

    struct TMessageBoxCall {
        TWindow* Owner = nullptr;
        std::string Text;
        std::string Title;
        TMsgIcon Icon = TMsgIcon::None;
        TMsgButtons Buttons = TMsgButtons::Ok;
        int Answer = 0;
        std::string Detail; // the box's detailed text
    };

    TFakePlatform() = default;
    TFakePlatform(const TFakePlatform&) = delete;
    TFakePlatform& operator=(const TFakePlatform&) = delete;

    // Everything asked, in order: "create TAPEWISE", "msgbox Error: ... [stop ok]",
    // "beep warning", "cursor busy", "text 500 0", "check 301 1", "menu check 3400 1",
    // "ontop 1", "help index /x/Tapewise.HLP", "clipboard 12.50", "dialog TAXRATE",
    // "TAXRATE text 101 17.50", ... Lines of a dialog start with its template name.
    std::vector<std::string> Trace;
    // The lines starting with prefix.
    std::vector<std::string> TraceOf(const std::string& prefix) const;

    // The printer and the font dialog; their lines go to the trace.
    TFakePrinting Printer{Trace};
    TFakeFontDialog Fonts{Trace};
    // The file dialogs, whose lines go to the trace, and the timers, which fire only when a
    // test says so.
    TFakeFileDialogs FileChooser{Trace};
    TFakeTimers Timers{Clock};

    TFakeWindow* Main = nullptr; // the main window while it exists

    std::deque<TDialogScript> DialogScripts;
    // Every dialog run, newest last; kept after they end so their state can be read.
    std::vector<std::unique_ptr<TFakeWindow>> Dialogs;

    // Answers, in order; when none is queued a box answers its first button, except that
    // Retry/Cancel answers Cancel so that a retry loop ends.
    std::deque<int> MessageBoxAnswers;
    std::vector<TMessageBoxCall> MessageBoxes;
    // The program told to end from outside (a signal) while the first box this answers true
    // for is up, as start-up shows them: the box is answered, and the end is left to the
    // program.
    std::function<bool(const TMessageBoxCall&)> EndDuringMessageBox;
    // Wait boxes ("waitbox TITLE: TEXT" in the trace): each answer in order cancels (true) or
    // waits for done (false, as when none is queued; it gives up after ten seconds).
    std::deque<bool> WaitBoxCancels;
    bool Ended = false;

    // Answers of the colour dialog in order: a colour is chosen, nullopt cancels. None
    // queued: cancel.
    std::deque<std::optional<TColor>> ColorAnswers;

    std::string Clipboard;
    bool ClipboardWorks = true;
    std::string Selection; // the primary selection

    // Other programs' windows and the programs that can be started; their lines go to Trace.
    TFakeDesktopWindows Desktop{Trace};
    TFakeProcessStarter Programs{Trace};
    TCursor Cursor = TCursor::Arrow;
    TKeyFilter* KeyFilter = nullptr;
    std::string ExecutableFile = "/x/tapewise";

    // The clock moves on by TickStep on every reading; a test may add time.
    std::uint32_t Clock = 0;
    std::uint32_t TickStep = 1;
    void AdvanceClock(std::uint32_t ms) { Clock += ms; }
    // Lets ms milliseconds pass as the event loop would: each timer fires when its time comes.
    void PassTime(std::uint32_t ms);

    // Events handled by the next PumpMessages (or Run), as if they had been queued.
    std::deque<std::function<void()>> PendingEvents;
    void Post(std::function<void()> event) { PendingEvents.push_back(std::move(event)); }
    // A window manager's close or an ending signal, as queued: handled by the next
    // TakeEndRequests, PumpMessages or Run (one queued meanwhile by the one after).
    std::deque<std::function<void()>> EndRequestsQueued;
    int EndRequestsTaken = 0; // calls of TakeEndRequests
    // Every wave notice that has arrived is delivered by PumpMessages, WaitForMessages and Run.
    TFakeWaveOut Wave;
    // Calls of WaitForMessages, with their timeouts. A wait with nothing to handle lets the
    // whole timeout pass on the clock.
    std::vector<std::uint32_t> Waits;

    // What Run does after the queued events; none: Run returns at once.
    std::function<void()> RunBody;

    // A key through the key filter, as the toolkit would offer it: true when it took it.
    bool PressKey(const TKeyStroke& key);

    std::unique_ptr<TWindow> CreateMainWindow(const TDialogTemplate& tmpl,
                                              const TMenuTemplate* menu,
                                              TWindowEvents& events) override;
    int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) override;
    using TMessageBoxes::MessageBox;
    int MessageBox(TWindow* owner, const std::string& text, const std::string& title, TMsgIcon icon,
                   TMsgButtons buttons, const std::string& detail) override;
    void Beep(TBeep kind) override;
    bool WaitBox(TWindow* owner, const std::string& text, const std::string& title,
                 const std::function<bool()>& done) override;
    void SetCursor(TCursor cursor) override;
    std::uint32_t TickCount() override;
    // Moves the clock on instead of blocking; SleptFor adds up what was asked.
    void Sleep(int ms) override {
        Clock += static_cast<std::uint32_t>(ms);
        SleptFor += ms;
    }
    int SleptFor = 0;
    void PumpMessages() override;
    void WaitForMessages(std::uint32_t timeoutMs) override;
    void UpdateWindows() override;
    // Runs the requests to end a test queued in EndRequestsQueued.
    void TakeEndRequests() override;
    void SetKeyFilter(TKeyFilter* filter) override { KeyFilter = filter; }
    bool ChooseColor(TWindow* owner, TColor& color) override;
    TPrinting& Printing() override { return Printer; }
    TFontDialog& FontDialog() override { return Fonts; }
    bool PutClipboardText(const std::string& text) override;
    bool PutSelectionText(const std::string& text) override;
    void ShowHelp(TWindow* owner, const std::string& file, THelpRequest request,
                  int context) override;
    TWaveOut& WaveOut() override { return Wave; }
    std::optional<std::string> OpenFile(TWindow* owner,
                                        const TFileDialogRequest& request) override {
        return FileChooser.OpenFile(owner, request);
    }
    std::optional<std::string> SaveFile(TWindow* owner,
                                        const TFileDialogRequest& request) override {
        return FileChooser.SaveFile(owner, request);
    }
    std::unique_ptr<TTimer> CreateTimer() override { return Timers.Create(); }
    std::string ExecutablePath() override { return ExecutableFile; }
    TDesktopWindows& DesktopWindows() override { return Desktop; }
    TProcessStarter& Processes() override { return Programs; }
    int Run() override;
    bool EndRequested() const override { return Ended; }

private:
    void RunPending();
};
