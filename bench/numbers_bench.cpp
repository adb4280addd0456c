// Number texts: the cost of one call of each operation on the values a roll holds.
#include "core/numbers.h"
#include "core/options.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Results as a roll holds them: sums of amounts in cents, products, quotients and their
// roundings, both signs, from cents to some billions.
std::vector<long double> RollValues() {
    std::mt19937_64 rng(42);
    std::vector<long double> values;
    for (int i = 0; i < 4096; ++i) {
        const long double amount = static_cast<long double>(rng() % 100000000) / 100;
        long double x = amount;
        switch (i % 4) {
        case 1:
            x = amount * (static_cast<long double>(rng() % 300) / 100);
            break;
        case 2:
            x = amount / (1 + static_cast<long double>(rng() % 997));
            break;
        case 3:
            x = amount * 1000 + static_cast<long double>(rng() % 100) / 100;
            break;
        default:
            break;
        }
        values.push_back(i % 5 == 0 ? -x : x);
    }
    return values;
}

template <long double (*Round)(long double, TDisplayMode)>
void RoundValues(benchmark::State& state) {
    const auto mode = static_cast<TDisplayMode>(state.range(0));
    const auto values = RollValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Round(values[i], mode));
        if (++i == values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_RoundToMode(benchmark::State& state) {
    RoundValues<RoundToMode>(state);
}
void BM_RoundToModeText(benchmark::State& state) {
    RoundValues<RoundToModeText>(state);
}

// Results shown in the mode (range 0), keyed values with full precision (range 1 set).
void BM_FormatNumber(benchmark::State& state) {
    const TNumberFormat format{static_cast<TDisplayMode>(state.range(0)), '.'};
    const bool fullPrecision = state.range(1) != 0;
    const auto values = RollValues();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatNumber(values[i], opAdd, fullPrecision, format));
        if (++i == values.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The texts of the roll values as Floating shows them, as they are read back from the
// display and the entry dialog.
void BM_ParseNumber(benchmark::State& state) {
    const TNumberFormat format{dmFloating, '.'};
    std::vector<std::string> texts;
    for (long double x : RollValues())
        texts.push_back(FormatNumber(x, opNone, false, format));
    std::size_t i = 0;
    long double value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumber(texts[i], value, format));
        benchmark::DoNotOptimize(value);
        if (++i == texts.size()) i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// More than 19 significant digits: the library's reader.
void BM_ParseNumberLong(benchmark::State& state) {
    const std::string text = "1234567.8901234567890123456789";
    long double value = 0;
    const TNumberFormat format;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseNumber(text, value, format));
        benchmark::DoNotOptimize(value);
    }
}

} // namespace

BENCHMARK(BM_RoundToMode)->Arg(dmTwoPlaces)->Arg(dmFourPlaces)->Arg(dmSixPlaces);
BENCHMARK(BM_RoundToModeText)->Arg(dmTwoPlaces)->Arg(dmSixPlaces);
BENCHMARK(BM_FormatNumber)
    ->Args({dmFloating, 0})
    ->Args({dmTwoPlaces, 0})
    ->Args({dmCurrency, 0})
    ->Args({dmTwoPlaces, 1});
BENCHMARK(BM_ParseNumber);
BENCHMARK(BM_ParseNumberLong);
