#include "app/main_window.h"
#include "app/app_options.h"

#include "app/accelerators.h"
#include "app/command_ids.h"
#include "app/menu_table.h"
#include "app/spoken_confirmations.h"
#include "app/tally_app.h"
#include "app/tax_dialogs.h"
#include "app/templates.h"
#include "app/undo_commands.h"
#include "desktop/clipboard.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/startup_trace.h"
#include "platform/strings.h"
#include "roll/entry_editing.h"
#include "roll/find.h"
#include "roll/notes.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <utility>

TMainWindow::TMainWindow(TPlatform& platform, char decimalSeparator)
    : Platform(platform), Sound(SoundHost, platform.WaveOut()), Calc(*this, Sound) {
    TTallyOptions options;
    options.DecimalSeparator = decimalSeparator;
    Calc.SetOptions(options);
    RegisterCommands();
    // The pin bitmap is a resource the canvas draws by name; nothing to load here.
    TraceStartup("main window: subsystems");
    Sound.LoadClips(AppOptions.ProgramDir);
    TraceStartup("main window: voice clips");
    MacroStore.LoadMacros();
    TraceStartup("main window: macros");
    TProfileFile profile(SettingsPath()); // read once, for the printer font and the rest
    RollPrinter.PrinterFont = LoadPrinterFont(profile);
    SavedOptions.PrinterFont = RollPrinter.PrinterFont;
    RollPrinter.CreatePrinterFont();
    TraceStartup("main window: printer font");
    LoadSettings(profile);
    TraceStartup("main window: settings");
}

TMainWindow::~TMainWindow() {
    // Clips and the wave device go first; fonts and brushes are values; the roll goes with
    // the calculator, the window with its pointer.
    Sound.Release();
    Box.reset();
}

void TMainWindow::Create() {
    Win = Platform.CreateMainWindow(TapewiseTemplate(), &MainMenu(), *this);
    Box = std::make_unique<TTallyListBox>(*Win->List(idRollList));
    TraceStartup("window built from its template");

    // Set-up, in order.
    Win->SetTextLimit(idTitleBox, TitleBoxLimit);
    Win->SetTextLimit(idPasteField, PasteFieldLimit);
    Sound.PrepareClipHeaders();
    CreateDisplayFont();
    Win->SetControlFont(idMainDisplay, DisplayFontSpec);
    Win->Invalidate(idMainDisplay);
    Calc.ClearKey();
    Calc.UpdateDisplays();
    Win->SetChecked(idModeFirst + 1, true); // "F"
    Win->SetChecked(idMemoryFirst, true);
    Win->SetText(idTitleBox, "");
    TSize x = Win->MeasureText(idRollList, "X");
    Box->Options = StoredPaper;
    Box->Options.RollLineHeight = x.Height;
    Box->Options.RollCharWidth = x.Width;
    Win->SetExtraHeight(StoredWindow.ExtraHeight);
    if (StoredWindow.OnTop) {
        Win->SetAlwaysOnTop(true);
        CheckMenuItem(cmAlwaysOnTop, true);
    }
    if (Calc.Options().AutoSubtotal) CheckMenuItem(cmAutoSubtotal, true);
    Sound.ShowToggleMarks();
    Calc.SetDisplayMode(Calc.Options().DisplayMode);
    TraceStartup("set-up: display mode");
    MacroStore.RebuildMacroMenus();
    TraceStartup("set-up: macro menus");
    Calc.UpdateTaxButtons();
    SeenOptions = CurrentOptions();
}

void TMainWindow::Show() {
    Win->Show();
    // The keys work the calculator through the window's accelerators wherever the focus is
    // but in a text field; the tape holds it, so that a screen reader starts on the tape.
    Win->SetFocus(idRollList);
}

void TMainWindow::AfterShow(const std::string& fileToOpen) {
    TallyFiles.StartUp(fileToOpen);
    // Undo goes back as far as the tally the program started with, not into its setting up.
    Calc.ResetHistory();
}

