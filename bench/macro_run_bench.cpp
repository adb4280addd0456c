// Macros without a window: the keystroke language run on a host that only counts what it is
// asked to click, and the macro file of a full set read at start-up.
//   build/main/tapewise_bench --benchmark_filter='Macro|Keystroke'
#include "core/calculator.h"
#include "core/speech.h"
#include "macros/macro_file.h"
#include "macros/macros.h"
#include "tests/support/fake_calc_host.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A host that counts the clicks and commands of a run. The macros run here ask for no
// dialog, message or register, so nothing else of the window is there.
class TCountingHost final : public TMacroHost, public TSpeech {
public:
    long long Clicks = 0;
    long long Commands = 0;
    TFakeCalcHost CalcHost;
    TCalculator Calc{CalcHost, CalcHost};

    TMessageBoxes& Boxes() override { std::abort(); }
    TCursors& Cursors() override { std::abort(); }
    TWindowSystem& Dialogs() override { std::abort(); }
    TFileDialogs& FileDialogs() override { std::abort(); }
    TTimers& Timers() override { std::abort(); }
    TWindow& Window() override { std::abort(); }
    // Only for the run's own state (MacroRunning): the keys go to DispatchControl.
    TCalculator& Calculator() override { return Calc; }
    TSpeech& Speech() override { return *this; }
    void DispatchControl(int, int) override { ++Clicks; }
    void DispatchCommand(int) override { ++Commands; }
    bool StopRun() override { return false; }
    int SelectedLine() override { return -1; }

    void SayClip(int) override {}
    void SayNumber(const std::string&) override {}
    bool SaysResults() const override { return false; }
    void BeginMacroRun() override {}
    void EndMacroRun() override {}
};

// The longest macro the dialog takes: digits and operators, a line break now and then.
std::string DigitsAndOperators() {
    const std::string pattern = "12+34-5.6*78/9=\r\n";
    std::string keys;
    while (keys.size() < KeystrokesLength)
        keys += pattern;
    keys.resize(KeystrokesLength);
    return keys;
}

// A set with every field of every slot as long as the dialog lets it be.
TMacroSet FullSet() {
    TMacroSet set;
    for (int n = 0; n < TMacroSet::Count; ++n)
        set.Replace(n, {DigitsAndOperators(), std::string(DescriptionLength, 'd'),
                        std::string(MenuTextLength, 'm')});
    return set;
}

// A data folder of its own for the run, with the given set in its macro file.
struct TDataFolder {
    std::filesystem::path Path;
    explicit TDataFolder(const TMacroSet& set) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tapewise-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) Path = pattern;
        ::setenv("TAPEWISE_DATADIR", Path.c_str(), 1);
        WriteMacroFile(MacroFilePath(), set);
    }
    ~TDataFolder() {
        std::error_code error;
        std::filesystem::remove_all(Path, error);
    }
};

// The language alone: reading a 2047-character macro into actions.
void BM_KeystrokeReader(benchmark::State& state) {
    const std::string keys = DigitsAndOperators();
    long long actions = 0;
    for (auto _ : state) {
        TKeystrokeReader reader(keys);
        while (const auto action = reader.Next())
            ++actions;
        benchmark::DoNotOptimize(actions);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(keys.size()));
    state.SetLabel("items = characters");
}
BENCHMARK(BM_KeystrokeReader);

// A whole run of macro 1 through ExecuteMacro: the copy, the run frame and every click
// dispatched, on the counting host.
void BM_MacroRunOnACountingHost(benchmark::State& state) {
    TMacroSet set;
    set.Replace(1, {DigitsAndOperators(), std::nullopt, std::nullopt});
    TDataFolder folder(set);
    TCountingHost host;
    TMacros macros(host);
    macros.LoadMacros();
    for (auto _ : state)
        macros.ExecuteMacro(1);
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(KeystrokesLength));
    state.counters["clicks_per_run"] =
        static_cast<double>(host.Clicks) / static_cast<double>(state.iterations());
    state.SetLabel("items = characters");
}
BENCHMARK(BM_MacroRunOnACountingHost);

// LoadMacros of a full set (256 macros, every field at its longest: about 600 KB).
void BM_LoadMacrosOfAFullFile(benchmark::State& state) {
    TDataFolder folder(FullSet());
    TCountingHost host;
    TMacros macros(host);
    for (auto _ : state)
        macros.LoadMacros();
    state.counters["file_kib"] =
        static_cast<double>(std::filesystem::file_size(MacroFilePath())) / 1024.0;
}
BENCHMARK(BM_LoadMacrosOfAFullFile)->Unit(benchmark::kMillisecond);

} // namespace
