// Tally files on the real Qt window (offscreen unless QT_QPA_PLATFORM says otherwise): Open of
// the largest roll with the view rebuilt and repainted, the File menu opening on twenty kept
// tapes of it, and a key's way to the screen while the live tape's writer is busy on the disk,
// against the same with the writer idle.
#include "app/command_ids.h"
#include "app/main_window.h"
#include "files/background_writer.h"
#include "files/kept_tapes.h"
#include "files/tally_file.h"
#include "macros/macro_file.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/safe_file.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <QAccessible>
#include <QApplication>
#include <benchmark/benchmark.h>

#include <atomic>
#include <ctime>
#include <memory>
#include <string>

namespace {

// The largest roll, or one with fewer lines, with a note of 100 characters on every tenth
// line, as a file.
std::string FullRollFile(std::size_t lines = TTallyRoll::MaxLines) {
    TTallyRoll roll;
    auto marker = std::make_unique<TTallyEntry>();
    marker->PrevOp = opStart;
    roll.Append(std::move(marker));
    long double result = 0;
    while (roll.Count() < lines) {
        auto e = std::make_unique<TTallyEntry>();
        e->Value = static_cast<long double>(roll.Count() % 9973) / 100;
        e->PrevOp = roll.Count() == 1 ? opStart : opAdd;
        e->Op = opAdd;
        result += e->Value;
        e->Result = result;
        e->Count = static_cast<std::int16_t>(roll.Count());
        if (roll.Count() % 10 == 0) e->Note = std::string(100, 'n');
        roll.Append(std::move(e));
    }
    const long double memory[10] = {};
    return *TallyFileBytes("Full roll", roll, memory);
}

struct TFilesWindow {
    TTempFolder Folder;
    TScopedEnv Env;
    TQtPlatform Platform;
    std::unique_ptr<TMainWindow> Main;
    std::string Path = Folder / "full.twc";
    // One line short of full: a number and + fill it, where the full one would refuse them
    // with a box that nobody answers.
    std::string AlmostFullPath = Folder / "almost_full.twc";

    TFilesWindow() {
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), TMacroSet{});
        WriteFileText(Path, FullRollFile());
        WriteFileText(AlmostFullPath, FullRollFile(TTallyRoll::MaxLines - 1));
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.UpdateWindows();
        QCoreApplication::processEvents();
    }
    ~TFilesWindow() { Main->Files().WaitForWrites(); }
};

// File > Open of a full roll: reading, the tape it replaces turned into the bytes it is kept
// as, the view rebuilt and scrolled to the end, and the window repainted.
void BM_OpenAFullRoll(benchmark::State& state) {
    TFilesWindow w;
    for (auto _ : state) {
        if (!w.Main->Files().LoadTally(w.Path)) state.SkipWithError("not opened");
        w.Platform.UpdateWindows();
        QCoreApplication::processEvents();
        state.PauseTiming();
        w.Main->Files().WaitForWrites(); // the kept tape goes to disk off the timing
        state.ResumeTiming();
    }
    state.counters["lines"] = static_cast<double>(w.Main->Calculator().Roll().Count());
}
BENCHMARK(BM_OpenAFullRoll)->Unit(benchmark::kMillisecond)->Iterations(20);

