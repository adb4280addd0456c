// The roll and the display as clipboard text, and a number pasted from another program.
#pragma once

#include "core/numbers.h"
#include "core/tape_text.h"

#include <optional>
#include <string>
#include <string_view>

class TClipboard;

// Replaces the clipboard's contents; an empty text leaves it alone and gives false.
bool PutClipboardText(TClipboard& clipboard, const std::string& text);

// A pasted text as the number the user would key. With "," as the decimal separator, the
// thousands separators other programs write are dropped: points or spaces (plain, U+00A0,
// U+202F) between groups of exactly three digits in the integer part ("1.234" is 1234,
// "1.234,56" and "1 234,56" are 1234,56); a point left as the decimal point shows as ",".
// With "." the text is unchanged ("1,234.50" stays no number).
std::string PastedNumberText(std::string_view text, TNumberFormat format);
