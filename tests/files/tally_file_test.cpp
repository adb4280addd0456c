// Tally files byte for byte: the file a new tally gives, every field there and back, the
// older record versions, and every way a file is refused.
#include "files/tally_file.h"

#include "platform/safe_file.h"
#include "platform/strings.h"
#include "tests/files/tally_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks the tally format from both sides: rolls built in memory go through TallyFileBytes and are
// compared with exact bytes or parsed back, while files assembled by hand from TTallyBytes and
// TRecord go straight to the parser. The hand-made files reach states the writer is not asked for
// here, such as old versions, bad types and short data. A read reports through Message, where 0
// means accepted, so tests assert on it before they touch the roll. Only the tests of regular
// files and failed writes use the disk, each in its own temporary folder.
const long double NoMemory[10] = {};

// A roll built here starts with this entry, because the parser puts a marker in front of a first
// line that is none. Without it a round trip would come back one line longer. Everything but
// PrevOp stays at its default, which the 162-byte test relies on.
std::unique_ptr<TTallyEntry> Marker() {
    auto e = std::make_unique<TTallyEntry>();
    e->PrevOp = opStart;
    return e;
}

// Plain equality holds 0.0 and -0.0 to be the same, so the sign bit is compared too and a lost
// minus on zero is noticed. A NaN would never match, not even itself.
bool Same(long double a, long double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string Hex(std::string_view bytes) {
    std::string out;
    char buffer[4];
    // The bytes are taken as unsigned char because a negative char would be widened with its sign:
    // E9 would print as FFFFFFE9 and be cut to fit the buffer. As unsigned it gives two digits,
    // and 0D keeps its leading zero.
    for (unsigned char c : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", c);
        out += buffer;
    }
    return out;
}

// A character that takes two bytes in UTF-8 and one in the file.
std::string Accented(std::size_t count) {
    // The two characters alternate, starting with DF in the file, so Accented(3) is written as DF
    // E9 DF. Swapped or dropped characters therefore show up, which a run of one letter would
    // hide.
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += i % 2 ? "\u00E9" : "\u00DF";
    return out;
}

TTallyRead Parse(const std::string& bytes) {
    return ParseTallyFile(bytes);
}

} // namespace

TEST(TallyFile, ANewTallyIsThe162ByteFile) {
    TTallyRoll roll;
    roll.Append(Marker());
    const std::optional<std::string> bytes = TallyFileBytes("", roll, NoMemory);
    ASSERT_TRUE(bytes);
    // The sizes add up as 15 for the length-prefixed magic, 2 for the empty title, 8 for the
    // roll's type, Count, Limit and Delta, 37 for the marker record and 100 for ten memories of 10
    // bytes: 162.
    const std::string expected = "0D00" + Hex("RQD482916TPWS") + "0000" + "32000100" + "00010001" +
                                 "E9030300" + std::string(20, '0') + "0007" + std::string(20, '0') +
                                 "0000" + "000000000000" + "0000" + "00" + std::string(200, '0');
    EXPECT_EQ(bytes->size(), 162u);
    EXPECT_EQ(Hex(*bytes), expected);
}

