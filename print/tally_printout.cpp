/*
 * Lays the roll out on pages as a grid of text rows and columns measured in the printer font.
 * SetPrintTarget must come first, as it supplies the device, the line height and the column edges.
 * Each PrintNextPage then goes on from NextEntry, and HasPagesLeft reports MorePages, which turns
 * false at the end of the roll or when the font leaves too few rows.
 */
#include "print/tally_printout.h"
#include "roll/roll_options.h"

#include "core/options.h"
#include "roll/tally_list_box.h"

#include <algorithm>
#include <cstdio>

namespace {

// Fewer lines than this leave no room for the title, the space below it and one entry.
constexpr int MinRowsPerPage = 4;

} // namespace

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find_first_of("\r\n"));
}

TTallyPrintout::TTallyPrintout(std::string documentName, const TTallyRoll& roll,
                               std::optional<std::string> calcTitle, const TFontSpec& font,
                               const TRollOptions& paper, TNumberFormat format)
    : TPrintout(std::move(documentName)), Roll(roll), MorePages(!roll.Empty()),
      CalcTitle(std::move(calcTitle)), Font(font), Paper(paper), Format(format) {
    // An empty title counts as none, so PrintNextPage has one case to test.
    if (CalcTitle && CalcTitle->empty()) CalcTitle.reset();
}

int TTallyPrintout::XWidth(int characters) {
    return characters == 0 ? 0 : Device->TextExtent(std::string(characters, 'X')).Width;
}

void TTallyPrintout::SetPrintTarget(TPrintDevice& device, TSize pageSize) {
    Device = &device;
    PageSize = pageSize;
    PreviousFont = Device->SelectFont(Font);
    // A device that reports no height would divide by zero and never fill a page.
    LineHeight = std::max(1, Device->FontHeight());
    // With a page height of 3300 and a line height of 50 there are 66 rows, and LinesPerPage is
    // 64.
    const int rows = PageSize.Height / LineHeight;
    LinesPerPage = rows - 2;
    // Measured while the printer font is still selected; after the next SelectFont the widths
    // would belong to another font.
    for (std::size_t i = 0; i < coColumns; ++i)
        Columns[i] = XWidth(ColumnChars[i]);
    Device->SelectFont(PreviousFont);
    if (rows < MinRowsPerPage) {
        TooLarge = true;
        // PrintNextPage now returns at once, and TooLarge keeps the reason for the caller.
        MorePages = false;
    }
}

bool TTallyPrintout::HasPagesLeft() {
    if (!MorePages && Device) Device->SelectFont(PreviousFont);
    return MorePages;
}

void TTallyPrintout::DrawInColumns(int row, TColumn from, TColumn to, const std::string& text,
                                   unsigned format) {
    const TRect box{Columns[from], row * LineHeight, Columns[to], (row + 1) * LineHeight};
    Device->DrawText(box, text, format);
}

// The page number is ignored: NextEntry alone decides what is printed, so pages come out in roll
// order.
void TTallyPrintout::PrintNextPage(int) {
    if (!Device || !MorePages) return;
    PreviousFont = Device->SelectFont(Font);
    const TRect titleRow{0, 0, PageSize.Width, LineHeight};
    if (CalcTitle) Device->DrawText(titleRow, FirstLine(*CalcTitle), tfLeft);
    Device->DrawText({0, LineHeight, titleRow.Right, 2 * LineHeight}, " ", tfLeft);

    // Rows 0 and 1 belong to the title and the space below it, even when there is no title.
    int row = 2;
    const std::size_t count = Roll.Count();
    // The body runs before the test, so a page takes at least one entry and NextEntry always
    // advances. With LinesPerPage 64, a further entry may start at row 63 at the latest; its value
    // and result then fill rows 63 and 64 of 0 to 65.
    do {
        const TTallyEntry& e = Roll[NextEntry];
        const bool isLast = NextEntry + 1 == count;
        if (e.Op == opNone || e.Op == opStart) {
            ++row;
        } else {
            if (Paper.DisplayEntryCount) {
                // Count 7 gives "(   7)", six characters for a column six X's wide.
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "(%4d)", e.Count);
                DrawInColumns(row, coLeft, coCountEnd, buffer, tfLeft);
            }
            DrawInColumns(row, coValue, coValueEnd, FormatNumber(e.Value, e.PrevOp, true, Format),
                          tfRight);
            if (e.Percent) DrawInColumns(row, coValueEnd, coMarkersEnd, "%", tfLeft);
            if (e.TaxA) DrawInColumns(row, coValueEnd, coMarkersEnd, "a", tfLeft);
            if (e.TaxB) DrawInColumns(row, coValueEnd, coMarkersEnd, "b", tfLeft);
            if (e.TaxC) DrawInColumns(row, coValueEnd, coMarkersEnd, "c", tfLeft);
            // This "c" is the check mark, at the right of its own column; the one for TaxC stands
            // at the left of the markers column.
            if (e.Checked) DrawInColumns(row, coMarkersEnd, coMarkEnd, "c", tfRight);
            if (e.Note && !e.NoteOnResult)
                DrawInColumns(row, coNote, coNoteEnd, FirstLine(*e.Note), tfLeft);
            ++row;

            // On paper a line closed by "=" always shows its result.
            if (ShowsResultLine(e, isLast, Paper.AllSubTotals, rrTape)) {
                DrawInColumns(row, coValue, coValueEnd,
                              FormatNumber(e.Result, opStart, false, Format), tfRight);
                // The last entry's result is marked "t" whatever its operator; otherwise only
                // opTotal and opEquals give "t".
                const bool total = e.Op == opTotal || e.Op == opEquals || isLast;
                DrawInColumns(row, coMarkersEnd, coMarkEnd, total ? "t" : "s", tfRight);
                if (e.Note && e.NoteOnResult)
                    DrawInColumns(row, coNote, coNoteEnd, FirstLine(*e.Note), tfLeft);
                ++row;
            }
        }
        ++NextEntry;
        // Only between entries: the last entry of a page may take the row held back for it.
    } while (row <= LinesPerPage - 1 && NextEntry < count);

    // Set as soon as the last entry is out, so a roll that just fills a page is not followed by an
    // empty one.
    if (NextEntry >= count) MorePages = false;
    Device->SelectFont(PreviousFont);
}
