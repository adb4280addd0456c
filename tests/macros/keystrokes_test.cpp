// The keystroke language read on its own: what each character means, and which characters the
// texts of notes and prompts take with them.
#include "macros/keystrokes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The actions of keystrokes, each as "click 100", "command 2100", "memory 5", "note N:text",
// "note R:text" or "ask:text".
std::vector<std::string> Actions(std::string_view keys) {
    std::vector<std::string> out;
    TKeystrokeReader reader(keys);
    while (const std::optional<TKeystrokeAction> a = reader.Next()) {
        switch (a->Kind) {
        case kkClick:
            out.push_back("click " + std::to_string(a->Id));
            break;
        case kkCommand:
            out.push_back("command " + std::to_string(a->Id));
            break;
        case kkSelectMemory:
            out.push_back("memory " + std::to_string(a->Id));
            break;
        case kkNote:
            out.push_back(std::string("note ") + (a->OnResult ? "R:" : "N:") +
                          std::string(a->Text));
            break;
        case kkAskNumber:
            out.push_back("ask:" + std::string(a->Text));
            break;
        }
    }
    return out;
}

using V = std::vector<std::string>;

} // namespace

TEST(Keystrokes, EachCharacterDoesWhatTheLanguageSays) {
    struct TCase {
        std::string Keys;
        V Expected;
    } cases[] = {
        {"0123456789",
         {"click 100", "click 101", "click 102", "click 103", "click 104", "click 105", "click 106",
          "click 107", "click 108", "click 109"}},
        {".,", {"click 110", "click 110"}},
        {"+-*/%=", {"click 201", "click 202", "click 203", "click 204", "click 205", "click 200"}},
        {"Ss", {"click 666", "click 666"}},
        {"AaBbCc", {"click 701", "click 701", "click 702", "click 702", "click 703", "click 703"}},
        {"!", {"command 2100"}},
        {"~", {"command 1001"}},
        // Nothing: other letters (x is not multiply), blanks, breaks, quotes, and bytes above
        // 127 compared as unsigned.
        {"xXqZ \t\r\n\"'", {}},
        {"\xB1\xD7\xF7\xFF\x80", {}},
        {"M+M-MCMcMRMr",
         {"click 602", "click 601", "click 604", "click 604", "click 603", "click 603"}},
        {"M0m9M5", {"memory 0", "memory 9", "memory 5"}},
        // The character after M is always passed over, whatever it is.
        {"Mx1", {"click 101"}},
        {"MM+", {"click 201"}},
        {"M", {}},
        {"7M", {"click 107"}},
        // Notes: the character after the letter opens the text, whatever it is; the text ends
        // before the next double quote or at the end.
        {"N\"by entry\"1", {"note N:by entry", "click 101"}},
        {"r\"on the result\"", {"note R:on the result"}},
        {"n'abc'2", {"note N:abc'2"}},
        {"R\"x", {"note R:x"}},
        {"N", {"note N:"}},
        {"N\"", {"note N:"}},
        {"N\"\"5", {"note N:", "click 105"}},
        // Prompts: the closing quote is read as a key, and means nothing.
        {"M?\"Amount\"MR*1.175=",
         {"ask:Amount", "click 603", "click 203", "click 101", "click 110", "click 101",
          "click 107", "click 105", "click 200"}},
        {"m?\"\"3", {"ask:", "click 103"}},
        {"M?", {"ask:"}},
        {"M?\"", {"ask:"}},
        {"M?x5\"6", {"ask:5", "click 106"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Actions(c.Keys), c.Expected) << c.Keys;
}

// Texts of 0, 1, 255 and 300 characters: a text longer than 255 is cut, and the rest of it is
// read as keys, after a note from its 257th character, after a prompt from its 256th.
TEST(Keystrokes, TextsAreCutAt255AndWhatIsLeftIsReadAsKeys) {
    const std::string t255(255, 'q');
    struct TCase {
        std::string Keys;
        V Expected;
    } cases[] = {
        {"N\"\"7", {"note N:", "click 107"}},
        {"N\"q\"7", {"note N:q", "click 107"}},
        {"N\"" + t255 + "\"7", {"note N:" + t255, "click 107"}},
        {"N\"" + t255 + "q1234" + std::string(40, 'y') + "\"7",
         {"note N:" + t255, "click 101", "click 102", "click 103", "click 104", "click 107"}},
        {"M?\"\"7", {"ask:", "click 107"}},
        {"M?\"q\"7", {"ask:q", "click 107"}},
        {"M?\"" + t255 + "\"7", {"ask:" + t255, "click 107"}},
        {"M?\"" + t255 + "1234" + std::string(41, 'y') + "\"7",
         {"ask:" + t255, "click 101", "click 102", "click 103", "click 104", "click 107"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Actions(c.Keys), c.Expected) << c.Keys.size() << " characters";
}

// A note that runs to the end of a long import: cut, and the rest read, never past the end.
TEST(Keystrokes, ATextWithoutAnEndIsReadToTheEndOnly) {
    const std::string keys = "N\"" + std::string(65533, 'q');
    EXPECT_EQ(Actions(keys), V{"note N:" + std::string(255, 'q')});
    EXPECT_EQ(Actions(keys + "9"), (V{"note N:" + std::string(255, 'q'), "click 109"}));
}
