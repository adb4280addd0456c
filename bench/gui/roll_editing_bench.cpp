// Going back over a full roll on the real Qt window: Amend, Insert and Delete (each a
// recalculation and a rebuilt view), Check Entry, Uncheck All and a Find over the whole roll,
// each timed from the command to the repainted window. The dialogs are answered with Ok as
// soon as they run; the time they are open is the user's, so it is left out of the figure
// and reported on its own ("dialog_ms"). Run on Qt's offscreen platform unless
// QT_QPA_PLATFORM says otherwise:
//   build/main/tapewise_gui_bench --benchmark_filter=RollEditing
#include "app/command_ids.h"
#include "app/main_window.h"
#include "macros/macro_file.h"
#include "platform/qt/qt_platform.h"
#include "roll/find.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace {

using TSteadyClock = std::chrono::steady_clock;

double SecondsSince(TSteadyClock::time_point start) {
    return std::chrono::duration<double>(TSteadyClock::now() - start).count();
}

// The real platform, with a user who presses Ok the moment a dialog runs.
class TOkPlatform : public TQtPlatform {
public:
    double DialogSeconds = 0;
    int RunDialog(TWindow* owner, const TDialogTemplate& tmpl, TDialogHandler& handler) override {
        const auto start = TSteadyClock::now();
        QTimer::singleShot(0, [&handler] { handler.OnControl(daOk, nfClicked); });
        const int code = TQtPlatform::RunDialog(owner, tmpl, handler);
        DialogSeconds += SecondsSince(start);
        return code;
    }
};

struct TFullRoll {
    TTempFolder Folder;
    TScopedEnv Env;
    TOkPlatform Platform;
    std::unique_ptr<TMainWindow> Main;

    // A roll of `lines` lines: varied values and operators, a total now and then.
    explicit TFullRoll(std::size_t lines = TTallyRoll::MaxLines) {
        Env.Set("TAPEWISE_WINDIR", Folder.Path().string());
        // The data folder too, with a macro file, so that nothing asks at start.
        Env.Set("TAPEWISE_DATADIR", (Folder.Path() / "data").string());
        WriteMacroFile((Folder.Path() / "data" / "TAPEWISE.TWM").string(), TMacroSet{});
        Main = std::make_unique<TMainWindow>(Platform);
        Main->Create();
        Main->Show();
        auto full = std::make_unique<TTallyRoll>();
        TTallyRoll& roll = *full;
        roll.Append(std::make_unique<TTallyEntry>(TTallyEntry{.PrevOp = opStart}));
        static const TTallyOp ops[] = {opAdd,      opAdd, opSubtract, opAdd,
                                       opMultiply, opAdd, opDivide};
        for (std::size_t i = 1; roll.Count() < lines; ++i) {
            auto entry = std::make_unique<TTallyEntry>();
            entry->Value = static_cast<long double>(i % 97) + 0.25L;
            entry->Op = i % 50 == 0 ? opTotal : ops[i % 7];
            roll.Append(std::move(entry));
            if (i % 50 == 0 && roll.Count() < lines) roll.Append(std::make_unique<TTallyEntry>());
        }
        roll.Last().Value = 4242.42L; // found only at the very end
        const long double memory[10] = {};
        Main->Calculator().ReplaceTally(std::move(full), memory, "");
        Main->Calculator().RecalculateAndShow();
        Main->RebuildRollView();
        Repaint();
    }
    int Lines() const { return static_cast<int>(Main->Calculator().Roll().Count()); }
    void Select(int line) { Main->ListBox().List.Select(line); }
    void Repaint() {
        Platform.UpdateWindows();
        QCoreApplication::processEvents();
    }
    // A command and the repaint it causes; gives the seconds without the dialog's.
    double Time(const std::function<void()>& command) {
        Platform.DialogSeconds = 0;
        const auto start = TSteadyClock::now();
        command();
        Repaint();
        return SecondsSince(start) - Platform.DialogSeconds;
    }
};

// A value line in the middle of the roll, not a blank one.
int MiddleLine(TFullRoll& r) {
    int line = r.Lines() / 2;
    while ((r.Main->Calculator().Roll())[line].IsMarker())
        ++line;
    return line;
}

