// Recalculate of a full roll: what a display mode change, a new tax rate or an amended line
// costs the user at worst.
#include "core/options.h"
#include "core/tally_roll.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

// A window that is not there: the cost measured is the model's own.
class TQuietRollHost : public TRollHost {
public:
    void ReportError(int) override {}
    void SetBusyCursor(bool) override {}
};

// A full roll keyed the way people use an adding machine: calculations of 3 to 20 lines of
// amounts in cents, mostly additions and subtractions, some products, quotients, percentages,
// tax lines and the odd square root, each closed by = and a marker.
std::unique_ptr<TTallyRoll> MakeFullRoll(TRollHost& host, const TTallyOptions& options) {
    auto roll = std::make_unique<TTallyRoll>();
    StartCalculation(*roll);
    std::mt19937 random(20240607);
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto amount = [&] { return std::uniform_int_distribution<int>(1, 99999)(random) / 100.0L; };
    auto key = [&](long double value, TTallyOp op, bool percent, int tax) {
        const TTallyEntry& last = roll->Last();
        auto entry = ComputeEntry(host, last.Result,
                                  {.Value = value,
                                   .Op = op,
                                   .PrevOp = last.Op,
                                   .Count = static_cast<std::int16_t>(last.Count + 1),
                                   .Percent = percent,
                                   .TaxA = tax == 0,
                                   .TaxB = tax == 1,
                                   .TaxC = tax == 2},
                                  options);
        if (!entry) return false;
        return roll->Append(std::move(entry));
    };

    while (!roll->Full()) {
        const int lines = std::uniform_int_distribution<int>(3, 20)(random);
        for (int i = 0; i < lines && !roll->Full(); ++i) {
            const TTallyOp prevOp = roll->Last().Op;
            const bool joinable = prevOp >= opAdd && prevOp <= opDivide;
            TTallyOp op = opAdd;
            const int pick = std::uniform_int_distribution<int>(0, 99)(random);
            if (i + 1 == lines)
                op = opEquals;
            else if (pick < 20)
                op = opSubtract;
            else if (pick < 30)
                op = opMultiply;
            else if (pick < 40)
                op = opDivide;
            else if (pick < 41 && roll->Last().Result >= 0)
                op = opSqrt;

            long double value = amount();
            if (prevOp == opMultiply)
                value = std::uniform_int_distribution<int>(50, 300)(random) / 100.0L;
            bool percent = joinable && chance(5);
            int tax = -1;
            if (!percent && (prevOp == opAdd || prevOp == opSubtract) && chance(5)) {
                tax = std::uniform_int_distribution<int>(0, 2)(random);
                value = 0;
            }
            if (prevOp == opSqrt) value = 0;
            if (!key(value, op, percent, tax)) break;
        }
        StartCalculation(*roll);
    }
    return roll;
}

void RecalculateFullRoll(benchmark::State& state, TDisplayMode mode) {
    TTallyOptions options;
    options.DisplayMode = dmTwoPlaces;
    TQuietRollHost host;
    auto roll = MakeFullRoll(host, options);
    options.DisplayMode = mode;
    for (auto _ : state) {
        Recalculate(host, *roll, options);
        benchmark::DoNotOptimize(roll->Last().Result);
    }
    // RoundToMode calls of one pass: two for each step joined by an operator, one more for a
    // percentage or a tax amount.
    std::size_t roundings = 0;
    for (std::size_t i = 0; i < roll->Count(); ++i) {
        const TTallyEntry& entry = (*roll)[i];
        if ((entry.PrevOp >= opAdd && entry.PrevOp <= opDivide) || entry.PrevOp == opSqrt)
            roundings += 2;
        if (entry.Percent || entry.TaxA || entry.TaxB || entry.TaxC) roundings += 1;
    }
    state.counters["lines"] = static_cast<double>(roll->Count());
    state.counters["roundings"] = static_cast<double>(roundings);
}

void BM_RecalculateTwoPlaces(benchmark::State& state) {
    RecalculateFullRoll(state, dmTwoPlaces);
}

// Floating rounds nothing: the difference to the two-place run is what RoundToMode costs.
void BM_RecalculateFloating(benchmark::State& state) {
    RecalculateFullRoll(state, dmFloating);
}

// RoundToMode alone, once for each result of the roll.
void BM_RoundToModeTwoPlaces(benchmark::State& state) {
    TTallyOptions options;
    options.DisplayMode = dmTwoPlaces;
    TQuietRollHost host;
    auto roll = MakeFullRoll(host, options);
    for (auto _ : state) {
        for (std::size_t i = 0; i < roll->Count(); ++i)
            benchmark::DoNotOptimize(
                RoundToMode((*roll)[i].Result * 1.0001L, options.Format().Mode));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * roll->Count()));
}

} // namespace

BENCHMARK(BM_RecalculateTwoPlaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateFloating)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundToModeTwoPlaces)->Unit(benchmark::kMillisecond);
