#include "macros/macros.h"

#include "core/calculator.h"
#include "core/keypad_ids.h"
#include "macros/macro_dialogs.h"
#include "macros/macro_file.h"
#include "macros/macro_ids.h"
#include "platform/ansi_text.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "platform/strings.h"
#include "platform/translation.h"

#include <cstdio>
#include <filesystem>

namespace {

constexpr const char* ExchangeFilter = TrNoop("Tpws Macro Exp (*.TWE)");
constexpr const char* ExchangeSuffix = "twe";
constexpr const char* MoreText = TrNoop("More...");

int ActionWord(TMacroAction action) {
    switch (action) {
    case maExecute:
        return strExecute;
    case maDefine:
        return strDefine;
    case maImport:
        return strImport;
    case maExport:
        return strExport;
    }
    // Reached only by a value outside the four actions; it gives the function a result on every
    // path.
    return strExecute;
}

// Accepts 1 to 255. Slot 0 exists in the set but is refused by each action that asks here.
bool IsMacroNumber(int n) {
    return n >= 1 && n < TMacroSet::Count;
}

// Fills the file's "%s" into a message.
std::string WithPath(int stringNo, const std::string& path) {
    return FillPlaceholder(LoadString(stringNo), path);
}

} // namespace

// ---- the run frame

// Everything a run switches for itself, given back on every way out of it: MacroRunning
// (under which Currency is keyed as two places, see TTallyOptions::Format) and, unless Say Macros
// is on, the three speech toggles.
class TMacros::TRunFrame {
public:
    TRunFrame(TMacros& macros, TSpeech& speech) : Macros(macros), Speech(speech) {
        Macros.Run = this;
        Macros.Host.Calculator().SetMacroRunning(true);
        Speech.BeginMacroRun();
        // A screen reader hears where the run ended, not each of its keys.
        Macros.Host.Dialogs().HoldScreenReaderNotices(true);
    }
    ~TRunFrame() {
        Macros.Host.Dialogs().HoldScreenReaderNotices(false);
        Speech.EndMacroRun();
        Macros.Host.Calculator().SetMacroRunning(false);
        Macros.Run = nullptr;
    }
    TRunFrame(const TRunFrame&) = delete;
    TRunFrame& operator=(const TRunFrame&) = delete;

    // Set once the run is to end after its current keystroke.
    bool Stopped = false;

private:
    TMacros& Macros;
    TSpeech& Speech;
};

// ---- the set and its file

void TMacros::ShowMessage(TWindow* owner, const std::string& text) {
    ShowError(Host.Boxes(), owner, text);
}

void TMacros::LoadMacros() {
    MacroFile = MacroFilePath();
    // What a save of the macro file killed before its end left, once no copy is writing it.
    RemoveLeftoverTemporaries(std::filesystem::path(MacroFile).parent_path().string(),
                              std::filesystem::path(MacroFile).filename().string(), true,
                              std::string(1, static_cast<char>(MacroFileMagic.size())) +
                                  std::string(1, '\0') + std::string(MacroFileMagic));
    // Each save replaces the file whole, so a file that reads whole needs no lock: a start
    // never waits for another copy's save.
    if (TakeFile(FileStampOf(MacroFile), ReadFileBytes(MacroFile))) return;
    // Under the lock, so that two copies starting at once do not both find no file, and one
    // writes a fresh set over the other's first definition.
    const TMacroFileLock lock = LockMacroFile(MacroFile, SaveLockWait);
    const std::optional<TFileStamp> stamp = FileStampOf(MacroFile);
    const TFileBytes file = ReadFileBytes(MacroFile);
    if (TakeFile(stamp, file)) return;
    Macros = TMacroSet{};
    if (file.Status == rsUnreadable && ReadRefusedByPermission(MacroFile)) {
        OffLimits = true;
        ShowMessage(nullptr, WithPath(strMacrosNotReadable, MacroFile));
        return;
    }
    std::optional<std::string> kept;
    if (file.Status != rsMissing) {
        // Nothing the user wrote is lost to a start: a file that is there is kept aside first.
        if (!lock.TimedOut) kept = KeepDamagedMacroFile(MacroFile);
        ShowMessage(nullptr, LoadString(strCannotLoadMacros) +
                                 (kept ? ". " + WithPath(strDamagedMacrosKept, *kept) : ""));
    }
    // Another copy in the middle of its save: the fresh set goes in once it is done.
    if (lock.TimedOut) return SaveLater();
    // Without a file at all this is the first start, and the fresh set is saved as the file
    // the program would have come with, without a word.
    if (!WriteMergedSet())
        ShowSaveError(Host.Boxes(), nullptr, strCouldNotSaveMacros, LastWrite.Error);
}

