// The end of a command-line tool: what it has to say written whole, and a status that tells
// when its output was lost.
#pragma once

#include <string_view>

// Writes out on standard output and err on standard error and gives the status to end with:
// status itself, unless standard output could not take out whole (a full disk, /dev/full, an
// output error on closing). Then 1, and one line "program: standard output: reason" on standard
// error; a reader that went away (a closed pipe) needs no telling and gives 1 alone.
int EndCommandLine(const char* program, std::string_view out, std::string_view err, int status);
