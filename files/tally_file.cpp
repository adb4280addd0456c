#include "files/tally_file.h"

#include "files/object_stream.h"
#include "platform/profile.h"
#include "platform/safe_file.h"
#include "platform/strings.h"

#include <cmath>
#include <iterator>
#include <tuple>

namespace {

// The highest operator code (opSqrt).
constexpr std::uint8_t MaxOperator = 15;

void WriteEntry(TObjectWriter& out, const TTallyEntry& e) {
    out.WriteObjectType(stTallyEntry);
    out.WriteInt16(TallyEntryVersion);
    out.WriteExtended(e.Value);
    out.WriteByte(e.Op);
    out.WriteByte(e.PrevOp);
    out.WriteExtended(e.Result);
    out.WriteInt16(e.Count);
    out.WriteFlag(e.Checked);
    out.WriteFlag(e.Subtotal);
    out.WriteFlag(e.Percent);
    out.WriteFlag(e.TaxA);
    out.WriteFlag(e.TaxB);
    out.WriteFlag(e.TaxC);
    out.WriteOptionalString(e.Note);
    out.WriteFlag(e.NoteOnResult);
}

// One entry record after its type number; nothing (and the stream failed) when it cannot be
// read or holds what no line may hold.
std::unique_ptr<TTallyEntry> ReadEntryBody(TObjectReader& in, TTallyFileDetail* detail) {
    TTallyEntry line;
    const int version = in.ReadInt16();
    const TExtendedBytes value = in.ReadExtendedBytes();
    const std::uint8_t op = in.ReadByte();
    const std::uint8_t prevOp = in.ReadByte();
    const TExtendedBytes result = in.ReadExtendedBytes();
    line.Count = in.ReadInt16();
    line.Checked = in.ReadFlag();
    line.Subtotal = in.ReadFlag();
    if (version >= 1) {
        line.Percent = in.ReadFlag();
        line.TaxA = in.ReadFlag();
    }
    if (version >= 2) {
        line.TaxB = in.ReadFlag();
        line.TaxC = in.ReadFlag();
        line.Note = in.ReadString();
    }
    if (version >= 3) line.NoteOnResult = in.ReadFlag();
    if (in.Failed()) return nullptr;

    line.Value = DecodeExtended(value);
    line.Result = DecodeExtended(result);
    if (op > MaxOperator || prevOp > MaxOperator || !std::isfinite(line.Value) ||
        !std::isfinite(line.Result)) {
        in.Fail();
        return nullptr;
    }
    line.Op = static_cast<TTallyOp>(op);
    line.PrevOp = static_cast<TTallyOp>(prevOp);
    if (detail) detail->LineValues.push_back({value, result});
    // Made only of a record read completely.
    return std::make_unique<TTallyEntry>(std::move(line));
}

TTallyRead Refused(TTallyRead read, int message) {
    read.Message = message;
    return read;
}

} // namespace

std::optional<std::string> TallyFileBytes(std::string_view title, const TTallyRoll& roll,
                                          std::span<const long double, 10> memory) {
    TObjectWriter out;
    // A record is 37 bytes and its note; notes are short and few.
    out.Reserve(200 + roll.Count() * 48);
    out.WriteString(TallyMagic);
    out.WriteString(CutToCharacters(title, TitleLength));
    out.WriteCollectionHeader(roll.Count(), roll.Limit());
    for (std::size_t i = 0; i < roll.Count(); ++i)
        WriteEntry(out, roll[i]);
    for (long double m : memory)
        out.WriteExtended(m);
    if (out.Failed()) return std::nullopt;
    return out.TakeBytes();
}

TTallyRead ParseTallyFile(std::string_view bytes, TTallyFileDetail* detail) {
    TTallyRead read;
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != TallyMagic) return Refused(std::move(read), strNotTallyFile);

    TTally& tally = read.Tally;
    tally.Title = in.ReadString().value_or("");
    const std::optional<TCollectionHeader> header = in.ReadCollectionHeader();
    if (!header || header->Count < 1) return Refused(std::move(read), strFileReadFailed);
    if (detail) detail->Limit = header->Limit;

    // Room is made line by line as each one is read, never from the counts in the file.
    tally.Roll = std::make_unique<TTallyRoll>(header->Limit);
    for (std::size_t i = 0; i < header->Count; ++i) {
        std::unique_ptr<TTallyEntry> entry;
        if (in.ReadObjectType(stTallyEntry)) entry = ReadEntryBody(in, detail);
        if (!entry) return Refused(std::move(read), strFileReadFailed);
        tally.Roll->Append(std::move(entry));
    }

    // The memories may be missing or cut short: the roll and the title are whole, so the file
    // opens with every register 0 rather than not at all.
    if (in.Remaining() >= std::size(tally.Memory) * std::tuple_size_v<TExtendedBytes>) {
        bool finite = true;
        for (long double& m : tally.Memory) {
            const TExtendedBytes stored = in.ReadExtendedBytes();
            m = DecodeExtended(stored);
            if (detail) detail->Memories.push_back(stored);
            finite = finite && std::isfinite(m);
        }
        if (!finite) {
            for (long double& m : tally.Memory)
                m = 0;
            return Refused(std::move(read), strFileReadFailed);
        }
    }

    // The roll view and the calculator count on a first marker line.
    if (!tally.Roll->Empty() && !(*tally.Roll)[0].IsMarker()) {
        auto marker = std::make_unique<TTallyEntry>();
        marker->PrevOp = opStart;
        if (!tally.Roll->Insert(0, std::move(marker)))
            return Refused(std::move(read), strFileReadFailed);
        if (detail) detail->MarkerAdded = true;
    }
    return read;
}

TTallyRead ReadTallyFile(const std::string& path, TTallyFileDetail* detail) {
    TFileBytes file = ReadFileBytes(path);
    if (file.Status != rsRead) {
        TTallyRead read;
        read.Message = file.TooLarge ? strFileReadFailed : strNotTallyFile;
        return read;
    }
    return ParseTallyFile(file.Bytes, detail);
}

TSaveResult WriteTallyFile(const std::string& path, std::string_view title, const TTallyRoll& roll,
                           std::span<const long double, 10> memory) {
    const std::optional<std::string> bytes = TallyFileBytes(title, roll, memory);
    if (!bytes) return {std::make_error_code(std::errc::value_too_large)};
    return WriteFileSafely(path, *bytes, TFolders::MustExist);
}