// ---- settings

namespace {

constexpr int DefaultLegends[] = {strTaxLegendA, strTaxLegendB, strTaxLegendC};

// A legend as the file holds it: a default one in English.
std::string StoredLegend(const std::string& shown) {
    for (const int n : DefaultLegends)
        if (shown == LoadString(n)) return LoadEnglishString(n);
    return shown;
}

// A legend as the button shows it: a default one in the user's language.
std::string ShownLegend(const std::string& stored) {
    for (const int n : DefaultLegends)
        if (stored == LoadEnglishString(n)) return LoadString(n);
    return stored;
}

} // namespace

void TMainWindow::LoadSettings(const TProfileFile& profile) {
    // Read into the owners' options as they are, so that what no key names stays theirs. The
    // file holds the default legends in English, whatever language they are shown in, so that
    // a default legend follows the user's language until the user names the key.
    TSettings s{ColorSet, StoredWindow, Calc.Options(), StoredPaper, Sound.Say};
    for (int i = 0; i < 3; ++i)
        s.Tally.TaxLegend[i] = LoadEnglishString(DefaultLegends[i]);
    ReadSettingsInto(profile, s);
    SavedOptions.Settings = s;
    ColorSet = s.Colors;
    CreateColorBrushes();
    StoredWindow = s.Window;
    StoredPaper = s.Paper;
    for (std::string& legend : s.Tally.TaxLegend)
        legend = ShownLegend(legend);
    Calc.SetOptions(s.Tally);
    Sound.Say = s.Say;
}

TStoredOptions TMainWindow::CurrentOptions() {
    // The legends are what the buttons show; a hidden button keeps its last caption.
    for (int i = 0; i < 3; ++i)
        Calc.SetTaxLegend(i, std::string(CutToCharacters(Win->Text(idTaxA + i), LegendLength)));
    // The user's own choices: a macro run keys and speaks in its own way without changing them.
    TStoredOptions now{{ColorSet,
                        {Win->IsAlwaysOnTop(), Win->ExtraHeight()},
                        Calc.Options(),
                        Box->Options,
                        Sound.Say},
                       RollPrinter.PrinterFont};
    for (std::string& legend : now.Settings.Tally.TaxLegend)
        legend = StoredLegend(legend);
    return now;
}

void TMainWindow::NoteChosenOptions() {
    // A run keys and speaks in its own way; what it leaves afterwards is noted after it.
    if (!SeenOptions || !Win || MacroStore.Running()) return;
    TStoredOptions now = CurrentOptions();
    if (now.Settings == SeenOptions->Settings && now.PrinterFont == SeenOptions->PrinterFont)
        return;
    NoteChangedSettings(ChosenOptions, *SeenOptions, now);
    SeenOptions = std::move(now);
}

void TMainWindow::SaveSettings() {
    NoteChosenOptions();
    PendingOptions = CurrentOptions();
    SavePendingOptions(SettingsLockWait);
}

bool TMainWindow::SavePendingOptions(std::chrono::milliseconds wait) {
    if (!PendingOptions) return true;
    // Another copy of the program may have saved since this one started: only what this run
    // changed goes into the file as it is now.
    const TStoredOptions& now = *PendingOptions;
    const std::string path = SettingsPath();
    const TSaveResult saved = UpdateProfileFile(
        path,
        [&](TProfileFile& profile) {
            WriteChangedSettings(profile, SavedOptions, now, ChosenOptions);
        },
        wait);
    // Another copy holds the file's lock, stopped or stuck in its save: tried again, once the
    // window is gone if need be (FinishPendingSaves), into the file as that copy leaves it.
    if (saved.Error == std::errc::device_or_resource_busy) return false;
    if (saved) SavedOptions = now;
    // A settings file that cannot be written is not worth a box at exit, but it is said where
    // a terminal or the session's log shows it; the old file is still whole.
    else
        PrintSaveFailure(LoadString(strCouldNotSaveFile), path, saved.Error);
    PendingOptions.reset();
    return true;
}

