// The keystroke language of macros: what each character of a macro's keystrokes does, read
// one action at a time. Reading decides nothing about the calculator; the runner performs
// each action as a click or a command would.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The longest text a note or a prompt takes from the keystrokes.
constexpr std::size_t OperandLength = 255;

enum TKeystrokeKind : std::uint8_t {
    kkClick,        // a click on keypad control Id
    kkCommand,      // command Id, as the keyboard or the menu sends it
    kkNote,         // Text as the note of the selected line, by result when OnResult
    kkSelectMemory, // register Id (0 to 9), as a click on its radio button
    kkAskNumber,    // a prompt showing Text; the answer goes into the selected register
};

struct TKeystrokeAction {
    TKeystrokeKind Kind = kkClick;
    int Id = 0;
    bool OnResult = false;
    std::string_view Text; // points into the keystrokes read
    bool operator==(const TKeystrokeAction&) const = default;
};

// Reads keystrokes (the program's file code page, one byte a character, or UTF-8 where that
// code page cannot hold a note; bytes are compared as unsigned) from the first character to
// the last. The text of a note or prompt starts
// after the character that follows its command (taken as the opening quote, whatever it is)
// and ends before the next double quote or at the end, cut to OperandLength characters; the
// characters passed over with it are never read as keys. Characters without a meaning
// (spaces, line breaks, quotes, other letters) are passed over.
class TKeystrokeReader {
public:
    // The keystrokes must outlive the reader. In UTF-8 a character is a whole sequence: the
    // opening quote, and each of the OperandLength characters of a text.
    explicit TKeystrokeReader(std::string_view keystrokes, bool utf8 = false)
        : Keys(keystrokes), Utf8(utf8) {}

    // The next action; nothing once the keystrokes are used up.
    std::optional<TKeystrokeAction> Next();

private:
    // The text of a note or prompt starting at start: up to the next double quote or the end,
    // at most OperandLength characters; looks at no more than that.
    std::string_view Operand(std::size_t start) const;
    // The bytes of the character at at: 1, or in UTF-8 its lead byte and what follows it.
    std::size_t CharacterLength(std::size_t at) const;

    std::string_view Keys;
    bool Utf8;
    std::size_t Position = 0;
    // Characters still to be passed over without being read.
    std::size_t Skip = 0;
};
