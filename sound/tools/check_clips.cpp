// Checks voice clips by the loader's own rules: at most 64000 bytes, the "fmt" and "data"
// chunks inside the windows the loader searches, PCM a device plays, and a sample length that
// is the samples the file really holds.
//   tapewise_clip_check CLIP...
// Prints one line per fault; exits 1 if there is any.
#include "sound/clip.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool Check(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path);
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    auto fault = [path](const char* what) {
        std::fprintf(stderr, "%s: %s\n", path, what);
        return false;
    };
    if (bytes.size() > MaxClipBytes) return fault("longer than 64000 bytes");
    const std::optional<std::size_t> record = FindFormatRecord(bytes);
    if (!record) return fault("no \"fmt\" chunk within its first 259 bytes");
    const std::optional<TWaveFormat> format = ReadPcmFormat(bytes, *record);
    if (!format) return fault("not 8- or 16-bit PCM, 1 or 2 channels, 8000 to 96000 Hz");
    const std::optional<TSampleRange> samples = FindSamples(bytes, *record, *format);
    if (!samples) return fault("no \"data\" chunk within 256 bytes of the format record");
    const std::size_t declared = bytes[samples->Start - 4] | (bytes[samples->Start - 3] << 8) |
                                 (bytes[samples->Start - 2] << 16) |
                                 (std::size_t{bytes[samples->Start - 1]} << 24);
    if (declared != bytes.size() - samples->Start)
        return fault("its data length is not the samples it holds");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bool ok = argc > 1;
    for (int i = 1; i < argc; ++i)
        ok = Check(argv[i]) && ok;
    return ok ? 0 : 1;
}