void TMainWindow::FinishPendingSaves() {
    const auto deadline = std::chrono::steady_clock::now() + PendingSaveTime;
    // An ending signal meanwhile ends the waiting: what could be saved has been.
    auto giveUp = [this] {
        Platform.PumpMessages();
        return Platform.EndRequested();
    };
    while (!SavePendingOptions(std::chrono::milliseconds(100))) {
        if (std::chrono::steady_clock::now() >= deadline || giveUp()) {
            PrintSaveFailure(LoadString(strCouldNotSaveFile), SettingsPath(),
                             std::make_error_code(std::errc::device_or_resource_busy));
            PendingOptions.reset();
            break;
        }
    }
    MacroStore.FinishPendingSave(deadline, giveUp);
}

// ---- colours and fonts

void TMainWindow::ChooseColorFor(TColor TColorSet::*member) {
    TColor color = ColorSet.*member;
    if (!Platform.ChooseColor(Win.get(), color)) return;
    ColorSet.*member = color;
    Win->Invalidate(0);
}

void TMainWindow::ResetColors() {
    ColorSet = TColorSet{};
    CreateColorBrushes();
    Win->Invalidate(0);
}

void TMainWindow::CreateColorBrushes() {
    PaperBrush = ColorSet.PaperColor;
    DisplayBrush = ColorSet.DisplayBackground;
}

void TMainWindow::CreateDisplayFont() {
    TRect area = Win->FormattingRect(idMainDisplay);
    DisplayFontSpec = TFontSpec{"Arial", -area.Height(), 0, false};
    DisplayBrush = ColorSet.DisplayBackground;
}

std::optional<TControlColors> TMainWindow::OnControlColor(int controlId) {
    if (controlId == idMainDisplay || controlId == idMemoryDisplay)
        return TControlColors{ColorSet.DisplayColor, DisplayBrush};
    if (controlId == idRollList) return TControlColors{ColorSet.EntriesColor, PaperBrush};
    return std::nullopt;
}

// ---- menu state, always on top, closing

void TMainWindow::ShowUndoTexts() {
    Win->Menu()->SetText(cmUndo, UndoMenuText(Calc.History().UndoKind()));
    Win->Menu()->SetText(cmRedo, RedoMenuText(Calc.History().RedoKind()));
}

void TMainWindow::UpdateMenuState() {
    TMenu* menu = Win->Menu();
    for (const TCommandRow& row : Commands.Rows()) {
        if (row.Space != TIdSpace::Command || !row.MenuEnabled) continue;
        bool enabled = row.MenuEnabled();
        for (int id = row.First; id <= row.Last; ++id)
            if (FindMenuItem(id, nullptr)) menu->Enable(id, enabled);
    }
}

void TMainWindow::OnMenuPopup(int position) {
    if (position == mpFile || position == mpEdit || position == mpEntries) UpdateMenuState();
    if (position == mpEdit) ShowUndoTexts();
    if (position == mpFile) TallyFiles.KeptTapesMenu().Rebuild();
    // Another copy of the program may have changed the macros since.
    if (position == mpMacros) MacroStore.TakeOthersChanges();
}

void TMainWindow::ToggleAlwaysOnTop() {
    bool onTop = !Win->IsAlwaysOnTop();
    Win->SetAlwaysOnTop(onTop);
    CheckMenuItem(cmAlwaysOnTop, onTop);
}

bool TMainWindow::OnCloseRequest() {
    if (!MacroStore.Running()) return CanClose();
    if (QuitAfterRun == TQuitWish::None) QuitAfterRun = TQuitWish::Close;
    return false;
}

void TMainWindow::OnEndRequest() {
    if (!MacroStore.Running()) {
        CanClose(false);
        return;
    }
    // The window goes now; its close steps follow the run.
    QuitAfterRun = TQuitWish::End;
}

bool TMainWindow::QuitWantedDuringRun() {
    Platform.TakeEndRequests();
    return QuitAfterRun != TQuitWish::None;
}

