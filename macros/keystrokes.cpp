/*
 * Turns a string of keystrokes into actions, one for each call of Next, until the string is used
 * up. Next walks Position through the bytes and maps a key to a click or a command. For a note or
 * a prompt it takes the text through Operand and puts the bytes that go with it into Skip, which
 * the following call counts down before it reads a key again. CharacterLength keeps the opening
 * quote and the text on whole characters in UTF-8. The texts handed out are views into the
 * keystrokes, not copies.
 */
#include "macros/keystrokes.h"

#include "core/keypad_ids.h"
#include "files/file_ids.h"

namespace {

TKeystrokeAction Click(int id) {
    return {kkClick, id, false, {}};
}

TKeystrokeAction Command(int id) {
    return {kkCommand, id, false, {}};
}

// In UTF-8 the bytes after a lead byte have 10 as their top two bits: of C3 A9, C3 gives C0 and
// leads, A9 gives 80 and continues it.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t TKeystrokeReader::CharacterLength(std::size_t at) const {
    // At least 1 even for a malformed byte, so the loop in Operand moves forward on each pass.
    std::size_t length = 1;
    if (Utf8)
        while (length < 4 && at + length < Keys.size() && IsContinuation(Keys[at + length]))
            ++length;
    return length;
}

std::string_view TKeystrokeReader::Operand(std::size_t start) const {
    if (start >= Keys.size()) return {};
    std::size_t at = start;
    if (Utf8) {
        for (std::size_t characters = 0; at < Keys.size() && Keys[at] != '"'; ++characters) {
            if (characters == OperandLength) break;
            at += CharacterLength(at);
        }
        return Keys.substr(start, at - start);
    }
    // start is below the size here, so the subtraction cannot wrap.
    const std::size_t end =
        Keys.size() - start < OperandLength ? Keys.size() : start + OperandLength;
    while (at < end && Keys[at] != '"')
        ++at;
    return Keys.substr(start, at - start);
}

std::optional<TKeystrokeAction> TKeystrokeReader::Next() {
    while (Position < Keys.size()) {
        const std::size_t at = Position++;
        if (Skip > 0) {
            --Skip;
            continue;
        }
        const auto c = static_cast<unsigned char>(Keys[at]);
        // The digit ids must be consecutive: '7' gives idDigit0 + 7.
        if (c >= '0' && c <= '9') return Click(idDigit0 + (c - '0'));
        switch (c) {
        case '.':
        case ',':
            return Click(idPoint);
        case '+':
            return Click(idAdd);
        case '-':
            return Click(idSubtract);
        case '*':
            return Click(idMultiply);
        case '/':
            return Click(idDivide);
        case '%':
            return Click(idPercent);
        case 'S':
        case 's':
            return Click(idSqrt);
        case '=':
            return Click(idEquals);
        case 'A':
        case 'a':
            return Click(idTaxA);
        case 'B':
        case 'b':
            return Click(idTaxA + 1);
        case 'C':
        case 'c':
            return Click(idTaxA + 2);
        case '!':
            return Command(cmClear);
        case '~':
            return Command(cmNew);
        case 'N':
        case 'n':
        case 'R':
        case 'r': {
            // The opening quote, the text and the closing quote are passed over.
            const std::size_t quote = at + 1 < Keys.size() ? CharacterLength(at + 1) : 1;
            const std::string_view text = Operand(at + 1 + quote);
            // Counted in bytes: for N"ab"5 this is 1 + 2 + 1 = 4, so the 5 is the next key read.
            Skip = quote + text.size() + 1;
            return TKeystrokeAction{kkNote, 0, c == 'R' || c == 'r', text};
        }
        case 'M':
        case 'm': {
            // The character after M is always passed over.
            Skip = 1;
            if (at + 1 >= Keys.size()) continue;
            const auto next = static_cast<unsigned char>(Keys[at + 1]);
            if (next >= '0' && next <= '9')
                return TKeystrokeAction{kkSelectMemory, next - '0', false, {}};
            switch (next) {
            case '+':
                return Click(idMemoryAdd);
            case '-':
                return Click(idMemorySubtract);
            case 'C':
            case 'c':
                return Click(idMemoryClear);
            case 'R':
            case 'r':
                return Click(idMemoryRecall);
            case '?': {
                // The "?", the opening quote and the text; the closing quote is read next,
                // and means nothing.
                const std::size_t quote = at + 2 < Keys.size() ? CharacterLength(at + 2) : 1;
                const std::string_view prompt = Operand(at + 2 + quote);
                // For M?"ab"5 this is 1 + 1 + 2 = 4.
                Skip = 1 + quote + prompt.size();
                return TKeystrokeAction{kkAskNumber, 0, false, prompt};
            }
            // Skip is already 1, so the S of an unknown pair such as MS is not read as the square
            // root key.
            default:
                continue;
            }
        }
        default:
            continue;
        }
    }
    return std::nullopt;
}
