/*
 * Connects the subsystems for sound, roll editing, printing, the desktop, files and macros to the
 * main window. Each host class answers its subsystem's questions by forwarding to Main, so a
 * subsystem depends on a narrow interface and not on the window class. The methods hold no logic
 * of their own: answers come from the window's current state at the time of the call.
 */
#include "app/main_hosts.h"

#include "app/main_window.h"

// ---- the voice

bool TMainSoundHost::ShowSoundError(const std::string& text, bool retryCancel) {
    return Main.ShowMessage(text, retryCancel);
}
void TMainSoundHost::CheckMenuItem(int commandId, bool checked) {
    Main.CheckMenuItem(commandId, checked);
}
std::uint32_t TMainSoundHost::TickCount() {
    return Main.Services().TickCount();
}
void TMainSoundHost::WaitForEvents(std::uint32_t timeoutMs) {
    Main.Services().WaitForMessages(timeoutMs);
}

// ---- editing the roll

TWindowSystem& TMainRollEditHost::Dialogs() {
    // Services() is one object seen through several interfaces; this method and Boxes return the
    // same object under different types.
    return Main.Services();
}
TMessageBoxes& TMainRollEditHost::Boxes() {
    return Main.Services();
}
TWindow& TMainRollEditHost::Window() {
    return Main.Window();
}
TCalculator& TMainRollEditHost::Calculator() {
    return Main.Calculator();
}
TTallyListBox& TMainRollEditHost::ListBox() {
    return Main.ListBox();
}
TRect TMainRollEditHost::NotesDialogAnchor() {
    return Main.NotesDialogAnchor();
}

// ---- printing

const TTallyRoll& TMainPrintHost::Roll() {
    // Printing gets the roll read-only, as the calculator's own object and not a copy.
    return Main.Calculator().Roll();
}
const TRollOptions& TMainPrintHost::PaperModes() {
    // Refers to the list box's live options, so paper and screen follow the same switches.
    return Main.ListBox().Options;
}
TNumberFormat TMainPrintHost::NumberFormat() {
    // Returned by value: a caller that keeps it will not notice a later change of display mode.
    return Main.Calculator().Format();
}
std::string TMainPrintHost::TitleText() {
    return Main.TitleText();
}
std::string TMainPrintHost::TallyFilePath() {
    return Main.Files().FileName();
}
TWindow& TMainPrintHost::Window() {
    return Main.Window();
}
void TMainPrintHost::ReportError(int stringNo) {
    Main.ReportError(stringNo);
}
TPrinting& TMainPrintHost::Printing() {
    return Main.Services().Printing();
}
TFontDialog& TMainPrintHost::FontDialog() {
    return Main.Services().FontDialog();
}

// ---- inject and the hand-off

TWindow& TMainDesktopHost::Window() {
    return Main.Window();
}
const TTallyRoll& TMainDesktopHost::Roll() {
    return Main.Calculator().Roll();
}
TNumberFormat TMainDesktopHost::NumberFormat() {
    return Main.Calculator().Format();
}
int TMainDesktopHost::SelectedLine() {
    return Main.SelectedLine();
}
void TMainDesktopHost::ShowMessage(int stringNo) {
    // Takes the number of a text, unlike the sound host, which passes the text itself.
    Main.ShowMessage(stringNo);
}

// ---- tally files

TCalculator& TMainFileHost::Calculator() {
    return Main.Calculator();
}
TMessageBoxes& TMainFileHost::Boxes() {
    return Main.Services();
}
TCursors& TMainFileHost::Cursors() {
    return Main.Services();
}
TFileDialogs& TMainFileHost::FileDialogs() {
    return Main.Services();
}
TTimers& TMainFileHost::Timers() {
    return Main.Services();
}
TWindow& TMainFileHost::Window() {
    return Main.Window();
}
void TMainFileHost::ShowCaption(const std::string& caption) {
    Main.ShowCaption(caption);
}
void TMainFileHost::ScrollRollToEnd() {
    Main.ScrollRollToEnd();
}

// ---- macros

TMessageBoxes& TMainMacroHost::Boxes() {
    return Main.Services();
}
TCursors& TMainMacroHost::Cursors() {
    return Main.Services();
}
TWindowSystem& TMainMacroHost::Dialogs() {
    return Main.Services();
}
TFileDialogs& TMainMacroHost::FileDialogs() {
    return Main.Services();
}
TTimers& TMainMacroHost::Timers() {
    return Main.Services();
}
TWindow& TMainMacroHost::Window() {
    return Main.Window();
}
TCalculator& TMainMacroHost::Calculator() {
    return Main.Calculator();
}
TSpeech& TMainMacroHost::Speech() {
    return Main.Voice();
}
void TMainMacroHost::DispatchControl(int controlId, int notification) {
    // Macros use the same dispatch as the user's clicks and keys, so a command row needs no
    // separate version for them.
    Main.DispatchControl(controlId, notification);
}
void TMainMacroHost::DispatchCommand(int commandId) {
    Main.DispatchCommand(commandId);
}
bool TMainMacroHost::StopRun() {
    // Only reports the window's wish to quit; ending the run is up to the caller, who has to ask
    // again as the run goes on.
    return Main.QuitWantedDuringRun();
}
int TMainMacroHost::SelectedLine() {
    return Main.SelectedLine();
}
