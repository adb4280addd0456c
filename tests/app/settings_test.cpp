/*
 * Checks how settings and the printer font pass between memory and a profile file's text. The
 * fixture points the program at a temporary folder. Tests then put text there, read it with
 * ReadSettings and LoadPrinterFont, or change values, write them with WriteSettings or
 * WriteChangedSettings, and compare the result. The writers change only the TProfileFile in
 * memory, which Text and ReadString show at once; Save puts it on disk, so tests of a true round
 * trip save first and read through a second TProfileFile.
 */
#include "app/settings.h"

#include "platform/paths.h"
#include "tests/support/comma_locale.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <optional>
#include <string>
#include <string_view>

#include <locale.h>

namespace {

// Fallbacks handed to ReadSettings for legend keys the file lacks. Each is shorter than the 16
// characters a legend may keep, so they survive a save uncut. FreshFile repeats them as literals,
// so change both together.
const std::array<std::string_view, 3> Legends = {"&Vat 17.5%", "Tax &B 10%", "Tax &C 20%"};

class SettingsTest : public ::testing::Test {
protected:
    // The body runs after Temp and Env are constructed, so the folder exists before a test asks
    // for SettingsPath().
    SettingsTest() { Env.Set("TAPEWISE_WINDIR", Temp.Path().string()); }

    // The legends are put in by hand because ReadSettings gets its fallbacks as an argument. Tests
    // compare whole TSettings values with this one, so a field that changes unexpectedly fails
    // them too.
    static TSettings Defaults() {
        TSettings settings;
        settings.Tally.TaxLegend[0] = Legends[0];
        settings.Tally.TaxLegend[1] = Legends[1];
        settings.Tally.TaxLegend[2] = Legends[2];
        return settings;
    }

    // Replaces the whole file, so nothing from an earlier call is left for keys the new text
    // omits; those read as defaults.
    TSettings ReadFrom(const std::string& text) {
        WriteFileText(SettingsPath(), text);
        return ReadSettings(TProfileFile(SettingsPath()), Legends);
    }

