#include "files/tally_files.h"

#include "core/calculator.h"
#include "core/options.h"
#include "files/file_ids.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/safe_file.h"
#include "platform/strings.h"
#include "platform/translation.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <future>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::size_t Digest(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

// The one entry of the file dialogs' filter; its pattern lists names in either case.
constexpr const char* TallyFilter = TrNoop("Tapewises (*.TWC)");
constexpr const char* TallySuffix = "twc";

// Jobs of the writer that only the newest of a run of needs doing.
constexpr int RunningTapeJob = 1;

// How long a file being read may take before a box offers to give it up.
constexpr int ReadBoxDelayMs = 150;

// How long New, Open and Exit wait for the tape they replace to be kept before going on.
constexpr int KeepWaitMs = 1500;

// Each comparison adds 0 or 1: a roll of a marker, two entries and another marker gives 2.
std::size_t KeyedLines(const TTallyRoll& roll) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < roll.Count(); ++i)
        lines += !roll[i].IsMarker();
    return lines;
}

// The error code keeps a missing or unreachable path from throwing; it simply counts as no folder.
bool IsFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

std::string FolderOf(const std::string& fileName) {
    return fs::path(fileName).parent_path().string();
}

// The bytes every tally file begins with: its magic as a counted string.
std::string TallyFilePrefix() {
    std::string prefix(2, '\0');
    prefix[0] = static_cast<char>(TallyMagic.size());
    return prefix + std::string(TallyMagic);
}

} // namespace

bool HasKeyedLines(const TTallyRoll& roll) {
    return KeyedLines(roll) > 0;
}

TTallyFiles::TTallyFiles(TFileHost& host) : Host(host) {}

TTallyFiles::~TTallyFiles() {
    // The timer's action holds this object's address, so it must not fire once destruction has
    // begun.
    if (RunningTimer) RunningTimer->Stop();
}

// ---- the commands

void TTallyFiles::New() {
    if (!KeepReplacedTape()) return;
    {
        const TBusyCursor busy(Host.Cursors());
        Host.Calculator().NewTally();
        SetFileName("");
    }
    TapeMayHaveChanged();
}

void TTallyFiles::Open() {
    OpenWith(DialogRequest(strLoadTallyTitle));
}

void TTallyFiles::OpenInKeptTapes() {
    TFileDialogRequest request = DialogRequest(strLoadTallyTitle);
    // The folder is ours; it is made again if it went.
    std::error_code error;
    fs::create_directories(KeptTapesFolderPath(), error);
    if (IsFolder(KeptTapesFolderPath())) request.Folder = KeptTapesFolderPath();
    OpenWith(request);
}

void TTallyFiles::OpenWith(const TFileDialogRequest& request) {
    std::optional<std::string> chosen = Host.FileDialogs().OpenFile(&Host.Window(), request);
    if (!chosen) return;
    NoteFolderOf(*chosen);
    LoadTally(*chosen);
}

void TTallyFiles::Save() {
    if (CurrentName.empty())
        SaveAs();
    else
        SaveTally(CurrentName);
}

void TTallyFiles::SaveAs() {
    std::optional<std::string> chosen =
        Host.FileDialogs().SaveFile(&Host.Window(), DialogRequest(strSaveTallyTitle));
    if (!chosen) return;
    NoteFolderOf(*chosen);
    SaveTally(*chosen);
}

bool TTallyFiles::LoadTally(const std::string& fileName) {
    std::optional<TTallyRead> got = ReadAside(fileName);
    // The program ended meanwhile: nothing more is done.
    if (Closed) return false;
    if (!got) {
        // Given up: the tally stays, as after a file that could not be read.
        ShowRollEnd();
        return false;
    }
    TTallyRead read = std::move(*got);
    if (read.Message != 0) {
        ShowError(Host.Boxes(), &Host.Window(), read.Message);
        // The tally stays, but not a number keyed before the Open: the next operator would
        // take it unseen behind the message.
        ShowRollEnd();
        return false;
    }
    if (!KeepReplacedTape()) {
        ShowRollEnd();
        return false;
    }
    ReplaceTally(std::move(read.Tally));
    if (InKeptTapesFolder(fileName)) {
        SetFileName("");
        if (std::optional<std::string> bytes = TallyBytes())
            OpenedKept = TOpenedKept{fileName, std::move(*bytes)};
    } else {
        SetFileName(fileName);
    }
    TapeMayHaveChanged();
    return true;
}