void Report(benchmark::State& state, TFullRoll& r, double dialogSeconds) {
    state.counters["lines"] = r.Lines();
    state.counters["dialog_ms"] =
        benchmark::Counter(dialogSeconds * 1000, benchmark::Counter::kAvgIterations);
}

void BM_RollEditingAmend(benchmark::State& state) {
    TFullRoll r;
    double dialogs = 0;
    for (auto _ : state) {
        r.Select(MiddleLine(r));
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmAmendEntry); }));
        dialogs += r.Platform.DialogSeconds;
    }
    Report(state, r, dialogs);
}
BENCHMARK(BM_RollEditingAmend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Insert needs a free line: it fills the roll, and the line goes again, untimed.
void BM_RollEditingInsert(benchmark::State& state) {
    TFullRoll r(TTallyRoll::MaxLines - 1);
    double dialogs = 0;
    for (auto _ : state) {
        const int line = MiddleLine(r);
        r.Select(line);
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmInsertEntry); }));
        dialogs += r.Platform.DialogSeconds;
        if (r.Lines() != static_cast<int>(TTallyRoll::MaxLines))
            state.SkipWithError("the line was not inserted");
        r.Select(line + 1);
        r.Main->DispatchCommand(cmDeleteEntry);
    }
    Report(state, r, dialogs);
}
BENCHMARK(BM_RollEditingInsert)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Delete from a full roll; the line comes back, untimed.
void BM_RollEditingDelete(benchmark::State& state) {
    TFullRoll r(TTallyRoll::MaxLines - 1);
    for (auto _ : state) {
        const int line = MiddleLine(r);
        r.Select(line);
        r.Main->DispatchCommand(cmInsertEntry);
        if (r.Lines() != static_cast<int>(TTallyRoll::MaxLines))
            state.SkipWithError("no full roll to delete from");
        r.Select(line + 1);
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmDeleteEntry); }));
    }
    state.counters["lines"] = TTallyRoll::MaxLines; // deleted from
}
BENCHMARK(BM_RollEditingDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// One line turned over, the selection one line down: two lines repainted.
void BM_RollEditingCheckEntry(benchmark::State& state) {
    TFullRoll r;
    r.Select(MiddleLine(r));
    for (auto _ : state) {
        if (r.Main->ListBox().List.Selected() < 1) r.Select(MiddleLine(r));
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmCheckEntry); }));
    }
    Report(state, r, 0);
}
BENCHMARK(BM_RollEditingCheckEntry)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(500);

void BM_RollEditingUncheckAll(benchmark::State& state) {
    TFullRoll r;
    for (auto _ : state) {
        r.Select(MiddleLine(r));
        r.Main->DispatchCommand(cmCheckEntry);
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmUncheckAll); }));
    }
    Report(state, r, 0);
}
BENCHMARK(BM_RollEditingUncheckAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Find Next from the top: every line compared, the last one selected and scrolled to.
void BM_RollEditingFindWholeRoll(benchmark::State& state) {
    TFullRoll r;
    TFindState find{4242.42L, "4242.42", true};
    for (auto _ : state) {
        r.Select(-1);
        r.Repaint();
        state.SetIterationTime(r.Time([&] { FindNextEntry(r.Main->RollEditing(), find); }));
        if (r.Main->ListBox().List.Selected() != r.Lines() - 1)
            state.SkipWithError("the last line was not found");
    }
    Report(state, r, 0);
}
BENCHMARK(BM_RollEditingFindWholeRoll)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Find itself, its dialog answered: the search text is typed before Ok.
void BM_RollEditingFindCommand(benchmark::State& state) {
    TFullRoll r;
    double dialogs = 0;
    for (auto _ : state) {
        r.Select(1);
        r.Repaint();
        QTimer::singleShot(0, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                if (auto* field = dialog->findChild<QLineEdit*>()) field->setText("4242.42");
        });
        state.SetIterationTime(r.Time([&] { r.Main->DispatchCommand(cmFind); }));
        dialogs += r.Platform.DialogSeconds;
        if (r.Main->ListBox().List.Selected() != r.Lines() - 1)
            state.SkipWithError("the last line was not found");
    }
    Report(state, r, dialogs);
}
BENCHMARK(BM_RollEditingFindCommand)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
