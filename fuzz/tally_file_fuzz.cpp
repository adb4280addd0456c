// Tally files: any bytes as a .TWC file. A file read completely has a roll the program can
// work with, is written again and reads back the same; a refused one gives one of its two
// messages; either way tapewise-file can lay out what was read, and the calculator can replay
// the roll in every mode; the kept tapes' list sums it up alike.
#include "core/numbers.h"
#include "core/options.h"
#include "core/tally_roll.h"
#include "files/file_dump.h"
#include "files/tally_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/profile.h"
#include "platform/strings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The calculator's window, as far as a replay of the roll needs it.
class TQuietHost final : public TRollHost {
public:
    void ReportError(int) override {}
    void SetBusyCursor(bool) override {}
};

// Tells +0 from -0, which == alone calls equal. A NaN equals nothing, itself included, so a line
// holding one would fail the comparison.
bool SameBits(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

// An absent note and an empty one count as the same; Value and Result must match down to the sign
// of a zero.
bool SameLine(const TTallyEntry& a, const TTallyEntry& b) {
    return SameBits(a.Value, b.Value) && a.Op == b.Op && a.PrevOp == b.PrevOp &&
           SameBits(a.Result, b.Result) && a.Count == b.Count && a.Checked == b.Checked &&
           a.Subtotal == b.Subtotal && a.Percent == b.Percent && a.TaxA == b.TaxA &&
           a.TaxB == b.TaxB && a.TaxC == b.TaxC && a.Note.value_or("") == b.Note.value_or("") &&
           a.NoteOnResult == b.NoteOnResult;
}

// Called only for a tally read with message 0. The pointer and the emptiness are tested before
// roll[0] is looked at.
void CheckReadWhole(const TTally& tally) {
    FUZZ_CHECK(tally.Roll && !tally.Roll->Empty(), "a tally read without lines");
    const TTallyRoll& roll = *tally.Roll;
    FUZZ_CHECK(roll[0].IsMarker(), "a roll that does not begin with a marker");
    FUZZ_CHECK(roll.Count() <= roll.Limit() && roll.Limit() <= TTallyRoll::MaxLines,
               "a roll beyond its limit");
    for (long double m : tally.Memory)
        FUZZ_CHECK(std::isfinite(m), "a memory that is not a number");

    const std::optional<std::string> bytes = TallyFileBytes(tally.Title, roll, tally.Memory);
    FUZZ_CHECK(bytes.has_value(), "a tally read from a file cannot be written");
    const TTallyRead again = ParseTallyFile(*bytes);
    FUZZ_CHECK(again.Message == 0, "a tally written from a file is not read back");
    const TTally& back = again.Tally;
    // Compared after the cut, so a title longer than TitleLength may come back shortened without
    // failing.
    FUZZ_CHECK(back.Title == std::string(CutToCharacters(tally.Title, TitleLength)),
               "the title changed");
    // Must come before the loop, which indexes the roll read back by the count of the first one.
    FUZZ_CHECK(back.Roll->Count() == roll.Count() && back.Roll->Limit() == roll.Limit(),
               "the roll's size changed");
    for (std::size_t i = 0; i < roll.Count(); ++i)
        FUZZ_CHECK(SameLine((*back.Roll)[i], roll[i]), "a line changed");
    for (int i = 0; i < 10; ++i)
        FUZZ_CHECK(SameBits(back.Memory[i], tally.Memory[i]), "a memory changed");
    // Saves what was read back, not the first tally, so a title shortened by the first save has to
    // give the same bytes again.
    FUZZ_CHECK(TallyFileBytes(back.Title, *back.Roll, back.Memory) == bytes,
               "a second save writes other bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    TTallyFileDetail detail;
    TTallyRead read = ParseTallyFile(bytes, &detail);
    if (read.Message == 0)
        CheckReadWhole(read.Tally);
    else
        FUZZ_CHECK(read.Message == strNotTallyFile || read.Message == strFileReadFailed,
                   "a file refused without its message");

    // The kept tapes' list reads the same files without making their rolls.
    const TTallySummary summary = SummarizeTallyFile(bytes);
    FUZZ_CHECK(summary.Message == read.Message, "the summary refuses the file otherwise");
    if (read.Message == 0) {
        std::size_t lines = 0;
        const TTallyEntry* first = nullptr;
        for (std::size_t i = 0; i < read.Tally.Roll->Count(); ++i)
            if (!(*read.Tally.Roll)[i].IsMarker() && lines++ == 0) first = &(*read.Tally.Roll)[i];
        FUZZ_CHECK(summary.Title == read.Tally.Title, "the summary's title differs");
        FUZZ_CHECK(summary.Lines == lines, "the summary counts other lines");
        FUZZ_CHECK(summary.FirstLine.has_value() == (first != nullptr) &&
                       (!first || SameLine(*summary.FirstLine, *first)),
                   "the summary's first line differs");
    }

    for (TDumpFormat format : {dfShow, dfCsv, dfJson}) {
        const TDump dump = DumpBytes(bytes, format);
        FUZZ_CHECK(dump.Message == read.Message, "tapewise-file reads the file otherwise");
    }

    if (read.Message == 0) {
        TQuietHost host;
        TTallyOptions options;
        for (TDisplayMode mode : {dmFloating, dmCurrency, dmTwoPlaces, dmFourPlaces, dmSixPlaces}) {
            options.DisplayMode = mode;
            Recalculate(host, *read.Tally.Roll, options);
        }
    }
    return 0;
}
