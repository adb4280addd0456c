// tapewise-file: the tape, the spreadsheet rows and every field of a tally file, and the exit
// status and message of a file it cannot read completely.
#include "files/file_dump.h"

#include "tests/files/tally_bytes.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>

using ::testing::HasSubstr;

namespace {

// Runs the file tool in-process on small tally files built byte by byte, and compares its exit
// status and both output texts with fixed expectations. SetUp writes one good file before each
// test: an empty marker line, a checked 12, and 30.25 with a result and a note. Tests read that
// file as it is, cut bytes off its end or overwrite it, then pass its path to Run. The expected
// texts depend on those records, so a change in SetUp must be carried into them.
class FileDumpTest : public ::testing::Test {
protected:
    TTempFolder Folder;
    // Built from Folder, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::string Path = Folder / "march.twc";

    void SetUp() override {
        TTallyBytes file;
        // One byte, E4, stands for the ä in the file; the tests expect it in the output as UTF-8.
        file.Title = "M\xE4rz";
        TRecord twelve = ValueLine(12, 1, 7);
        twelve.Flags[0] = 1; // checked
        TRecord thirty = ValueLine(30.25L, 6, 1);
        thirty.Result = Ext(42.25L);
        thirty.Count = 2;
        // The comma, quotes and line break make CSV quote the field and JSON escape it.
        thirty.Note = "rent, \"flat\"\r\nsecond";
        thirty.NoteOnResult = 1;
        file.Lines = {TRecord{}, twelve, thirty};
        // Ten registers of 10 bytes each, the first holding 5. The tests that cut the file count
        // on these 100 bytes being its end.
        file.Memories = Ext(5) + std::string(90, '\0');
        WriteFileText(Path, file.Bytes());
    }

    int Run(std::vector<std::string> args, std::string& out, std::string& err) {
        // Several tests reuse the same strings for more than one run, so text from an earlier run
        // must not satisfy a later check.
        out.clear();
        err.clear();
        return RunFileTool(args, out, err);
    }
};

} // namespace

TEST_F(FileDumpTest, ShowPrintsTheTapeAsTheClipboardHasIt) {
    std::string out, err;
    EXPECT_EQ(Run({"show", Path}, out, err), 0);
    EXPECT_EQ(out, "M\u00E4rz\n"
                   "\n\n"
                   "   (1)             12 c\n"
                   "   (2)        + 30.25\n"
                   "                42.25 t\n");
    EXPECT_EQ(err, "");
}

TEST_F(FileDumpTest, CsvGivesOneRowPerLine) {
    std::string out, err;
    EXPECT_EQ(Run({"csv", Path}, out, err), 0);
    // The operator column follows PrevOp, not Op: 30.25 has Op 6 and PrevOp 1 and shows "+". The
    // marker is row 0, with its value, result and count left empty.
    EXPECT_EQ(out, "line,operator,value,result,count,check,subtotal,percent,tax_a,tax_b,tax_c,"
                   "note,note_on_result\n"
                   "0,,,,,0,0,0,0,0,0,,0\n"
                   "1,,12,12,1,1,0,0,0,0,0,,0\n"
                   "2,+,30.25,42.25,2,0,0,0,0,0,0,\"rent, \"\"flat\"\"\r\nsecond\",1\n");
}

TEST_F(FileDumpTest, JsonGivesEveryFieldExactly) {
    std::string out, err;
    EXPECT_EQ(Run({"json", Path}, out, err), 0);
    const std::string zero = std::string(20, '0');
    // Numbers are the 10 stored bytes, lowest first. For 12 = 1.5 × 2^3 the top mantissa byte is
    // C0 and the exponent is 3 + 16383 = 4002 hex, hence "C00240" at the end.
    EXPECT_EQ(
        out, "{\"kind\":\"tally\",\"message\":null,\"title\":\"M\u00E4rz\",\"Limit\":256,\"roll\":["
             "{\"Value_hex\":\"" +
                 zero + "\",\"Op\":0,\"PrevOp\":7,\"Result_hex\":\"" + zero +
                 "\",\"Count\":0,\"Checked\":false,\"Subtotal\":false,\"Percent\":false,"
                 "\"TaxA\":false,\"TaxB\":false,\"TaxC\":false,\"Note\":null,"
                 "\"NoteOnResult\":false},"
                 "{\"Value_hex\":\"00000000000000C00240\",\"Op\":1,\"PrevOp\":7,"
                 "\"Result_hex\":\"00000000000000C00240\",\"Count\":1,\"Checked\":true,"
                 "\"Subtotal\":false,\"Percent\":false,\"TaxA\":false,\"TaxB\":false,"
                 "\"TaxC\":false,\"Note\":null,\"NoteOnResult\":false},"
                 "{\"Value_hex\":\"00000000000000F20340\",\"Op\":6,\"PrevOp\":1,"
                 "\"Result_hex\":\"00000000000000A90440\",\"Count\":2,\"Checked\":false,"
                 "\"Subtotal\":false,\"Percent\":false,\"TaxA\":false,\"TaxB\":false,"
                 "\"TaxC\":false,\"Note\":\"rent, \\\"flat\\\"\\r\\nsecond\","
                 "\"NoteOnResult\":true}],"
                 "\"memories_hex\":[\"00000000000000A00140\",\"" +
                 zero + "\",\"" + zero + "\",\"" + zero + "\",\"" + zero + "\",\"" + zero +
                 "\",\"" + zero + "\",\"" + zero + "\",\"" + zero + "\",\"" + zero + "\"]}\n");
}

