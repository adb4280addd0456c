// The chunk searches stay inside the bytes loaded and inside their windows, and only PCM a
// device plays is taken.
#include "sound/clip.h"

#include "platform/wave_file.h"
#include "tests/support/test_clips.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using TBytes = std::vector<std::uint8_t>;

void Put16(TBytes& b, std::size_t at, std::uint32_t v) {
    b.at(at) = static_cast<std::uint8_t>(v);
    b.at(at + 1) = static_cast<std::uint8_t>(v >> 8);
}

void Put32(TBytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v & 0xffff);
    Put16(b, at + 2, v >> 16);
}

// A clip whose "fmt " chunk is moved back by pad bytes of a chunk of its own.
TBytes ClipWithPadding(std::size_t pad, std::size_t padAfterFormat = 0) {
    const TBytes plain = ToneClip(100);
    TBytes b(plain.begin(), plain.begin() + 12);
    b.insert(b.end(), pad, 'x');
    b.insert(b.end(), plain.begin() + 12, plain.begin() + 36);
    b.insert(b.end(), padAfterFormat, 'y');
    b.insert(b.end(), plain.begin() + 36, plain.end());
    return b;
}

struct TLayout {
    std::size_t Record;
    TSampleRange Samples;
};

std::optional<TLayout> Layout(const TBytes& b) {
    const std::optional<std::size_t> record = FindFormatRecord(b);
    if (!record) return std::nullopt;
    const std::optional<TWaveFormat> format = ReadPcmFormat(b, *record);
    if (!format) return std::nullopt;
    const std::optional<TSampleRange> samples = FindSamples(b, *record, *format);
    if (!samples) return std::nullopt;
    return TLayout{*record, *samples};
}

TEST(ClipLayout, APlainClipHasItsRecordAt20AndItsSamplesAt44) {
    const std::optional<TLayout> layout = Layout(ToneClip(100));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Record, 20u);
    EXPECT_EQ(layout->Samples, (TSampleRange{44, 200}));
}

TEST(ClipLayout, TheFormatNameIsSoughtAtPositions1To256Only) {
    // "fmt" at 12 + pad: found at 256, not at 257.
    EXPECT_EQ(FindFormatRecord(ClipWithPadding(244)), std::optional<std::size_t>(264));
    EXPECT_FALSE(FindFormatRecord(ClipWithPadding(245)));
    TBytes atZero = ToneClip(100);
    std::memcpy(atZero.data(), "fmt ", 4);
    std::memcpy(atZero.data() + 12, "xxxx", 4);
    EXPECT_FALSE(FindFormatRecord(atZero)) << "position 0 is not searched";
}

TEST(ClipLayout, TheDataNameIsSoughtInThe256PositionsAfterTheRecord) {
    // "data" at record + 16 + pad: found at record + 256, not at record + 257.
    const std::optional<TLayout> last = Layout(ClipWithPadding(0, 240));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->Samples.Start, 20u + 256 + 8);
    EXPECT_FALSE(Layout(ClipWithPadding(0, 241)));
}

TEST(ClipLayout, SamplesNeverRunPastTheBytesLoaded) {
    TBytes longer = ToneClip(100);
    Put32(longer, 40, 1'000'000); // a length far beyond the file, as a piped header says
    ASSERT_TRUE(Layout(longer));
    EXPECT_EQ(Layout(longer)->Samples, (TSampleRange{44, 200}));

    TBytes cut = ToneClip(100);
    cut.resize(44 + 51); // loaded only in part, and not in whole frames
    EXPECT_EQ(Layout(cut)->Samples, (TSampleRange{44, 50}));

    TBytes shorter = ToneClip(100);
    Put32(shorter, 40, 10); // the declared length counts when it is the smaller
    EXPECT_EQ(Layout(shorter)->Samples, (TSampleRange{44, 10}));
}

// Clips that cannot be played: each is refused, and none is read outside its bytes (the
// sanitizer run would catch that).
struct TDamage {
    const char* What;
    std::function<void(TBytes&)> Apply;
};

class DamagedClip : public ::testing::TestWithParam<TDamage> {};

TEST_P(DamagedClip, IsRefused) {
    TBytes b = ToneClip(100);
    GetParam().Apply(b);
    const TBytes exact(b.begin(), b.end()); // no slack behind the bytes
    EXPECT_FALSE(Layout(exact)) << GetParam().What;
}

INSTANTIATE_TEST_SUITE_P(
    Clips, DamagedClip,
    ::testing::Values(
        TDamage{"empty", [](TBytes& b) { b.clear(); }},
        TDamage{"the name only", [](TBytes& b) { b.resize(15); }},
        TDamage{"the record cut short", [](TBytes& b) { b.resize(35); }},
        TDamage{"no data name", [](TBytes& b) { b.resize(38); }},
        TDamage{"the data name without its length", [](TBytes& b) { b.resize(42); }},
        TDamage{"no samples", [](TBytes& b) { b.resize(44); }},
        TDamage{"half a frame", [](TBytes& b) { b.resize(45); }},
        TDamage{"no fmt at all", [](TBytes& b) { std::memcpy(b.data() + 12, "FMT ", 4); }},
        TDamage{"no data at all", [](TBytes& b) { std::memcpy(b.data() + 36, "DATA", 4); }},
        TDamage{"floating point", [](TBytes& b) { Put16(b, 20, 3); }},
        TDamage{"24 bits", [](TBytes& b) { Put16(b, 34, 24); }},
        TDamage{"no channels", [](TBytes& b) { Put16(b, 22, 0); }},
        TDamage{"three channels", [](TBytes& b) { Put16(b, 22, 3); }},
        TDamage{"7999 Hz", [](TBytes& b) { Put32(b, 24, 7999); }},
        TDamage{"96001 Hz", [](TBytes& b) { Put32(b, 24, 96001); }}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.What))
            if (std::isalnum(static_cast<unsigned char>(c))) name += c;
        return name;
    });

TEST(ClipLayout, TheFormatGivesItsOwnBlockSizeAndRate) {
    TBytes b = ToneClip(100);
    Put16(b, 22, 2);     // stereo
    Put32(b, 24, 11025); // 11025 Hz
    Put16(b, 34, 8);     // 8 bits
    Put32(b, 28, 12345); // a byte rate that does not fit
    Put16(b, 32, 7);     // nor does this block size
    const std::optional<TWaveFormat> f = ReadPcmFormat(b, 20);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->BlockAlign, 2);
    EXPECT_EQ(f->AvgBytesPerSec, 22050u);
    EXPECT_EQ(f->Channels, 2);
    EXPECT_EQ(f->BitsPerSample, 8);
    for (std::uint32_t rate : {8000u, 96000u}) {
        Put32(b, 24, rate);
        EXPECT_TRUE(ReadPcmFormat(b, 20)) << rate;
    }
}

} // namespace