    // Must stay declared before Env: members are destroyed in reverse order, so Env goes before
    // the folder its variable names.
    TTempFolder Temp;
    TScopedEnv Env;
};

// The exact text of a first save, including the order of sections and keys and the blank line
// between sections. Count stands under both [Colors] and [Options] as two separate settings, so a
// key is only unique together with its section.
const char* const FreshFile = "[Colors]\n"
                              "Display=255\n"
                              "Positive=0\n"
                              "Negative=255\n"
                              "Entries=16711680\n"
                              "Count=8421504\n"
                              "\n"
                              "[Options]\n"
                              "OnTop=0\n"
                              "AutoSub=1\n"
                              "Count=1\n"
                              "SubTotals=0\n"
                              "SayDigits=0\n"
                              "SayResults=0\n"
                              "SayOperators=0\n"
                              "SayMacros=0\n"
                              "Mode=1\n"
                              "Tax=17.50\n"
                              "Tax2=10.00\n"
                              "Tax3=20.00\n"
                              "TaxALegend=&Vat 17.5%\n"
                              "TaxBLegend=Tax &B 10%\n"
                              "TaxCLegend=Tax &C 20%\n"
                              "ExtraHeight=0\n"
                              "\n"
                              "[Font]\n"
                              "lfHeight=20\n"
                              "lfWeight=400\n"
                              "lfItalic=0\n"
                              "lfFaceName=Courier New\n";

TEST_F(SettingsTest, WithoutAFileEveryDefaultIsRead) {
    TProfileFile profile(SettingsPath());
    EXPECT_EQ(ReadSettings(profile, Legends), Defaults());
    EXPECT_EQ(LoadPrinterFont(profile), TPrinterFont{});
}

// Compares the text byte for byte, so a new setting or a changed order needs FreshFile changed as
// well. The second half reads through a new TProfileFile to prove the values come from disk.
TEST_F(SettingsTest, FirstSaveWritesEveryKeyAndReadsBackTheSame) {
    TProfileFile profile(SettingsPath());
    WriteSettings(profile, Defaults(), TPrinterFont{});
    ASSERT_TRUE(profile.Save());
    EXPECT_EQ(ReadFileText(SettingsPath()), FreshFile);

    TProfileFile reread(SettingsPath());
    EXPECT_EQ(ReadSettings(reread, Legends), Defaults());
    TPrinterFont font;
    font.lfHeight = 20; // stored without its sign
    EXPECT_EQ(LoadPrinterFont(reread), font);
}

TEST_F(SettingsTest, SavingOverAnOldFileReplacesValuesAndKeepsTheRest) {
    // The section is spelled [options] in lower case and stands before [Colors]. The save must
    // find it regardless of case, not add a second [Options], and leave the comment, the unknown
    // key Mine and the section order alone.
    WriteFileText(SettingsPath(), "; kept\n"
                                  "[options]\n"
                                  "OnTop=1\n"
                                  "Mine=kept too\n"
                                  "[Colors]\n"
                                  "Display=abc\n");
    TProfileFile profile(SettingsPath());
    TSettings settings = ReadSettings(profile, Legends);
    settings.Window.OnTop = false; // Always On Top turned off during the run
    settings.Tally.DisplayMode = dmTwoPlaces;
    settings.Tally.TaxRate[0] = 5;
    // Twenty letters, to show that writing cuts a legend too: only the first 16, up to P, reach
    // the file.
    settings.Tally.TaxLegend[0] = "ABCDEFGHIJKLMNOPQRST";
    TPrinterFont font;
    // The sign is dropped on writing, so the file gets lfHeight=30.
    font.lfHeight = -30;
    font.lfWeight = 700;
    font.lfItalic = 1;
    font.lfFaceName = "Liberation Mono";
    WriteSettings(profile, settings, font);
    ASSERT_TRUE(profile.Save());
    // Missing keys are added at the end of their section, and the missing [Font] section at the
    // end of the file after a blank line. Display=abc was read as 0, not as the default 255, so 0
    // is what gets written back.
    EXPECT_EQ(ReadFileText(SettingsPath()), "; kept\n"
                                            "[options]\n"
                                            "OnTop=0\n"
                                            "Mine=kept too\n"
                                            "AutoSub=1\n"
                                            "Count=1\n"
                                            "SubTotals=0\n"
                                            "SayDigits=0\n"
                                            "SayResults=0\n"
                                            "SayOperators=0\n"
                                            "SayMacros=0\n"
                                            "Mode=2\n"
                                            "Tax=5.00\n"
                                            "Tax2=10.00\n"
                                            "Tax3=20.00\n"
                                            "TaxALegend=ABCDEFGHIJKLMNOP\n"
                                            "TaxBLegend=Tax &B 10%\n"
                                            "TaxCLegend=Tax &C 20%\n"
                                            "ExtraHeight=0\n"
                                            "[Colors]\n"
                                            "Display=0\n"
                                            "Positive=0\n"
                                            "Negative=255\n"
                                            "Entries=16711680\n"
                                            "Count=8421504\n"
                                            "\n"
                                            "[Font]\n"
                                            "lfHeight=30\n"
                                            "lfWeight=700\n"
                                            "lfItalic=1\n"
                                            "lfFaceName=Liberation Mono\n");
}

// Two copies of the program: each save writes only what its own run changed, into the file
// as the other copy left it.
TEST_F(SettingsTest, ASaveWritesOnlyWhatTheRunChangedIntoTheFileAsItIsNow) {
    const TStoredOptions atStart{Defaults(), TPrinterFont{}};
    // Into a fresh file every key goes, in the usual order, changed or not.
    TProfileFile fresh(SettingsPath());
    // The same options serve as start and end, so nothing counts as changed; the keys are written
    // only because the file lacks them.
    WriteChangedSettings(fresh, atStart, atStart);
    EXPECT_EQ(fresh.Text(), FreshFile);

    // What the other copy saved meanwhile; it knew no SayMacros.
    auto with = [](std::string text, const std::string& from, const std::string& to) {
        // Replaces the first match in its own copy of the text. If the pattern is missing, find
        // gives npos and replace throws std::out_of_range, so a stale pattern stops the test and
        // does not pass unnoticed.
        return text.replace(text.find(from), from.size(), to);
    };
    // Count goes from 1 to 0 in the other copy's file. This run still holds 1, unchanged since its
    // start, so its save must leave the 0 standing.
    std::string other = with(FreshFile, "Options]\nOnTop=0\nAutoSub=1\nCount=1\n",
                             "Options]\nOnTop=0\nAutoSub=1\nCount=0\n");
    other = with(other, "Display=255\n", "Display=65280\n");
    other = with(other, "SayMacros=0\n", "");
    other = with(other, "lfFaceName=Courier New", "lfFaceName=Arial");
    WriteFileText(SettingsPath(), other);

    TStoredOptions now = atStart;
    now.Settings.Window.OnTop = true;
    now.Settings.Tally.TaxRate[0] = 5;
    // "Tax &B " takes 7 of the 16 characters, which leaves room for the digits 1 to 9.
    now.Settings.Tally.TaxLegend[1] = "Tax &B 12345678901234567890"; // cut as the file stores it
    now.PrinterFont.lfWeight = 700;
    now.PrinterFont.lfHeight = 20; // the same size, written the same: no change
    TProfileFile profile(SettingsPath());
    WriteChangedSettings(profile, atStart, now);
    // Built from the other copy's text, not from FreshFile, so its Count=0, Display=65280 and
    // Arial must all survive. Arial stays even though lfWeight in the same section changes: the
    // comparison is made key by key, not by section.
    std::string expected = with(other, "OnTop=0", "OnTop=1");
    expected = with(expected, "Mode=1\nTax=17.50", "Mode=1\nTax=5.00");
    expected = with(expected, "TaxBLegend=Tax &B 10%", "TaxBLegend=Tax &B 123456789");
    // A key the file lacks goes at the end of its section.
    expected = with(expected, "ExtraHeight=0\n", "ExtraHeight=0\nSayMacros=0\n");
    expected = with(expected, "lfWeight=400", "lfWeight=700");
    EXPECT_EQ(profile.Text(), expected);

    // Nothing changed, nothing missing: the other copy's file stays as it was.
    WriteFileText(SettingsPath(), expected);
    // The file still differs from now, for example in Count and Display. Only a difference between
    // the two option sets leads to a write, never one between the options and the file.
    TProfileFile again(SettingsPath());
    WriteChangedSettings(again, now, now);
    EXPECT_EQ(again.Text(), expected);
}

// One file text and its expected effect. Expect is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct TReadCase {
    const char* Text;
    void (*Expect)(TSettings&); // turns the defaults into what the text should read as
};

