// What the program's files hold, laid out for the command line (tapewise-file): the tape as
// the clipboard has it, a spreadsheet's rows, or every field exactly.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum TDumpFormat { dfShow, dfCsv, dfJson };

struct TDump {
    // 0 when the file was read completely, else the number of the message that says why not;
    // its text is in Error. Out then holds what could still be read.
    int Message = 0;
    std::string Out;
    std::string Error;
};

// A kind of the program's files, told apart by the magic string it begins with, and how it is
// laid out from the file's whole bytes.
struct TFileKind {
    std::string_view Magic;
    TDump (*Dump)(std::string_view bytes, TDumpFormat format);
};

// Reads the file at path, whatever kind of the program's files it is (tally files, and the
// kinds given), and lays it out.
TDump DumpFile(const std::string& path, TDumpFormat format,
               std::span<const TFileKind> moreKinds = {});

// The same from a file's bytes.
TDump DumpBytes(std::string_view bytes, TDumpFormat format,
                std::span<const TFileKind> moreKinds = {});

// The command line "show FILE", "csv FILE" or "json FILE": writes what standard output and
// standard error get, and gives the exit status: 0 for a file read completely, the message's
// number otherwise, 2 for a command line it does not take.
int RunFileTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                std::span<const TFileKind> moreKinds = {});

// A text as a JSON string, quotes included.
std::string JsonString(std::string_view text);
// A field of a spreadsheet row, quoted when it holds a separator, a quote or a line break.
std::string CsvField(std::string_view text);
