/*
 * Lays a tally roll out as paper-tape text. RollAsText walks the roll and has EntryAsText format
 * each entry that has an operation, ending every row with CR LF; WithoutPadding works the other
 * way, squeezing a finished row back to its words. The functions share no state.
 */
#include "core/tape_text.h"

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

std::vector<std::string> EntryAsText(const TTallyEntry& e, bool isLast, bool displayEntryCount,
                                     bool allSubTotals, TResultLineRule rule,
                                     TNumberFormat format) {
    if (e.Op == opNone) return {};
    std::vector<std::string> rows(1);
    std::string& out = rows[0];
    // With counts off, a lone space is padded to the same 6 columns, so the values stay aligned.
    out += PadLeft(displayEntryCount ? "(" + std::to_string(e.Count) + ")" : " ", 6);
    out += PadLeft(FormatNumber(e.Value, e.PrevOp, true, format), 15);
    if (e.Percent) out += '%';
    // The roll's letters for the tax marks: a digit there would read as part of the number.
    if (e.TaxA) out += 'a';
    if (e.TaxB) out += 'b';
    if (e.TaxC) out += 'c';
    if (e.Checked) out += e.Percent ? "c" : " c";
    if (ShowsResultLine(e, isLast, allSubTotals, rule)) {
        // The last entry's result is marked "t" even when its operation is neither opEquals nor
        // opTotal.
        bool total = e.Op == opEquals || e.Op == opTotal || isLast;
        rows.push_back(PadLeft(FormatNumber(e.Result, opStart, false, format), 21) +
                       (total ? " t" : " s"));
    }
    return rows;
}

std::string RollAsText(const TTallyRoll& roll, bool displayEntryCount, bool allSubTotals,
                       TNumberFormat format) {
    std::string out;
    out.reserve(roll.Count() * 48);
    for (std::size_t i = 0; i < roll.Count(); ++i) {
        const TTallyEntry& e = roll[i];
        if (e.Op == opNone) {
            out += "\r\n\r\n";
            continue;
        }
        for (const std::string& row : EntryAsText(e, i + 1 == roll.Count(), displayEntryCount,
                                                  allSubTotals, rrTape, format)) {
            out += row;
            out += "\r\n";
        }
    }
    return out;
}

std::string WithoutPadding(const std::string& row) {
    std::string words;
    for (char c : row) {
        // A space is dropped at the start or after another space, so each inner run shrinks to one
        // and at most one is left at the end.
        if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
        words += c;
    }
    if (!words.empty() && words.back() == ' ') words.pop_back();
    return words;
}
