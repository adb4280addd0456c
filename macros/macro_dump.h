// The macro file and exported macros laid out for the command line (tapewise-file).
#pragma once

#include "files/file_dump.h"

#include <span>

// The two kinds, by their magic strings, for DumpFile and RunFileTool.
std::span<const TFileKind> MacroFileKinds();