TEST_F(SettingsTest, ReadsEachValueFormat) {
    // Each text names only a few keys and the rest must stay at their defaults. Mode=7 is out of
    // range and keeps the default mode, while Mode=3abc is read by its leading digit as 3.
    const TReadCase cases[] = {
        // Only Mode is range-checked; x reads as 0.
        {"[Options]\nMode=7", [](TSettings&) {}},
        {"[Options]\nMode=x", [](TSettings& s) { s.Tally.DisplayMode = dmCurrency; }},
        {"[Options]\nMode=4", [](TSettings& s) { s.Tally.DisplayMode = dmSixPlaces; }},
        {"[Options]\nMode=3abc", [](TSettings& s) { s.Tally.DisplayMode = dmFourPlaces; }},
        // Flags: only 1 is set.
        {"[Options]\nSayDigits=2\nAutoSub=2", [](TSettings& s) { s.Tally.AutoSubtotal = false; }},
        {"[Options]\nCount=yes\nOnTop=1\nSayMacros=1",
         [](TSettings& s) {
             // The default is true, so this shows that a key present with an unusable value clears
             // the flag; the default serves only when the key is absent.
             s.Paper.DisplayEntryCount = false;
             s.Window.OnTop = s.Say.Macros = true;
         }},
        {"[Options]\nCount=\nSubTotals=1\nSayDigits=1\nSayResults=1\nSayOperators=01",
         [](TSettings& s) {
             // An empty value also counts as present and clears the flag. SayOperators=01 sets its
             // flag, so flags are compared as numbers and not as text.
             s.Paper.DisplayEntryCount = false;
             s.Paper.AllSubTotals = s.Say.Digits = s.Say.Results = s.Say.Operators = true;
         }},
        // Colours: a whole unsigned decimal integer, else black.
        {"[Colors]\nDisplay=abc\nCount=0",
         [](TSettings& s) { s.Colors.DisplayColor = s.Colors.CountColor = 0; }},
        {"[Colors]\nDisplay=  12\nPositive=65280\nEntries=4294967295",
         [](TSettings& s) {
             // Leading blanks are accepted. 4294967295 is the largest 32-bit unsigned value; one
             // more, in a later case, no longer fits and reads as black.
             s.Colors.DisplayColor = 12;
             s.Colors.PositiveColor = 65280;
             s.Colors.EntriesColor = 4294967295u;
         }},
        {"[Colors]\nDisplay=12abc\nNegative=-1",
         [](TSettings& s) { s.Colors.DisplayColor = s.Colors.NegativeColor = 0; }},
        {"[Colors]\nDisplay=4294967296\nNegative=+5",
         [](TSettings& s) { s.Colors.DisplayColor = s.Colors.NegativeColor = 0; }},
        // Read as 30 characters: the digits past them are lost.
        {"[Colors]\nDisplay=000000000000000000000000000000255",
         [](TSettings& s) { s.Colors.DisplayColor = 0; }},
        // Rates: "." always, no range check, anything else 0.
        {"[Options]\nTax=150\nTax2= 5\nTax3=+2.5e1",
         [](TSettings& s) {
             // A leading blank, a plus sign and an exponent are accepted: +2.5e1 is 25.
             s.Tally.TaxRate[0] = 150;
             s.Tally.TaxRate[1] = 5;
             s.Tally.TaxRate[2] = 25;
         }},
        {"[Options]\nTax=-3\nTax2=.5\nTax3=7.",
         [](TSettings& s) {
             // Negative rates are kept, and digits may be missing on one side of the dot, though
             // not on both: a lone "." reads as 0 in a later case.
             s.Tally.TaxRate[0] = -3;
             s.Tally.TaxRate[1] = 0.5L;
             s.Tally.TaxRate[2] = 7;
         }},
        {"[Options]\nTax=17,5\nTax2=abc\nTax3=12.25x",
         [](TSettings& s) { s.Tally.TaxRate[0] = s.Tally.TaxRate[1] = s.Tally.TaxRate[2] = 0; }},
        {"[Options]\nTax=inf\nTax2=0x10\nTax3=1e99999",
         [](TSettings& s) { s.Tally.TaxRate[0] = s.Tally.TaxRate[1] = s.Tally.TaxRate[2] = 0; }},
        {"[Options]\nTax=1e\nTax2=.\nTax3=",
         [](TSettings& s) { s.Tally.TaxRate[0] = s.Tally.TaxRate[1] = s.Tally.TaxRate[2] = 0; }},
        // A rate must read back from the 30 characters it is written as: 1e26 is written
        // "100000000000000000000000000.00", 1e27 and -1e26 would need 31.
        {"[Options]\nTax=1e26\nTax2=1e27\nTax3=-1e26",
         [](TSettings& s) {
             // A refused rate becomes 0, not the default for its key.
             s.Tally.TaxRate[0] = 1e26L;
             s.Tally.TaxRate[1] = s.Tally.TaxRate[2] = 0;
         }},
        {"[Options]\nTax=1e297", [](TSettings& s) { s.Tally.TaxRate[0] = 0; }},
        // Legends: 16 characters; empty hides the key.
        {"[Options]\nTaxALegend=ABCDEFGHIJKLMNOPQRST\nTaxBLegend=",
         [](TSettings& s) {
             s.Tally.TaxLegend[0] = "ABCDEFGHIJKLMNOP";
             s.Tally.TaxLegend[1] = "";
         }},
    };
    for (const TReadCase& c : cases) {
        // Starts from fresh defaults for each case, so no expectation carries over into the next.
        TSettings expected = Defaults();
        c.Expect(expected);
        EXPECT_EQ(ReadFrom(c.Text), expected) << c.Text;
    }
}