std::optional<TTallyRead> TTallyFiles::ReadAside(const std::string& fileName) {
    struct TShared {
        std::atomic<bool> Done{false};
        TTallyRead Read;
    };
    auto shared = std::make_shared<TShared>();
    try {
        std::thread([shared, fileName] {
            shared->Read = ReadTallyFile(fileName);
            shared->Done.store(true, std::memory_order_release);
        }).detach();
    } catch (const std::system_error&) {
        const TBusyCursor busy(Host.Cursors());
        return ReadTallyFile(fileName);
    }
    auto done = [&shared] { return shared->Done.load(std::memory_order_acquire); };
    {
        // A file on a local disk is read long before the box would show.
        const TBusyCursor busy(Host.Cursors());
        for (int waited = 0; waited < ReadBoxDelayMs && !done(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The thread is left to end whenever its read does: the tally never waits for it.
    if (!done() && !Host.Boxes().WaitBox(&Host.Window(),
                                         FillPlaceholder(LoadString(strReadingSlowly), fileName),
                                         LoadString(strLoadTallyTitle), done))
        return std::nullopt;
    return std::move(shared->Read);
}

void TTallyFiles::SaveTally(const std::string& fileName) {
    TSaveResult saved;
    {
        const TBusyCursor busy(Host.Cursors());
        // What saves of tallies killed before their end left in this folder goes first: it
        // would stay for good, and it takes room a full disk may need.
        const std::string folder = FolderOf(fileName);
        RemoveLeftoverTemporaries(folder.empty() ? "." : folder, ".twc", false, TallyFilePrefix());
        const TCalcState& st = Host.Calculator().State();
        saved = WriteTallyFile(fileName, st.Title, *st.Roll, st.Memory);
    }
    // The caption names a file only once it holds the tally.
    if (saved) {
        if (fileName != CurrentName) SetFileName(fileName);
        return;
    }
    PrintSaveFailure(LoadString(strCouldNotSaveFile), fileName, saved.Error);
    ShowSaveError(Host.Boxes(), nullptr, strCouldNotSaveFile, saved.Error);
    SetFileName("");
}

// ---- state

void TTallyFiles::SetFileName(std::string name) {
    CurrentName = std::move(name);
    std::string caption = LoadString(strProgramName);
    if (!CurrentName.empty()) caption += " - " + CurrentName;
    Host.ShowCaption(caption);
}

void TTallyFiles::ReplaceTally(TTally tally) {
    Host.Calculator().ReplaceTally(std::move(tally.Roll), tally.Memory,
                                   std::string(CutToCharacters(tally.Title, TitleLength)));
    Host.ScrollRollToEnd();
}

void TTallyFiles::ShowRollEnd() {
    Host.ScrollRollToEnd();
    Host.Calculator().ShowLastResult();
}

std::optional<std::string> TTallyFiles::TallyBytes() {
    const TCalcState& st = Host.Calculator().State();
    return TallyFileBytes(st.Title, *st.Roll, st.Memory);
}

bool TTallyFiles::KeepReplacedTape(bool ask) {
    std::optional<TOpenedKept> opened = std::exchange(OpenedKept, std::nullopt);
    if (Closed || !HasKeyedLines(Host.Calculator().Roll())) return true;
    std::optional<std::string> bytes = TallyBytes();
    if (!bytes) return true;
    // A kept tape opened and left as it was is kept already, as long as its file is there.
    if (opened && *bytes == opened->Bytes && ::access(opened->Path.c_str(), F_OK) == 0) return true;
    if (KeptFolder.empty()) KeptFolder = KeptTapesFolder();
    // The writer may be busy with the live tape; a keep takes as long as a small file's write.
    auto result = std::make_shared<std::promise<std::error_code>>();
    std::future<std::error_code> kept = result->get_future();
    Writer.Post([folder = KeptFolder, bytes = std::move(*bytes), when = std::time(nullptr), result,
                 failed = KeepFailed] {
        std::error_code error;
        const bool ok = KeepTape(folder, bytes, when, error).has_value();
        failed->store(!ok);
        if (!ok && !error) error = std::make_error_code(std::errc::io_error);
        result->set_value(error);
    });
    // A disk that takes longer than that is not waited for: the keep goes on behind, and the
    // live tape stays until it is done.
    if (kept.wait_for(std::chrono::milliseconds(KeepWaitMs)) != std::future_status::ready)
        return true;
    const std::error_code error = kept.get();
    if (!error) return true;
    PrintSaveFailure(LoadString(strCouldNotSaveFile), KeptFolder, error);
    // The tape stays current; so does what was known of it.
    if (!ask) {
        OpenedKept = std::move(opened);
        return false;
    }
    const std::string text = FillPlaceholder(LoadString(strTapeNotKept), KeptFolder);
    for (;;) {
        const int answer = Host.Boxes().MessageBox(&Host.Window(), text, LoadString(strProgramName),
                                                   TMsgIcon::Exclamation, TMsgButtons::YesNoCancel,
                                                   SaveFailureReason(error));
        if (answer == daNo) {
            KeepFailed->store(false); // thrown away knowingly
            return true;
        }
        if (answer != daYes) {
            OpenedKept = std::move(opened);
            return false;
        }
        std::optional<std::string> chosen =
            Host.FileDialogs().SaveFile(&Host.Window(), DialogRequest(strSaveTallyTitle));
        if (!chosen) continue;
        NoteFolderOf(*chosen);
        SaveTally(*chosen);
        if (!CurrentName.empty()) {
            KeepFailed->store(false);
            return true;
        }
    }
}

// ---- file dialogs

TFileDialogRequest TTallyFiles::DialogRequest(int titleString) {
    TFileDialogRequest request;
    request.Title = LoadString(titleString);
    request.Filter = Tr(TallyFilter);
    request.DefaultSuffix = TallySuffix;
    // The current file's folder, else the one last used in this run, else home.
    const std::string current = CurrentName.empty() ? std::string() : FolderOf(CurrentName);
    if (IsFolder(current))
        request.Folder = current;
    else if (IsFolder(LastFolder))
        request.Folder = LastFolder;
    else
        request.Folder = HomeDir();
    // Where the kept tapes are found, beside the desktop's own places.
    if (IsFolder(KeptTapesFolderPath())) request.SideBarFolders.push_back(KeptTapesFolderPath());
    return request;
}

void TTallyFiles::NoteFolderOf(const std::string& fileName) {
    // The next Save as must not start among the kept tapes, which are removed in their time.
    if (!InKeptTapesFolder(fileName)) LastFolder = FolderOf(fileName);
}

const std::string& TTallyFiles::KeptTapesFolderPath() {
    if (KeptFolder.empty()) KeptFolder = KeptTapesFolder();
    return KeptFolder;
}

bool TTallyFiles::InKeptTapesFolder(const std::string& fileName) {
    std::error_code error;
    const std::string folder = FolderOf(fileName);
    return !folder.empty() && fs::equivalent(folder, KeptTapesFolderPath(), error);
}

// ---- the tape kept while the program runs

void TTallyFiles::StartUp(const std::string& fileToOpen) {
    if (KeptFolder.empty()) KeptFolder = KeptTapesFolder();
    // The live tapes' saves a kill cut short, when no copy is writing them.
    RemoveLeftoverTemporaries(KeptFolder, ".twc", false, TallyFilePrefix());
    Running = TRunningTape::Claim(KeptFolder);
    CheckKeptTapes();
    if (Running) {
        // This slot's tape first, then those of other copies that did not close: a copy that
        // crashed while another ran left its tape in a slot of its own.
        OfferRestore(Running->Path());
        Running->ForEachOrphan([this](const std::string& path) { OfferRestore(path); });
        RunningTimer = Host.Timers().CreateTimer();
    }
    if (!fileToOpen.empty()) {
        // The caption shows the full path, whatever folder the program was started in.
        std::error_code error;
        const fs::path absolute = fs::absolute(fileToOpen, error);
        LoadTally(error ? fileToOpen : absolute.string());
    }
    // Read off this thread, so that File > Kept Tapes opens without reading them.
    Writer.Post([this, folder = KeptFolder] { KeptMenu.ReadAhead(folder); });
    TapeMayHaveChanged();
}

void TTallyFiles::CheckKeptTapes() {
    std::error_code error = CheckKeptTapesFolder(KeptFolder);
    if (!error && Running) return;
    if (!error) error = std::make_error_code(std::errc::device_or_resource_busy);
    Host.Boxes().MessageBox(&Host.Window(),
                            FillPlaceholder(LoadString(strTapesWillNotKeep), KeptFolder),
                            LoadString(strProgramName), TMsgIcon::Exclamation, TMsgButtons::Ok,
                            SaveFailureReason(error));
}

void TTallyFiles::OfferRestore(const std::string& path) {
    if (::access(path.c_str(), F_OK) != 0) return;
    // The last run in that slot did not close.
    TTallyRead read = ReadTallyFile(path);
    const std::size_t lines = read.Message == 0 ? KeyedLines(*read.Tally.Roll) : 0;
    if (read.Message == 0 && lines == 0) {
        ::unlink(path.c_str());
        return;
    }
    bool restore = false;
    if (read.Message == 0) {
        const std::string question = LoadCountString(strRestoreRunningTape, lines);
        restore = Host.Boxes().MessageBox(&Host.Window(), question, LoadString(strProgramName),
                                          TMsgIcon::Question, TMsgButtons::YesNo) == daYes;
    }
    if (!restore) {
        // Kept among the recent tapes, where File > Open finds it; so is one that cannot be
        // read, for whoever wants to look at it.
        MoveIntoKeptTapes(KeptFolder, path, std::time(nullptr));
        return;
    }
    KeepReplacedTape();
    ReplaceTally(std::move(read.Tally));
    SetFileName("");
    const std::string own = Running->Path();
    if (path != own) {
        // Another slot's tape becomes this slot's, once the tape it replaces is kept.
        Writer.Wait();
        if (::rename(path.c_str(), own.c_str()) != 0) {
            MoveIntoKeptTapes(KeptFolder, path, std::time(nullptr));
            RunningDigest.reset(); // written anew within the second
            return;
        }
    }
    // The file holds this tape already; it is written again when the tape changes.
    if (std::optional<std::string> bytes = TallyBytes()) RunningDigest = Digest(*bytes);
}

void TTallyFiles::TapeMayHaveChanged() {
    // A timer already running is not started again, so steady typing cannot keep putting the write
    // off: changes at 0, 400 and 900 share the one due at 1000.
    if (!RunningTimer || Closed || RunningTimer->Running()) return;
    RunningTimer->Start(RunningTapeDelay, [this] { WriteRunningTape(); });
}

void TTallyFiles::WriteRunningTape() {
    if (!Running || Closed) return;
    const std::string path = Running->Path();
    if (!HasKeyedLines(Host.Calculator().Roll())) {
        // Nothing to lose: no running tape, so that a crash now asks nothing.
        if (!RunningDigest) return;
        RunningDigest.reset();
        // Not while the tape it held could not be kept: it is the only copy.
        Writer.PostLatest(RunningTapeJob, [path, failed = KeepFailed] {
            if (!failed->load()) ::unlink(path.c_str());
        });
        return;
    }
    std::optional<std::string> bytes = TallyBytes();
    if (!bytes) return;
    // Equal digests of different tapes are as likely as 1 in 2^64: the next change writes it.
    const std::size_t digest = Digest(*bytes);
    if (digest == RunningDigest) return;
    RunningDigest = digest;
    Writer.PostLatest(RunningTapeJob,
                      [path, bytes = std::move(*bytes)] { WriteFileSafely(path, bytes); });
}

bool TTallyFiles::Close(bool mayRefuse) {
    if (Closed) return true;
    const bool kept = KeepReplacedTape(mayRefuse);
    if (!kept && mayRefuse) return false;
    if (!kept && Running) {
        // The live tape is then the only copy: brought up to date, as far as the disk lets it,
        // and left for the next start.
        WriteRunningTape();
    }
    Closed = true;
    if (RunningTimer) RunningTimer->Stop();
    if (Running && kept) {
        // After the tape is kept, never before, and never when it could not be.
        Writer.PostLatest(RunningTapeJob, [path = Running->Path(), failed = KeepFailed] {
            if (!failed->load()) ::unlink(path.c_str());
        });
    }
    Writer.Wait();
    Running.reset();
    return true;
}

// ---- commands

void RegisterFileCommands(TCommandMap& map, TTallyFiles& files) {
    map.Add(CommandRows(cmNew, cmNew, Acts([&files] { files.New(); })));
    map.Add(CommandRows(cmOpen, cmOpen, Acts([&files] { files.Open(); })));
    map.Add({.First = cmSave,
             .Last = cmSave,
             .Action = Acts([&files] { files.Save(); }),
             .MenuEnabled = [&files] { return !files.FileName().empty(); }});
    map.Add(CommandRows(cmSaveAs, cmSaveAs, Acts([&files] { files.SaveAs(); })));
    RegisterKeptTapeCommands(map, files.KeptTapesMenu());
}
