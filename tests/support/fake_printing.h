// Printing and the font dialog without a display. The printer runs a printout's pages, in the
// service's order, onto recording canvases and keeps them; the font dialog answers as the
// test says. Both add their lines to the trace they are given (the fake platform's).
#pragma once

#include "platform/font_dialog.h"
#include "platform/printing.h"
#include "tests/support/recording_canvas.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

// A printer page with a fixed-pitch font: a line is as tall as the selected font's height
// (its size, whatever its sign), a character CharWidth wide.
class TRecordingPrintDevice : public TPrintDevice {
public:
    int CharWidth = 44;
    // The device's own font, selected before the printout selects its own.
    TFontSpec DefaultFont{"Device", 50, 400, false};
    TFontSpec Selected = DefaultFont;
    // "font Courier New 74", one line for each selection, in order.
    std::vector<std::string> FontLog;
    // One canvas for each page begun.
    std::vector<TRecordingCanvas> Pages;

    void BeginPage() { Pages.emplace_back(); }

    TFontSpec SelectFont(const TFontSpec& font) override;
    int FontHeight() override;
    void FillRect(const TRect& rect, TColor color) override;
    void SetTextColor(TColor color) override;
    void SetBackColor(TColor color) override;
    void DrawText(const TRect& rect, std::string_view text, unsigned format) override;
    TSize TextExtent(std::string_view text) override;
    void DrawBitmap(const std::string& name, int x, int y) override;

private:
    TRecordingCanvas& Page();
};

class TFakePrinting : public TPrinting {
public:
    explicit TFakePrinting(std::vector<std::string>& trace) : Trace(trace) {}

    // The printable area: 8 by 10.5 inches at 300 dots per inch.
    TSize PageSize{2400, 3150};
    // The device of the last job.
    TRecordingPrintDevice Device;
    // Set before a job, then kept for every job.
    int CharWidth = 44;
    // The user presses Cancel once this many pages are printed (0: never).
    int CancelAfterPages = 0;
    // The printer does not start: the service says so and prints nothing.
    bool Fails = false;
    // Answers of the printer dialog in order; none queued: Cancel.
    std::deque<bool> SetupAnswers;
    int SetupRuns = 0;

    struct TJob {
        std::string DocumentName;
        std::string FileName;
        std::vector<TRecordingCanvas> Pages;
        bool Completed = false;
    };
    std::vector<TJob> Jobs; // those that started, newest last

    bool Print(TWindow* owner, TPrintout& printout) override;
    bool PrinterSetup(TWindow* owner) override;

private:
    std::vector<std::string>& Trace;
};

class TFakeFontDialog : public TFontDialog {
public:
    explicit TFakeFontDialog(std::vector<std::string>& trace) : Trace(trace) {}

    int PixelsPerInch = 96;
    // Answers in order: a font is chosen, nullopt cancels. None queued: Cancel.
    std::deque<std::optional<TFontSpec>> Answers;
    // What each run of the dialog started from.
    std::vector<TFontSpec> Shown;

    bool ChooseFont(TWindow* owner, TFontSpec& font) override;
    int ScreenPixelsPerInch() override { return PixelsPerInch; }

private:
    std::vector<std::string>& Trace;
};

// "Courier New 74 w400", with " italic" when it is.
std::string FontText(const TFontSpec& font);
