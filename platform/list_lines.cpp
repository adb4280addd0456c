/*
 * Edits change Tops first and Items second, since KeepData takes the line count from Tops with the
 * new line already in it. Between calls Items is either empty or as long as the list. Indexes are
 * not checked, so callers must pass valid ones.
 */
#include "platform/list_lines.h"

#include <algorithm>

void TListLines::KeepData(int index, std::uintptr_t data) {
    if (Items.empty() && data == 0) return;
    if (Items.empty()) Items.assign(static_cast<std::size_t>(Count()) - 1, 0);
    Items.insert(Items.begin() + index, data);
}

void TListLines::Append(std::uintptr_t data, int height) {
    Tops.push_back(Tops.back() + height);
    KeepData(Count() - 1, data);
}

void TListLines::Insert(int index, std::uintptr_t data, int height) {
    if (index == Count()) return Append(data, height);
    const long long top = Tops[index];
    // The new line starts with no height, then all tops below it move: 0, 10, 30 with height 5
    // inserted at 1 becomes 0, 10, 10, 30 and then 0, 10, 15, 35.
    Tops.insert(Tops.begin() + index + 1, top);
    MoveFrom(index + 1, height);
    KeepData(index, data);
}

void TListLines::Remove(int index) {
    const int height = Height(index);
    Tops.erase(Tops.begin() + index + 1);
    MoveFrom(index + 1, -height);
    if (!Items.empty()) Items.erase(Items.begin() + index);
}

void TListLines::Clear() {
    Items.clear();
    Tops.assign(1, 0);
}

void TListLines::SetHeight(int index, int height) {
    MoveFrom(index + 1, height - Height(index));
}

int TListLines::IndexAt(long long y) const {
    if (y < 0 || y >= Total()) return -1;
    // The last line whose top is at or above y; zero-height lines before it cover nothing.
    auto it = std::upper_bound(Tops.begin(), Tops.end(), y);
    return static_cast<int>(it - Tops.begin()) - 1;
}

void TListLines::MoveFrom(int index, long long delta) {
    if (delta == 0) return;
    for (auto it = Tops.begin() + index; it != Tops.end(); ++it)
        *it += delta;
}
