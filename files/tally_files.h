// The tally as a document: New, Open, Save and Save as, the current file name and the caption
// that shows it, and the tapes kept without asking (kept_tapes.h): the one a New or an Open
// replaces, the one open at Exit, and the live tape while the program runs.
#pragma once

#include "files/background_writer.h"
#include "files/file_host.h"
#include "files/kept_tapes.h"
#include "files/kept_tapes_menu.h"
#include "files/tally_file.h"
#include "platform/command_map.h"
#include "platform/file_dialogs.h"
#include "platform/timer.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

// How long after a change the live tape is written, at the most once in that time.
constexpr int RunningTapeDelay = 1000;

// Whether a roll holds anything but marker lines.
bool HasKeyedLines(const TTallyRoll& roll);

class TTallyFiles {
public:
    explicit TTallyFiles(TFileHost& host);
    // Finishes the writing asked for; the running tape stays, as after a crash, unless Close
    // has run.
    ~TTallyFiles();
    TTallyFiles(const TTallyFiles&) = delete;
    TTallyFiles& operator=(const TTallyFiles&) = delete;

    // The commands. Save acts as Save as while no file name is current.
    void New();
    void Open();
    void Save();
    void SaveAs();
    // Open's dialog, started in the kept tapes' folder.
    void OpenInKeptTapes();

    // Reads the file into a new roll, title and memories, and only when it was read completely
    // puts them in place of the current ones and makes fileName current; otherwise shows the
    // message that says why and keeps the tally and the file name. The file is read on a
    // thread of its own, so that one whose reading hangs (a hung network mount) holds up
    // nothing: after a moment a box says so, and its Cancel (or an end of the program) gives
    // the read up, keeping the tally. Either way the calculator is left as after "=", showing
    // the roll's last result. A file of the kept tapes' folder makes no name current: it stays
    // as it was kept, and Save asks where to put the tape.
    bool LoadTally(const std::string& fileName);
    // Saves the tally under fileName, which then becomes current. On failure, after the
    // message, no file name is current.
    void SaveTally(const std::string& fileName);

    // The full path of the tally file last opened or saved; empty for none.
    const std::string& FileName() const { return CurrentName; }
    // The name a tally had, given back with it by an undo or a redo; the caption shows it.
    void RestoreFileName(const std::string& name) { SetFileName(name); }

    // Once the main window is shown: for each run that did not close (this slot's, then any
    // other copy's), the question whether to restore its tape; then the file named on the
    // command line (empty for none); and from then on the live tape is kept.
    void StartUp(const std::string& fileToOpen);
    // The tape may have changed: the live tape is written within RunningTapeDelay.
    void TapeMayHaveChanged();
    // A normal close: the tape is kept among the recent ones and the live tape removed. Only
    // the first call that goes through does anything. When the tape cannot be kept the user
    // is asked first (mayRefuse): it may be saved elsewhere, thrown away, or the close
    // refused (false). An end that cannot be refused asks nothing, and leaves the live tape
    // for the next start to offer.
    bool Close(bool mayRefuse = true);
    // Returns once every file asked for so far has been written.
    void WaitForWrites() { Writer.Wait(); }
    // The live tape of this copy of the program; empty before StartUp.
    std::string RunningTapeFile() const { return Running ? Running->Path() : std::string(); }
    // The folder of the kept tapes, and File > Kept Tapes.
    const std::string& KeptTapesFolderPath();
    TKeptTapesMenu& KeptTapesMenu() { return KeptMenu; }

private:
    void SetFileName(std::string name);
    // Puts a tally in place of the current one: roll, memories, title and displays; the view
    // follows the calculator's notice.
    void ReplaceTally(TTally tally);
    // The roll list scrolled to its end and the display showing the last line's result.
    void ShowRollEnd();
    // The tape about to be replaced, kept among the recent ones when it holds any line. When
    // it cannot be kept the user is asked whether to save it elsewhere first, to throw it
    // away, or to go no further (false); an unasked keep (ask false) only reports whether it
    // was kept.
    bool KeepReplacedTape(bool ask = true);
    // Once at start: a box when no tape can be kept in the folder of the kept tapes.
    void CheckKeptTapes();
    std::optional<std::string> TallyBytes();
    // The file read off the window's thread, as LoadTally says; nothing when given up.
    std::optional<TTallyRead> ReadAside(const std::string& fileName);
    TFileDialogRequest DialogRequest(int titleString);
    void OpenWith(const TFileDialogRequest& request);
    void NoteFolderOf(const std::string& fileName);
    bool InKeptTapesFolder(const std::string& fileName);
    // Asks whether to restore the tape at path, left by a run that did not close; a tape not
    // restored is kept among the recent ones.
    void OfferRestore(const std::string& path);
    void WriteRunningTape();

    TFileHost& Host;
    std::string CurrentName;
    // The folder of the last file chosen in a dialog in this run.
    std::string LastFolder;

    std::string KeptFolder;
    // The tape last opened from the kept tapes' folder, as this run would write it: while the
    // tally is still that, replacing it keeps no second copy (browsing through the kept tapes
    // would push the oldest out).
    struct TOpenedKept {
        std::string Path;
        std::string Bytes;
    };
    std::optional<TOpenedKept> OpenedKept;
    TKeptTapesMenu KeptMenu{Host, *this};
    std::optional<TRunningTape> Running;
    std::unique_ptr<TTimer> RunningTimer;
    // What the live tape holds now, as far as this run has written it: a digest of its bytes,
    // which for a full roll are three quarters of a megabyte. None while there is no live tape.
    std::optional<std::size_t> RunningDigest;
    bool Closed = false;
    // Set by the writer when a tape could not be kept: the live tape then stays, as the only
    // copy of it.
    std::shared_ptr<std::atomic<bool>> KeepFailed = std::make_shared<std::atomic<bool>>(false);
    // Last, so that it finishes its jobs before anything they refer to goes.
    TBackgroundWriter Writer;
};

// The rows of New, Open, Save (greyed while no file name is current) and Save as.
void RegisterFileCommands(TCommandMap& map, TTallyFiles& files);
