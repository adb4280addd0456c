/*
 * Turns the bytes of a tally file, or of another kind the caller passes in, into text for a
 * terminal, a spreadsheet or a JSON reader. RunFileTool picks the format from the arguments and
 * calls DumpFile, which reads the file and hands its bytes to DumpBytes; there the magic string at
 * the front selects the kind whose layout function runs. A TDump carries the text and a message
 * number back up, and RunFileTool returns that number as the exit status. A failed read in JSON
 * still gives a whole object, with its kind and title null.
 */
#include "files/file_dump.h"

#include "core/tape_text.h"
#include "files/object_stream.h"
#include "files/tally_file.h"
#include "platform/safe_file.h"
#include "platform/strings.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

#ifndef TAPEWISE_VERSION
// This has to be a string literal: the --version answer joins it to its neighbours at compile
// time.
#define TAPEWISE_VERSION "unknown"
#endif

constexpr const char* Usage =
    "usage: tapewise-file show|csv|json FILE\n"
    "       tapewise-file --help|--version\n"
    "  FILE  a tally file (.TWC), the macro file (TAPEWISE.TWM) or an exported macro (.TWE)\n"
    "  show  the tape as the clipboard has it, or the macros defined\n"
    "  csv   one row per line of the roll (per macro defined), for spreadsheets\n"
    "  json  every field exactly as the file holds it\n";

// Two digits a byte in the order of the file, so the least significant byte comes first: 1.0 gives
// 0000000000000080FF3F.
std::string Hex(const TExtendedBytes& bytes) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += Digits[b >> 4];
        out += Digits[b & 15];
    }
    return out;
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // Without the cast, a byte from 0x80 up would be negative where char is signed and
            // would be escaped as a control character. Such bytes pass through unchanged, so the
            // result is UTF-8 only if the text is.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string CsvField(std::string_view text) {
    // A field without special characters stays bare. In others each inner quote is doubled, so 5"
    // becomes "5""".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

namespace {

const char* Bool(bool on) {
    return on ? "true" : "false";
}

// The shortest decimal text that reads back as exactly the same number.
std::string ExactNumber(long double x) {
    // This form of to_chars takes the shorter of fixed and scientific notation, so even the
    // largest long double stays well below 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
    return std::string(buffer, result.ptr);
}

// The operator a line's value was taken with, as the tape shows it in front of the value.
std::string OperatorText(TTallyOp op) {
    // An operator without a sign of its own here is shown by its number instead of being dropped.
    switch (op) {
    case opNone:
    case opStart:
        return "";
    case opAdd:
        return "+";
    case opSubtract:
        return "-";
    case opMultiply:
        return "x";
    case opDivide:
        return "/";
    case opPercent:
        return "%";
    case opEquals:
        return "=";
    case opTotal:
        return "total";
    case opSqrt:
        return "Sqrt";
    default:
        return std::to_string(static_cast<int>(op));
    }
}

std::string ShowTally(const TTally& tally) {
    std::string out;
    if (!tally.Title.empty()) out += tally.Title + "\n";
    // Without a roll the title, if there is one, is the whole output.
    if (!tally.Roll) return out;
    // The clipboard's lines end in CR LF; a terminal's in LF.
    for (char c : RollAsText(*tally.Roll, true, false, TNumberFormat{}))
        if (c != '\r') out += c;
    return out;
}

std::string CsvTally(const TTally& tally) {
    std::string out = "line,operator,value,result,count,check,subtotal,percent,tax_a,tax_b,"
                      "tax_c,note,note_on_result\n";
    // The header is already in place, so a tally without a roll still gives a table, with no rows.
    if (!tally.Roll) return out;
    for (std::size_t i = 0; i < tally.Roll->Count(); ++i) {
        const TTallyEntry& e = (*tally.Roll)[i];
        const bool marker = e.IsMarker();
        // Rows count from 0 and include markers, also one added in front on reading. JsonTally
        // leaves that one out, so its lines then sit one place earlier than here.
        out += std::to_string(i) + ",";
        out += CsvField(OperatorText(e.PrevOp)) + ",";
        // A marker leaves value, result and count empty instead of 0, but its flags and note are
        // still written.
        out += (marker ? "" : ExactNumber(e.Value)) + ",";
        out += (marker ? "" : ExactNumber(e.Result)) + ",";
        out += (marker ? "" : std::to_string(e.Count)) + ",";
        // The order must match the header's columns from check to tax_c.
        for (bool flag : {e.Checked, e.Subtotal, e.Percent, e.TaxA, e.TaxB, e.TaxC})
            out += flag ? "1," : "0,";
        out += CsvField(e.Note.value_or("")) + ",";
        out += e.NoteOnResult ? "1\n" : "0\n";
    }
    return out;
}

std::string JsonTally(const TTallyRead& read, const TTallyFileDetail& detail, bool isTally) {
    const TTally& tally = read.Tally;
    std::string out = "{\"kind\":";
    out += isTally ? "\"tally\"" : "null";
    // Message 0 means no error and is written as null.
    out += ",\"message\":" + (read.Message ? std::to_string(read.Message) : "null");
    out += ",\"title\":" + (isTally ? JsonString(tally.Title) : "null");
    out += ",\"Limit\":" + (tally.Roll ? std::to_string(detail.Limit) : "null");
    out += ",\"roll\":[";
    // The lines as the file holds them: a marker put in front on reading is not shown.
    const std::size_t first = detail.MarkerAdded ? 1 : 0;
    // The test of Roll inside the condition makes a missing roll an empty array.
    for (std::size_t i = first; tally.Roll && i < tally.Roll->Count(); ++i) {
        const TTallyEntry& e = (*tally.Roll)[i];
        // LineValues has no element for an added marker, so with one in front roll entry 1 belongs
        // to LineValues[0]. The hex comes from these bytes and not from e.Value, because
        // DecodeExtended reads several encodings as the same NaN.
        const auto& stored = detail.LineValues[i - first];
        if (i > first) out += ",";
        out += "{\"Value_hex\":\"" + Hex(stored[0]) + "\"";
        out += ",\"Op\":" + std::to_string(e.Op);
        out += ",\"PrevOp\":" + std::to_string(e.PrevOp);
        out += ",\"Result_hex\":\"" + Hex(stored[1]) + "\"";
        out += ",\"Count\":" + std::to_string(e.Count);
        out += std::string(",\"Checked\":") + Bool(e.Checked);
        out += std::string(",\"Subtotal\":") + Bool(e.Subtotal);
        out += std::string(",\"Percent\":") + Bool(e.Percent);
        out += std::string(",\"TaxA\":") + Bool(e.TaxA);
        out += std::string(",\"TaxB\":") + Bool(e.TaxB);
        out += std::string(",\"TaxC\":") + Bool(e.TaxC);
        // A missing note is null and an empty one is "", a difference the CSV does not show.
        out += ",\"Note\":" + (e.Note ? JsonString(*e.Note) : "null");
        out += std::string(",\"NoteOnResult\":") + Bool(e.NoteOnResult) + "}";
    }
    out += "],\"memories_hex\":[";
    for (std::size_t i = 0; i < detail.Memories.size(); ++i)
        out += (i ? ",\"" : "\"") + Hex(detail.Memories[i]) + "\"";
    return out + "]}\n";
}

TDump DumpTally(std::string_view bytes, TDumpFormat format) {
    TTallyFileDetail detail;
    const TTallyRead read = ParseTallyFile(bytes, &detail);
    TDump dump;
    dump.Message = read.Message;
    // The layout runs whatever the message says, so a partly read tally gives both output and an
    // error.
    switch (format) {
    case dfShow:
        dump.Out = ShowTally(read.Tally);
        break;
    case dfCsv:
        dump.Out = CsvTally(read.Tally);
        break;
    case dfJson:
        dump.Out = JsonTally(read, detail, true);
        break;
    }
    return dump;
}

// The kind of file this library reads itself.
constexpr TFileKind TallyKind = {TallyMagic, DumpTally};

// Only JSON gets any output here; the other formats leave Out empty and rely on the message.
TDump NotOurs(TDumpFormat format, int message) {
    TDump dump;
    dump.Message = message;
    if (format == dfJson) {
        TTallyRead none;
        none.Message = message;
        dump.Out = JsonTally(none, TTallyFileDetail{}, false);
    }
    return dump;
}

} // namespace

