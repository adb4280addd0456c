// Macros on the real Qt window (offscreen unless QT_QPA_PLATFORM says otherwise): the longest
// macro of digits and operators run from its F-key, each digit painted as it is keyed, and the
// four Macros submenus refilled with the longest labels.
//   build/main/tapewise_gui_bench --benchmark_filter=Macro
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

#include <memory>
#include <string>

namespace {

std::string DigitsAndOperators() {
    const std::string pattern = "12+34-5.6*78/9=\r\n";
    std::string keys;
    while (keys.size() < KeystrokesLength)
        keys += pattern;
    keys.resize(KeystrokesLength);
    return keys;
}

struct TMacroWindow {
    TTempFolder Folder;
    TScopedEnv Env;
    TQtPlatform Platform;
    std::unique_ptr<TMainWindow> Main;

    TMacroWindow() {
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        TMacroSet set;
        set.Replace(1, {DigitsAndOperators(), std::nullopt, std::nullopt});
        for (int n = 2; n <= MenuMacroCount; ++n)
            set.Replace(n, {std::nullopt, std::nullopt, std::string(MenuTextLength, 'M')});
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), set);
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        Platform.UpdateWindows();
        QCoreApplication::processEvents();
    }
};

// F1 with the 2047-character macro: from the command to the repainted window. The tape is
// made new between runs, outside the time, so that it never fills.
void BM_MacroRunOfDigitsAndOperators(benchmark::State& state) {
    TMacroWindow w;
    std::size_t lines = 0;
    for (auto _ : state) {
        w.Main->DispatchCommand(cmMacroExecuteFirst);
        w.Platform.UpdateWindows();
        state.PauseTiming();
        lines = w.Main->Calculator().Roll().Count();
        w.Main->DispatchCommand(cmNew);
        w.Platform.UpdateWindows();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines_made"] = static_cast<double>(lines);
    state.counters["chars"] = static_cast<double>(KeystrokesLength);
}
BENCHMARK(BM_MacroRunOfDigitsAndOperators)->Unit(benchmark::kMillisecond)->Iterations(10);

// RebuildMacroMenus: the four submenus emptied and refilled with 24 labels of 31 characters.
void BM_RebuildMacroMenus(benchmark::State& state) {
    TMacroWindow w;
    for (auto _ : state) {
        w.Main->Macros().RebuildMacroMenus();
        // The items taken out go once the command that asked has returned, as in the program.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_RebuildMacroMenus)->Unit(benchmark::kMicrosecond)->Iterations(200);

} // namespace
