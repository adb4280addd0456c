// The macros of the main window: the set and its file, the Macros submenus, running a
// macro's keystrokes, its definition, the choice of a macro by number, export and import;
// and their rows in the command map.
#pragma once

#include "core/numbers.h"
#include "macros/keystrokes.h"
#include "macros/macro_file.h"
#include "macros/macro_host.h"
#include "macros/macro_set.h"
#include "platform/command_map.h"
#include "platform/file_dialogs.h"
#include "platform/timer.h"

#include <bitset>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

enum TMacroAction { maExecute, maDefine, maImport, maExport };

class TMacros {
public:
    explicit TMacros(TMacroHost& host) : Host(host) {}
    TMacros(const TMacros&) = delete;
    TMacros& operator=(const TMacros&) = delete;

    // While the main window is made, before its window exists: the set from the macro file.
    // Without a file, a fresh set is saved as if it had been installed. A file that is there
    // but cannot be taken whole is first kept aside (numbered), and the message says so; then
    // a fresh set is saved. A file the user may not read is left alone, and so is said: the
    // run has a fresh set that is not saved.
    void LoadMacros();
    // Puts the slots changed into the macro file as it is on disk now, so that the changes
    // another copy of the program has saved meanwhile stay: under the lock, the file is read,
    // the slots changed in this run and not yet saved replace its own, and it is written back
    // through the safe writer. The set then is the file's. On failure says so; the set in
    // memory stays in use, and its unsaved slots go with the next save.
    void SaveMacros(const std::bitset<TMacroSet::Count>& changed);
    void SaveMacro(int n);
    // Takes in what another copy has saved since this one last read or wrote the file, with
    // the menus: done before the Macros menu opens and before each macro action.
    void TakeOthersChanges();
    // Whether changes wait for the file's lock, held by another copy (retried every
    // SaveRetryDelay, and by FinishPendingSave).
    bool SavePending() const { return Pending; }
    // Tries the waiting save until it is done, the deadline passes or giveUp says so; true
    // when nothing is left unsaved. For the end of the run, once the window is gone.
    bool FinishPendingSave(std::chrono::steady_clock::time_point deadline,
                           const std::function<bool()>& giveUp = {});
    // The four submenus of Macros: macros 1 to 24 by their labels, then More...
    void RebuildMacroMenus();

    // Runs macro n (1 to 255): nothing while a run is already under way, or for a macro
    // without keystrokes.
    void ExecuteMacro(int n);
    void DefineMacro(int n);
    void ExportMacro(int n);
    void ImportMacro(int n);
    // The selection dialog: FirstMacroChoice + the index of the chosen line, or 2 for Cancel.
    int ChooseMacro(TMacroAction action);
    // The choice, then the action on the chosen macro.
    void ChooseAndAct(TMacroAction action);
    void Act(TMacroAction action, int n);

    const TMacroSet& Set() const { return Macros; }
    // The label of macro n on the menus.
    std::string MenuLabel(int n) const;
    const std::string& FilePath() const { return MacroFile; }

    bool Running() const { return Run != nullptr; }
    // Ends the run under way after the keystroke being done; true only for the first call of
    // a run, so that a run ended for an error says so once.
    bool EndRun();

private:
    class TRunFrame;

    void Perform(const TKeystrokeAction& action);
    void NoteOnSelectedLine(std::string_view text, bool onResult);
    void SelectRegister(int n);
    void AskNumber(std::string_view prompt);
    // A note's or a prompt's text of the keys being run, in UTF-8.
    std::string OperandText(std::string_view text) const;
    // Takes the lock (waiting at most wait), then WriteMergedSet; false on failure, with
    // LastWrite EBUSY when the lock was not had.
    bool MergeIntoFile(std::chrono::milliseconds wait);
    // The set from a file read whole.
    bool TakeFile(const std::optional<TFileStamp>& stamp, const TFileBytes& file);
    // The file's lock is another copy's: the save is tried again a little later.
    void SaveLater();
    bool RetrySave(std::chrono::milliseconds wait);
    // With the lock held: the file's set with this run's unsaved slots over it (this run's
    // whole set when the file is missing or not taken, a damaged one kept aside first) is
    // written, and becomes the set. False on failure.
    bool WriteMergedSet();
    // A set read from the file, with this run's unsaved slots over it.
    TMacroSet WithUnsaved(TMacroSet set) const;
    // A stop box titled "Error".
    void ShowMessage(TWindow* owner, const std::string& text);
    // The file dialog of an export or an import, titled as what it is for.
    TFileDialogRequest ExchangeRequest(int titleString) const;

    TMacroHost& Host;
    TMacroSet Macros;
    std::string MacroFile;
    // Slots changed in this run that the file does not hold yet.
    std::bitset<TMacroSet::Count> Unsaved;
    // The file as this copy last read or wrote it; another stamp is another copy's save.
    std::optional<TFileStamp> Seen;
    // A file the user may not read: never moved, never written over.
    bool OffLimits = false;
    // What the last write of the macro file came to, for the reason of a failed save.
    TSaveResult LastWrite;
    // The folder of the last exchange file chosen in this run.
    std::string LastFolder;
    TRunFrame* Run = nullptr;
    // The keys being run are UTF-8, not the file code page.
    bool KeysInUtf8 = false;
    // A save waiting for another copy's lock, and the timer that tries it again.
    bool Pending = false;
    std::unique_ptr<TTimer> RetryTimer;
};

// How long a save waits for another copy's lock before it is left to a retry, and how long
// after it is tried again.
constexpr std::chrono::milliseconds SaveLockWait{500};
constexpr int SaveRetryDelay = 1000;

// The rows of commands 6001 to 6399.
void RegisterMacroCommands(TCommandMap& map, TMacros& macros);
