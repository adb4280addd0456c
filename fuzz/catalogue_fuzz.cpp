// Compiled translation catalogues: any bytes as a .mo file. Reading never goes past the bytes,
// the header entry is never a translation, and no more texts come out than the tables can hold.
#include "fuzz/fuzz_check.h"
#include "platform/translation.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto catalogue = TCatalogue::Parse(bytes);
    if (!catalogue) return 0;
    FUZZ_CHECK(catalogue->Find("") == nullptr, "the header entry is no translation");
    // Every entry takes two table rows of 8 bytes.
    FUZZ_CHECK(catalogue->Size() <= size / 16, "no more texts than the tables hold");
    for (const std::string_view english : {"&File", "Error", "Cancel"})
        if (const std::string* shown = catalogue->Find(english))
            FUZZ_CHECK(!shown->empty(), "an empty translation is no translation");
    return 0;
}
