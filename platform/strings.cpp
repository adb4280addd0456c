/*
 * Turns message numbers into text for the user. A number is looked up in a fixed table of English
 * strings, and the English text itself is what goes to Tr or TrPlural, so a changed wording there
 * also changes what is looked up for translation. Values are put in after translation, which lets
 * a translation move the placeholder. Sentences that the table holds in pieces are joined first
 * and translated whole.
 */
#include "platform/strings.h"

#include "platform/translation.h"

#include <algorithm>
#include <utility>

namespace {

// Numbers 18, 19 and 45 are unused.
constexpr std::pair<int, const char*> Table[] = {
    {1, "No sound will be available"},
    {2, "Error"},
    {3, "No memory"},
    {4, "Waveform device failed to open code %u - "},
    {5, "File read failed"},
    {6, "Not a valid Tapewise file"},
    {7, "Couldn't save file"},
    {8, "Cannot load Macro file, will re-initialize"},
    {9, "Couldn't save Macros"},
    {10, "Load Tapewise"},
    {11, "Save Tapewise"},
    {12, "Tapewise Calculation"},
    {13, "Macro %d (Undefined)"},
    {14, "Amend Entry"},
    {15, "Insert Entry"},
    {16, "Clipboard does not contain a number"},
    {17, "Target for Inject no longer active"},
    {20, "Entry with value \""},
    {21, "\" not found "},
    {22, " between current selection and end of tally roll."},
    {23, "No previous Find to repeat"},
    {24, "Cannot divide by 0, calculation terminated"},
    {25, "Overflow, Calculation Terminated"},
    {26, "Invalid Number"},
    {27, "Macro %d"},
    {28, "Tax Rate \""},
    {29, "Invalid Tax Rate, must be between 0.00 and 99.99"},
    {30, "Tax Button \""},
    {31, "\" Name"},
    {32, "Find Target Must be Numeric"},
    {33, "&Vat 17.5%"},
    {34, "Tax &B 10%"},
    {35, "Tax &C 20%"},
    {36, "Entry Must be Numeric"},
    {37, "Export Tapewise Macro"},
    {38, "Not an exported Tapewise Macro File"},
    {39, "Execute"},
    {40, "Define"},
    {41, "Import"},
    {42, "Export"},
    {43, "No Valid Inject Target Defined - Use \"Define Inject Target\" from the \"Options\" "
         "menu."},
    {44, "Cannot take the square root of a negative value, calculation terminated"},
    {46, "The tally roll is full; start a new tally"},
    {47, "The printer font is too large for the page"},
    {48, "Tapewise did not close normally last time. Restore its tally roll of %d lines?"},
    {49, "Tapewise"},
    {50, "The file it could not load is kept as %s."},
    {51, "The desktop did not bring the target for Inject to the front; the number is on the "
         "clipboard"},
    {52, "Import Tapewise Macro"},
    {70, "No permission to read the Macro file %s. It is left as it is, and macro changes of "
         "this run are not kept."},
    {80, "The disk is full."},
    {81, "The disk is read-only."},
    {82, "You may not write there."},
    {83, "The file name is too long for the disk."},
    {84, "Another program is writing the file."},
    {85, "The folder is not there."},
    {86, "The tally roll could not be kept in %s. Save it elsewhere first? No throws it away."},
    {87, "Tally rolls cannot be kept in %s, so a tally roll is lost if Tapewise does not close "
         "normally. Save your work with File > Save as."},
    {88, "Reading %s is taking long."},
};

// The singulars of the strings that take a count.
constexpr std::pair<int, const char*> Singulars[] = {
    {48, "Tapewise did not close normally last time. Restore its tally roll of %d line?"},
};

} // namespace

// Empty means that the string has no singular of its own; LoadCountString relies on that.
std::string LoadEnglishSingular(int n) {
    for (const auto& [number, text] : Singulars)
        if (number == n) return text;
    return {};
}

// Both forms are translated with "%d" still in them, and the count goes in last. String 48 with a
// count of 1 passes both templates and 1 to TrPlural, then "%d" becomes "1".
std::string LoadCountString(int n, long count) {
    const std::string plural = LoadEnglishString(n);
    std::string singular = LoadEnglishSingular(n);
    if (singular.empty()) singular = plural;
    // A negative count would wrap to a huge unsigned number, so the form is chosen as for 0; the
    // text still shows the count as given.
    const auto forms = static_cast<unsigned long>(std::max(count, 0L));
    return FillPlaceholder(TrPlural(singular, plural, forms), std::to_string(count));
}

// Gives the sentence with "%s" where the value belongs. No value is in it yet, so the tidying of
// spaces below cannot alter one.
std::string EnglishSentence(TSentence sentence) {
    std::string text;
    switch (sentence) {
    case snNotFound:
        text = LoadEnglishString(20) + "%s" + LoadEnglishString(21);
        break;
    case snNotFoundAfterSelection:
        text = LoadEnglishString(20) + "%s" + LoadEnglishString(21) + LoadEnglishString(22);
        break;
    case snTaxRateCaption:
        text = LoadEnglishString(28) + "%s\"";
        break;
    case snTaxButtonCaption:
        text = LoadEnglishString(30) + "%s" + LoadEnglishString(31);
        break;
    }
    // String 21 ends with a space and 22 begins with one, so joined they give "not found
    // between". The search resumes at the same place after each erase, so a longer run also
    // shrinks to one space.
    for (std::size_t at = text.find("  "); at != std::string::npos; at = text.find("  ", at))
        text.erase(at, 1);
    // String 21 on its own would leave snNotFound ending in a space.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A translation without "%s" comes back without the value.
std::string LoadSentence(TSentence sentence, const std::string& value) {
    std::string text = Tr(EnglishSentence(sentence));
    // The value in place of "%s", which may come anywhere in a translation.
    if (const std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// These are the numbers EnglishSentence joins; the two must change together.
bool IsSentencePiece(int n) {
    return n == 20 || n == 21 || n == 22 || n == 28 || n == 30 || n == 31;
}

// An unknown number gives an empty string, not an error.
std::string LoadEnglishString(int n) {
    for (const auto& [number, text] : Table)
        if (number == n) return text;
    return {};
}

// An unknown number stays empty here without reaching Tr.
std::string LoadString(int n) {
    const std::string english = LoadEnglishString(n);
    return english.empty() ? english : Tr(english);
}

// Fills only the first placeholder, and a "%s" inside value is not filled in turn.
std::string FillPlaceholder(std::string text, const std::string& value) {
    const std::size_t s = text.find("%s"), d = text.find("%d");
    // npos is the largest size_t, so the smaller position is the one found when just one kind is
    // present, and npos when neither is.
    const std::size_t at = std::min(s, d);
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}
