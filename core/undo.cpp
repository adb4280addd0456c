// Steps of the undo history: where a user action begins and ends, and the tally made what the
// history holds after an undo or a redo.
#include "core/calculator.h"

#include <algorithm>
#include <iterator>
#include <utility>

TCalculator::TStep::TStep(TCalculator& calc, TStepKind kind) : Calc(calc) {
    if (Calc.StepDepth++ == 0) {
        Calc.NoticesAtStart = Calc.Notices;
        Calc.ShotAtStart = Calc.Shot();
        Calc.PendingAtStart = Calc.Hist.Pending(Calc.Roll(), Calc.SinceStep);
    }
    if (Calc.StepKind == skNone) Calc.StepKind = kind;
}

TCalculator::TStep::~TStep() {
    if (--Calc.StepDepth > 0) return;
    Calc.EndStep(std::exchange(Calc.StepKind, skNone));
}

void TCalculator::SetMacroRunning(bool running) {
    Current.Options.MacroRunning = running;
    if (running && StepDepth > 0) StepKind = skMacro;
}

TTallyShot TCalculator::Shot() {
    TTallyShot shot;
    shot.DisplayText = Current.DisplayText;
    shot.MemoryText = Current.MemoryText;
    shot.Operand = Current.Operand;
    shot.EntryState = Current.EntryState;
    shot.MemoryIndex = Current.MemoryIndex;
    shot.Options = Current.Options;
    shot.Title = Current.Title;
    shot.Limit = Roll().Limit();
    shot.FileName = Host.TallyFileName();
    std::copy(std::begin(Current.Memory), std::end(Current.Memory), std::begin(shot.Memory));
    std::copy(std::begin(Current.TaxKeyUsed), std::end(Current.TaxKeyUsed),
              std::begin(shot.TaxKeyUsed));
    shot.Options.MacroRunning = false;
    return shot;
}

void TCalculator::EndStep(TStepKind kind) {
    switch (kind) {
    case skKeying:
        // A number being keyed is no step: it stays a change since the last one.
    case skHistory:
        return;
    case skNone: {
        // An action that changed no tally (Save as, a colour) may have named another file.
        TTallyShot shot = Hist.Shot();
        shot.FileName = Host.TallyFileName();
        if (shot == Hist.Shot()) return;
        Hist.Reset(Roll(), std::move(shot));
        SinceStep = {};
        return;
    }
    default: {
        TTallyShot shot = Shot();
        // Nothing told, or told of lines that are as they were (the subtotals cleared where
        // there were none): no step, whatever was keyed before it.
        if (shot == ShotAtStart &&
            (Notices == NoticesAtStart || Hist.Pending(Roll(), SinceStep) == PendingAtStart))
            return;
        Hist.Record(kind, Roll(), shot, SinceStep);
        SinceStep = {};
    }
    }
}

void TCalculator::ResetHistory() {
    Hist.Reset(Roll(), Shot());
    SinceStep = {};
}

bool TCalculator::Undo() {
    if (Current.Options.MacroRunning || !Hist.StepBack()) return false;
    const TStep step(*this, skHistory);
    TakeHistoryState();
    return true;
}

bool TCalculator::Redo() {
    if (Current.Options.MacroRunning || !Hist.StepForward()) return false;
    const TStep step(*this, skHistory);
    TakeHistoryState();
    return true;
}

void TCalculator::TakeHistoryState() {
    const std::vector<TTallyEntry>& lines = Hist.Lines();
    const TTallyShot& shot = Hist.Shot();
    TTallyRoll& roll = Lines();

    // Only the lines that differ are copied: the step's own, and whatever was keyed since.
    const std::size_t now = roll.Count();
    const std::size_t held = lines.size();
    // Lines before both the step's and those changed since the last step are the same.
    std::size_t first = Hist.MovedFrom();
    if (SinceStep.Roll >= rcRecomputed)
        first = 0;
    else if (SinceStep.Roll != rcNone)
        first = std::min(first, SinceStep.First > 0 ? SinceStep.First - 1 : 0);
    first = std::min({first, now, held});
    while (first < now && first < held && SameLine(roll[first], lines[first]))
        ++first;
    std::size_t nowEnd = now;
    std::size_t heldEnd = held;
    while (nowEnd > first && heldEnd > first && SameLine(roll[nowEnd - 1], lines[heldEnd - 1])) {
        --nowEnd;
        --heldEnd;
    }
    TTallyChange change;
    if (first < nowEnd || first < heldEnd || roll.Limit() != shot.Limit) {
        roll.Replace(first, nowEnd - first, lines.data() + first, heldEnd - first, shot.Limit);
        change.Roll = rcChanged;
        change.First = first;
    }

    const TTallyOptions was = Current.Options;
    bool memory = Current.MemoryIndex != shot.MemoryIndex;
    for (int n = 0; n < 10; ++n)
        memory = memory || Current.Memory[n] != shot.Memory[n];
    change.Memory = memory || Current.MemoryText != shot.MemoryText;
    change.Title = Current.Title != shot.Title;

    Current.DisplayText = shot.DisplayText;
    Current.MemoryText = shot.MemoryText;
    Current.Operand = shot.Operand;
    Current.EntryState = static_cast<TEntryState>(shot.EntryState);
    std::copy(std::begin(shot.Memory), std::end(shot.Memory), std::begin(Current.Memory));
    Current.MemoryIndex = shot.MemoryIndex;
    std::copy(std::begin(shot.TaxKeyUsed), std::end(shot.TaxKeyUsed),
              std::begin(Current.TaxKeyUsed));
    Current.Options = shot.Options;
    Current.Options.MacroRunning = was.MacroRunning;
    Current.Title = shot.Title;

    bool legends = false;
    bool rates = false;
    for (int x = 0; x < 3; ++x) {
        legends = legends || was.TaxLegend[x] != shot.Options.TaxLegend[x];
        rates = rates || was.TaxRate[x] != shot.Options.TaxRate[x];
    }
    const bool format = was.DisplayMode != shot.Options.DisplayMode ||
                        was.DecimalSeparator != shot.Options.DecimalSeparator;
    change.Options = format || legends || rates || was.AutoSubtotal != shot.Options.AutoSubtotal;
    // Every line is drawn anew in another format.
    if (format) change.Roll = rcRecomputed, change.First = 0;

    if (change.Any()) Notify(change);
    if (format) Host.ShowDisplayMode(Current.Options.DisplayMode);
    if (was.AutoSubtotal != Current.Options.AutoSubtotal)
        Host.ShowAutoSubtotal(Current.Options.AutoSubtotal);
    if (legends) UpdateTaxButtons();
    if (Host.TallyFileName() != shot.FileName) Host.RestoreTallyFileName(shot.FileName);
    UpdateDisplays();
    // The tally is the history's again.
    SinceStep = {};
}
