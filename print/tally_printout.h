// The tally roll as a paper tape on the printer: the title at the top of every page, then a
// line for each value and, where the roll calls for it, one for the running result, with
// the count, the marks, the check mark and the note in columns of their own.
#pragma once

#include "core/tally_roll.h"
#include "platform/printing.h"
#include "roll/roll_options.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

class TTallyPrintout : public TPrintout {
public:
    // Column edges: 0 and the widths of 6, 6, 23, 25, 26, 27 and 80 capital X's. The value
    // column holds the widest number text with its operator prefix, 17 characters
    // ("+ -1.23456789E+14"), beside the count's 6; the marks follow it, and the note keeps its
    // place.
    enum TColumn : std::size_t {
        coLeft,
        coCountEnd,
        coValue,
        coValueEnd, // and the markers' start
        coMarkersEnd,
        coMarkEnd,
        coNote,
        coNoteEnd,
        coColumns,
    };
    static constexpr int ColumnChars[coColumns] = {0, 6, 6, 23, 25, 26, 27, 80};

    // font is the printer font object; the roll and the font must outlive the printout. The
    // lines are printed in the paper modes and the number format given.
    TTallyPrintout(std::string documentName, const TTallyRoll& roll,
                   std::optional<std::string> calcTitle, const TFontSpec& font,
                   const TRollOptions& paper, TNumberFormat format);

    bool AsksPageRange() override { return false; }
    bool HasPagesLeft() override;
    void PrintNextPage(int page) override;
    void SetPrintTarget(TPrintDevice& device, TSize pageSize) override;

    // The page holds fewer than four lines of the font: nothing is printed.
    bool FontTooLarge() const { return TooLarge; }

    const TTallyRoll& Roll;
    bool MorePages;
    std::size_t NextEntry = 0;
    int LinesPerPage = 0;
    int LineHeight = 0;
    std::array<int, coColumns> Columns{};
    TFontSpec PreviousFont;
    std::optional<std::string> CalcTitle;

private:
    // Draws text top-aligned in columns [from, to) of row.
    void DrawInColumns(int row, TColumn from, TColumn to, const std::string& text, unsigned format);
    int XWidth(int characters);

    const TFontSpec& Font;
    TRollOptions Paper;
    TNumberFormat Format;
    TPrintDevice* Device = nullptr;
    TSize PageSize;
    bool TooLarge = false;
};

// The text up to its first line break: a printed line holds one line of a note or title.
std::string FirstLine(const std::string& text);