bool TMacros::TakeFile(const std::optional<TFileStamp>& stamp, const TFileBytes& file) {
    if (file.Status != rsRead) return false;
    TMacroFileRead read = ParseMacroFile(file.Bytes);
    if (!read.Taken) return false;
    Macros = std::move(read.Set);
    Seen = stamp;
    return true;
}

bool TMacros::MergeIntoFile(std::chrono::milliseconds wait) {
    if (OffLimits) return false;
    const TMacroFileLock lock = LockMacroFile(MacroFile, wait);
    if (lock.TimedOut) {
        LastWrite = {std::make_error_code(std::errc::device_or_resource_busy)};
        return false;
    }
    return WriteMergedSet();
}

void TMacros::SaveLater() {
    Pending = true;
    if (!RetryTimer) RetryTimer = Host.Timers().CreateTimer();
    if (!RetryTimer->Running()) RetryTimer->Start(SaveRetryDelay, [this] { RetrySave({}); });
}

bool TMacros::RetrySave(std::chrono::milliseconds wait) {
    if (!Pending) return true;
    if (Run) {
        // Not inside a run, which reads the set; after it.
        SaveLater();
        return false;
    }
    LastWrite = {};
    if (MergeIntoFile(wait)) {
        Pending = false;
        if (RetryTimer) RetryTimer->Stop();
        RebuildMacroMenus();
        return true;
    }
    if (LastWrite.Error == std::errc::device_or_resource_busy) {
        SaveLater();
        return false;
    }
    // Anything else is said once; the unsaved slots go with the next save.
    Pending = false;
    if (LastWrite.Error)
        PrintSaveFailure(LoadString(strCouldNotSaveMacros), MacroFile, LastWrite.Error);
    ShowSaveError(Host.Boxes(), nullptr, strCouldNotSaveMacros, LastWrite.Error);
    return false;
}

bool TMacros::FinishPendingSave(std::chrono::steady_clock::time_point deadline,
                                const std::function<bool()>& giveUp) {
    while (Pending) {
        if (RetrySave(std::chrono::milliseconds(100))) return true;
        if (!Pending) return false;
        if (std::chrono::steady_clock::now() >= deadline || (giveUp && giveUp())) {
            PrintSaveFailure(LoadString(strCouldNotSaveMacros), MacroFile, LastWrite.Error);
            return false;
        }
    }
    return true;
}

bool TMacros::WriteMergedSet() {
    if (OffLimits) return false;
    TMacroSet merged = Macros;
    const TFileBytes file = ReadFileBytes(MacroFile);
    bool taken = false;
    if (file.Status == rsRead) {
        TMacroFileRead read = ParseMacroFile(file.Bytes);
        if (read.Taken) {
            taken = true;
            merged = WithUnsaved(std::move(read.Set));
        }
    }
    // A file there that is not taken is kept aside before the set goes in its place; one that
    // cannot be moved, or that the user may not read, stays as it is and nothing is written.
    if (!taken && file.Status != rsMissing &&
        (ReadRefusedByPermission(MacroFile) || !KeepDamagedMacroFile(MacroFile)))
        return false;
    LastWrite = WriteMacroFile(MacroFile, merged);
    if (!LastWrite) return false;
    Seen = FileStampOf(MacroFile);
    Macros = std::move(merged);
    Unsaved.reset();
    return true;
}