TEST(TallyFile, EveryFieldComesBackAsItWas) {
    TTallyRoll roll;
    roll.Append(Marker());
    using L = std::numeric_limits<long double>;
    // These are the awkward ends of the type: negative zero, the smallest denormal, the largest
    // magnitude, and a value below the range of double. Passing any of them through a narrower
    // type would change it.
    const long double values[] = {12, -0.0L, 941970.03L, L::denorm_min(), -L::max(), 1e-300L};
    for (unsigned op = 0; op <= 15; ++op) {
        auto e = std::make_unique<TTallyEntry>();
        e->Value = values[op % 6];
        e->Op = static_cast<TTallyOp>(op);
        // Op and PrevOp run through 0 to 15 in opposite directions and are never equal on one
        // line, so a reader that swapped the two would fail on every one of them.
        e->PrevOp = static_cast<TTallyOp>(15 - op);
        e->Result = -values[(op + 1) % 6];
        e->Count = static_cast<std::int16_t>(op % 2 ? -32768 : 32767 - op);
        // The four bits of op drive these four flags, so the sixteen lines cover every combination
        // of them. TaxB and TaxC follow multiples of 3 and 5 instead.
        e->Checked = op & 1;
        e->Subtotal = op & 2;
        e->Percent = op & 4;
        e->TaxA = op & 8;
        e->TaxB = op % 3 == 0;
        e->TaxC = op % 5 == 0;
        if (op % 4 == 1) e->Note = "Caf\u00E9 \u20AC" + std::to_string(op) + "\r\nline two";
        if (op == 6) e->Note = Accented(255);
        e->NoteOnResult = op % 4 == 1;
        roll.Append(std::move(e));
    }
    const std::string title = Accented(127);
    const long double memory[10] = {1, -2, 0.5L, -0.0L, 1e13L, L::min(), 3, 4, 5, -6};

    const std::optional<std::string> bytes = TallyFileBytes(title, roll, memory);
    // Offset 15 is just past the magic, where the title's length stands. It must be 127, the
    // number of characters, although the title takes 254 bytes in UTF-8.
    ASSERT_TRUE(bytes);
    // The title and the long note hold one byte per character in the file.
    EXPECT_EQ(bytes->substr(15, 2), U16(127));
    EXPECT_NE(bytes->find(U16(255) + "\xDF\xE9\xDF"), std::string::npos);

    TTallyFileDetail detail;
    const TTallyRead read = ParseTallyFile(*bytes, &detail);
    ASSERT_EQ(read.Message, 0);
    EXPECT_EQ(read.Tally.Title, title);
    ASSERT_EQ(read.Tally.Roll->Count(), roll.Count());
    EXPECT_EQ(read.Tally.Roll->Limit(), 256u);
    for (std::size_t i = 0; i < roll.Count(); ++i) {
        const TTallyEntry& a = roll[i];
        const TTallyEntry& b = (*read.Tally.Roll)[i];
        EXPECT_TRUE(Same(a.Value, b.Value)) << i;
        EXPECT_TRUE(Same(a.Result, b.Result)) << i;
        EXPECT_EQ(a.Op, b.Op) << i;
        EXPECT_EQ(a.PrevOp, b.PrevOp) << i;
        EXPECT_EQ(a.Count, b.Count) << i;
        EXPECT_EQ(std::tuple(a.Checked, a.Subtotal, a.Percent, a.TaxA, a.TaxB, a.TaxC),
                  std::tuple(b.Checked, b.Subtotal, b.Percent, b.TaxA, b.TaxB, b.TaxC))
            << i;
        EXPECT_EQ(a.Note, b.Note) << i;
        EXPECT_EQ(a.NoteOnResult, b.NoteOnResult) << i;
    }
    for (int m = 0; m < 10; ++m)
        EXPECT_TRUE(Same(read.Tally.Memory[m], memory[m])) << m;
    EXPECT_EQ(detail.LineValues.size(), roll.Count());
    EXPECT_EQ(detail.Memories.size(), 10u);

    // Written again, the same bytes.
    EXPECT_EQ(TallyFileBytes(read.Tally.Title, *read.Tally.Roll, read.Tally.Memory), bytes);
}

TEST(TallyFile, ATitleIsCutTo127CharactersAndAnEmptyOneHasLengthZero) {
    TTallyRoll roll;
    roll.Append(Marker());
    // 130 characters are 260 bytes in UTF-8. Getting exactly 127 whole characters back shows that
    // the cut counts characters and does not split one.
    const std::optional<std::string> longer = TallyFileBytes(Accented(130), roll, NoMemory);
    ASSERT_TRUE(longer);
    EXPECT_EQ(Parse(*longer).Tally.Title, Accented(127));
    EXPECT_EQ(TallyFileBytes("", roll, NoMemory)->substr(15, 2), U16(0));
}

