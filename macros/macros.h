// The macros of the main window: the set and its file, the Macros submenus, running a
// macro's keystrokes, its definition, the choice of a macro by number, export and import;
// and their rows in the command map.
#pragma once

#include "core/numbers.h"
#include "macros/keystrokes.h"
#include "macros/macro_host.h"
#include "macros/macro_set.h"
#include "platform/command_map.h"
#include "platform/file_dialogs.h"

#include <string>

enum TMacroAction { maExecute, maDefine, maImport, maExport };

class TMacros {
public:
    explicit TMacros(TMacroHost& host) : Host(host) {}
    TMacros(const TMacros&) = delete;
    TMacros& operator=(const TMacros&) = delete;

    // While the main window is made, before its window exists: the set from the macro file.
    // A file that is there but cannot be taken whole is first kept aside as
    // TAPEWISE.TWM.damaged, and the message says so; then a fresh set is saved.
    void LoadMacros();
    // Writes the whole set through the safe writer; on failure says so, and the set in
    // memory stays in use.
    void SaveMacros();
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

private:
    class TRunFrame;

    void Perform(const TKeystrokeAction& action);
    void NoteOnSelectedLine(std::string_view text, bool onResult);
    void SelectRegister(int n);
    void AskNumber(std::string_view prompt);
    // Renames a macro file that could not be taken; false when it could not be.
    bool KeepDamagedFile();
    // A stop box titled "Error".
    void ShowMessage(TWindow* owner, const std::string& text);
    TFileDialogRequest ExchangeRequest() const;

    TMacroHost& Host;
    TMacroSet Macros;
    std::string MacroFile;
    // A file that could not be taken and is still in the way: it is kept aside before
    // anything is saved over it.
    bool DamagedInPlace = false;
    // The folder of the last exchange file chosen in this run.
    std::string LastFolder;
    TRunFrame* Run = nullptr;
};

// The rows of commands 6001 to 6399.
void RegisterMacroCommands(TCommandMap& map, TMacros& macros);