void TMacros::SaveMacros(const std::bitset<TMacroSet::Count>& changed) {
    Unsaved |= changed;
    LastWrite = {};
    const bool saved = [this] {
        const TBusyCursor busy(Host.Cursors());
        return MergeIntoFile(SaveLockWait);
    }();
    if (saved) {
        Pending = false;
        if (RetryTimer) RetryTimer->Stop();
        return;
    }
    // Another copy is in the middle of its save, or stopped in it: this one goes in once that
    // is done, without a freeze and without a box.
    if (LastWrite.Error == std::errc::device_or_resource_busy) return SaveLater();
    // Only a failed write has a reason of the system's to give.
    if (LastWrite.Error)
        PrintSaveFailure(LoadString(strCouldNotSaveMacros), MacroFile, LastWrite.Error);
    ShowSaveError(Host.Boxes(), nullptr, strCouldNotSaveMacros, LastWrite.Error);
}

void TMacros::SaveMacro(int n) {
    std::bitset<TMacroSet::Count> changed;
    changed.set(static_cast<std::size_t>(n));
    SaveMacros(changed);
}

TMacroSet TMacros::WithUnsaved(TMacroSet set) const {
    for (int n = 0; n < TMacroSet::Count; ++n)
        if (Unsaved[static_cast<std::size_t>(n)]) set.Replace(n, Macros[n]);
    return set;
}

void TMacros::TakeOthersChanges() {
    if (OffLimits || Run) return;
    const std::optional<TFileStamp> stamp = FileStampOf(MacroFile);
    if (!stamp || stamp == Seen) return;
    // Each save replaces the file whole, so it is read without the lock.
    const TFileBytes file = ReadFileBytes(MacroFile);
    Seen = stamp;
    if (file.Status != rsRead) return;
    TMacroFileRead read = ParseMacroFile(file.Bytes);
    // A damaged file is kept aside by the next save; until then the set stays as it is.
    if (!read.Taken) return;
    Macros = WithUnsaved(std::move(read.Set));
    RebuildMacroMenus();
}

std::string TMacros::MenuLabel(int n) const {
    const TMacro& macro = Macros[n];
    // Only the menu text counts here; a macro with keystrokes but no menu text is labelled like an
    // empty slot.
    if (macro.MenuText) return ShownMenuText(*macro.MenuText);
    return WithNumber(LoadString(strMacroUndefined), n);
}

void TMacros::RebuildMacroMenus() {
    TMenu* menu = Host.Window().Menu();
    if (!menu) return;
    std::vector<TMenuItem> items(MenuMacroCount + 1);
    for (int n = 1; n <= MenuMacroCount; ++n)
        items[n - 1].Text = MenuLabel(n);
    items[MenuMacroCount].Text = Tr(MoreText);
    struct TSubmenu {
        int Position, First, More;
    };
    for (const TSubmenu sub : {TSubmenu{mpMacroExecute, cmMacroExecuteFirst, cmMacroExecuteMore},
                               TSubmenu{mpMacroDefine, cmMacroDefineFirst, cmMacroDefineMore},
                               TSubmenu{mpMacroImport, cmMacroImportFirst, cmMacroImportMore},
                               TSubmenu{mpMacroExport, cmMacroExportFirst, cmMacroExportMore}}) {
        for (int n = 1; n <= MenuMacroCount; ++n)
            items[n - 1].Id = sub.First + n - 1;
        items[MenuMacroCount].Id = sub.More;
        menu->ReplaceItems(mpMacrosMenu, sub.Position, items);
    }
}

// ---- running