// The File menu about to open with twenty kept tapes of a full roll, read ahead at start-up
// as the program does: the menu's state brought up to date and Kept Tapes filled anew.
void BM_FileMenuOpensOnTwentyFullKeptTapes(benchmark::State& state) {
    TFilesWindow w;
    const std::string bytes = ReadFileText(w.Path);
    const std::string recent = (w.Folder.Path() / "data" / "recent").string();
    for (std::size_t i = 0; i < KeptTapeCount; ++i)
        KeepTape(recent, bytes, std::time(nullptr) - 1000 + static_cast<long>(i));
    w.Main->AfterShow("");
    w.Main->Files().WaitForWrites();
    for (auto _ : state) {
        w.Main->OnMenuPopup(mpFile);
        // The items taken out go once the popup has opened, as in the program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_FileMenuOpensOnTwentyFullKeptTapes)->Unit(benchmark::kMicrosecond);

// A keypad digit on a full roll, to the repainted display: range(0) 1 with a writer saving the
// full roll through the safe writer (fsync included) over and over meanwhile, as the live
// tape's writer does, 0 without.
void BM_KeyToPixelsWhileTheLiveTapeIsWritten(benchmark::State& state) {
    TFilesWindow w;
    w.Main->Files().LoadTally(w.Path);
    w.Platform.UpdateWindows();
    const std::string bytes = ReadFileText(w.Path);
    const std::string live = w.Folder / "running.twc";
    std::atomic<long> writes = 0;
    std::atomic<bool> busy = state.range(0) == 1;
    TBackgroundWriter writer;
    std::function<void()> write = [&] {
        WriteFileSafely(live, bytes);
        ++writes;
        if (busy) writer.Post(write);
    };
    if (busy) writer.Post(write);

    int keyed = 0;
    for (auto _ : state) {
        w.Main->DispatchControl(idDigit0 + 1 + keyed % 9, nfClicked);
        w.Platform.UpdateWindows();
        if (++keyed % 10 == 0) {
            state.PauseTiming();
            w.Main->DispatchControl(idClearEntry, nfClicked);
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
    busy = false;
    writer.Wait();
    state.counters["background_saves"] = static_cast<double>(writes);
    state.SetLabel(state.range(0) ? "writer busy" : "writer idle");
}
BENCHMARK(BM_KeyToPixelsWhileTheLiveTapeIsWritten)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(20000);

// A screen reader on a full roll, through the tape's accessible list as AT-SPI asks it:
// range(0) 0 opens the file (the view rebuilt, the lines counted, the selection read
// again), 1 moves the selection up a line and reads the item as it is spoken, 2 keys a
// number and + on a roll one line short of full (the display's change and the new line
// announced) to the repainted window, the roll read again whenever it is full. range(1) 0 is
// the same without a screen reader, where nothing is read.
void NoObserver(QAccessibleEvent*) {}

void BM_ScreenReaderOnAFullRoll(benchmark::State& state) {
    TFilesWindow w;
    const bool listening = state.range(1) != 0;
    if (listening) SetAccessibleObserver(NoObserver);
    const std::string& path = state.range(0) == 2 ? w.AlmostFullPath : w.Path;
    w.Main->Files().LoadTally(path);
    w.Platform.UpdateWindows();
    // This window's own tape: another benchmark's window may still stand beside it.
    auto* list = dynamic_cast<TQtWindow&>(w.Main->Window()).TopLevel().findChild<TQtList*>();
    QAccessibleInterface* tape = QAccessible::queryAccessibleInterface(list);
    if (listening) benchmark::DoNotOptimize(tape->childCount());
    int keyed = 0;
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            w.Main->Files().LoadTally(w.Path);
            if (listening) benchmark::DoNotOptimize(tape->childCount());
            break;
        case 1: {
            if (list->Selected() <= 1) list->Select(list->Count() - 1);
            w.Main->DispatchCommand(cmSelectUp);
            if (!listening) break;
            QAccessibleInterface* row = tape->child(list->Selected());
            benchmark::DoNotOptimize(row->text(QAccessible::Name));
            benchmark::DoNotOptimize(row->state());
            break;
        }
        default:
            w.Main->DispatchControl(idDigit0 + 1 + keyed++ % 9, nfClicked);
            w.Main->DispatchControl(idAdd, nfClicked);
            break;
        }
        w.Platform.UpdateWindows();
        QCoreApplication::processEvents();
        state.PauseTiming();
        if (state.range(0) == 0) w.Main->Files().WaitForWrites();
        if (state.range(0) == 2 && w.Main->Calculator().Roll().Full()) {
            w.Main->Files().LoadTally(path);
            w.Platform.UpdateWindows();
        }
        state.ResumeTiming();
    }
    if (listening) state.counters["rows"] = tape->childCount();
    SetAccessibleObserver(nullptr);
}
BENCHMARK(BM_ScreenReaderOnAFullRoll)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScreenReaderOnAFullRoll)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenReaderOnAFullRoll)
    ->Args({2, 0})
    ->Args({2, 1})
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

} // namespace
