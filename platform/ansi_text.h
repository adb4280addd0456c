// Windows-1252 texts, as files written on the old platform hold them, and UTF-8, the
// program's own form of every text.
#pragma once

#include <string>
#include <string_view>

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past
// U+10FFFF).
bool IsUtf8(std::string_view text);

// Windows-1252 to UTF-8. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) become the C1 controls of the same number, so that every byte comes back.
std::string AnsiToUtf8(std::string_view ansi);

// UTF-8 to Windows-1252, the reverse of AnsiToUtf8. A character the code page cannot hold,
// and each byte of malformed UTF-8, becomes "?"; lossless, when given, tells whether none did.
std::string Utf8ToAnsi(std::string_view text, bool* lossless = nullptr);

// A text read from a file: kept when it is UTF-8, else read as Windows-1252.
std::string FileTextToUtf8(std::string_view bytes);