void TMacros::ExecuteMacro(int n) {
    // A held F-key, or a key handled inside a run, must not start a run within the run.
    if (!IsMacroNumber(n) || Run) return;
    TakeOthersChanges();
    const TMacro& macro = Macros[n];
    if (!macro.Keystrokes) return;
    // The run reads its own copy, one byte a character, whatever happens to the macro; as
    // UTF-8 when the code page cannot hold its notes.
    bool lossless = true;
    std::string keys = Utf8ToAnsi(*macro.Keystrokes, &lossless);
    KeysInUtf8 = !lossless && IsUtf8(*macro.Keystrokes);
    if (KeysInUtf8) keys = *macro.Keystrokes;
    TRunFrame frame(*this, Host.Speech());
    TKeystrokeReader reader(keys, KeysInUtf8);
    while (!frame.Stopped) {
        const std::optional<TKeystrokeAction> action = reader.Next();
        if (!action || Host.StopRun()) break;
        Perform(*action);
    }
}

bool TMacros::EndRun() {
    if (!Run || Run->Stopped) return false;
    Run->Stopped = true;
    return true;
}

// Clicks and commands go through the host's dispatchers just as the user's own do, so a macro can
// reach the macro commands as well; the check in ExecuteMacro stops those from nesting.
void TMacros::Perform(const TKeystrokeAction& action) {
    switch (action.Kind) {
    case kkClick:
        Host.DispatchControl(action.Id, nfClicked);
        break;
    case kkCommand:
        Host.DispatchCommand(action.Id);
        break;
    case kkNote:
        NoteOnSelectedLine(action.Text, action.OnResult);
        break;
    case kkSelectMemory:
        SelectRegister(action.Id);
        break;
    case kkAskNumber:
        AskNumber(action.Text);
        break;
    }
}

void TMacros::NoteOnSelectedLine(std::string_view text, bool onResult) {
    const TTallyRoll& roll = Host.Calculator().Roll();
    const int s = Host.SelectedLine();
    // The lines between calculations carry no note, as for the Notes command.
    if (s < 0 || static_cast<std::size_t>(s) >= roll.Count() || roll[s].IsMarker()) return;
    Host.Calculator().SetLineNote(static_cast<std::size_t>(s), OperandText(text), onResult);
}

std::string TMacros::OperandText(std::string_view text) const {
    return KeysInUtf8 ? std::string(text) : AnsiToUtf8(text);
}

void TMacros::SelectRegister(int n) {
    TWindow& window = Host.Window();
    for (int id = idMemoryFirst; id <= idMemoryLast; ++id)
        window.SetChecked(id, false);
    // The buttons are set before the click is dispatched, so its handler finds the new register
    // checked and the others clear. n counts from 0.
    window.SetChecked(idMemoryFirst + n, true);
    Host.DispatchControl(idMemoryFirst + n, nfClicked);
}

void TMacros::AskNumber(std::string_view prompt) {
    TQueryDialog dialog(Host.Boxes(), OperandText(prompt), Host.Calculator().Format());
    Host.Dialogs().RunDialog(&Host.Window(), QueryTemplate(), dialog);
    // Cancelled, the answer is empty, which counts as 0.
    long double value = 0;
    if (dialog.Answer.empty() || ParseNumber(dialog.Answer, value, Host.Calculator().Format()) != 0)
        value = 0;
    Host.Calculator().StoreInMemory(value);
}

// ---- definition and choice

void TMacros::DefineMacro(int n) {
    if (!IsMacroNumber(n)) return;
    TakeOthersChanges();
    TMacroRecord record = RecordOf(Macros[n]);
    TMacroDialog dialog(n, record);
    if (Host.Dialogs().RunDialog(&Host.Window(), MacroTemplate(), dialog) != daOk) return;
    Macros.Replace(n, MacroOf(std::move(record)));
    SaveMacro(n);
    RebuildMacroMenus();
}

