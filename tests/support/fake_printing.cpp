/*
 * Stands in for the printer and the font dialog in tests. A print run hands the printout a fresh
 * recording device, then has it draw page after page until it has none left, is cancelled or hits
 * the runaway limit; the pages end up in a job record. Drawing goes to the newest page, while text
 * is measured from the selected font and a fixed character width. Dialog answers come from queues
 * that the test fills, and the steps are noted in the trace.
 */
#include "tests/support/fake_printing.h"

#include <gtest/gtest.h>

#include <cstdlib>

std::string FontText(const TFontSpec& font) {
    return font.Face + " " + std::to_string(font.Height) + " w" + std::to_string(font.Weight) +
           (font.Italic ? " italic" : "");
}

TFontSpec TRecordingPrintDevice::SelectFont(const TFontSpec& font) {
    FontLog.push_back("font " + FontText(font));
    TFontSpec previous = Selected;
    Selected = font;
    return previous;
}

int TRecordingPrintDevice::FontHeight() {
    // A height of -13 and one of 13 both measure as 13.
    return std::abs(Selected.Height);
}

TRecordingCanvas& TRecordingPrintDevice::Page() {
    if (Pages.empty()) {
        // The failure does not stop the test, so a page is begun to give the reference something
        // to refer to.
        ADD_FAILURE() << "drawing on the printer before its first page";
        BeginPage();
    }
    return Pages.back();
}

void TRecordingPrintDevice::FillRect(const TRect& rect, TColor color) {
    Page().FillRect(rect, color);
}
void TRecordingPrintDevice::SetTextColor(TColor color) {
    Page().SetTextColor(color);
}
void TRecordingPrintDevice::SetBackColor(TColor color) {
    Page().SetBackColor(color);
}
void TRecordingPrintDevice::DrawText(const TRect& rect, std::string_view text, unsigned format) {
    Page().DrawText(rect, text, format);
}
TSize TRecordingPrintDevice::TextExtent(std::string_view text) {
    return {CharWidth * CodePointCount(text), FontHeight()};
}
void TRecordingPrintDevice::DrawBitmap(const std::string& name, int x, int y) {
    Page().DrawBitmap(name, x, y);
}

bool TFakePrinting::Print(TWindow*, TPrintout& printout) {
    Trace.push_back("print " + printout.DocumentName);
    // Drops the pages, font and font log of the previous run.
    Device = TRecordingPrintDevice{};
    Device.CharWidth = CharWidth;
    printout.SetPrintTarget(Device, PageSize);
    if (printout.AsksPageRange()) Trace.push_back("print asks for the pages");
    if (!printout.HasPagesLeft()) {
        Trace.push_back("print nothing to print");
        return false;
    }
    if (Fails) {
        Trace.push_back("print failed");
        return false;
    }
    // Added only here, so an empty or failed printout leaves no job.
    Jobs.push_back({printout.DocumentName, printout.FileName, {}, false});
    bool cancelled = false;
    for (int page = 1;; ++page) {
        Device.BeginPage();
        printout.PrintNextPage(page);
        // Tested before the cancel: with CancelAfterPages at 3, a three-page printout completes,
        // while a four-page one is cancelled after 3.
        if (!printout.HasPagesLeft()) break;
        if (page == CancelAfterPages) {
            cancelled = true;
            break;
        }
        if (page == 100000) {
            ADD_FAILURE() << "the printout never runs out of pages";
            break;
        }
    }
    Jobs.back().Pages = Device.Pages;
    Jobs.back().Completed = !cancelled;
    Trace.push_back((cancelled ? "print cancelled after " : "print done, ") +
                    std::to_string(Device.Pages.size()) + " pages");
    return !cancelled;
}

bool TFakePrinting::PrinterSetup(TWindow*) {
    ++SetupRuns;
    Trace.push_back("printer setup");
    if (SetupAnswers.empty()) return false;
    const bool answer = SetupAnswers.front();
    SetupAnswers.pop_front();
    return answer;
}

bool TFakeFontDialog::ChooseFont(TWindow*, TFontSpec& font) {
    Trace.push_back("choosefont " + FontText(font));
    Shown.push_back(font);
    if (Answers.empty()) return false;
    const std::optional<TFontSpec> answer = Answers.front();
    Answers.pop_front();
    // A queued nullopt is used up as a cancel and leaves the caller's font unchanged.
    if (!answer) return false;
    font = *answer;
    return true;
}
