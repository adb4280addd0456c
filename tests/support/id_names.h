// Trace lines of the fake platform with the main window's control and command ids written as
// their names, so that a test reads "check idModeFirst+1 1", not "check 301 1".
#pragma once

#include "app/command_ids.h"
#include "core/keypad_ids.h"

#include <cctype>
#include <string>
#include <vector>

namespace id_names {

struct TIdName {
    int First, Last;
    const char* Name;
};

// The ids that traces of controls carry.
inline const std::vector<TIdName>& ControlNames() {
    static const std::vector<TIdName> names = {
        {idDigit0, idDigit0 + 9, "idDigit0"},
        {idPoint, idPoint, "idPoint"},
        {idClear, idClear, "idClear"},
        {idClearEntry, idClearEntry, "idClearEntry"},
        {idBackspace, idBackspace, "idBackspace"},
        {idEquals, idEquals, "idEquals"},
        {idAdd, idAdd, "idAdd"},
        {idSubtract, idSubtract, "idSubtract"},
        {idMultiply, idMultiply, "idMultiply"},
        {idDivide, idDivide, "idDivide"},
        {idPercent, idPercent, "idPercent"},
        {idSign, idSign, "idSign"},
        {idModeFirst, idModeLast, "idModeFirst"},
        {idMainDisplay, idMainDisplay, "idMainDisplay"},
        {idMemoryDisplay, idMemoryDisplay, "idMemoryDisplay"},
        {idMemorySubtract, idMemorySubtract, "idMemorySubtract"},
        {idMemoryAdd, idMemoryAdd, "idMemoryAdd"},
        {idMemoryRecall, idMemoryRecall, "idMemoryRecall"},
        {idMemoryClear, idMemoryClear, "idMemoryClear"},
        {idSqrt, idSqrt, "idSqrt"},
        {idTaxA, idTaxA + 2, "idTaxA"},
        {idMemoryFirst, idMemoryLast, "idMemoryFirst"},
        {idNoteButton, idNoteButton, "idNoteButton"},
        {idAllSubtotalsButton, idAllSubtotalsButton, "idAllSubtotalsButton"},
        {idEntryCountButton, idEntryCountButton, "idEntryCountButton"},
        {idSubtotalButton, idSubtotalButton, "idSubtotalButton"},
        {idPrintButton, idPrintButton, "idPrintButton"},
        {idNewButton, idNewButton, "idNewButton"},
        {idTitleBox, idTitleBox, "idTitleBox"},
        {idRollList, idRollList, "idRollList"},
        {idPasteField, idPasteField, "idPasteField"},
    };
    return names;
}

inline std::string NameOf(int id) {
    for (const TIdName& n : ControlNames())
        if (id >= n.First && id <= n.Last)
            return id == n.First ? n.Name
                                 : std::string(n.Name) + "+" + std::to_string(id - n.First);
    return std::to_string(id);
}

} // namespace id_names

// The line with the control id after its verb written as its name, for the verbs that name a
// control ("text 501 1.23" is "text idMemoryDisplay 1.23"); other lines ("command 2004",
// "menu check 3400 1") stay as they are.
inline std::string NamedIds(const std::string& line) {
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) return line;
    const std::string verb = line.substr(0, space);
    if (verb != "text" && verb != "check" && verb != "limit" && verb != "pressed" &&
        verb != "visible" && verb != "font" && verb != "list" && verb != "enable")
        return line;
    std::size_t end = space + 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
        ++end;
    if (end == space + 1 || (end < line.size() && line[end] != ' ')) return line;
    return line.substr(0, space + 1) + id_names::NameOf(std::stoi(line.substr(space + 1))) +
           line.substr(end);
}

inline std::vector<std::string> NamedIds(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    out.reserve(lines.size());
    for (const std::string& line : lines)
        out.push_back(NamedIds(line));
    return out;
}
