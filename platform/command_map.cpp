/*
 * Keeps rows sorted by id space, then first id, without overlaps. Add refuses reversed or clashing
 * ranges, so Find needs one binary search and one candidate. A pointer from Find lasts only until
 * the next Add, which may move the rows.
 */
#include "platform/command_map.h"

#include <algorithm>

namespace {

bool Before(const TCommandRow& a, TIdSpace space, int first) {
    return a.Space != space ? a.Space < space : a.First < first;
}

} // namespace

bool TCommandMap::Add(TCommandRow row) {
    if (row.Last < row.First) return false;
    auto at = std::lower_bound(
        RowList.begin(), RowList.end(), row,
        [](const TCommandRow& a, const TCommandRow& b) { return Before(a, b.Space, b.First); });
    // Only the two neighbours can clash: with 10-20 and 30-40 present, 15-25 passes here (30 > 25)
    // but fails below (20 >= 15).
    if (at != RowList.end() && at->Space == row.Space && at->First <= row.Last) return false;
    if (at != RowList.begin()) {
        const TCommandRow& prev = *(at - 1);
        if (prev.Space == row.Space && prev.Last >= row.First) return false;
    }
    RowList.insert(at, std::move(row));
    return true;
}

const TCommandRow* TCommandMap::Find(TIdSpace space, int id) const {
    // The last row starting at or before id is the only one that can hold it.
    auto at = std::upper_bound(
        RowList.begin(), RowList.end(), id, [space](int value, const TCommandRow& row) {
            return row.Space != space ? space < row.Space : value < row.First;
        });
    if (at == RowList.begin()) return nullptr;
    const TCommandRow& row = *(at - 1);
    if (row.Space != space || id > row.Last) return nullptr;
    return &row;
}