int TMacros::ChooseMacro(TMacroAction action) {
    TakeOthersChanges();
    TMacroSelectDialog dialog(LoadString(ActionWord(action)), Macros);
    return Host.Dialogs().RunDialog(&Host.Window(), MacroSelectTemplate(), dialog);
}

void TMacros::ChooseAndAct(TMacroAction action) {
    const int code = ChooseMacro(action);
    // Cancel (2) and Ok without a selected line (999) both fall below FirstMacroChoice and do
    // nothing. The first line gives 1000 and so macro 1, the last 1254 and macro 255.
    if (code >= FirstMacroChoice) Act(action, code - FirstMacroChoice + 1);
}

void TMacros::Act(TMacroAction action, int n) {
    switch (action) {
    case maExecute:
        return ExecuteMacro(n);
    case maDefine:
        return DefineMacro(n);
    case maImport:
        return ImportMacro(n);
    case maExport:
        return ExportMacro(n);
    }
}

// ---- export and import

TFileDialogRequest TMacros::ExchangeRequest(int titleString) const {
    TFileDialogRequest request;
    request.Title = LoadString(titleString);
    request.Filter = Tr(ExchangeFilter);
    request.DefaultSuffix = ExchangeSuffix;
    std::error_code error;
    request.Folder = !LastFolder.empty() && std::filesystem::is_directory(LastFolder, error)
                         ? LastFolder
                         : HomeDir();
    return request;
}

void TMacros::ExportMacro(int n) {
    if (!IsMacroNumber(n)) return;
    if (const std::optional<std::string> chosen =
            Host.FileDialogs().SaveFile(&Host.Window(), ExchangeRequest(strExportMacroTitle))) {
        LastFolder = std::filesystem::path(*chosen).parent_path().string();
        TakeOthersChanges();
        const TSaveResult saved = [&] {
            const TBusyCursor busy(Host.Cursors());
            return WriteExportFile(*chosen, Macros[n]);
        }();
        if (!saved) {
            PrintSaveFailure(LoadString(strCouldNotSaveFile), *chosen, saved.Error);
            ShowSaveError(Host.Boxes(), nullptr, strCouldNotSaveFile, saved.Error);
        }
    }
    RebuildMacroMenus();
}

void TMacros::ImportMacro(int n) {
    if (!IsMacroNumber(n)) return;
    const std::optional<std::string> chosen =
        Host.FileDialogs().OpenFile(&Host.Window(), ExchangeRequest(strImportMacroTitle));
    if (!chosen) return;
    LastFolder = std::filesystem::path(*chosen).parent_path().string();
    // Read and checked whole first: slot n changes only for a macro read completely.
    TExportRead read = ReadExportFile(*chosen);
    if (read.Message != 0) return ShowMessage(&Host.Window(), LoadString(read.Message));
    Macros.Replace(n, std::move(read.Macro));
    SaveMacro(n);
    RebuildMacroMenus();
}

// ---- commands

void RegisterMacroCommands(TCommandMap& map, TMacros& macros) {
    struct TActionRows {
        TMacroAction Action;
        int First, Last, More;
    };
    for (const TActionRows a :
         {TActionRows{maExecute, cmMacroExecuteFirst, cmMacroExecuteLast, cmMacroExecuteMore},
          TActionRows{maDefine, cmMacroDefineFirst, cmMacroDefineLast, cmMacroDefineMore},
          TActionRows{maImport, cmMacroImportFirst, cmMacroImportLast, cmMacroImportMore},
          TActionRows{maExport, cmMacroExportFirst, cmMacroExportLast, cmMacroExportMore}}) {
        map.Add(CommandRows(a.First, a.Last, Acts([&macros, a](int id) {
                                macros.Act(a.Action, id - a.First + 1);
                            })));
        map.Add(CommandRows(a.More, a.More, Acts([&macros, a] { macros.ChooseAndAct(a.Action); })));
    }
}
