// The macro file and exported macros byte for byte: the file of a fresh set, every field there
// and back, and every way a file is refused.
#include "macros/macro_file.h"

#include "platform/strings.h"
#include "tests/macros/macro_bytes.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The slots are chosen for their edges: the first and last index, a text with a line break,
// characters outside ASCII, keystrokes of the length KeystrokesLength, and fields left undefined
// beside defined ones.
TMacroSet SampleSet() {
    TMacroSet set;
    set.Replace(0, {"0", std::nullopt, std::nullopt});
    set.Replace(3, {"M1M?\"Amount\"MR*1.175=", "Rent with VAT\r\non two lines", "&Rent"});
    // Characters of the file's code page, one byte each there.
    set.Replace(17, {std::nullopt, "\u00e9\u20ac", "Caf\u00e9"});
    set.Replace(255, {std::string(KeystrokesLength, '9'), std::nullopt, "Last"});
    return set;
}

} // namespace

// 2586 is 2 bytes of length and 16 of magic, 8 for the collection's header, and 256 records of 10
// bytes each.
TEST(MacroFile, AFreshSetIsThe2586ByteFile) {
    const std::optional<std::string> bytes = MacroFileBytes(TMacroSet{});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 2586u);
    // Numbers are stored low byte first, so 10 00 is 16, the length of the magic, and 00 01 is
    // 256. The sizes 2 and 8 are passed because the literals contain zero bytes, where a plain
    // conversion to std::string would stop.
    const std::string head = std::string("\x10\x00", 2) + "RQD482916TPWSMAC" +
                             std::string("\x32\x00\x00\x01\x00\x01\x00\x01", 8);
    // EA 03 is 1002, the type of a macro record; the zeros after it stand for a macro with no
    // field defined.
    const std::string record("\xEA\x03\x00\x00\x00\x00\x00\x00\x00\x00", 10);
    std::string expected = head;
    for (int n = 0; n < 256; ++n)
        expected += record;
    EXPECT_EQ(*bytes, expected);
}

TEST(MacroFile, EveryFieldComesBack) {
    const TMacroSet set = SampleSet();
    const std::optional<std::string> bytes = MacroFileBytes(set);
    ASSERT_TRUE(bytes);
    // Slot 17's texts are in Windows-1252 in the file.
    EXPECT_NE(bytes->find(std::string("\x02\x00\xE9\x80", 4)), std::string::npos);
    const TMacroFileRead read = ParseMacroFile(*bytes);
    ASSERT_TRUE(read.Taken);
    EXPECT_EQ(read.SlotsRead, 256);
    EXPECT_EQ(read.Set, set);
    // Fields that were never set have to come back as undefined, not as empty texts.
    EXPECT_FALSE(read.Set[17].Keystrokes);
    EXPECT_FALSE(read.Set[4].MenuText);
}

TEST(MacroFile, AFileIsTakenOnlyWhole) {
    // A fault in the magic or the collection's header stops the reading before the first record,
    // so SlotsRead is 0; a fault in a record leaves the number of those before it. MacroFile(255)
    // gives a wrong count and 0, whereas MacroFile(Records(255)) promises 256 and runs out after
    // 255.
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Taken;
        int SlotsRead; // before the reading stopped
    } cases[] = {
        {"fresh", MacroFile(), true, 256},
        {"a larger Limit", MacroMagic() + Collection(256, 512) + Records(256), true, 256},
        {"bytes after the set", MacroFile() + "more", true, 256},
        {"empty", "", false, 0},
        {"magic in lower case", Str("rqd482916tpwsmac") + Collection(256) + Records(256), false, 0},
        {"the tally file's magic", Str("RQD482916TPWS") + Collection(256) + Records(256), false, 0},
        {"an exported macro", Str("RQD482916TPWSEXP") + Record("1"), false, 0},
        {"a header of 15", Str("RQD482916TPWSMA") + Collection(256) + Records(256), false, 0},
        {"255 macros", MacroFile(255), false, 0},
        {"257 macros", MacroFile(257), false, 0},
        {"no macros", MacroFile(0), false, 0},
        {"Limit below Count", MacroMagic() + Collection(256, 255) + Records(256), false, 0},
        {"Limit past 16380", MacroMagic() + Collection(256, 16381) + Records(256), false, 0},
        {"a macro where the collection stands", MacroMagic() + Records(257), false, 0},
        {"no object in slot 100", MacroFile(Records(100) + U16(0) + Records(155)), false, 100},
        {"an entry in slot 5", MacroFile(Records(5) + Record("", "", "", 1001) + Records(250)),
         false, 5},
        {"an unknown type in slot 9",
         MacroFile(Records(9) + Record("", "", "", 999) + Records(246)), false, 9},
        {"cut inside slot 200",
         MacroFile(Records(200) + Record("12+", "description").substr(0, 12)), false, 200},
        {"a length past the end", MacroFile(Records(7) + U16(1002) + U16(0) + U16(65535) + "abc"),
         false, 7},
        {"255 records of 256", MacroFile(Records(255)), false, 255},
    };
    for (const TCase& c : cases) {
        const TMacroFileRead read = ParseMacroFile(c.Bytes);
        EXPECT_EQ(read.Taken, c.Taken) << c.Name;
        // Slots count from 0, so a fault in slot 100 means that slots 0 to 99 were read, which
        // makes 100.
        EXPECT_EQ(read.SlotsRead, c.SlotsRead) << c.Name;
        if (!c.Taken) {
            // Nothing of a file not taken shows as a macro beyond what was read whole.
            EXPECT_EQ(read.Set[255], TMacro{}) << c.Name;
        }
    }
}

