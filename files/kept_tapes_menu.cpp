/*
 * Fills the kept tapes' submenu and turns its commands back into tapes to open. Rebuild gives the
 * tape at position i the command cmKeptTapeFirst + i; the registered handler subtracts the same
 * base, and OpenKept looks the position up in what List last listed, so both sides must keep one
 * order. Loading a tape and showing Open's dialog are left to Files.
 */
#include "files/kept_tapes_menu.h"

#include "core/calculator.h"
#include "files/file_ids.h"
#include "files/tally_files.h"
#include "platform/platform.h"
#include "platform/translation.h"

#include <ctime>

void TKeptTapesMenu::Rebuild() {
    TMenu* menu = Host.Window().Menu();
    if (!menu) return;
    const std::time_t now = std::time(nullptr);
    std::vector<TMenuItem> items;
    const auto& tapes = List.Read(Files.KeptTapesFolderPath(), KeptTapeMenuCount);
    for (std::size_t i = 0; i < tapes.size(); ++i) {
        // A damaged tape uses up its number too, which keeps commands in step with positions: with
        // tapes[1] greyed, tapes[2] still gets cmKeptTapeFirst + 2, and OpenKept(2) finds it.
        const int n = static_cast<int>(i) + 1;
        std::string text = KeptTapeMenuText(tapes[i], n, now, Host.Calculator().Format());
        // One that would not open is shown, greyed, so that nothing kept goes unseen.
        if (tapes[i].Damaged)
            items.push_back({TMenuItem::Info, 0, std::move(text), {}});
        else
            items.push_back({TMenuItem::Command, cmKeptTapeFirst + n - 1, std::move(text), {}});
    }
    if (tapes.empty()) items.push_back({TMenuItem::Info, 0, Tr(KeptTapesNoneText), {}});
    items.push_back({TMenuItem::Separator, 0, {}, {}});
    items.push_back({TMenuItem::Command, cmKeptTapesFolder, Tr(KeptTapesFolderText), {}});
    menu->ReplaceItems(mpFileMenu, mpKeptTapes, items);
}

void TKeptTapesMenu::ReadAhead(const std::string& folder) {
    List.ReadAhead(folder, KeptTapeMenuCount);
}

void TKeptTapesMenu::OpenKept(std::size_t index) {
    const auto& tapes = List.Listed();
    // The whole command range is registered however few tapes are listed, so an index past the end
    // must do nothing.
    if (index >= tapes.size() || tapes[index].Damaged) return;
    // A tape pruned since it was listed reads as missing, with Open's message.
    Files.LoadTally(tapes[index].Path);
}

void TKeptTapesMenu::OpenFolder() {
    Files.OpenInKeptTapes();
}

void RegisterKeptTapeCommands(TCommandMap& map, TKeptTapesMenu& menu) {
    map.Add(CommandRows(cmKeptTapeFirst, cmKeptTapeLast, Acts([&menu](int id) {
                            menu.OpenKept(static_cast<std::size_t>(id - cmKeptTapeFirst));
                        })));
    map.Add(
        CommandRows(cmKeptTapesFolder, cmKeptTapesFolder, Acts([&menu] { menu.OpenFolder(); })));
}