TDump DumpFile(const std::string& path, TDumpFormat format, std::span<const TFileKind> moreKinds) {
    const TFileBytes file = ReadFileBytes(path);
    if (file.Status == rsRead) return DumpBytes(file.Bytes, format, moreKinds);
    // A file that is too large has its own message; every other failed read, a missing file
    // included, is reported as not being a tally file.
    TDump dump = NotOurs(format, file.TooLarge ? strFileReadFailed : strNotTallyFile);
    dump.Error = LoadString(dump.Message);
    return dump;
}

TDump DumpBytes(std::string_view bytes, TDumpFormat format, std::span<const TFileKind> moreKinds) {
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    // The failure is the starting value and stands unless a magic string matches.
    TDump dump = NotOurs(format, strNotTallyFile);
    if (magic && *magic == TallyKind.Magic) dump = TallyKind.Dump(bytes, format);
    // The loop goes on after a match, so the last kind that fits decides, even over the tally
    // kind. Each Dump gets the whole bytes again, magic included.
    for (const TFileKind& kind : moreKinds)
        if (magic && *magic == kind.Magic) dump = kind.Dump(bytes, format);
    // Layout functions need only set Message; its text is looked up here for all kinds.
    if (dump.Message) dump.Error = LoadString(dump.Message);
    return dump;
}

int RunFileTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                std::span<const TFileKind> moreKinds) {
    static const std::pair<std::string_view, TDumpFormat> Commands[] = {
        {"show", dfShow}, {"csv", dfCsv}, {"json", dfJson}};
    // Asked for, the usage is the answer and goes to standard output.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out = Usage;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        out = "tapewise-file " TAPEWISE_VERSION "\n";
        return 0;
    }
    if (args.size() == 2) {
        for (const auto& [name, format] : Commands) {
            if (args[0] != name) continue;
            TDump dump = DumpFile(args[1], format, moreKinds);
            out = std::move(dump.Out);
            // Out is kept beside the error, so a damaged file can write to both streams.
            if (dump.Message) err = "tapewise-file: " + args[1] + ": " + dump.Error + "\n";
            return dump.Message;
        }
    }
    // Reached by a wrong number of arguments and by a command name not in the table.
    err = Usage;
    return 2;
}
