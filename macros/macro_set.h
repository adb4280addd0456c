// The 256 macro slots the program keeps: each a macro of three texts, any of them absent.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

// Longest texts of the three fields, as the definition dialog takes them. Texts read from a
// file may be longer; they are kept whole until the user changes them in the dialog.
constexpr std::size_t KeystrokesLength = 2047;
constexpr std::size_t DescriptionLength = 255;
constexpr std::size_t MenuTextLength = 31;

struct TMacro {
    // An empty text is never held: setting a field to "" makes it absent (TextOrAbsent).
    std::optional<std::string> Keystrokes;
    std::optional<std::string> Description;
    std::optional<std::string> MenuText;

    // A macro without keystrokes does nothing when run.
    bool Defined() const { return Keystrokes.has_value(); }
    bool operator==(const TMacro&) const = default;
};

// The field value of a text: absent when it is empty.
std::optional<std::string> TextOrAbsent(std::string text);

// A menu text as menus and lists show it: at most its first MenuTextLength characters, each
// line break (CR LF, CR or LF) and tab as one space. The stored text is not changed.
std::string ShownMenuText(std::string_view menuText);
// A menu text as a list shows it: as ShownMenuText, with "&&" as "&" and the "&" that marks a
// menu's key left out, as the menus show it.
std::string ListedMenuText(std::string_view menuText);

class TMacroSet {
public:
    // Slots 0 to 255; the index is the macro's number. Slot 0 is kept and stored, never shown
    // or run.
    static constexpr int Count = 256;

    // Every slot holds a macro, all three fields absent at first.
    const TMacro& operator[](int n) const { return Slots.at(static_cast<std::size_t>(n)); }
    // Puts macro in slot n in place of the one there.
    void Replace(int n, TMacro macro) { Slots.at(static_cast<std::size_t>(n)) = std::move(macro); }
    bool operator==(const TMacroSet&) const = default;

private:
    std::array<TMacro, Count> Slots;
};
