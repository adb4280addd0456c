// tapewise-file on the macro file and on exported macros: every field as JSON, the macros
// defined as text and rows, and the message of a file it cannot read completely.
#include "macros/macro_dump.h"

#include "macros/macro_file.h"
#include "tests/macros/macro_bytes.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

class MacroDumpTest : public ::testing::Test {
protected:
    TTempFolder Folder;

    // Each call writes to the same path, so a second run in a test replaces the file of the first.
    // Both strings are emptied beforehand, so a test compares the output of its latest run alone.
    // The result is the exit status.
    int Run(const std::string& command, const std::string& bytes, std::string& out,
            std::string& err) {
        const std::string path = Folder / "file";
        WriteFileText(path, bytes);
        out.clear();
        err.clear();
        return RunFileTool({command, path}, out, err, MacroFileKinds());
    }
};

// A slot with nothing defined still appears in the JSON, as an object with three null fields.
const std::string Undefined = R"({"Keystrokes":null,"Description":null,"MenuText":null})";

} // namespace

TEST_F(MacroDumpTest, JsonHoldsEveryMacroOfTheFile) {
    TMacroSet set;
    set.Replace(3, {"M1M?\"Amount\"MR*1.175=", "Rent\r\nwith tax", "Caf\u00e9"});
    std::string out, err;
    EXPECT_EQ(Run("json", *MacroFileBytes(set), out, err), 0);
    std::string expected = R"({"kind":"macros","message":null,"macros":[)";
    for (int n = 0; n < 256; ++n) {
        if (n) expected += ",";
        expected += n == 3 ? R"({"Keystrokes":"M1M?\"Amount\"MR*1.175=",)"
                             R"("Description":"Rent\r\nwith tax","MenuText":"Caf)"
                             "\u00e9\"}"
                           : Undefined;
    }
    EXPECT_EQ(out, expected + "]}\n");
    EXPECT_EQ(err, "");
}

TEST_F(MacroDumpTest, ShowAndCsvListTheMacrosDefined) {
    TMacroSet set;
    set.Replace(3, {"12+\r\n30=", "Sum", "Rent, flat"});
    set.Replace(9, {std::nullopt, std::nullopt, "Nine"});
    std::string out, err;
    EXPECT_EQ(Run("show", *MacroFileBytes(set), out, err), 0);
    // A line break in the keystrokes continues under the first line's text, and a missing field
    // gets no line, which leaves macro 9 with its heading alone.
    EXPECT_EQ(out, "Macro 3 \"Rent, flat\"\n"
                   "  Keystrokes:  12+\n"
                   "               30=\n"
                   "  Description: Sum\n"
                   "Macro 9 \"Nine\"\n");
    EXPECT_EQ(Run("csv", *MacroFileBytes(set), out, err), 0);
    // A field with a comma or line break is quoted; those macro 9 lacks are empty.
    EXPECT_EQ(out, "macro,keystrokes,description,menu_text\n"
                   "3,\"12+\r\n30=\",Sum,\"Rent, flat\"\n"
                   "9,,,Nine\n");
}

// A file not taken: message 8 and its exit status, and the macros read whole before the fault.
TEST_F(MacroDumpTest, ADamagedMacroFileGivesMessage8) {
    std::string out, err;
    // 2 + 1 + 253 records make the full 256, so the count is right and the fault is type 1001 in
    // slot 2, after slots 0 and 1 were read.
    const std::string bytes = MacroFile(Records(2) + Record("7", "", "", 1001) + Records(253));
    EXPECT_EQ(Run("json", bytes, out, err), 8);
    EXPECT_EQ(out,
              R"({"kind":"macros","message":8,"macros":[)" + Undefined + "," + Undefined + "]}\n");
    EXPECT_THAT(err, HasSubstr(": Cannot load Macro file, will re-initialize\n"));
    // Here the count itself is wrong, so no record is read.
    EXPECT_EQ(Run("json", MacroFile(255), out, err), 8);
    EXPECT_EQ(out, "{\"kind\":\"macros\",\"message\":8,\"macros\":[]}\n");
}

TEST_F(MacroDumpTest, AnExportedMacroAndWhyOneIsRefused) {
    std::string out, err;
    EXPECT_EQ(Run("json", *ExportFileBytes(TMacro{"9", std::nullopt, "Nine"}), out, err), 0);
    EXPECT_EQ(out, R"({"kind":"export","message":null,"macro":{"Keystrokes":"9",)"
                   R"("Description":null,"MenuText":"Nine"}})"
                   "\n");
    EXPECT_EQ(Run("show", *ExportFileBytes(TMacro{"9", std::nullopt, "Nine"}), out, err), 0);
    EXPECT_EQ(out, "Exported macro \"Nine\"\n  Keystrokes:  9\n");

    const std::string magic = Str("RQD482916TPWSEXP");
    EXPECT_EQ(Run("json", magic + Record("9", "", "", 1001), out, err), 38);
    EXPECT_EQ(out, "{\"kind\":\"export\",\"message\":38,\"macro\":null}\n");
    EXPECT_THAT(err, HasSubstr("Not an exported Tapewise Macro File"));
    // Six bytes still hold the two-byte type, so the record is accepted as a macro before it runs
    // out: message 5 and not 38.
    EXPECT_EQ(Run("json", magic + Record("9").substr(0, 6), out, err), 5);
    EXPECT_EQ(out, "{\"kind\":\"export\",\"message\":5,\"macro\":null}\n");
}

// Notes in macros that Windows-1252 cannot hold, in the macro file and exported: written as
// UTF-8 and shown whole; the rest of the file byte for byte as the code page gives it.
TEST_F(MacroDumpTest, NotesNoCodePageHoldsAreShownWhole) {
    const TMacro macro{"N\"Za\u017C\u00F3\u0142\u0107 \u0395\u03BB\u03BB\u03AC\u03B4\u03B1 "
                       "\u5BB6\u8CC3\"",
                       "Caf\u00E9", "\u0141\u00F3d\u017A"};
    TMacroSet set;
    set.Replace(3, macro);
    std::string out, err;
    EXPECT_EQ(Run("show", *MacroFileBytes(set), out, err), 0);
    EXPECT_THAT(out, HasSubstr("Macro 3 \"" + *macro.MenuText + "\"\n  Keystrokes:  " +
                               *macro.Keystrokes + "\n  Description: Caf\u00E9\n"));
    EXPECT_EQ(Run("show", *ExportFileBytes(macro), out, err), 0);
    EXPECT_THAT(out, StartsWith("Exported macro \"" + *macro.MenuText +
                                "\"\n  Keystrokes:  " + *macro.Keystrokes + "\n"));
    const std::string bytes = *ExportFileBytes(macro);
    EXPECT_THAT(bytes, HasSubstr(Str("Caf\xE9")));
    EXPECT_THAT(bytes, HasSubstr(Str(*macro.Keystrokes)));
    const std::string path = Folder / "export.twe";
    ASSERT_TRUE(WriteExportFile(path, macro));
    EXPECT_EQ(ReadExportFile(path).Macro, macro);
}

// Tally files are read as before, and a file of no kind at all is no tally file.
TEST_F(MacroDumpTest, OtherFilesAreLeftToTheToolsOwnKinds) {
    std::string out, err;
    EXPECT_EQ(Run("json", "plain text", out, err), 6);
    EXPECT_THAT(out, StartsWith("{\"kind\":null,\"message\":6,"));
}
