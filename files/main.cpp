// tapewise-file: the program's files on the command line, without a display.
#include "files/file_dump.h"
#include "macros/macro_dump.h"
#include "platform/standard_output.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::string out, err;
    const int status = RunFileTool(args, out, err, MacroFileKinds());
    return EndCommandLine("tapewise-file", out, err, status);
}
