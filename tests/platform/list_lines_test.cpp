#include "platform/list_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The tops a list of these heights must report, worked out the slow way.
void ExpectTops(const TListLines& lines, const std::vector<int>& heights) {
    ASSERT_EQ(lines.Count(), static_cast<int>(heights.size()));
    long long top = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        EXPECT_EQ(lines.Top(i), top) << "line " << i;
        EXPECT_EQ(lines.Height(i), heights[i]) << "line " << i;
        top += heights[i];
    }
    EXPECT_EQ(lines.Total(), top);
}

TListLines Make(const std::vector<int>& heights) {
    TListLines lines;
    for (int i = 0; i < static_cast<int>(heights.size()); ++i)
        lines.Append(100 + i, heights[i]);
    return lines;
}

TEST(ListLines, RunningTopsFollowEveryChange) {
    TListLines lines = Make({10, 20, 30});
    ExpectTops(lines, {10, 20, 30});

    lines.Insert(1, 7, 5); // in the middle
    ExpectTops(lines, {10, 5, 20, 30});
    EXPECT_EQ(lines.Data(1), 7u);
    EXPECT_EQ(lines.Data(2), 101u);

    lines.Insert(0, 8, 1);             // at the front
    lines.Insert(lines.Count(), 9, 2); // at the end
    ExpectTops(lines, {1, 10, 5, 20, 30, 2});

    lines.Remove(2);
    ExpectTops(lines, {1, 10, 20, 30, 2});
    lines.Remove(0);
    lines.Remove(lines.Count() - 1);
    ExpectTops(lines, {10, 20, 30});

    lines.SetHeight(0, 15);
    ExpectTops(lines, {15, 20, 30});

    lines.Clear();
    ExpectTops(lines, {});
}

// Lines without data keep none; the first line with some gives every line its own, 0 for the
// lines before, kept through inserts and removals.
TEST(ListLines, DataOfLinesWithAndWithoutIt) {
    TListLines lines;
    lines.Append(0, 10);
    lines.Insert(0, 0, 20);
    lines.Append(0, 30);
    lines.Insert(1, 42, 5);
    lines.Append(7, 1);
    lines.Remove(0);
    ExpectTops(lines, {5, 10, 30, 1});
    const std::vector<std::uintptr_t> data = {42, 0, 0, 7};
    for (int i = 0; i < lines.Count(); ++i)
        EXPECT_EQ(lines.Data(i), data[i]) << "line " << i;
}

TEST(ListLines, LineUnderAPixelRow) {
    // Line 2 has no height: it covers no row, and the row at its top is line 3's.
    const TListLines lines = Make({10, 20, 0, 5});
    struct Case {
        long long Y;
        int Index;
    };
    for (const Case c : {Case{-1, -1}, Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{29, 1},
                         Case{30, 3}, Case{34, 3}, Case{35, -1}, Case{1000, -1}})
        EXPECT_EQ(lines.IndexAt(c.Y), c.Index) << "y " << c.Y;
    EXPECT_EQ(TListLines().IndexAt(0), -1);
}

} // namespace
