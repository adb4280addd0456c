// The byte rules of the files: the extended number's bits, integers, strings in Windows-1252,
// typed objects, collections and the error status that sticks.
#include "files/object_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The cast keeps the low eight bits of each value, so a wider number has to be split by the
// caller: 0x3E9 given whole would leave only E9. Zero bytes are added like any other and do not
// end the string.
std::string Bytes(std::initializer_list<unsigned> values) {
    std::string out;
    for (unsigned v : values)
        out += static_cast<char>(v);
    return out;
}

// A string's length field.
std::string U16Length(const std::string& s) {
    // Low byte first: a size of 300 (0x012C) gives 2C 01. Sizes above 65535 do not fit, as Bytes
    // drops the bits beyond the second byte.
    return Bytes({static_cast<unsigned>(s.size() & 0xFF), static_cast<unsigned>(s.size() >> 8)});
}

std::string AsString(const TExtendedBytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Copies as many bytes as the array has, whatever the length of s, so s must hold at least ten.
TExtendedBytes FromString(const std::string& s) {
    TExtendedBytes bytes{};
    std::memcpy(bytes.data(), s.data(), bytes.size());
    return bytes;
}

// Equal as stored: the same value and the same sign, also for zero.
bool Same(long double a, long double b) {
    // == takes 0 and -0 as equal, so the sign is compared as well. A NaN equals nothing, not even
    // itself, and needs std::isnan instead of this.
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

TEST(ExtendedCodec, WritesTheBitsOfSignExponentAndSignificand) {
    using L = std::numeric_limits<long double>;
    // Bytes run from the lowest of the significand to sign and exponent. 12 is 1.5 * 2^3: the
    // exponent is 3 + 16383 = 0x4002, stored 02 40, and 1.5 with its integer bit written out is C0
    // followed by zeros, stored in reverse before it.
    struct TCase {
        long double Value;
        std::string Bytes; // as the file holds them
    } cases[] = {
        {12, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x02, 0x40})},
        {1, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {-1, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xBF})},
        {0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {-0.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {0.1L, Bytes({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        {L::max(), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x7F})},
        {L::min(), Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00})},
        {L::denorm_min(), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {L::min() / 2, Bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0, 0})},
        {L::infinity(), Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {-L::infinity(), Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
    };
    // Each row is checked both ways against fixed bytes, so an encoder and a decoder that share
    // the same mistake cannot agree their way through.
    for (const TCase& c : cases) {
        EXPECT_EQ(AsString(EncodeExtended(c.Value)), c.Bytes) << static_cast<double>(c.Value);
        EXPECT_TRUE(Same(DecodeExtended(FromString(c.Bytes)), c.Value))
            << static_cast<double>(c.Value);
    }
    // NaN stays out of the table because Same would refuse it. Only that it is still a NaN is
    // asked, not which bits it has.
    EXPECT_TRUE(std::isnan(DecodeExtended(EncodeExtended(L::quiet_NaN()))));
}

TEST(ExtendedCodec, EveryValueComesBackBitForBit) {
    // A fixed seed gives the same values on each run, so the i printed on a failure leads back to
    // the same number.
    std::mt19937_64 random(12);
    for (int i = 0; i < 20000; ++i) {
        // Any significand with its integer bit, any finite exponent, either sign; and denormals.
        const std::uint64_t significand = random() | (std::uint64_t{1} << 63);
        // The remainder is 0 to 32765, so the exponent runs from -16382 to 16383, the whole range
        // of finite normal numbers.
        const int exponent = static_cast<int>(random() % 32766) - 16382;
        // With bit 63 set the significand lies between 2^63 and 2^64; taking 63 from the exponent
        // brings it to 1 up to 2 times 2^exponent.
        long double x = std::ldexp(static_cast<long double>(significand), exponent - 63);
        // A number below 2^62 times 2^-16445 stays below 2^-16383, under the smallest normal
        // 2^-16382. 2^-16445 is the smallest denormal step, so ldexp has nothing to round.
        if (i % 10 == 0) x = std::ldexp(static_cast<long double>(random() >> 2), -16445);
        if (random() & 1) x = -x;
        ASSERT_TRUE(std::isfinite(x));
        ASSERT_TRUE(Same(DecodeExtended(EncodeExtended(x)), x)) << i;
    }
}

// What the format can hold but no number is: those read as NaN so that one finiteness test
// refuses them; a pseudo-denormal reads as its value.
TEST(ExtendedCodec, EncodingsThatAreNoNumberReadAsNaN) {
    // Exponent 0 with the integer bit set: 2^-16382, the smallest normal.
    EXPECT_EQ(DecodeExtended(FromString(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0}))),
              std::numeric_limits<long double>::min());
    EXPECT_EQ(DecodeExtended(FromString(Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0x80}))),
              -std::numeric_limits<long double>::min());
    for (const std::string& bytes : {
             // The exponent is that of 12, but the top byte 0x40 lacks the high bit that 0xC0 has
             // there.
             Bytes({0, 0, 0, 0, 0, 0, 0, 0x40, 0x02, 0x40}), // unnormal: no integer bit
             Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}),    // pseudo-infinity
             Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x7F}),    // pseudo-NaN
             Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF}), // quiet NaN
             Bytes({1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}), // signalling NaN
         })
        EXPECT_TRUE(std::isnan(DecodeExtended(FromString(bytes))));
}

