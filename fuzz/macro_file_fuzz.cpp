// Macro files: any bytes as TAPEWISE.TWM. A set taken whole is written again and reads back the
// same, with bytes that do not change on a second save; a file not taken says how many slots
// it read, and tapewise-file agrees with the program on every file.
#include "files/file_dump.h"
#include "fuzz/fuzz_check.h"
#include "macros/macro_dump.h"
#include "macros/macro_file.h"
#include "macros/macro_set.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TMacroFileRead read = ParseMacroFile(bytes);
    FUZZ_CHECK(read.SlotsRead >= 0 && read.SlotsRead <= TMacroSet::Count,
               "slots read out of range");
    FUZZ_CHECK(read.Taken == (read.SlotsRead == TMacroSet::Count), "a set taken with slots unread");
    for (int n = read.SlotsRead; n < TMacroSet::Count; ++n)
        FUZZ_CHECK(read.Set[n] == TMacro{}, "a slot not read holds something");

    if (read.Taken) {
        for (int n = 0; n < TMacroSet::Count; ++n)
            FUZZ_CHECK(ShownMenuText(read.Set[n].MenuText.value_or("")).size() <=
                           4 * MenuTextLength,
                       "a menu label longer than its characters");
        const std::optional<std::string> again = MacroFileBytes(read.Set);
        FUZZ_CHECK(again.has_value(), "a set read from a file cannot be written");
        const TMacroFileRead back = ParseMacroFile(*again);
        FUZZ_CHECK(back.Taken && back.Set == read.Set, "a set written from a file reads otherwise");
        FUZZ_CHECK(MacroFileBytes(back.Set) == again, "a second save writes other bytes");
    }

    if (bytes.size() >= 2) {
        for (const TFileKind& kind : MacroFileKinds()) {
            for (TDumpFormat format : {dfShow, dfCsv, dfJson}) {
                const TDump dump = kind.Dump(bytes, format);
                if (kind.Magic == MacroFileMagic)
                    FUZZ_CHECK((dump.Message == 0) == read.Taken,
                               "tapewise-file reads the macro file otherwise");
            }
        }
    }
    return 0;
}
