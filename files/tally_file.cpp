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
    // As WriteOptionalString, without making the note an optional string first.
    out.WriteString(e.Note ? std::string_view(*e.Note) : std::string_view());
    out.WriteFlag(e.NoteOnResult);
}

// One entry record after its type number; nothing (and the stream failed) when it cannot be
// read or holds what no line may hold.
std::optional<TTallyEntry> ReadEntryBody(TObjectReader& in, TTallyFileDetail* detail) {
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
    if (in.Failed()) return std::nullopt;

    line.Value = DecodeExtended(value);
    line.Result = DecodeExtended(result);
    if (op > MaxOperator || prevOp > MaxOperator || !std::isfinite(line.Value) ||
        !std::isfinite(line.Result)) {
        in.Fail();
        return std::nullopt;
    }
    line.Op = static_cast<TTallyOp>(op);
    line.PrevOp = static_cast<TTallyOp>(prevOp);
    if (detail) detail->LineValues.push_back({value, result});
    return line;
}

// The magic, the title and the roll's collection header: 0, or the message that refuses the
// file.
int ReadHead(TObjectReader& in, std::string& title, TCollectionHeader& header) {
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != TallyMagic) return strNotTallyFile;
    title = in.ReadString().value_or("");
    const std::optional<TCollectionHeader> read = in.ReadCollectionHeader();
    if (!read || read->Count < 1) return strFileReadFailed;
    header = *read;
    return 0;
}

// The memories, which may be missing or cut short: the roll and the title are whole, so the
// file opens with every register 0 rather than not at all. False when they hold a number that
// is not finite; they are then all 0.
bool ReadMemories(TObjectReader& in, std::span<long double, 10> memory, TTallyFileDetail* detail) {
    if (in.Remaining() < memory.size() * std::tuple_size_v<TExtendedBytes>) return true;
    bool finite = true;
    for (long double& m : memory) {
        const TExtendedBytes stored = in.ReadExtendedBytes();
        m = DecodeExtended(stored);
        if (detail) detail->Memories.push_back(stored);
        finite = finite && std::isfinite(m);
    }
    if (!finite)
        for (long double& m : memory)
            m = 0;
    return finite;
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
    TTally& tally = read.Tally;
    TCollectionHeader header;
    if (const int refused = ReadHead(in, tally.Title, header))
        return Refused(std::move(read), refused);
    if (detail) detail->Limit = header.Limit;

    // Room is made line by line as each one is read, never from the counts in the file.
    tally.Roll = std::make_unique<TTallyRoll>(header.Limit);
    for (std::size_t i = 0; i < header.Count; ++i) {
        std::optional<TTallyEntry> entry;
        if (in.ReadObjectType(stTallyEntry)) entry = ReadEntryBody(in, detail);
        if (!entry) return Refused(std::move(read), strFileReadFailed);
        // Made only of a record read completely.
        tally.Roll->Append(std::make_unique<TTallyEntry>(std::move(*entry)));
    }

    if (!ReadMemories(in, tally.Memory, detail)) return Refused(std::move(read), strFileReadFailed);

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

TTallySummary SummarizeTallyFile(std::string_view bytes) {
    TTallySummary summary;
    TObjectReader in(bytes);
    TCollectionHeader header;
    if ((summary.Message = ReadHead(in, summary.Title, header))) return summary;
    bool firstIsMarker = true;
    for (std::size_t i = 0; i < header.Count; ++i) {
        std::optional<TTallyEntry> entry;
        if (in.ReadObjectType(stTallyEntry)) entry = ReadEntryBody(in, nullptr);
        if (!entry) {
            summary.Message = strFileReadFailed;
            return summary;
        }
        if (i == 0) firstIsMarker = entry->IsMarker();
        if (entry->IsMarker()) continue;
        if (++summary.Lines == 1) summary.FirstLine = std::move(*entry);
    }
    long double memory[10];
    // Refused as ParseTallyFile refuses it: a full roll has no room for the marker it lacks.
    if (!ReadMemories(in, memory, nullptr) ||
        (!firstIsMarker && header.Count >= TTallyRoll::MaxLines))
        summary.Message = strFileReadFailed;
    return summary;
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
