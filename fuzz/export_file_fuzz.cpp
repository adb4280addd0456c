// Exported macros: any bytes as a .TWE file. A macro read whole is exported again and reads
// back the same; a refused file gives one of its two messages and no macro; tapewise-file
// agrees with the import on every file.
#include "files/file_dump.h"
#include "fuzz/fuzz_check.h"
#include "macros/macro_dump.h"
#include "macros/macro_file.h"
#include "platform/strings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TExportRead read = ParseExportFile(bytes);
    if (read.Message == 0) {
        const std::optional<std::string> again = ExportFileBytes(read.Macro);
        FUZZ_CHECK(again.has_value(), "a macro read from a file cannot be exported");
        const TExportRead back = ParseExportFile(*again);
        FUZZ_CHECK(back.Message == 0 && back.Macro == read.Macro,
                   "an exported macro reads back otherwise");
    } else {
        FUZZ_CHECK(read.Message == strNotExportedMacro || read.Message == strFileReadFailed,
                   "an export refused without its message");
        FUZZ_CHECK(read.Macro == TMacro{}, "a refused export gives a macro");
    }

    for (const TFileKind& kind : MacroFileKinds()) {
        if (kind.Magic != ExportFileMagic) continue;
        for (TDumpFormat format : {dfShow, dfCsv, dfJson}) {
            const TDump dump = kind.Dump(bytes, format);
            FUZZ_CHECK((dump.Message == 0) == (read.Message == 0),
                       "tapewise-file reads the export otherwise");
        }
    }
    return 0;
}
