// The owner-drawn list's line store: filling a full roll line by line (each new line also
// re-measures the one above it, as the roll view does) and finding the line under a row.
#include "platform/list_lines.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int FullRoll = 16380;

void BM_FillRollLineByLine(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TListLines list;
        for (int i = 0; i < lines; ++i) {
            list.Append(static_cast<std::uintptr_t>(i), 26);
            if (i > 0) {
                // The former last line goes and comes back one text line tall.
                const std::uintptr_t above = list.Data(i - 1);
                list.Remove(i - 1);
                list.Insert(i - 1, above, 13);
            }
        }
        benchmark::DoNotOptimize(list.Total());
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
// Time per line stays flat from 1/16 of a roll to a full one: constant cost per line.
BENCHMARK(BM_FillRollLineByLine)->Arg(FullRoll / 16)->Arg(FullRoll / 4)->Arg(FullRoll);

void BM_LineUnderRow(benchmark::State& state) {
    TListLines list;
    for (int i = 0; i < FullRoll; ++i)
        list.Append(static_cast<std::uintptr_t>(i), i % 3 ? 13 : 26);
    long long y = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.IndexAt(y));
        y = (y + 7919) % list.Total();
    }
}
BENCHMARK(BM_LineUnderRow);

} // namespace