// Each record version has the fields of its time; what it lacks reads as false or absent.
TEST(TallyFile, EarlierRecordVersionsReadTheFieldsTheyHave) {
    struct TCase {
        int Version;
        bool Percent, TaxA, TaxB, TaxC;
        bool Note, NoteOnResult;
    } cases[] = {
        {-3, false, false, false, false, false, false},
        {0, false, false, false, false, false, false},
        {1, true, true, false, false, false, false},
        {2, true, true, true, true, true, false},
        {3, true, true, true, true, true, true},
        {7, true, true, true, true, true, true},
    };
    // Every flag, the note and NoteOnResult are set for each version, so a false or absent field
    // in the result comes from the version number alone. Versions below 1 read like 0, and 7 reads
    // like 3.
    for (const TCase& c : cases) {
        TRecord r = ValueLine(12);
        r.Version = c.Version;
        r.Flags[0] = 1; // Checked
        r.Flags[1] = 2; // Subtotal, any byte but 0 is true
        std::fill(r.Flags + 2, r.Flags + 6, 1);
        r.Note = "n\xE9";
        r.NoteOnResult = 1;
        TTallyBytes file;
        file.Lines.push_back(r);
        const TTallyRead read = Parse(file.Bytes());
        ASSERT_EQ(read.Message, 0) << c.Version;
        const TTallyEntry& e = (*read.Tally.Roll)[1];
        EXPECT_TRUE(e.Checked && e.Subtotal) << c.Version;
        EXPECT_EQ(e.Percent, c.Percent) << c.Version;
        EXPECT_EQ(e.TaxA, c.TaxA) << c.Version;
        EXPECT_EQ(e.TaxB, c.TaxB) << c.Version;
        EXPECT_EQ(e.TaxC, c.TaxC) << c.Version;
        EXPECT_EQ(e.Note, c.Note ? std::optional<std::string>("n\u00E9") : std::nullopt)
            << c.Version;
        EXPECT_EQ(e.NoteOnResult, c.NoteOnResult) << c.Version;
        EXPECT_EQ(e.Value, 12) << c.Version;
    }
}

TEST(TallyFile, NothingIsRecomputedAndTheLimitIsKept) {
    TTallyBytes file;
    TRecord odd = ValueLine(5, 6, 1);
    odd.Result = Ext(999); // not 5: a file's results are its own
    odd.Count = 41;
    file.Lines.push_back(odd);
    file.Limit = 300;
    file.Delta = 7; // not used for anything, and written as 256
    const TTallyRead read = Parse(file.Bytes());
    ASSERT_EQ(read.Message, 0);
    EXPECT_EQ((*read.Tally.Roll)[1].Result, 999);
    EXPECT_EQ((*read.Tally.Roll)[1].Count, 41);
    EXPECT_EQ(read.Tally.Roll->Limit(), 300u);
    // With an empty title, offset 19 follows the magic (15), the title length (2) and the roll's
    // type (2). The six bytes there are Count, Limit and Delta, so 300 survives while 7 has become
    // 256.
    const std::string again =
        *TallyFileBytes(read.Tally.Title, *read.Tally.Roll, read.Tally.Memory);
    EXPECT_EQ(again.substr(19, 6), U16(2) + U16(300) + U16(256));
}

TEST(TallyFile, MemoriesMayBeMissingOrCutShortAndWhatFollowsThemIsIgnored) {
    TTallyBytes file;
    file.Title = "March";
    file.Lines.push_back(ValueLine(12));
    // The second case is 50 of the 100 bytes, with 7 and 8 complete in front. They must still read
    // as 0: a short block is dropped whole, not used as far as it goes.
    for (const std::string& memories : {std::string(), Ext(7) + Ext(8) + std::string(30, '\0')}) {
        file.Memories = memories;
        TTallyFileDetail detail;
        const TTallyRead read = ParseTallyFile(file.Bytes(), &detail);
        EXPECT_EQ(read.Message, 0) << memories.size();
        EXPECT_EQ(read.Tally.Title, "March");
        EXPECT_EQ(read.Tally.Roll->Count(), 2u);
        for (long double m : read.Tally.Memory)
            EXPECT_EQ(m, 0) << memories.size();
        EXPECT_TRUE(detail.Memories.empty()) << memories.size();
    }

    file.Memories = Ext(7) + std::string(90, '\0') + "trailing bytes";
    const TTallyRead read = Parse(file.Bytes());
    EXPECT_EQ(read.Message, 0);
    EXPECT_EQ(read.Tally.Memory[0], 7);
}