// Files from the old platform hold Windows-1252: such a text is shown as what it means and,
// left unchanged, written back byte for byte; a changed one is written in UTF-8.
TEST_F(SettingsTest, TextsThatAreNotUtf8AreWindows1252AndKeptAsTheyWere) {
    // A \x escape takes in all hex digits that follow it, so each is followed here by another
    // escape, a blank or a letter past F. Keep to that when editing these bytes, or split the
    // literal.
    const std::string file =
        "[Options]\nTaxALegend=Mwst \xE4 7%\n"
        "TaxBLegend=\x80\x81\x8D\x8F\x90\x9D\xFF\xC0\xE9\xE8\xEA\xEB\xF6\xFC\xDF\xA7XYZ\n"
        "TaxCLegend=Gr\xC3\xBC\xC3\x9F\xE9\n"
        "[Font]\nlfFaceName=Courier \xC9l\xE9gant\n";
    WriteFileText(SettingsPath(), file);
    TProfileFile profile(SettingsPath());
    TSettings settings = ReadSettings(profile, Legends);
    EXPECT_EQ(settings.Tally.TaxLegend[0], "Mwst \u00E4 7%");
    // 16 characters, one a byte, the five holes of the code page among them.
    EXPECT_EQ(settings.Tally.TaxLegend[1],
              "\u20AC\u0081\u008D\u008F\u0090\u009D\u00FF\u00C0\u00E9\u00E8"
              "\u00EA\u00EB\u00F6\u00FC\u00DF\u00A7");
    // Not UTF-8 as a whole, so every byte is a Windows-1252 character.
    EXPECT_EQ(settings.Tally.TaxLegend[2], "Gr\u00C3\u00BC\u00C3\u0178\u00E9");
    // The face name follows the same rule as the legends: one byte that is not UTF-8 makes the
    // whole value Windows-1252.
    TPrinterFont font = LoadPrinterFont(profile);
    EXPECT_EQ(font.lfFaceName, "Courier \u00C9l\u00E9gant");

    WriteSettings(profile, settings, font);
    ASSERT_TRUE(profile.Save());
    const std::string written = ReadFileText(SettingsPath());
    EXPECT_NE(written.find("TaxALegend=Mwst \xE4 7%\n"), std::string::npos) << written;
    // The 16 kept characters go back as their original bytes; XYZ, past the limit, is gone.
    EXPECT_NE(written.find(
                  "TaxBLegend=\x80\x81\x8D\x8F\x90\x9D\xFF\xC0\xE9\xE8\xEA\xEB\xF6\xFC\xDF\xA7\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("TaxCLegend=Gr\xC3\xBC\xC3\x9F\xE9\n"), std::string::npos) << written;
    EXPECT_NE(written.find("lfFaceName=Courier \xC9l\xE9gant\n"), std::string::npos) << written;

    TProfileFile again(SettingsPath());
    settings.Tally.TaxLegend[0] = "Mwst \u00E4 19%";
    WriteSettings(again, settings, font);
    // ReadString gives the stored bytes undecoded, so the encoding itself can be checked. It is
    // chosen for each value: the changed legend turns to UTF-8 while TaxCLegend beside it keeps
    // its old bytes.
    EXPECT_EQ(again.ReadString("Options", "TaxALegend", "", 64), "Mwst \xC3\xA4 19%");
    EXPECT_EQ(again.ReadString("Options", "TaxCLegend", "", 64), "Gr\xC3\xBC\xC3\x9F\xE9");
}

// The part of each value that is kept is UTF-8 on its own; a byte after it made the value
// Windows-1252. Written back alone, the kept bytes would read as another text.
TEST_F(SettingsTest, AWindows1252TextCutToWhatReadsAsUtf8IsWrittenInUtf8) {
    // The only invalid byte of each value lies past the cut. The legend keeps 16 characters, up to
    // L, and the face name 31, up to W. The kept bytes C3 A9 alone would read as one accented
    // letter and not the two characters shown.
    WriteFileText(SettingsPath(),
                  "[Options]\nTaxALegend=\xC3\xA9t ABCDEFGHIJKLM\xE9\n"
                  "[Font]\nlfFaceName=Mono \xC2\xA9 ABCDEFGHIJKLMNOPQRSTUVWX\xFF\n");
    TProfileFile profile(SettingsPath());
    TSettings settings = ReadSettings(profile, Legends);
    TPrinterFont font = LoadPrinterFont(profile);
    EXPECT_EQ(settings.Tally.TaxLegend[0], "\u00C3\u00A9t ABCDEFGHIJKL");
    EXPECT_EQ(font.lfFaceName, "Mono \u00C2\u00A9 ABCDEFGHIJKLMNOPQRSTUVW");
    WriteSettings(profile, settings, font);
    ASSERT_TRUE(profile.Save());
    TProfileFile again(SettingsPath());
    // In UTF-8 the legend now takes 18 bytes for its 16 characters, so it reads back whole only if
    // the limit counts characters, not bytes.
    EXPECT_EQ(ReadSettings(again, Legends).Tally.TaxLegend[0], settings.Tally.TaxLegend[0]);
    EXPECT_EQ(LoadPrinterFont(again).lfFaceName, font.lfFaceName);
}

TEST_F(SettingsTest, ReadsThePrinterFont) {
    // The height keeps the sign it has in the file, 700x is read by its leading digits, and
    // lfItalic stays 255 and is not reduced to 1. The 36 letters of the name are cut to 31.
    WriteFileText(SettingsPath(), "[Font]\nlfHeight=20\nlfWeight=700x\nlfItalic=255\n"
                                  "lfFaceName=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij\n");
    TPrinterFont font = LoadPrinterFont(TProfileFile(SettingsPath()));
    EXPECT_EQ(font.lfHeight, 20);
    EXPECT_EQ(font.lfWeight, 700);
    EXPECT_EQ(font.lfItalic, 255);
    EXPECT_EQ(font.lfFaceName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
}

TEST_F(SettingsTest, WritesRatesWithTwoDecimalsOrAsManyAsTheyNeedToReadBack) {
    struct TCase {
        long double Rate;
        const char* Text;
        bool ReadsBack = true;
    };
    // The L suffix matters: where long double is wider than double, 123.456 without it is a
    // slightly different number, which "123.456" would not read back as. 99.995 shows why two
    // decimals are not always enough, since rounding would lose the last digit.
    const TCase cases[] = {
        {5, "5.00"},
        {17.5L, "17.50"},
        {150, "150.00"},
        {0, "0.00"},
        {-2.5L, "-2.50"},
        {123.456L, "123.456"},
        {99.995L, "99.995"},
        {0.001L, "0.001"},
        {0.01L, "0.01"},
        {12.3456L, "12.3456"},
        {0.000001L, "0.000001"},
        {-99.99999L, "-99.99999"},
        {1e20L, "100000000000000000000.00"},
        // Past six decimals the text no longer reads back exactly; six is the most written.
        {1.0L / 3, "0.333333", false},
        {0.0000004L, "0.000000", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(RateText(c.Rate), c.Text);
        TProfileFile profile(SettingsPath());
        TSettings settings = Defaults();
        settings.Tally.TaxRate[2] = c.Rate;
        WriteSettings(profile, settings, TPrinterFont{});
        // Read from memory before the save, with the 30-character limit that rates must fit.
        EXPECT_EQ(profile.ReadString("Options", "Tax3", "", 30), c.Text);
        ASSERT_TRUE(profile.Save());
        const long double reread =
            ReadSettings(TProfileFile(SettingsPath()), Legends).Tally.TaxRate[2];
        // Exact equality is meant here: decimals are added until the text gives the same long
        // double again, or six are reached.
        if (c.ReadsBack) {
            EXPECT_EQ(reread, c.Rate);
        }
    }
}

TEST_F(SettingsTest, RatesUseADotWhateverTheProcessLocale) {
    std::optional<std::string> comma = CommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed";
    // The locale belongs to the whole process. Nothing between here and the reset may return
    // early, as a failed ASSERT would, or later tests would run with the decimal comma.
    ASSERT_NE(std::setlocale(LC_ALL, comma->c_str()), nullptr);

    TProfileFile profile(SettingsPath());
    TSettings settings = Defaults();
    settings.Tally.TaxRate[1] = 12.25L;
    WriteSettings(profile, settings, TPrinterFont{});
    std::string written = profile.ReadString("Options", "Tax2", "", 30);
    TSettings reread = ReadSettings(profile, Legends);
    // Under this locale 17,5 would be a valid number to the C library, yet it must read as 0, and
    // 1.5 must still read as 1.5.
    TSettings commaRate = ReadFrom("[Options]\nTax=17,5\nTax2=1.5");
    // Reset before the checks, which therefore work on values kept in locals.
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(written, "12.25");
    EXPECT_EQ(reread.Tally.TaxRate[1], 12.25L);
    EXPECT_EQ(commaRate.Tally.TaxRate[0], 0);
    EXPECT_EQ(commaRate.Tally.TaxRate[1], 1.5L);
}

} // namespace
