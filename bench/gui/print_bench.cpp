// Printing a full roll (16380 lines) to a PDF through the Qt print service, as File > Print
// does with TAPEWISE_PRINT_PDF: the whole job, and the time until the first page is drawn.
#include "platform/qt/qt_font_dialog.h"
#include "platform/qt/qt_printing.h"
#include "print/printer_font.h"
#include "print/tally_printout.h"
#include "tests/support/temp_folder.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using TClock = std::chrono::steady_clock;

// A varied full roll: calculations of 40 lines closed by "=", marks and notes here and
// there.
std::unique_ptr<TTallyRoll> FullRoll() {
    // Each 41 lines are one start line and 40 values. With 16380 lines the last group starts at
    // 16359 and ends after 20 values, without an "=".
    auto roll = std::make_unique<TTallyRoll>();
    long double result = 0;
    int count = 0;
    for (std::size_t i = 0; i < TTallyRoll::MaxLines; ++i) {
        auto e = std::make_unique<TTallyEntry>();
        if (i % 41 == 0) {
            e->PrevOp = opStart;
            result = 0;
            count = 0;
        } else {
            e->Value = static_cast<long double>(i % 997) + 0.25L;
            e->PrevOp = count == 0 ? opNone : opAdd;
            e->Op = i % 41 == 40 ? opEquals : opAdd;
            result += e->Value;
            e->Result = result;
            e->Count = static_cast<std::int16_t>(++count);
            // The steps 7, 13 and 29 share no factor with 41, so marks and notes fall on different
            // places from one calculation to the next.
            e->Checked = i % 7 == 0;
            e->TaxA = i % 13 == 0;
            if (i % 29 == 0) e->Note = "note of line " + std::to_string(i);
        }
        roll->Append(std::move(e));
    }
    return roll;
}

class TTimedPrintout : public TTallyPrintout {
public:
    using TTallyPrintout::TTallyPrintout;
    TClock::time_point FirstPageDone;
    int Pages = 0;
    void PrintNextPage(int page) override {
        // The page is drawn before the clock is read, so the time includes the whole first page.
        TTallyPrintout::PrintNextPage(page);
        Pages = page;
        if (page == 1) FirstPageDone = TClock::now();
    }
};

void BM_PrintFullRollToPdf(benchmark::State& state) {
    // The roll, folder and font are made before the loop and stay out of the measured time.
    const std::unique_ptr<TTallyRoll> roll = FullRoll();
    TTempFolder folder;
    TQtPrinting printing;
    printing.SetPdfFile(QString::fromStdString(folder / "tape.pdf"));
    TQtFontDialog screen;
    const TFontSpec font = CreatePrinterFont(TPrinterFont{}, screen.ScreenPixelsPerInch());
    double firstPage = 0;
    int pages = 0;
    for (auto _ : state) {
        TTimedPrintout printout("Tapewise Calculation", *roll, "A full roll", font, TRollOptions{},
                                TNumberFormat{});
        // The benchmark's own time also covers making the printout above; this clock starts after
        // it.
        const auto start = TClock::now();
        // SkipWithError does not leave the body: the lines below still run, and then the loop
        // ends.
        if (!printing.Print(nullptr, printout)) state.SkipWithError("the job did not print");
        firstPage = std::chrono::duration<double>(printout.FirstPageDone - start).count();
        pages = printout.Pages;
    }
    // Seconds become milliseconds here. This figure and the page count come from the last run, not
    // from an average.
    state.counters["first_page_ms"] = firstPage * 1000;
    state.counters["pages"] = pages;
    state.counters["pdf_KiB"] =
        static_cast<double>(std::filesystem::file_size(folder / "tape.pdf")) / 1024;
}
BENCHMARK(BM_PrintFullRollToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
