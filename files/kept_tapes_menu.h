// File > Kept Tapes: the kept tapes listed each time the File menu opens, newest first; one
// chosen opens as Open opens a file, and the last item opens Open's dialog in their folder.
#pragma once

#include "files/file_host.h"
#include "files/kept_tape_list.h"
#include "platform/command_map.h"

#include <cstddef>
#include <string>

class TTallyFiles;

class TKeptTapesMenu {
public:
    TKeptTapesMenu(TFileHost& host, TTallyFiles& files) : Host(host), Files(files) {}

    // The File menu is about to open: the submenu is filled anew from the folder.
    void Rebuild();
    // Reads the tapes of folder ahead, on any thread, so that the menu opens without reading
    // them.
    void ReadAhead(const std::string& folder);
    // The tape of the index-th item as last listed (0 the newest).
    void OpenKept(std::size_t index);
    // Open's dialog in the kept tapes' folder.
    void OpenFolder();

private:
    TFileHost& Host;
    TTallyFiles& Files;
    TKeptTapeList List;
};

// The rows of the tapes' items and of the folder's.
void RegisterKeptTapeCommands(TCommandMap& map, TKeptTapesMenu& menu);
