#include "roll/tally_list_box.h"
#include "core/tape_text.h"
#include "platform/translation.h"
#include "roll/roll_options.h"

#include <algorithm>
#include <string>

namespace {

const TTallyEntry* EntryAt(const TTallyRoll& roll, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < roll.Count()
               ? &roll[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace

void TTallyListBox::AddLine(bool refreshPrevious) {
    int n = List.Add(0);
    // Re-inserting the line above makes the list measure it again: it is no longer the last
    // line and shrinks unless something keeps its result line.
    if (refreshPrevious && List.Count() >= 2) {
        int above = List.Count() - 2;
        std::uintptr_t data = List.ItemData(above);
        List.Remove(above);
        List.Insert(above, data);
    }
    List.SetTopIndex(n);
    List.Select(n);
}

void TTallyListBox::SelectNext() {
    List.Select(List.Selected() + 1);
    if (List.Selected() < 0) List.Select(List.Count() - 1);
    if (List.Selected() == 0) List.Select(1);
}

void TTallyListBox::SelectPrevious() {
    List.Select(List.Selected() - 1);
    if (List.Selected() < 1) List.Select(1);
}

void TTallyListBox::SelectFirst() {
    List.Select(1);
}

void TTallyListBox::SelectLast() {
    List.Select(List.Count() - 1);
}

void TTallyListBox::SelectPage(int direction) {
    const int last = List.Count() - 1;
    if (last < 1) return;
    const int from = List.Selected() < 1 ? last : List.Selected();
    List.Select(std::clamp(from + direction * std::max(1, List.PageLines() - 1), 1, last));
}

void TTallyListBox::RightButton(bool down) {
    if (down) {
        List.CaptureMouse(true);
        Options.QuickView = true;
        List.Invalidate();
    } else {
        Options.QuickView = false;
        List.Invalidate();
        List.CaptureMouse(false);
    }
}

int MeasureRollLine(const TTallyRoll& roll, int index, int lineCount, const TRollOptions& options) {
    const TTallyEntry* entry = EntryAt(roll, index);
    const bool isLast = index == lineCount - 1;
    bool two = entry ? ShowsResultLine(*entry, isLast, options.AllSubTotals)
                     : isLast || options.AllSubTotals;
    return two ? 2 * options.RollLineHeight : options.RollLineHeight;
}

void DrawRollLine(const TDrawItem& item, const TTallyRoll& roll, int lineCount,
                  const TColorSet& colors, const TRollOptions& options, TNumberFormat format) {
    const TTallyEntry* e = EntryAt(roll, item.Index);
    if (lineCount == 0 || !e) return;
    TCanvas& c = *item.Canvas;
    const TRect& r = item.Rect;
    const int cw = options.RollCharWidth;
    const int lh = options.RollLineHeight;
    TRect left{r.Left, r.Top, r.Left + cw, r.Bottom};
    TRect pin{r.Left + cw, r.Top, r.Left + cw + 16, r.Bottom};
    TRect text{r.Left + cw + 18, r.Top, r.Right - 2 * cw, r.Bottom};
    TRect right{r.Right - 2 * cw, r.Top, r.Right - cw / 2, r.Bottom};

    c.FillRect(left, colors.PaperColor);
    c.FillRect(right, colors.PaperColor);
    c.SetBackColor(colors.PaperColor);
    if (e->Op == opNone) return;

    c.SetTextColor(colors.EntriesColor);
    if (item.Selected) c.DrawText(left, ">", tfLeft);
    if (e->Note && !e->NoteOnResult) c.DrawBitmap("PIN", pin.Left + 1, pin.Top + 1);

    if (options.QuickView) {
        if (!e->Note) return;
        if (e->NoteOnResult) {
            // A note on a result that is not shown has no line of its own to appear on.
            if (r.Height() < 2 * lh) return;
            text.Top += lh;
            pin.Top += lh;
            c.DrawBitmap("PIN", pin.Left + 1, pin.Top + 1);
        } // a note on the value has its pin already
        c.DrawText(text, *e->Note, tfLeft | tfMultiLine);
        return;
    }

    // The value shares its line with the count: it keeps to the room right of the count and
    // a gap, and is drawn smaller rather than cut or run into it.
    const std::string count = "(" + std::to_string(e->Count) + ")";
    TRect value = text;
    if (options.DisplayEntryCount) value.Left += c.TextExtent(count).Width + CountGap(options);
    c.DrawText(value, FormatNumber(e->Value, e->PrevOp, true, format), tfRight | tfShrinkToFit);
    if (e->Percent) c.DrawText(right, "%", tfLeft);
    if (e->TaxA) c.DrawText(right, "a", tfLeft);
    if (e->TaxB) c.DrawText(right, "b", tfLeft);
    if (e->TaxC) c.DrawText(right, "c", tfLeft);

    c.SetTextColor(colors.CountColor);
    if (options.DisplayEntryCount) c.DrawText(text, count, tfLeft);
    if (e->Checked) c.DrawText(right, "c", tfRight);

    bool isLast = item.Index == lineCount - 1;
    if (!ShowsResultLine(*e, isLast, options.AllSubTotals)) return;
    c.SetTextColor(e->Result < 0 ? colors.NegativeColor : colors.PositiveColor);
    text.Top += lh;
    right.Top += lh;
    pin.Top += lh;
    c.DrawText(text, FormatNumber(e->Result, opStart, false, format), tfRight | tfShrinkToFit);
    bool total = e->Op == opTotal || e->Op == opEquals || isLast;
    c.DrawText(right, total ? "t" : "s", tfRight);
    if (e->Note && e->NoteOnResult) c.DrawBitmap("PIN", pin.Left + 1, pin.Top + 1);
}

namespace {

// A line as a screen reader says it: the value, its marks as words, its result and its kind.
std::string SpokenLine(const TTallyEntry& e, bool isLast, const TRollOptions& options,
                       TNumberFormat format) {
    if (e.Op == opNone) return Tr(TrNoop("new calculation"));
    std::string said;
    if (options.DisplayEntryCount) said = "(" + std::to_string(e.Count) + ") ";
    said += WithoutPadding(FormatNumber(e.Value, e.PrevOp, true, format));
    if (e.Percent) said += '%';
    // The marks as words: a letter after a number reads as part of it.
    const auto mark = [&said](const char* word) { said += ", " + Tr(word); };
    if (e.TaxA) mark(TrNoop("tax a"));
    if (e.TaxB) mark(TrNoop("tax b"));
    if (e.TaxC) mark(TrNoop("tax c"));
    if (e.Checked) mark(TrNoop("checked"));
    if (ShowsResultLine(e, isLast, options.AllSubTotals, rrView)) {
        said += ", " + WithoutPadding(FormatNumber(e.Result, opStart, false, format));
        const bool total = e.Op == opEquals || e.Op == opTotal || isLast;
        mark(total ? TrNoop("total") : TrNoop("subtotal"));
    }
    return said;
}

} // namespace

TItemText RollLineText(const TTallyRoll& roll, int index, int lineCount,
                       const TRollOptions& options, TNumberFormat format) {
    const TTallyEntry* e = EntryAt(roll, index);
    if (!e) return {};
    TItemText text;
    const bool isLast = index == lineCount - 1;
    for (const std::string& row :
         EntryAsText(*e, isLast, options.DisplayEntryCount, options.AllSubTotals, rrView, format))
        text.Rows.push_back(WithoutPadding(row));
    text.Name = SpokenLine(*e, isLast, options, format);
    if (e->Note) {
        text.Note = *e->Note;
        // A note on a result that has no line of its own goes with the value.
        text.NoteRow = e->NoteOnResult && text.Rows.size() > 1 ? 1 : 0;
    }
    return text;
}

namespace {

void Refill(TTallyListBox& box, const TTallyRoll& roll, bool keepSelection) {
    const int selected = box.List.Selected();
    box.List.SetRedraw(false);
    box.List.Clear();
    for (std::size_t i = 0; i < roll.Count(); ++i)
        box.AddLine(roll[i].PrevOp != opStart);
    if (keepSelection) box.List.Select(selected);
    box.List.SetRedraw(true);
}

} // namespace

void RebuildRollView(TTallyListBox& box, const TTallyRoll& roll) {
    Refill(box, roll, true);
}

void ShowRollChange(TTallyListBox& box, const TTallyRoll& roll, const TTallyChange& change) {
    switch (change.Roll) {
    case rcNone:
        return;
    case rcMarked:
        for (std::size_t i = change.First; i <= change.Last && i < roll.Count(); ++i)
            box.List.InvalidateLine(static_cast<int>(i));
        return;
    case rcAppended:
        // The view holds every line before the new ones; a view that does not is filled anew.
        if (static_cast<std::size_t>(box.List.Count()) != change.First) break;
        for (std::size_t i = change.First; i < roll.Count(); ++i)
            box.AddLine(roll[i].PrevOp != opStart);
        return;
    case rcRecomputed:
        return Refill(box, roll, false);
    case rcChanged:
    case rcReplaced:
        break;
    }
    Refill(box, roll, true);
}