TEST(ObjectStream, IntegersAreLittleEndianAndStringsCarryTheirLength) {
    TObjectWriter out;
    out.WriteUInt16(0x1234);
    // -2 is stored as 0xFFFE in two's complement, so as FE FF.
    out.WriteInt16(-2);
    out.WriteByte(0xAB);
    out.WriteFlag(true);
    out.WriteFlag(false);
    out.WriteString("Ab");
    out.WriteOptionalString(std::nullopt);
    out.WriteString("");
    ASSERT_FALSE(out.Failed());
    // The four zeros at the end are two lengths of 0: an absent string and an empty one leave the
    // same bytes, so the reader has nothing to tell them apart by.
    EXPECT_EQ(out.Bytes(), Bytes({0x34, 0x12, 0xFE, 0xFF, 0xAB, 1, 0, 2, 0, 'A', 'b', 0, 0, 0, 0}));

    // The extra 7 gives the last ReadFlag a byte that is neither 0 nor 1.
    const std::string bytes = out.Bytes() + Bytes({7});
    TObjectReader in(bytes);
    EXPECT_EQ(in.ReadUInt16(), 0x1234);
    EXPECT_EQ(in.ReadInt16(), -2);
    EXPECT_EQ(in.ReadByte(), 0xAB);
    EXPECT_TRUE(in.ReadFlag());
    EXPECT_FALSE(in.ReadFlag());
    EXPECT_EQ(in.ReadString(), "Ab");
    EXPECT_EQ(in.ReadString(), std::nullopt); // absent and empty both read as absent
    EXPECT_EQ(in.ReadString(), std::nullopt);
    EXPECT_TRUE(in.ReadFlag()); // any byte but 0
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
}