void TMainWindow::QuitAfterMacroRun() {
    if (MacroStore.Running()) return;
    switch (std::exchange(QuitAfterRun, TQuitWish::None)) {
    case TQuitWish::None:
        return;
    case TQuitWish::Close:
        Win->Close(); // asked again, now answered with the close steps
        return;
    case TQuitWish::End:
        CanClose(false);
        return;
    }
}

bool TMainWindow::CanClose(bool mayRefuse) {
    if (Sound.Waiting()) return false; // the close under way ends the run
    // What was typed in the title box goes with the tape that is kept.
    TakeTitleFromBox();
    // The tape is kept among the recent ones and the live tape goes; a tape that cannot be
    // kept is the user's to save elsewhere or let go first.
    if (!TallyFiles.Close(mayRefuse)) return false;
    SaveSettings();
    Win->SetAlwaysOnTop(false);
    Sound.WaitUntilSpoken();
    return true;
}

// ---- help and About

void TMainWindow::ShowAbout() {
    TDialogHandler about;
    Platform.RunDialog(Win.get(), AboutTemplate(), about);
}

// ---- clipboard

void TMainWindow::CopyResult() {
    std::string text = Win->Text(idMainDisplay);
    if (text.size() > 32) text.resize(32);
    PutClipboardText(Platform, text);
}

void TMainWindow::CopyRoll() {
    const TBusyCursor busy(Platform);
    PutClipboardText(Platform, RollAsText(Calc.Roll(), Box->Options.DisplayEntryCount,
                                          Box->Options.AllSubTotals, Calc.Format()));
}

void TMainWindow::PasteNumber() {
    Win->PasteInto(idPasteField);
    std::string text = PastedNumberText(Win->Text(idPasteField), Calc.Format());
    long double value = 0;
    if (ParseNumber(text, value, Calc.Format()) != 0) {
        ShowError(Platform, Win.get(), strClipboardNotNumber, TMsgIcon::Exclamation);
        return;
    }
    Calc.EnterText(text);
    if (Sound.Say.Digits) Sound.SayNumber(text);
}

// ---- roll view

void TMainWindow::RebuildRollView() {
    ::RebuildRollView(*Box, Calc.Roll());
}

int TMainWindow::OnMeasureItem(int controlId, int index, std::uintptr_t /*itemData*/) {
    if (controlId != idRollList) return 0;
    // The list can ask before the view has been made around it.
    if (!Box) return MeasureRollLine(Calc.Roll(), index, index + 1, StoredPaper);
    return MeasureRollLine(Calc.Roll(), index, Box->List.Count(), Box->Options);
}

void TMainWindow::OnDrawItem(const TDrawItem& item) {
    if (item.ControlId == idRollList)
        DrawRollLine(item, Calc.Roll(), Box->List.Count(), ColorSet, Box->Options, Calc.Format());
}

TItemText TMainWindow::OnItemText(int controlId, int index, std::uintptr_t /*itemData*/) {
    if (controlId != idRollList || !Box) return {};
    return RollLineText(Calc.Roll(), index, Box->List.Count(), Box->Options, Calc.Format());
}

void TMainWindow::OnLeftButtonDown(int screenX, int screenY) {
    if (Inject.PickingTarget()) Inject.PickTargetAt(screenX, screenY);
}

void TMainWindow::OnListRightButton(int controlId, bool down) {
    if (controlId == idRollList) Box->RightButton(down);
}

void TMainWindow::OnFocusChange(int controlId, bool gained) {
    if (controlId != idTitleBox) return;
    AppOptions.AcceleratorsEnabled = !gained;
    if (!gained) TakeTitleFromBox();
}

// ---- command map

void TMainWindow::OnControl(int controlId, int notification) {
    DispatchControl(controlId, notification);
}