TEST(TallyFile, AFirstLineThatIsNoMarkerGetsOneInFront) {
    TTallyBytes file;
    // Assigning the list replaces the marker that TTallyBytes starts with. The two value lines
    // then move up by one when the parser inserts its own, which makes three.
    file.Lines = {ValueLine(12, 1, 0), ValueLine(30, 6, 1)};
    TTallyFileDetail detail;
    const TTallyRead read = ParseTallyFile(file.Bytes(), &detail);
    ASSERT_EQ(read.Message, 0);
    ASSERT_EQ(read.Tally.Roll->Count(), 3u);
    EXPECT_TRUE((*read.Tally.Roll)[0].IsMarker());
    EXPECT_EQ((*read.Tally.Roll)[0].PrevOp, opStart);
    EXPECT_EQ((*read.Tally.Roll)[1].Value, 12);
    EXPECT_TRUE(detail.MarkerAdded);

    // A full roll has no room for it.
    TTallyBytes full;
    full.Lines.assign(16380, ValueLine(1));
    full.Limit = 16380;
    EXPECT_EQ(Parse(full.Bytes()).Message, strFileReadFailed);
    full.Lines[0] = TRecord{};
    EXPECT_EQ(Parse(full.Bytes()).Message, 0);
}

// Every fault of the failure table, each in a file of its own.
TEST(TallyFile, EveryDamagedOrForeignFileIsRefusedWithItsMessage) {
    const std::string good = TTallyBytes{}.Bytes();
    // Each call starts from a new valid file of a marker and one value line, so a case carries its
    // own fault only. The change runs before Bytes(), which builds the file from the altered
    // fields.
    auto with = [](auto change) {
        TTallyBytes file;
        file.Lines.push_back(ValueLine(12));
        change(file);
        return file.Bytes();
    };
    auto line = [&](auto change) { return with([&](TTallyBytes& f) { change(f.Lines[1]); }); };
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    const long double inf = std::numeric_limits<long double>::infinity();
    // The message depends on how far reading gets: a fault in the magic gives strNotTallyFile,
    // anything after it strFileReadFailed. The unnormal value has a nonzero exponent but a clear
    // top mantissa bit, a pattern that is neither NaN nor infinity. The NaN memory sits in a full
    // 100-byte block, since a shorter one would be ignored instead of refused.
    struct TCase {
        const char* What;
        std::string Bytes;
        int Message;
    } cases[] = {
        {"empty", "", strNotTallyFile},
        {"text", "Tapewise tally of March\n12 + 30 = 42\n", strNotTallyFile},
        {"lower-case magic", Str("rqd482916tpws") + good.substr(15), strNotTallyFile},
        {"magic of the macro file", Str("RQD482916TPWSMAC") + good.substr(15), strNotTallyFile},
        {"magic cut short", good.substr(0, 9), strNotTallyFile},
        {"no roll", MagicString() + Str(""), strFileReadFailed},
        {"title past the end", MagicString() + U16(200) + "abc", strFileReadFailed},
        {"roll of no object", with([](TTallyBytes& f) { f.RollType = 0; }), strFileReadFailed},
        {"roll of an entry", with([](TTallyBytes& f) { f.RollType = 1001; }), strFileReadFailed},
        {"roll of unregistered type", with([](TTallyBytes& f) { f.RollType = 77; }),
         strFileReadFailed},
        {"Count 0", with([](TTallyBytes& f) { f.Lines.clear(); }), strFileReadFailed},
        {"Count below 0", with([](TTallyBytes& f) { f.Count = 0xFFFF; }), strFileReadFailed},
        {"Count above Limit", with([](TTallyBytes& f) { f.Limit = 1; }), strFileReadFailed},
        {"Limit above 16380", with([](TTallyBytes& f) { f.Limit = 16381; }), strFileReadFailed},
        {"Count above the lines", with([](TTallyBytes& f) { f.Count = 3; }), strFileReadFailed},
        {"null item", line([](TRecord& r) { r.Type = 0; }), strFileReadFailed},
        {"collection item", line([](TRecord& r) { r.Type = 50; }), strFileReadFailed},
        {"macro item", line([](TRecord& r) { r.Type = 1002; }), strFileReadFailed},
        {"unregistered item", line([](TRecord& r) { r.Type = 999; }), strFileReadFailed},
        {"Op 16", line([](TRecord& r) { r.Op = 16; }), strFileReadFailed},
        {"PrevOp 255", line([](TRecord& r) { r.PrevOp = 255; }), strFileReadFailed},
        {"NaN value", line([&](TRecord& r) { r.Value = Ext(nan); }), strFileReadFailed},
        {"infinite result", line([&](TRecord& r) { r.Result = Ext(-inf); }), strFileReadFailed},
        {"unnormal value",
         line([](TRecord& r) { r.Value = std::string(7, '\0') + "\x40\x02\x40"; }),
         strFileReadFailed},
        {"note past the end",
         MagicString() + Str("") + U16(50) + U16(2) + U16(256) + U16(256) + TRecord{}.Bytes() +
             ValueLine(12).Bytes().substr(0, 34) + U16(300) + "short",
         strFileReadFailed},
        {"NaN memory",
         with([&](TTallyBytes& f) { f.Memories = Ext(1) + Ext(nan) + std::string(80, 0); }),
         strFileReadFailed},
    };
    for (const TCase& c : cases) {
        const TTallyRead read = Parse(c.Bytes);
        EXPECT_EQ(read.Message, c.Message) << c.What;
    }
}