// Texts are Windows-1252 in the file and UTF-8 in memory; the five bytes the code page leaves
// undefined come back as they were, and a character it lacks is written as "?".
// A text Windows-1252 holds is written in it, byte for byte as ever; one it cannot hold
// is written as UTF-8 rather than lose its characters.
TEST(ObjectStream, TextsAreWindows1252InTheFileWhereItHoldsThem) {
    struct TCase {
        std::string Memory, File;
    } cases[] = {
        {"Caf\u00E9 \u00FCber \u20AC5 \u2013 \u201Cok\u201D", "Caf\xE9 \xFC"
                                                              "ber \x80"
                                                              "5 \x96 \x93ok\x94"},
        {"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D"},
        {"\u00FF\u00A0\u0152\u0178", "\xFF\xA0\x8C\x9F"},
    };
    for (const TCase& c : cases) {
        TObjectWriter out;
        out.WriteString(c.Memory);
        EXPECT_EQ(out.Bytes(), U16Length(c.File) + c.File);
        TObjectReader in(out.Bytes());
        EXPECT_EQ(in.ReadString(), c.Memory);
    }
    for (const std::string utf8 :
         {"a\u6F22b\U0001F600",
          "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 \u2013 "
          "\u0395\u03BB\u03BB\u03AC\u03B4\u03B1",
          "\u8ACB\u6C42\u66F8", "\u00E9\u0142",
          // Its Windows-1252 bytes would read as UTF-8 of another text ("\u00E4").
          "\u00C3\u00A4"}) {
        TObjectWriter out;
        out.WriteString(utf8);
        EXPECT_EQ(out.Bytes(), U16Length(utf8) + utf8);
        TObjectReader in(out.Bytes());
        EXPECT_EQ(in.ReadString(), utf8);
    }
    // Malformed UTF-8 in memory is no text to keep: each bad byte is written as "?".
    TObjectWriter out;
    out.WriteString("a\xFF\u0142");
    EXPECT_EQ(out.Bytes(), Bytes({3, 0, 'a', '?', '?'}));
}

TEST(ObjectStream, AStringLongerThanItsLengthFieldFailsTheWrite) {
    TObjectWriter out;
    // 65535 is the most a two-byte length can say; one more has to fail instead of wrapping to 0.
    out.WriteString(std::string(65535, 'x'));
    EXPECT_FALSE(out.Failed());
    out.WriteString(std::string(65536, 'x'));
    EXPECT_TRUE(out.Failed());
    // Nothing after a failure is written.
    const std::size_t size = out.Bytes().size();
    // Both writes would fit by themselves. They are dropped because of the earlier failure, so a
    // caller can write a whole file and ask Failed() once at the end.
    out.WriteUInt16(1);
    out.WriteString("more");
    EXPECT_EQ(out.Bytes().size(), size);
}

// Once a read has failed, every read gives zero bytes: no value is ever made of what follows.
TEST(ObjectStream, AFailedReadSticksUntilTheStatusIsCleared) {
    const std::string bytes = Bytes({7, 0, 'a', 'b', 1, 2, 3, 4});
    TObjectReader in(bytes);
    EXPECT_EQ(in.ReadString(), std::nullopt); // 7 bytes asked, 6 there
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Position(), 2u) << "a string cut short takes none of its bytes";
    EXPECT_EQ(in.ReadByte(), 0);
    EXPECT_EQ(in.ReadUInt16(), 0);
    EXPECT_EQ(AsString(in.ReadExtendedBytes()), std::string(10, '\0'));
    EXPECT_EQ(in.ReadRawString(), std::nullopt);
    in.ClearStatus();
    // Reading goes on at position 2, right after the length: none of the failed reads above moved
    // the position.
    EXPECT_EQ(in.ReadByte(), 'a');

    // Half an integer is not used: the result is 0, not the 1 that is there.
    const std::string one = Bytes({1});
    TObjectReader shortInteger(one);
    EXPECT_EQ(shortInteger.ReadUInt16(), 0);
    EXPECT_TRUE(shortInteger.Failed());
}

TEST(ObjectStream, AHugeLengthNeedsItsBytesBeforeRoomIsMade) {
    // The length asks for 65535 bytes where three follow. It is consumed itself, and the three
    // stay unread.
    const std::string bytes = Bytes({0xFF, 0xFF, 'x', 'y', 'z'});
    TObjectReader in(bytes);
    EXPECT_EQ(in.ReadString(), std::nullopt);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Remaining(), 3u);
}