TEST(MacroExport, AnUndefinedMacroIsThe28ByteFile) {
    const std::optional<std::string> bytes = ExportFileBytes(TMacro{});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string("\x10\x00", 2) + "RQD482916TPWSEXP" +
                          std::string("\xEA\x03\x00\x00\x00\x00\x00\x00\x00\x00", 10));
}

TEST(MacroExport, AMacroComesBackAndDamageIsToldApart) {
    const TMacro macro{"N\"by entry\"12+", "\u00e9t\u00e9", "&Summer"};
    const std::optional<std::string> bytes = ExportFileBytes(macro);
    ASSERT_TRUE(bytes);
    const TExportRead back = ParseExportFile(*bytes);
    // Message 0 stands for success.
    EXPECT_EQ(back.Message, 0);
    EXPECT_EQ(back.Macro, macro);

    const std::string magic = Str("RQD482916TPWSEXP");
    // The place of the fault decides the message. A wrong or missing magic, or a complete type
    // other than a macro's, means that it is no exported macro; a file that ends after the magic,
    // even within the two bytes of the type, counts as a failed read. Bytes after a whole record
    // are ignored.
    struct TCase {
        const char* Name;
        std::string Bytes;
        int Message;
    } cases[] = {
        {"empty", "", strNotExportedMacro},
        {"the macro file", MacroFile(), strNotExportedMacro},
        {"the tally file's magic", Str("RQD482916TPWS") + Record("1"), strNotExportedMacro},
        {"magic in lower case", Str("rqd482916tpwsexp") + Record("1"), strNotExportedMacro},
        {"an entry record", magic + Record("1", "", "", 1001), strNotExportedMacro},
        {"no object", magic + U16(0), strNotExportedMacro},
        {"the magic alone", magic, strFileReadFailed},
        {"cut in the type", magic + "\xEA", strFileReadFailed},
        {"cut in a text", bytes->substr(0, bytes->size() - 3), strFileReadFailed},
        {"a length past the end", magic + U16(1002) + U16(0) + U16(65535) + "12",
         strFileReadFailed},
        {"something after it", *bytes + "x", 0},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(ParseExportFile(c.Bytes).Message, c.Message) << c.Name;
}

TEST(MacroExport, OnlyARegularFileIsRead) {
    TTempFolder folder;
    // A path with no file gives the same message as a file of another kind, not the failed read.
    EXPECT_EQ(ReadExportFile(folder / "missing.twe").Message, strNotExportedMacro);
    EXPECT_EQ(ReadExportFile(folder.Path().string()).Message, strNotExportedMacro);
    // A FIFO with no writer would hold a blocking reader for ever.
    ASSERT_EQ(::mkfifo((folder / "fifo.twe").c_str(), 0600), 0);
    EXPECT_EQ(ReadExportFile(folder / "fifo.twe").Message, strNotExportedMacro);
    // The same folder and reader with a regular file, so the refusals above cannot come from a
    // reader that refuses everything.
    ASSERT_TRUE(WriteExportFile(folder / "m.twe", TMacro{"7", std::nullopt, "Seven"}));
    const TExportRead read = ReadExportFile(folder / "m.twe");
    EXPECT_EQ(read.Message, 0);
    EXPECT_EQ(read.Macro.MenuText, "Seven");
}
