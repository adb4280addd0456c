/*
 * Converts macros to and from the object stream's bytes, for the whole set and for one exported
 * macro. Both forms start with a magic string and share WriteMacro and ReadMacroBody, so a change
 * to the record touches both and has to be made on the writing and the reading side together. The
 * writers build all the bytes in memory before a file is touched, and the parsers report failure
 * in the result they return.
 */
#include "macros/macro_file.h"

#include "files/object_stream.h"
#include "platform/paths.h"
#include "platform/safe_file.h"
#include "platform/strings.h"

namespace {

// A macro record is its type, its version and three lengths, besides its texts.
constexpr std::size_t EmptyRecordBytes = 10;

// The order of these calls is the record's layout; ReadMacroBody must read the texts back in the
// same order.
void WriteMacro(TObjectWriter& out, const TMacro& macro) {
    out.WriteObjectType(stMacro);
    out.WriteInt16(MacroRecordVersion);
    out.WriteOptionalString(macro.Keystrokes);
    out.WriteOptionalString(macro.Description);
    out.WriteOptionalString(macro.MenuText);
}

std::size_t TextBytes(const TMacro& macro) {
    std::size_t bytes = 0;
    // Counts bytes, not characters; an absent text adds nothing, as its length field is already in
    // EmptyRecordBytes.
    for (const auto* text : {&macro.Keystrokes, &macro.Description, &macro.MenuText})
        if (*text) bytes += (*text)->size();
    return bytes;
}

// A macro record after its type number; nothing (and the stream failed) when it is cut short.
std::optional<TMacro> ReadMacroBody(TObjectReader& in) {
    in.ReadUInt16(); // the version says nothing the reader needs
    TMacro macro;
    macro.Keystrokes = in.ReadString();
    macro.Description = in.ReadString();
    macro.MenuText = in.ReadString();
    // One check covers all the reads above, which relies on the stream staying failed once a read
    // has failed.
    if (in.Failed()) return std::nullopt;
    return macro;
}

// A macro record where one must stand: another object, or none, fails the stream.
std::optional<TMacro> ReadMacro(TObjectReader& in) {
    if (!in.ReadObjectType(stMacro)) return std::nullopt;
    return ReadMacroBody(in);
}

} // namespace

std::string MacroFilePath() {
    return DataDir() + "/TAPEWISE.TWM";
}

std::string DamagedMacroFilePath(const std::string& macroFile) {
    return macroFile + ".damaged";
}

std::optional<std::string> MacroFileBytes(const TMacroSet& set) {
    TObjectWriter out;
    // The magic's length field, its 16 characters and 8 header bytes make 26; 256 records of at
    // least 10 bytes add 2560, so a set without texts needs 2586.
    std::size_t size = 2 + MacroFileMagic.size() + 8;
    for (int n = 0; n < TMacroSet::Count; ++n)
        size += EmptyRecordBytes + TextBytes(set[n]);
    out.Reserve(size);
    out.WriteString(MacroFileMagic);
    out.WriteCollectionHeader(TMacroSet::Count, TMacroSet::Count);
    for (int n = 0; n < TMacroSet::Count; ++n)
        WriteMacro(out, set[n]);
    if (out.Failed()) return std::nullopt;
    return out.TakeBytes();
}

TMacroFileRead ParseMacroFile(std::string_view bytes) {
    TMacroFileRead read;
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != MacroFileMagic) return read;
    const std::optional<TCollectionHeader> header = in.ReadCollectionHeader();
    if (!header || header->Count != TMacroSet::Count) return read;
    for (int n = 0; n < TMacroSet::Count; ++n) {
        std::optional<TMacro> macro = ReadMacro(in);
        if (!macro) return read;
        read.Set.Replace(n, std::move(*macro));
        // Raised only once the slot is filled, so an early return leaves the count of whole slots:
        // a cut within slot 3 gives 3, for slots 0 to 2.
        read.SlotsRead = n + 1;
    }
    read.Taken = true;
    return read;
}

bool WriteMacroFile(const std::string& path, const TMacroSet& set) {
    const std::optional<std::string> bytes = MacroFileBytes(set);
    // When no bytes could be made the writer is not called, and the file at path stays as it was.
    return bytes && WriteFileSafely(path, *bytes);
}

std::optional<std::string> ExportFileBytes(const TMacro& macro) {
    TObjectWriter out;
    // An export has no collection header: 2 + 16 + 10 = 28 bytes besides the texts.
    out.Reserve(2 + ExportFileMagic.size() + EmptyRecordBytes + TextBytes(macro));
    out.WriteString(ExportFileMagic);
    WriteMacro(out, macro);
    if (out.Failed()) return std::nullopt;
    return out.TakeBytes();
}

TExportRead ParseExportFile(std::string_view bytes) {
    TExportRead read;
    TObjectReader in(bytes);
    const std::optional<std::string> magic = in.ReadRawString();
    if (!magic || *magic != ExportFileMagic) {
        read.Message = strNotExportedMacro;
        return read;
    }
    // The type is read here and not through ReadMacro, which gives the same empty result for a
    // missing type and a wrong one; here the two get different messages.
    const std::uint16_t type = in.ReadUInt16();
    if (in.Failed()) {
        read.Message = strFileReadFailed;
        return read;
    }
    if (type != stMacro) {
        read.Message = strNotExportedMacro;
        return read;
    }
    std::optional<TMacro> macro = ReadMacroBody(in);
    if (!macro) {
        read.Message = strFileReadFailed;
        return read;
    }
    read.Macro = std::move(*macro);
    return read;
}

TExportRead ReadExportFile(const std::string& path) {
    const TFileBytes file = ReadFileBytes(path);
    if (file.Status != rsRead) {
        TExportRead read;
        read.Message = file.TooLarge ? strFileReadFailed : strNotExportedMacro;
        return read;
    }
    return ParseExportFile(file.Bytes);
}

bool WriteExportFile(const std::string& path, const TMacro& macro) {
    const std::optional<std::string> bytes = ExportFileBytes(macro);
    return bytes && WriteFileSafely(path, *bytes);
}
