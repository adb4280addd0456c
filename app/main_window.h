// The main window: owns the calculator state, routes every command and control, and answers
// the window's drawing and colour questions.
#pragma once

#include "app/main_hosts.h"
#include "app/settings.h"
#include "core/calculator.h"
#include "desktop/desktop_host.h"
#include "desktop/inject.h"
#include "files/tally_files.h"
#include "macros/macros.h"
#include "platform/command_map.h"
#include "platform/platform.h"
#include "print/tally_printer.h"
#include "roll/colors.h"
#include "roll/edit_host.h"
#include "roll/find.h"
#include "roll/tally_list_box.h"
#include "sound/sound_host.h"
#include "sound/voice.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How long a save at close waits for another copy's lock with the window still up, and how
// long the program goes on trying once the window is gone.
constexpr std::chrono::milliseconds SettingsLockWait{500};
constexpr std::chrono::seconds PendingSaveTime{60};

// The window's events, the key filter and the calculator's host; each other subsystem gets
// a narrow host of its own (main_hosts.h) that answers from the members below.
class TMainWindow final : public TWindowEvents, public TCalcHost, public TKeyFilter {
public:
    // Everything that comes before the window exists, settings included.
    // decimalSeparator is the user's (SystemDecimalSeparator), for the tally's options.
    explicit TMainWindow(TPlatform& platform, char decimalSeparator = '.');
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Makes the window from its template and sets it up.
    void Create();
    void Show();
    // Once the window is shown: the tape of a run that did not close, the file named on the
    // command line (empty for none).
    void AfterShow(const std::string& fileToOpen);

    // Look the id up in the command map and run its row; ids without a row do nothing.
    void DispatchCommand(int commandId);
    void DispatchControl(int controlId, int notification);
    const TCommandMap& CommandMap() const { return Commands; }

    void UpdateMenuState();
    // Edit > Undo and Redo named for the steps they would undo and redo.
    void ShowUndoTexts();
    void ToggleAlwaysOnTop();
    // The steps of a close; false when the user chose to stay (only where mayRefuse).
    bool CanClose(bool mayRefuse = true);

    void LoadSettings(const TProfileFile& profile);
    // Saves the options; when another copy holds the settings file's lock for more than a
    // moment, the save waits (see FinishPendingSaves).
    void SaveSettings();
    // Once the window is gone: the saves that wait for another copy's lock are tried until
    // they are done, PendingSaveTime has passed or the program is told to end.
    void FinishPendingSaves();
    TStoredOptions CurrentOptions();
    // Notes the options a command or click has just set.
    void NoteChosenOptions();

    void ChooseColorFor(TColor TColorSet::*member);
    void ResetColors();
    void CreateColorBrushes();
    void CreateDisplayFont();

    void ShowAbout();

    void CopyResult();
    void CopyRoll();
    void PasteNumber();

    // The roll view: filled anew from the roll, keeping the selected index; scrolled so that
    // its last line is the top line, as far as it goes; its selected line (-1 for none).
    void RebuildRollView();
    void ScrollRollToEnd();
    int SelectedLine() const { return Box->List.Selected(); }
    // The tally's title, with what the user has typed in the title box so far; the caption.
    std::string TitleText();
    void ShowCaption(const std::string& caption);
    void CheckMenuItem(int commandId, bool checked);
    // Where the notes dialog opens: the screen rectangle of the display-mode selector.
    TRect NotesDialogAnchor() const;
    // An error box with the exclamation icon over the window, string n or a text of its own;
    // the Retry button too when asked for (true when chosen).
    void ShowMessage(int stringNo);
    bool ShowMessage(const std::string& text, bool retryCancel);

    TPlatform& Services() { return Platform; }
    TWindow& Window() { return *Win; }
    TCalculator& Calculator() { return Calc; }
    TVoice& Voice() { return Sound; }
    TInject& Injector() { return Inject; }
    TTallyFiles& Files() { return TallyFiles; }
    TMacros& Macros() { return MacroStore; }
    TTallyListBox& ListBox() { return *Box; }
    const TColorSet& Colors() const { return ColorSet; }
    const TFontSpec& DisplayFont() const { return DisplayFontSpec; }
    TTallyPrinter& Printer() { return RollPrinter; }
    // What the roll's own commands are given, for a caller that runs one directly.
    TRollEditHost& RollEditing() { return RollEditHost; }

