// Edit > Undo and Redo of each kind of step on a full roll, on the real Qt window: from the
// command to the repainted window. Each iteration undoes the step (the time reported) and
// redoes it ("redo_ms"). And a key on a roll near full, from the click to the repainted
// window, with the history keeping every key. Run on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise:
//   build/main/tapewise_gui_bench --benchmark_filter=Undo
#include "app/command_ids.h"
#include "app/main_window.h"
#include "core/keypad_ids.h"
#include "macros/macro_file.h"
#include "platform/qt/qt_platform.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using TSteadyClock = std::chrono::steady_clock;

// The steady clock can't jump when the system time is set. The result is in seconds, the unit
// SetIterationTime takes.
double SecondsSince(TSteadyClock::time_point start) {
    return std::chrono::duration<double>(TSteadyClock::now() - start).count();
}

std::unique_ptr<TTallyRoll> MakeRoll(std::size_t lines, long double offset) {
    auto roll = std::make_unique<TTallyRoll>();
    roll->Append(std::make_unique<TTallyEntry>(TTallyEntry{.PrevOp = opStart}));
    static const TTallyOp ops[] = {opAdd, opAdd, opSubtract, opAdd, opMultiply, opAdd, opDivide};
    for (std::size_t i = 1; roll->Count() < lines; ++i) {
        auto entry = std::make_unique<TTallyEntry>();
        entry->Value = static_cast<long double>(i % 97) + offset;
        entry->Op = i % 50 == 0 ? opTotal : ops[i % 7];
        if (i % 10 == 0) entry->Note = std::string(40, 'n');
        roll->Append(std::move(entry));
        // The total may have been the last entry asked for, so the count is checked again;
        // otherwise the roll could end one entry too long.
        if (i % 50 == 0 && roll->Count() < lines) roll->Append(std::make_unique<TTallyEntry>());
    }
    return roll;
}

// Members are destroyed from the bottom up: Main goes first, while the Platform it was given still
// exists, and Folder goes last.
struct TUndoWindow {
    TTempFolder Folder;
    TScopedEnv Env;
    TQtPlatform Platform;
    std::unique_ptr<TMainWindow> Main;

    explicit TUndoWindow(std::size_t lines) {
        // The variables and the empty macro set must be in place before the main window is built.
        // Platform is already constructed by now and can't see them in its constructor.
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), TMacroSet{});
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        const long double memory[10] = {};
        Calc().ReplaceTally(MakeRoll(lines, 0.25L), memory, "");
        Calc().RecalculateAndShow();
        Main->RebuildRollView();
        // Drops whatever loading the roll left in the history, so that the CanUndo check in the
        // benchmark answers for the measured step alone.
        Calc().ResetHistory();
        Repaint();
    }
    TCalculator& Calc() { return Main->Calculator(); }
    // Worked out afresh from the current count at each call. The search has no end check: it
    // relies on an ordinary line following, and MakeRoll puts 50 keyed lines between two blank
    // entries.
    int Middle() {
        int line = static_cast<int>(Calc().Roll().Count()) / 2;
        while (Calc().Roll()[line].IsMarker())
            ++line;
        return line;
    }
    void Repaint() {
        Platform.UpdateWindows();
        QCoreApplication::processEvents();
    }
    double Time(int command) {
        const auto start = TSteadyClock::now();
        Main->DispatchCommand(command);
        Repaint();
        return SecondsSince(start);
    }
};

// Lines is the roll's length before Do runs. Steps that add a line start one short of MaxLines to
// leave room for it.
struct TStepCase {
    const char* Name;
    std::size_t Lines;
    std::function<void(TUndoWindow&)> Do;
};

