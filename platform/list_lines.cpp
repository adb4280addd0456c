/*
 * Keeps three vectors in step, each top being the sum of the heights before it. Edits recompute
 * only the tops after their index. Heights must not be negative, or the tops would no longer be
 * sorted for IndexAt.
 */
#include "platform/list_lines.h"

#include <algorithm>

void TListLines::Append(std::uintptr_t data, int height) {
    Items.push_back(data);
    Heights.push_back(height);
    Tops.push_back(Tops.back() + height);
}

void TListLines::Insert(int index, std::uintptr_t data, int height) {
    if (index == Count()) return Append(data, height);
    Items.insert(Items.begin() + index, data);
    Heights.insert(Heights.begin() + index, height);
    // Only makes room; RetopFrom overwrites this 0.
    Tops.push_back(0);
    RetopFrom(index);
}

void TListLines::Remove(int index) {
    Items.erase(Items.begin() + index);
    Heights.erase(Heights.begin() + index);
    Tops.pop_back();
    RetopFrom(index);
}

void TListLines::Clear() {
    Items.clear();
    Heights.clear();
    Tops.assign(1, 0);
}

void TListLines::SetHeight(int index, int height) {
    Heights[index] = height;
    RetopFrom(index);
}

int TListLines::IndexAt(long long y) const {
    if (y < 0 || y >= Total()) return -1;
    // The last line whose top is at or above y; zero-height lines before it cover nothing.
    auto it = std::upper_bound(Tops.begin(), Tops.end(), y);
    return static_cast<int>(it - Tops.begin()) - 1;
}

void TListLines::RetopFrom(int index) {
    for (int i = index; i < Count(); ++i)
        Tops[i + 1] = Tops[i] + Heights[i];
}
