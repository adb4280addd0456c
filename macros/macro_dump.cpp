/*
 * Turns the bytes of a macro file or of one exported macro into readable text, CSV or JSON. Kinds
 * pairs each magic string with the function that parses and lays out that kind. Damage is reported
 * in the dump's Message beside whatever could still be laid out, so a caller has to look at both.
 */
#include "macros/macro_dump.h"

#include "macros/macro_file.h"
#include "platform/strings.h"

namespace {

// Also true for a macro with only a description or a menu text, which Defined() would leave out.
bool HasAnything(const TMacro& macro) {
    return macro.Keystrokes || macro.Description || macro.MenuText;
}

// A bare null keeps an absent field apart from a text in the JSON.
std::string JsonText(const std::optional<std::string>& text) {
    return text ? JsonString(*text) : "null";
}

std::string JsonMacro(const TMacro& macro) {
    return "{\"Keystrokes\":" + JsonText(macro.Keystrokes) +
           ",\"Description\":" + JsonText(macro.Description) +
           ",\"MenuText\":" + JsonText(macro.MenuText) + "}";
}

// A text of several lines, its later lines indented to stand under its first.
std::string Indented(const std::string& text, std::size_t indent) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF is dropped and its LF makes the break; a CR alone becomes a LF below.
        // With indent 15, a CR LF between "a" and "b" turns into one LF and 15 spaces.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i];
        if (text[i] == '\n' || text[i] == '\r') {
            out.back() = '\n';
            out.append(indent, ' ');
        }
    }
    return out;
}

std::string ShowMacro(std::string heading, const TMacro& macro) {
    std::string out = std::move(heading);
    if (macro.MenuText) out += " \"" + *macro.MenuText + "\"";
    out += "\n";
    struct TField {
        const char* Label;
        const std::optional<std::string>& Text;
    };
    // Both labels are 15 characters wide, the same as the indent passed on, so a changed label has
    // to keep that width.
    for (const TField f : {TField{"  Keystrokes:  ", macro.Keystrokes},
                           TField{"  Description: ", macro.Description}})
        if (f.Text) out += f.Label + Indented(*f.Text, 15) + "\n";
    return out;
}

std::string CsvMacro(const TMacro& macro) {
    return CsvField(macro.Keystrokes.value_or("")) + "," +
           CsvField(macro.Description.value_or("")) + "," + CsvField(macro.MenuText.value_or("")) +
           "\n";
}

TDump DumpMacroFile(std::string_view bytes, TDumpFormat format) {
    const TMacroFileRead read = ParseMacroFile(bytes);
    TDump dump;
    if (!read.Taken) dump.Message = strCannotLoadMacros;
    switch (format) {
    case dfShow:
        // A file cut short within slot 5 has SlotsRead 5, so slots 0 to 4 are still shown.
        for (int n = 0; n < read.SlotsRead; ++n)
            if (HasAnything(read.Set[n]))
                dump.Out += ShowMacro("Macro " + std::to_string(n), read.Set[n]);
        break;
    case dfCsv:
        dump.Out = "macro,keystrokes,description,menu_text\n";
        for (int n = 0; n < read.SlotsRead; ++n)
            if (HasAnything(read.Set[n]))
                dump.Out += std::to_string(n) + "," + CsvMacro(read.Set[n]);
        break;
    case dfJson:
        // The slots read completely: all 256 of a file that is taken.
        dump.Out = "{\"kind\":\"macros\",\"message\":";
        dump.Out += read.Taken ? "null" : std::to_string(strCannotLoadMacros);
        dump.Out += ",\"macros\":[";
        // Empty slots are written too, so a macro's index in the array is its number.
        for (int n = 0; n < read.SlotsRead; ++n)
            dump.Out += (n ? "," : "") + JsonMacro(read.Set[n]);
        dump.Out += "]}\n";
        break;
    }
    return dump;
}

TDump DumpExportFile(std::string_view bytes, TDumpFormat format) {
    const TExportRead read = ParseExportFile(bytes);
    TDump dump;
    dump.Message = read.Message;
    // An exported macro is all or nothing: with a message set, dfShow gives no text, dfCsv the
    // header alone and dfJson a null macro.
    const bool whole = read.Message == 0;
    switch (format) {
    case dfShow:
        if (whole) dump.Out = ShowMacro("Exported macro", read.Macro);
        break;
    case dfCsv:
        dump.Out = "keystrokes,description,menu_text\n";
        if (whole) dump.Out += CsvMacro(read.Macro);
        break;
    case dfJson:
        dump.Out = "{\"kind\":\"export\",\"message\":";
        dump.Out += whole ? "null" : std::to_string(read.Message);
        dump.Out += ",\"macro\":" + (whole ? JsonMacro(read.Macro) : std::string("null")) + "}\n";
        break;
    }
    return dump;
}

constexpr TFileKind Kinds[] = {
    {MacroFileMagic, DumpMacroFile},
    {ExportFileMagic, DumpExportFile},
};

} // namespace

std::span<const TFileKind> MacroFileKinds() {
    return Kinds;
}