// A file cut after any byte is refused, except in the memories, which then read as 0.
TEST(TallyFile, AFileCutShortAnywhereButInTheMemoriesIsRefused) {
    TTallyBytes file;
    file.Title = "March";
    file.Lines = {TRecord{}, ValueLine(12), ValueLine(30, 6, 1)};
    file.Lines[2].Note = "rent";
    file.Memories = Ext(5) + std::string(90, '\0');
    const std::string whole = file.Bytes();
    // The memories are the last 100 bytes, Ext(5) and 90 zeros, so the roll ends here.
    const std::size_t rollEnd = whole.size() - 100;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        // With 15 bytes the magic is whole and the message changes, as the title's length is then
        // what is missing. From rollEnd on the file is accepted.
        const int expected = size < 15 ? strNotTallyFile : size >= rollEnd ? 0 : strFileReadFailed;
        const TTallyRead read = Parse(whole.substr(0, size));
        EXPECT_EQ(read.Message, expected) << size << " of " << whole.size() << " bytes";
        if (size >= rollEnd) {
            EXPECT_EQ(read.Tally.Roll->Count(), 3u) << size;
            // The loop stops one byte short of the whole file, so the memory block is never
            // complete and the stored 5 must not appear, even when its own ten bytes are there.
            EXPECT_EQ(read.Tally.Memory[0], 0) << size;
        }
    }
}

TEST(TallyFile, OnlyARegularFileOfAtMost64MiBIsRead) {
    TTempFolder folder;
    const std::string good = folder / "good.twc";
    WriteFileText(good, TTallyBytes{}.Bytes());
    // A plain blocking open of a FIFO for reading waits for a writer, and none ever comes here, so
    // a reader that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo.twc").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.twc");
    const std::string huge = folder / "huge.twc";
    WriteFileText(huge, TTallyBytes{}.Bytes());
    // Growing the file with truncate keeps the valid tally at its front and fills the rest with
    // zeros, which the parser would ignore as trailing bytes. The size alone is thus the reason
    // for refusal.
    ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(MaxFileBytes + 1)), 0);

    struct TCase {
        const char* Name;
        int Message;
    } cases[] = {{"good.twc", 0},
                 {"missing.twc", strNotTallyFile},
                 {"fifo.twc", strNotTallyFile},
                 {"folder.twc", strNotTallyFile},
                 {"huge.twc", strFileReadFailed}};
    for (TCase c : cases)
        EXPECT_EQ(ReadTallyFile(folder / c.Name).Message, c.Message) << c.Name;
}

TEST(TallyFile, WritingATextTooLongForItsLengthFails) {
    TTallyRoll roll;
    roll.Append(Marker());
    auto noted = std::make_unique<TTallyEntry>();
    noted->Op = opAdd;
    // The length field has 16 bits and holds at most 65535, so this note is one character too
    // long. A title cannot get there because it is cut to 127.
    noted->Note = std::string(65536, 'x');
    roll.Append(std::move(noted));
    EXPECT_FALSE(TallyFileBytes("", roll, NoMemory));
    TTempFolder folder;
    EXPECT_FALSE(WriteTallyFile(folder / "x.twc", "", roll, NoMemory));
    // A failed write must leave no file behind, not even an empty or partial one.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.twc"));
}