void TMainWindow::DispatchControl(int id, int notification) {
    const TCommandRow* row = Commands.Find(TIdSpace::Control, id);
    if (!row || row->Notification != notification) return;
    // What was typed in the title box is the title before anything else happens.
    TakeTitleFromBox();
    {
        const TCalculator::TStep step(Calc);
        row->Action(id);
    }
    if (notification == nfClicked) Say(ControlConfirmation(id, *Win));
    NoteChosenOptions();
    QuitAfterMacroRun();
}

void TMainWindow::Say(const std::string& text) {
    if (!text.empty()) Win->SayToScreenReader(text);
}

bool TMainWindow::CheckedState(int commandId) const {
    // The paper mode's switches are marked nowhere but on the tape itself.
    const TRollOptions& paper = Box ? Box->Options : StoredPaper;
    if (commandId == cmAllSubtotals) return paper.AllSubTotals;
    if (commandId == cmEntryCount) return paper.DisplayEntryCount;
    return Win->Menu() && Win->Menu()->IsChecked(commandId);
}

void TMainWindow::DispatchCommand(int id) {
    const TCommandRow* row = Commands.Find(TIdSpace::Command, id);
    if (!row) return;
    // What was typed in the title box is the title before anything else happens.
    TakeTitleFromBox();
    const bool wasChecked = CheckedState(id);
    {
        // A whole action is one step of the undo history, a macro run's keys included.
        const TCalculator::TStep step(Calc);
        if (row->Action(id) && row->Flash != flNone) Calc.FlashButton(row->FlashFor(id));
    }
    // A switch turned on or off is said, wherever the focus is.
    if (Win) Say(CommandConfirmation(id, wasChecked, CheckedState(id)));
    NoteChosenOptions();
    QuitAfterMacroRun();
}

// ---- keys

namespace {
// Enter in the title box: the title is done.
bool EndsTitle(const TKeyStroke& key) {
    return key.Key == vkReturn && key.Modifiers == 0;
}
} // namespace

bool TMainWindow::Wants(const TKeyStroke& key) {
    if (!AppOptions.AcceleratorsEnabled) return EndsTitle(key);
    return MatchAccelerator(key) != 0;
}

bool TMainWindow::OnKey(const TKeyStroke& key) {
    if (!AppOptions.AcceleratorsEnabled) {
        if (!EndsTitle(key)) return false;
        // The keys after the title are the calculator's again, without a Tab or the mouse;
        // the Enter itself is not "=".
        Win->SetFocus(idRollList);
        return true;
    }
    int command = MatchAccelerator(key);
    if (command == 0) return false;
    // A key for a menu item acts as the item would: greyed, it does nothing.
    if (FindMenuItem(command, nullptr)) {
        UpdateMenuState();
        if (!Win->Menu()->IsEnabled(command)) return true;
    }
    DispatchCommand(command);
    return true;
}

// ---- what the calculator asks of the window

void TMainWindow::ReportError(int stringNo) {
    // A full roll refuses every key after it: a macro run ends there, with one box, instead of
    // one for each key it has left.
    if (stringNo == strRollFull && MacroStore.Running() && !MacroStore.EndRun()) return;
    ShowError(Platform, Win.get(), stringNo);
}

// ---- the title, the caption and the roll view

void TMainWindow::TakeTitleFromBox() {
    if (Win) Calc.SetTitle(Win->Text(idTitleBox));
}

std::string TMainWindow::TitleText() {
    TakeTitleFromBox();
    return Calc.State().Title;
}

void TMainWindow::ShowCaption(const std::string& caption) {
    Win->SetCaption(caption);
}

void TMainWindow::ScrollRollToEnd() {
    Box->List.SetTopIndex(Box->List.Count() - 1);
    // A tape opened or offered back has its last line selected, as keying leaves it: the
    // arrow keys and a screen reader start from there.
    if (Box->List.Selected() < 1) Box->SelectLast();
}

