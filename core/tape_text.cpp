#include "core/tape_text.h"

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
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
        out += PadLeft(displayEntryCount ? "(" + std::to_string(e.Count) + ")" : " ", 6);
        out += PadLeft(FormatNumber(e.Value, e.PrevOp, true, format), 15);
        if (e.Percent) out += '%';
        // The roll's letters for the tax marks: a digit there would read as part of the number.
        if (e.TaxA) out += 'a';
        if (e.TaxB) out += 'b';
        if (e.TaxC) out += 'c';
        if (e.Checked) out += e.Percent ? "c" : " c";
        bool isLast = i + 1 == roll.Count();
        if (ShowsResultLine(e, isLast, allSubTotals, rrTape)) {
            bool total = e.Op == opEquals || e.Op == opTotal || isLast;
            out += "\r\n";
            out += PadLeft(FormatNumber(e.Result, opStart, false, format), 21);
            out += total ? " t" : " s";
        }
        out += "\r\n";
    }
    return out;
}