    // Window events.
    void OnCommand(int commandId) override { DispatchCommand(commandId); }
    void OnControl(int controlId, int notification) override;
    void OnMenuPopup(int position) override;
    int OnMeasureItem(int controlId, int index, std::uintptr_t itemData) override;
    void OnDrawItem(const TDrawItem& item) override;
    TItemText OnItemText(int controlId, int index, std::uintptr_t itemData) override;
    std::optional<TControlColors> OnControlColor(int controlId) override;
    void OnLeftButtonDown(int screenX, int screenY) override;
    void OnListRightButton(int controlId, bool down) override;
    void OnFocusChange(int controlId, bool gained) override;
    // During a macro run both wait until the run has stopped, at its next key.
    bool OnCloseRequest() override;
    // The same steps as Close; an end cannot be refused.
    void OnEndRequest() override;
    // Takes in the requests to end made since: whether one has come.
    bool QuitWantedDuringRun();
    void OnSessionSave() override { SaveSettings(); }

    // The accelerator table's look at every key.
    bool Wants(const TKeyStroke& key) override;
    bool OnKey(const TKeyStroke& key) override;

    // What the calculator asks of the window.
    void ReportError(int stringNo) override;
    void SetBusyCursor(bool busy) override;
    void ShowDisplays(const std::string& mainText, const std::string& memoryText) override;
    void ShowKeyPressed(int key, bool pressed) override;
    void StartFlashTimer(int ms, std::function<void()> onTimeout) override;
    void WaitMilliseconds(int ms) override;
    void WarningBeep() override;
    void ProcessPendingEvents() override;
    void ShowAutoSubtotal(bool on) override;
    void ShowDisplayMode(TDisplayMode mode) override;
    // The view and the live tape follow the tally.
    void OnTallyChanged(const TTallyChange& change) override;
    void ShowTaxKey(int key, const std::string& legend) override;
    std::string TallyFileName() override { return TallyFiles.FileName(); }
    void RestoreTallyFileName(const std::string& name) override {
        TallyFiles.RestoreFileName(name);
    }

private:
    // Whether a command's switch is on: its menu item's mark, or the paper mode's options.
    bool CheckedState(int commandId) const;
    void Say(const std::string& text);
    void RegisterCommands();
    // What the user typed in the title box becomes the tally's title.
    void TakeTitleFromBox();

    TPlatform& Platform;
    // The subsystems' hosts: only a reference to this window each, so they come first.
    TMainSoundHost SoundHost{*this};
    TMainRollEditHost RollEditHost{*this};
    TMainPrintHost PrintHost{*this};
    TMainDesktopHost DesktopHost{*this};
    TMainFileHost FileHost{*this};
    TMainMacroHost MacroHost{*this};
    std::unique_ptr<TWindow> Win;
    std::unique_ptr<TTallyListBox> Box;
    TVoice Sound; // before the calculator, which speaks through it
    TCalculator Calc;
    // Releases the flashed key; made at the first flash, gone before the calculator.
    std::unique_ptr<TTimer> FlashTimer;
    TCommandMap Commands;
    TColorSet ColorSet;
    // Colours of the two background brushes, made from the fixed background colours.
    TColor DisplayBrush = 0;
    TColor PaperBrush = 0;
    TFontSpec DisplayFontSpec;
    TTallyPrinter RollPrinter{PrintHost};
    // Read with the settings, applied when the window has been set up.
    TRollOptions StoredPaper;
    TWindowOptions StoredWindow;
    // When a key last had the window painted at once (ProcessPendingEvents).
    std::optional<std::uint32_t> LastPaintedAt;
    // A close or an end asked for during a macro run, done once the run has stopped.
    enum class TQuitWish : std::uint8_t { None, Close, End };
    TQuitWish QuitAfterRun = TQuitWish::None;
    void QuitAfterMacroRun();
    // The stored options as this run last read or wrote them: a save writes only what the
    // run changed since, so that what another copy saved meanwhile stays.
    TStoredOptions SavedOptions;
    // The options as the last command left them, and the rows of the settings the user set
    // during the run: those are written at close even when set back to the value read at start,
    // so that the copy closing last has the user's last word.
    std::optional<TStoredOptions> SeenOptions;
    // Options a save is waiting to write while another copy holds the file's lock.
    std::optional<TStoredOptions> PendingOptions;
    // Writes them, waiting at most wait for the lock; false while they still wait.
    bool SavePendingOptions(std::chrono::milliseconds wait);
    std::vector<bool> ChosenOptions;
    TFindState FindState;
    TInject Inject{DesktopHost, Platform, Platform.DesktopWindows()};
    TMacros MacroStore{MacroHost};
    // Goes first, so that its writing is done before anything else goes.
    TTallyFiles TallyFiles{FileHost};
};
