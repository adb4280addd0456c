#include "desktop/clipboard.h"

#include "platform/clipboard.h"

#include <cstddef>

bool PutClipboardText(TClipboard& clipboard, const std::string& text) {
    if (text.empty()) return false;
    return clipboard.PutClipboardText(text);
}

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The length of a group separator at text[at]: a point or a space (plain, no-break U+00A0,
// narrow no-break U+202F); 0 for anything else.
std::size_t GroupSeparatorAt(std::string_view text, std::size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with('.') || rest.starts_with(' ')) return 1;
    if (rest.starts_with("\u00A0")) return 2;
    if (rest.starts_with("\u202F")) return 3;
    return 0;
}

// The integer part of a number grouped by thousands, from start: a first group of one to
// three digits (not led by 0), then groups of exactly three digits, each after a separator of
// one kind (points, or spaces), up to the end or the decimal comma. Gives the text with the
// separators dropped, or nothing when the digits are not grouped that way.
std::optional<std::string> Ungrouped(std::string_view text, std::size_t start) {
    std::string digits;
    std::size_t at = start;
    std::size_t groups = 0;
    bool points = false;
    for (;;) {
        const std::size_t groupStart = at;
        while (at < text.size() && IsDigit(text[at]))
            ++at;
        const std::size_t length = at - groupStart;
        if (groups == 0 ? (length < 1 || length > 3 || text[groupStart] == '0') : length != 3)
            return std::nullopt;
        digits.append(text.substr(groupStart, length));
        ++groups;
        const std::size_t separator = at < text.size() ? GroupSeparatorAt(text, at) : 0;
        if (separator == 0) break;
        const bool point = text[at] == '.';
        if (groups > 1 && point != points) return std::nullopt;
        points = point;
        at += separator;
    }
    if (groups < 2 || (at < text.size() && text[at] != ',')) return std::nullopt;
    return std::string(text.substr(0, start)) + digits + std::string(text.substr(at));
}

} // namespace

std::string PastedNumberText(std::string_view text, TNumberFormat format) {
    std::string out(text);
    if (format.DecimalSeparator != ',') return out;
    std::size_t start = out.find_first_not_of(' ');
    if (start == std::string::npos) return out;
    if (out[start] == '+' || out[start] == '-') ++start;
    if (std::optional<std::string> ungrouped = Ungrouped(out, start)) out = std::move(*ungrouped);
    // A point left in a number without a comma is its decimal point: shown as the user's.
    const std::size_t point = out.find('.');
    if (point != std::string::npos && out.find(',') == std::string::npos) out[point] = ',';
    return out;
}
