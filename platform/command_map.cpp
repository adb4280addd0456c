/*
 * Keeps the rows in one vector sorted by space and then by first id, with no two ranges of a space
 * overlapping. Add refuses whatever would break that before it touches the vector, and Find relies
 * on it to settle a lookup with one binary search and one range check.
 */
#include "platform/command_map.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

bool Before(const TCommandRow& a, TIdSpace space, int first) {
    return a.Space != space ? a.Space < space : a.First < first;
}

} // namespace

void TCommandMap::Add(TCommandRow row) {
    auto refuse = [&row](const char* why) {
        throw std::logic_error(std::string("command map: ") +
                               (row.Space == TIdSpace::Control ? "control " : "command ") +
                               std::to_string(row.First) + ".." + std::to_string(row.Last) + " " +
                               why);
    };
    if (row.Last < row.First) refuse("is an empty range");
    if (!row.Action) refuse("has no action");
    // Stored ranges are disjoint, so only the two neighbours of the insertion place can clash.
    // With 10..20 stored, 15..18 sorts after it and is refused because 20 >= 15.
    auto at = std::lower_bound(
        RowList.begin(), RowList.end(), row,
        [](const TCommandRow& a, const TCommandRow& b) { return Before(a, b.Space, b.First); });
    if (at != RowList.end() && at->Space == row.Space && at->First <= row.Last)
        refuse("has an id that already has a row");
    if (at != RowList.begin()) {
        const TCommandRow& prev = *(at - 1);
        if (prev.Space == row.Space && prev.Last >= row.First)
            refuse("has an id that already has a row");
    }
    RowList.insert(at, std::move(row));
}

const TCommandRow* TCommandMap::Find(TIdSpace space, int id) const {
    // The last row starting at or before id is the only one that can hold it.
    auto at = std::upper_bound(
        RowList.begin(), RowList.end(), id, [space](int value, const TCommandRow& row) {
            return row.Space != space ? space < row.Space : value < row.First;
        });
    if (at == RowList.begin()) return nullptr;
    const TCommandRow& row = *(at - 1);
    // An id in a gap still lands on the row before it: 25 reaches 10..20 and fails on Last.
    if (row.Space != space || id > row.Last) return nullptr;
    return &row;
}