TEST(ObjectStream, OnlyRegisteredTypesAreWrittenAndOnlyTheExpectedOneIsRead) {
    // The neighbours of the registered numbers, the ends of the range, and 0, which in a file
    // means that no object follows.
    for (unsigned type : {0u, 1u, 49u, 51u, 1000u, 1003u, 65535u})
        EXPECT_FALSE(IsRegisteredType(static_cast<std::uint16_t>(type))) << type;
    for (unsigned type : {50u, 1001u, 1002u})
        EXPECT_TRUE(IsRegisteredType(static_cast<std::uint16_t>(type))) << type;

    TObjectWriter out;
    // stTallyEntry is 1001, 0x03E9, so E9 03; no object is a type of 0.
    out.WriteObjectType(stTallyEntry);
    out.WriteNoObject();
    EXPECT_EQ(out.Bytes(), Bytes({0xE9, 0x03, 0, 0}));
    out.WriteObjectType(77);
    EXPECT_TRUE(out.Failed());

    // Being registered is not enough: 50 and 1002 are known types but fail where an entry is
    // expected, and so does 0 for no object.
    struct TCase {
        unsigned Found;
        bool Read;
    } cases[] = {{1001, true}, {0, false}, {50, false}, {1002, false}, {77, false}};
    for (TCase c : cases) {
        const std::string bytes = Bytes({c.Found & 0xFF, c.Found >> 8});
        TObjectReader in(bytes);
        EXPECT_EQ(in.ReadObjectType(stTallyEntry), c.Read) << c.Found;
        EXPECT_EQ(in.Failed(), !c.Read) << c.Found;
    }
}

TEST(ObjectStream, ACollectionHoldsAtMost16380ItemsWithinItsLimit) {
    TObjectWriter out;
    out.WriteCollectionHeader(3, 256);
    // Type 50, count 3, limit 256 and delta 256, two bytes each. The delta is not a parameter; the
    // writer supplies it.
    EXPECT_EQ(out.Bytes(), Bytes({50, 0, 3, 0, 0, 1, 0, 1}));
    // Refused in turn: a count above its limit, a count and limit both above 16380, and a limit
    // too high although the count is small.
    for (auto [count, limit] : {std::pair{257, 256}, {16381, 16381}, {1, 16381}}) {
        TObjectWriter refused;
        refused.WriteCollectionHeader(static_cast<std::size_t>(count),
                                      static_cast<std::size_t>(limit));
        EXPECT_TRUE(refused.Failed()) << count << "/" << limit;
    }

    // Count and Limit decide, along with the type; a Delta of 0 or 7 is read without complaint. A
    // count equal to its limit passes, as 300 of 300 does, and one above it fails, as 257 of 256
    // does.
    struct TCase {
        unsigned Type, Count, Limit, Delta;
        bool Read;
    } cases[] = {
        {50, 1, 256, 256, true},          {50, 0, 0, 0, true},        {50, 300, 300, 7, true},
        {50, 16380, 16380, 256, true},    {50, 257, 256, 256, false}, {50, 1, 16381, 256, false},
        {50, 0xFFFF, 0xFFFF, 256, false}, {1001, 1, 256, 256, false}, {0, 1, 256, 256, false},
    };
    for (const TCase& c : cases) {
        const std::string bytes =
            Bytes({c.Type & 0xFF, c.Type >> 8, c.Count & 0xFF, c.Count >> 8, c.Limit & 0xFF,
                   c.Limit >> 8, c.Delta & 0xFF, c.Delta >> 8});
        TObjectReader in(bytes);
        const std::optional<TCollectionHeader> header = in.ReadCollectionHeader();
        EXPECT_EQ(header.has_value(), c.Read) << c.Type << " " << c.Count << "/" << c.Limit;
        EXPECT_EQ(in.Failed(), !c.Read);
        if (header) {
            EXPECT_EQ(header->Count, c.Count);
            EXPECT_EQ(header->Limit, c.Limit);
        }
    }
}
