// The roll view on the real Qt window: appending lines one by one as the engine makes them,
// a display-mode change of a full roll (recalculation and one repaint), and keyboard
// scrolling. Run on Qt's offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include "app/app_options.h"
#include "app/command_ids.h"
#include "app/main_window.h"
#include "app/tally_app.h"
#include "macros/macro_file.h"
#include "platform/paths.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Resident memory of this process, in KiB.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

struct TWindowUnderTest {
    TTempFolder Folder;
    TScopedEnv Env;
    TQtPlatform Platform;
    std::unique_ptr<TMainWindow> Main;

    TWindowUnderTest() {
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        // The data folder too, with a macro file, so that nothing asks at start.
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), TMacroSet{});
        AppOptions.ProgramDir = RunningProgramDir(); // the voice clips lie beside the benchmark
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.UpdateWindows();
    }
    // One line of a varied roll: values, operators, now and then a total.
    void KeyLine(int i) {
        int digits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
        Main->DispatchControl(100 + digits[i % 9], nfClicked);
        Main->DispatchControl(100 + digits[(i / 9) % 9], nfClicked);
        Main->DispatchControl(110, nfClicked);
        Main->DispatchControl(100 + digits[(i / 3) % 9], nfClicked);
        static const int ops[] = {idAdd, idAdd, idSubtract, idAdd, idMultiply, idAdd, idDivide};
        Main->DispatchControl(ops[i % 7], nfClicked);
        if (i % 50 == 49) Main->DispatchControl(idEquals, nfClicked);
        // What the event loop does between two keys.
        QCoreApplication::processEvents();
    }
    int Lines() { return static_cast<int>(Main->Calculator().Roll().Count()); }
};

TWindowUnderTest* Window = nullptr;

// Appending: the time per line keyed must not grow with the roll. Each iteration keys one
// line onto a roll that starts at range(0) lines.
void BM_AppendLineAt(benchmark::State& state) {
    TWindowUnderTest w;
    int start = static_cast<int>(state.range(0));
    for (int i = 0; i < start; ++i)
        w.KeyLine(i);
    int i = start;
    for (auto _ : state) {
        if (w.Lines() >= static_cast<int>(TTallyRoll::MaxLines) - 2) {
            state.PauseTiming();
            w.Main->DispatchControl(idClear, nfClicked);
            state.SkipWithError("roll full");
            break;
        }
        w.KeyLine(i++);
    }
    state.counters["lines"] = w.Lines();
}
BENCHMARK(BM_AppendLineAt)
    ->Arg(1)
    ->Arg(8000)
    ->Arg(16000)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// A display-mode change on a full roll: recalculation, rebuilding the view, one repaint.
void BM_ModeChangeFullRoll(benchmark::State& state) {
    TWindowUnderTest& w = *Window;
    int mode = 0;
    for (auto _ : state) {
        w.Main->DispatchControl(idModeFirst + 2 + (mode++ % 3), nfClicked);
        w.Platform.UpdateWindows();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = w.Lines();
}
BENCHMARK(BM_ModeChangeFullRoll)->Unit(benchmark::kMillisecond)->Iterations(20);

// Down arrow over the full roll, each step repainted.
void BM_ScrollStep(benchmark::State& state) {
    TWindowUnderTest& w = *Window;
    w.Main->DispatchCommand(cmSelectFirst);
    for (auto _ : state) {
        w.Main->DispatchCommand(cmSelectDown);
        w.Platform.UpdateWindows();
        QCoreApplication::processEvents();
        if (w.Main->ListBox().List.Selected() >= w.Lines() - 1) {
            state.PauseTiming();
            w.Main->DispatchCommand(cmSelectFirst);
            w.Platform.UpdateWindows();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// End then Home: the longest jumps.
void BM_ScrollEndHome(benchmark::State& state) {
    TWindowUnderTest& w = *Window;
    for (auto _ : state) {
        w.Main->DispatchCommand(cmSelectLast);
        w.Platform.UpdateWindows();
        w.Main->DispatchCommand(cmSelectFirst);
        w.Platform.UpdateWindows();
    }
}
BENCHMARK(BM_ScrollEndHome)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    // One full roll for the mode-change and scrolling runs, and what it costs in memory.
    long before = ResidentKiB();
    auto full = std::make_unique<TWindowUnderTest>();
    long empty = ResidentKiB();
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; full->Lines() < static_cast<int>(TTallyRoll::MaxLines) - 2; ++i)
        full->KeyLine(i);
    full->Platform.UpdateWindows();
    double keyed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long filled = ResidentKiB();
    std::printf("full roll: %d lines keyed through the engine in %.2f s\n", full->Lines(), keyed);
    std::printf("memory: empty window %ld KiB above start, full roll %ld KiB above the empty "
                "window (%.1f MiB)\n",
                empty - before, filled - empty, (filled - empty) / 1024.0);
    Window = full.get();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Window = nullptr;
    return 0;
}