// The stored bytes, not the value they read as: a pseudo-denormal shows as written.
TEST_F(FileDumpTest, JsonShowsNumbersAsTheFileHoldsThem) {
    TTallyBytes file;
    TRecord odd = ValueLine(1);
    // Top mantissa bit set with exponent 0. Passing it through a long double could store exponent
    // 1 and end in "0100" instead of "0000".
    odd.Value = std::string(7, '\0') + "\x80" + std::string(2, '\0');
    file.Lines.push_back(odd);
    // No memory block at all is still a complete read: status 0 and an empty list.
    file.Memories = "";
    WriteFileText(Path, file.Bytes());
    std::string out, err;
    EXPECT_EQ(Run({"json", Path}, out, err), 0);
    EXPECT_THAT(out, HasSubstr("\"Value_hex\":\"00000000000000800000\""));
    EXPECT_THAT(out, HasSubstr("\"memories_hex\":[]"));
}

TEST_F(FileDumpTest, AFileNotReadCompletelyGivesItsMessageAndWhatWasRead) {
    const std::string whole = ReadFileText(Path);
    // 110 bytes take the 100 of the registers and 10 more from the roll, so the last line is
    // incomplete.
    WriteFileText(Path, whole.substr(0, whole.size() - 110));
    std::string out, err;
    EXPECT_EQ(Run({"show", Path}, out, err), 5);
    EXPECT_EQ(err, "tapewise-file: " + Path + ": File read failed\n");
    EXPECT_THAT(out, HasSubstr("(1)             12 c\n")); // the lines read completely
    EXPECT_EQ(Run({"json", Path}, out, err), 5);
    // The JSON message number equals the exit status, and the title read before the break is still
    // given.
    EXPECT_THAT(out, HasSubstr("{\"kind\":\"tally\",\"message\":5,\"title\":\"M\u00E4rz\""));

    WriteFileText(Path, "12 + 30 = 42\n");
    for (const char* command : {"show", "csv", "json"}) {
        EXPECT_EQ(Run({command, Path}, out, err), 6) << command;
        EXPECT_EQ(err, "tapewise-file: " + Path + ": Not a valid Tapewise file\n");
    }
    // Checks the output of the loop's last command, so "json" must stay last there.
    EXPECT_EQ(out, "{\"kind\":null,\"message\":6,\"title\":null,\"Limit\":null,\"roll\":[],"
                   "\"memories_hex\":[]}\n");
    EXPECT_EQ(Run({"show", Folder / "missing.twc"}, out, err), 6);
}

// The program opens such a file with its registers 0; the tool shows it the same way.
TEST_F(FileDumpTest, AMemoryBlockCutShortIsShownWithoutAMessage) {
    const std::string whole = ReadFileText(Path);
    // Half of the 100 bytes remain, five whole registers, yet none is listed: the block counts
    // only when complete.
    WriteFileText(Path, whole.substr(0, whole.size() - 50));
    std::string out, err;
    EXPECT_EQ(Run({"show", Path}, out, err), 0);
    EXPECT_THAT(out, HasSubstr("                42.25 t\n"));
    EXPECT_EQ(err, "");
    EXPECT_EQ(Run({"json", Path}, out, err), 0);
    EXPECT_THAT(out, HasSubstr("\"memories_hex\":[]"));
}

TEST_F(FileDumpTest, ACommandLineItDoesNotTakeGivesItsUsage) {
    std::string out, err;
    // No command, no file, an unknown command and one file too many. The first entry spells out
    // its type because the braced list takes its element type from it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"show"}, {"print", Path}, {"show", Path, Path}}) {
        EXPECT_EQ(Run(args, out, err), 2);
        EXPECT_THAT(err, HasSubstr("usage: tapewise-file show|csv|json FILE"));
        EXPECT_EQ(out, "");
    }
}
