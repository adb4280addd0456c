// The lines of an owner-drawn list: item data and pixel heights, with the top of every line
// kept as a running sum so that the line under a pixel is found by binary search.
#pragma once

#include <cstdint>
#include <vector>

class TListLines {
public:
    int Count() const { return static_cast<int>(Tops.size()) - 1; }
    // Appending costs constant time; inserting, removing or changing a height costs the lines
    // after the index (none for the last line).
    void Append(std::uintptr_t data, int height);
    void Insert(int index, std::uintptr_t data, int height);
    void Remove(int index);
    void Clear();
    void SetHeight(int index, int height);

    std::uintptr_t Data(int index) const { return Items.empty() ? 0 : Items[index]; }
    int Height(int index) const { return static_cast<int>(Tops[index + 1] - Tops[index]); }
    // Top of a line; Top(Count()) is the height of all lines together.
    long long Top(int index) const { return Tops[index]; }
    long long Bottom(int index) const { return Tops[index + 1]; }
    long long Total() const { return Tops.back(); }
    // The line covering pixel row y (0 being the top of line 0); -1 when no line does.
    int IndexAt(long long y) const;

private:
    // The lines from index on moved down by delta pixels (up when negative).
    void MoveFrom(int index, long long delta);
    // Item data is kept only once a line has some: a full roll's lines have none.
    void KeepData(int index, std::uintptr_t data);

    std::vector<std::uintptr_t> Items; // empty while every line's data is 0
    std::vector<long long> Tops{0};    // one more than the lines; heights are the differences
};