// The position in this table is the benchmark's argument, so DenseRange(0, 13) must match its 14
// cases: one added at the end isn't run until the range grows.
const std::vector<TStepCase>& StepCases() {
    static const std::vector<TStepCase> cases = {
        {"keyed_line", TTallyRoll::MaxLines - 1,
         [](TUndoWindow& w) {
             w.Main->DispatchControl(idDigit0 + 7, nfClicked);
             w.Main->DispatchControl(idAdd, nfClicked);
         }},
        {"amend", TTallyRoll::MaxLines,
         [](TUndoWindow& w) { w.Calc().AmendLine(w.Middle(), 12.5L, opNone, false); }},
        {"insert", TTallyRoll::MaxLines - 1,
         [](TUndoWindow& w) { w.Calc().InsertLine(w.Middle(), 12.5L, opAdd, false); }},
        {"delete", TTallyRoll::MaxLines, [](TUndoWindow& w) { w.Calc().DeleteLine(w.Middle()); }},
        {"check", TTallyRoll::MaxLines,
         [](TUndoWindow& w) { w.Calc().ToggleCheckMark(w.Middle()); }},
        {"uncheck_all", TTallyRoll::MaxLines,
         [](TUndoWindow& w) {
             // Marks 160 lines: 1, 101, and so on to 15901. UncheckAll comes last, so it is the
             // step that the timed undo meets first.
             for (int n = 1; n < 16000; n += 100)
                 w.Calc().ToggleCheckMark(n);
             w.Calc().UncheckAll();
         }},
        {"subtotal", TTallyRoll::MaxLines,
         [](TUndoWindow& w) { w.Calc().ToggleIndividualSubtotal(w.Middle()); }},
        {"note", TTallyRoll::MaxLines,
         [](TUndoWindow& w) { w.Calc().SetLineNote(w.Middle(), "a note", false); }},
        {"display_mode", TTallyRoll::MaxLines,
         [](TUndoWindow& w) { w.Calc().SetDisplayMode(dmTwoPlaces); }},
        {"tax_rate", TTallyRoll::MaxLines,
         [](TUndoWindow& w) {
             // Named so that it lives to the end of the lambda, with both the new rate and the
             // recalculation inside its lifetime; a temporary would be gone before either.
             const TCalculator::TStep step(w.Calc());
             w.Calc().SetTaxRate(0, 5);
             w.Calc().RecalculateAndShow();
         }},
        {"title", TTallyRoll::MaxLines, [](TUndoWindow& w) { w.Calc().SetTitle("A title"); }},
        {"memory", TTallyRoll::MaxLines, [](TUndoWindow& w) { w.Calc().MemoryAdd(); }},
        {"new", TTallyRoll::MaxLines, [](TUndoWindow& w) { w.Calc().NewTally(); }},
        {"open", TTallyRoll::MaxLines,
         [](TUndoWindow& w) {
             // Memory, title and the amounts' offset (0.5 against 0.25) all differ from what the
             // window was loaded with.
             const long double memory[10] = {1};
             w.Calc().ReplaceTally(MakeRoll(TTallyRoll::MaxLines, 0.5L), memory, "Other");
         }},
    };
    return cases;
}

void BM_UndoRedoOnAFullRoll(benchmark::State& state) {
    const TStepCase& c = StepCases().at(static_cast<std::size_t>(state.range(0)));
    TUndoWindow w(c.Lines);
    c.Do(w);
    w.Repaint();
    // After an error set before the loop, the loop runs no iterations, so an undo with nothing to
    // take back is never timed.
    if (!w.Calc().History().CanUndo()) state.SkipWithError("the step made no step");
    double redo = 0;
    for (auto _ : state) {
        // Do has left the step applied, so undo comes first. The redo then restores that state for
        // the next iteration, and only its time stays out of the reported one.
        state.SetIterationTime(w.Time(cmUndo));
        redo += w.Time(cmRedo);
    }
    state.SetLabel(c.Name);
    state.counters["lines"] = static_cast<double>(w.Calc().Roll().Count());
    // Total seconds become milliseconds, and kAvgIterations divides by the iterations: 0.08 s over
    // 20 gives 4.
    state.counters["redo_ms"] = benchmark::Counter(redo * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_UndoRedoOnAFullRoll)
    ->DenseRange(0, 13)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// A key that makes a line, from the click to the repainted window, on a roll near full: the
// history keeps each key as a step.
void BM_UndoKeyToPixelsNearAFullRoll(benchmark::State& state) {
    // Each iteration keys one more line, so the 1000 iterations need this room of 1200; more than
    // 1200 of them would run into the full roll.
    TUndoWindow w(TTallyRoll::MaxLines - 1200);
    for (auto _ : state) {
        const auto start = TSteadyClock::now();
        w.Main->DispatchControl(idDigit0 + 7, nfClicked);
        w.Main->DispatchControl(idAdd, nfClicked);
        w.Repaint();
        state.SetIterationTime(SecondsSince(start));
    }
    state.counters["steps"] = static_cast<double>(w.Calc().History().Steps());
    state.counters["history_KiB"] = static_cast<double>(w.Calc().History().Bytes()) / 1024;
}
BENCHMARK(BM_UndoKeyToPixelsNearAFullRoll)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

} // namespace
