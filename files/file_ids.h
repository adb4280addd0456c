// The numbers the tally files are reached by; menus, keys and macros refer to them, so they
// never change.
#pragma once

enum : int {
    cmNew = 1001,
    cmOpen = 1002,
    cmSave = 1003,
    cmSaveAs = 1004,
    // File > Kept Tapes: its last item, and the n-th tape listed (newest first) as First + n - 1.
    cmKeptTapesFolder = 1100,
    cmKeptTapeFirst = 1101,
    cmKeptTapeLast = 1120,
};

// The tapes File > Kept Tapes lists at the most; the folder's item leads to the others.
constexpr int KeptTapeMenuCount = cmKeptTapeLast - cmKeptTapeFirst + 1;

// The File menu in the menu bar, and the Kept Tapes submenu inside it.
enum : int {
    mpFileMenu = 0,
    mpKeptTapes = 2,
};