void TMainWindow::OnTallyChanged(const TTallyChange& change) {
    // Settings read before the window exists change the options only.
    if (Box) ShowRollChange(*Box, Calc.Roll(), change);
    // The title box shows the tally's title; a title typed there is the same text already.
    if (change.Title && Win && Win->Text(idTitleBox) != Calc.State().Title)
        Win->SetText(idTitleBox, Calc.State().Title);
    if (change.TouchesFile()) TallyFiles.TapeMayHaveChanged();
}

void TMainWindow::SetBusyCursor(bool busy) {
    Platform.SetCursor(busy ? TCursor::Busy : TCursor::Arrow);
}

void TMainWindow::ShowDisplays(const std::string& mainText, const std::string& memoryText) {
    Win->SetText(idMainDisplay, mainText);
    Win->SetText(idMemoryDisplay, memoryText);
}

void TMainWindow::ShowKeyPressed(int key, bool pressed) {
    Win->SetPressed(key, pressed);
    // Whatever the key changed shows together with the pressed button, not after the flash.
    if (pressed) Platform.UpdateWindows();
}

void TMainWindow::StartFlashTimer(int ms, std::function<void()> onTimeout) {
    if (!FlashTimer) FlashTimer = Platform.CreateTimer();
    FlashTimer->Start(ms, std::move(onTimeout));
}

void TMainWindow::WaitMilliseconds(int ms) {
    // Sleeps in short steps against the clock; the unsigned difference still ends the wait
    // when the clock wraps around.
    const std::uint32_t start = Platform.TickCount();
    const auto wanted = static_cast<std::uint32_t>(ms);
    // Speech goes on meanwhile: each step hands finished clips back to the voice.
    for (std::uint32_t elapsed = 0; elapsed < wanted; elapsed = Platform.TickCount() - start) {
        Platform.Sleep(static_cast<int>(std::min<std::uint32_t>(wanted - elapsed, 10)));
        Sound.DeliverNotices();
    }
}
void TMainWindow::WarningBeep() {
    Platform.Beep(TBeep::Warning);
}

// Paints now and lets speech go on, but leaves queued keys queued: they are handled after
// this one, in order, and none is lost or run inside another. A screen shows a new picture
// about every 16 ms; a key sooner after the last paint leaves its paint to the toolkit, which
// makes it with everything else that changed by then. So a long macro still shows its digits
// as it runs, without spending most of its time on pictures no screen ever shows.
void TMainWindow::ProcessPendingEvents() {
    constexpr std::uint32_t FrameMs = 16;
    const std::uint32_t now = Platform.TickCount();
    if (!LastPaintedAt || now - *LastPaintedAt >= FrameMs) {
        Platform.UpdateWindows();
        LastPaintedAt = now;
    }
    Sound.DeliverNotices();
}

void TMainWindow::ShowAutoSubtotal(bool on) {
    CheckMenuItem(cmAutoSubtotal, on);
}

void TMainWindow::ShowDisplayMode(TDisplayMode mode) {
    for (int id = idModeFirst; id <= idModeLast; ++id)
        Win->SetChecked(id, id == idModeFirst + static_cast<int>(mode));
}

void TMainWindow::CheckMenuItem(int commandId, bool checked) {
    Win->Menu()->Check(commandId, checked);
}

void TMainWindow::ShowTaxKey(int key, const std::string& legend) {
    if (key < 0 || key > 2) return;
    // A hidden key keeps its last caption, which is what the settings write back.
    if (!legend.empty()) Win->SetText(idTaxA + key, legend);
    Win->SetVisible(idTaxA + key, !legend.empty());
}

TRect TMainWindow::NotesDialogAnchor() const {
    return Win->ControlScreenRect(idModeGroup);
}

// ---- messages

bool TMainWindow::ShowMessage(const std::string& text, bool retryCancel) {
    return Platform.MessageBox(Win.get(), text, LoadString(strError), TMsgIcon::Exclamation,
                               retryCancel ? TMsgButtons::RetryCancel : TMsgButtons::Ok) == daRetry;
}

void TMainWindow::ShowMessage(int stringNo) {
    ShowError(Platform, Win.get(), stringNo, TMsgIcon::Exclamation);
}
