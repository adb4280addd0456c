// The owner-drawn list: measured once per line, scrolled by pixels over variable heights,
// drawn only where lines show.
#include "platform/qt/qt_list.h"
#include "tests/qt/recording_events.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

constexpr int ListId = 800;

class ListTest : public testing::Test {
protected:
    ListTest() {
        Parent.resize(300, 300);
        // Lines carry their height as their data: 10, 20, 30...
        Events.Measure = [](int, std::uintptr_t data) { return static_cast<int>(data); };
        List = new TQtList(ListId, csBorder | csVScroll | csNotify, Events, &Parent);
        List->setGeometry(0, 0, 120, 102); // a 1-pixel frame leaves 100 rows for lines
        Parent.show();
        QApplication::processEvents();
    }

    void Fill(std::initializer_list<int> heights) {
        for (int h : heights)
            List->Add(static_cast<std::uintptr_t>(h));
    }
    std::vector<int> DrawnIndexes() {
        Events.Drawn.clear();
        List->viewport()->grab();
        std::vector<int> indexes;
        for (const TDrawItem& item : Events.Drawn)
            indexes.push_back(item.Index);
        return indexes;
    }
    void Click(QEvent::Type type, Qt::MouseButton button, int y) {
        QMouseEvent event(type, QPointF(5, y), List->viewport()->mapToGlobal(QPointF(5, y)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                          Qt::NoModifier);
        QApplication::sendEvent(List->viewport(), &event);
    }

    QWidget Parent;
    TRecordingEvents Events;
    TQtList* List = nullptr;
};

TEST_F(ListTest, EachLineIsMeasuredOnceWhenItArrivesAndIsInTheListMeanwhile) {
    std::vector<int> countsWhileMeasured;
    Events.Measure = [&](int, std::uintptr_t data) {
        countsWhileMeasured.push_back(List->Count());
        return static_cast<int>(data);
    };
    EXPECT_EQ(List->Add(10), 0);
    EXPECT_EQ(List->Add(20), 1);
    List->Insert(1, 5);
    EXPECT_EQ(Events.Measured, (std::vector<int>{0, 1, 1}));
    // The line being measured already counts, so "the last line" can be told apart.
    EXPECT_EQ(countsWhileMeasured, (std::vector<int>{1, 2, 3}));
    List->grab();
    List->Select(2);
    List->SetTopIndex(1);
    List->Remove(0);
    EXPECT_EQ(Events.Measured.size(), 3u); // painting, selecting, scrolling measure nothing
}

TEST_F(ListTest, TopsFollowInsertAndRemove) {
    Fill({10, 20, 30});
    List->Insert(1, 5);
    List->Insert(99, 7); // beyond the end: appended
    EXPECT_EQ(List->Count(), 5);
    const std::vector<std::uintptr_t> data = {10, 5, 20, 30, 7};
    const std::vector<long long> tops = {0, 10, 15, 35, 65};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(List->ItemData(i), data[i]);
        EXPECT_EQ(List->LineTop(i), tops[i]);
    }
    List->Remove(2);
    EXPECT_EQ(List->LineTop(2), 15);
    EXPECT_EQ(List->LineTop(3), 45);
    EXPECT_EQ(List->ItemData(-1), TListControl::NoItem);
    EXPECT_EQ(List->ItemData(4), TListControl::NoItem);
    List->Remove(4); // outside: nothing happens
    EXPECT_EQ(List->Count(), 4);
    List->Clear();
    EXPECT_EQ(List->Count(), 0);
    EXPECT_EQ(List->Selected(), -1);
}

TEST_F(ListTest, SelectionIsOneLineOrNone) {
    Fill({10, 10, 10, 10});
    List->Select(2);
    EXPECT_EQ(List->Selected(), 2);
    for (int outside : {-1, 4, 100}) {
        List->Select(2);
        List->Select(outside);
        EXPECT_EQ(List->Selected(), -1) << outside;
    }
    // The selection moves with the lines around it and goes with its own line.
    List->Select(2);
    List->Insert(0, 10);
    EXPECT_EQ(List->Selected(), 3);
    List->Remove(0);
    EXPECT_EQ(List->Selected(), 2);
    List->Remove(2);
    EXPECT_EQ(List->Selected(), -1);
}

TEST_F(ListTest, SetTopIndexScrollsAsFarAsTheListCan) {
    ASSERT_EQ(List->VisibleHeight(), 100);
    for (int i = 0; i < 10; ++i)
        List->Add(30); // 300 rows in a 100-row window
    List->SetTopIndex(3);
    EXPECT_EQ(List->TopIndex(), 3);
    EXPECT_EQ(List->ScrollOffset(), 90);
    List->SetTopIndex(9); // the last line ends at the bottom
    EXPECT_EQ(List->ScrollOffset(), 200);
    EXPECT_EQ(List->TopIndex(), 6); // the line at the top, partly shown
    List->SetTopIndex(0);
    EXPECT_EQ(List->ScrollOffset(), 0);
    // All lines fitting: no scrolling at all, and the bar is there but of no use.
    List->Clear();
    Fill({10, 20});
    List->SetTopIndex(1);
    EXPECT_EQ(List->ScrollOffset(), 0);
    EXPECT_TRUE(List->verticalScrollBar()->isVisibleTo(List));
    EXPECT_FALSE(List->verticalScrollBar()->isEnabled());
}

TEST_F(ListTest, SelectingBringsTheLineIntoView) {
    for (int i = 0; i < 10; ++i)
        List->Add(30);
    List->Select(5); // rows 150..180
    EXPECT_EQ(List->ScrollOffset(), 80);
    List->Select(1);
    EXPECT_EQ(List->ScrollOffset(), 30);
}

TEST_F(ListTest, OnlyVisibleLinesAreDrawnInTheirRectangles) {
    Events.Colors = TControlColors{Rgb(0, 0, 255), Rgb(255, 255, 255)};
    for (int i = 0; i < 20; ++i)
        List->Add(30);
    List->SetTopIndex(5); // rows 150..250: lines 5, 6, 7 and the top of 8
    List->Select(6);
    EXPECT_EQ(DrawnIndexes(), (std::vector<int>{5, 6, 7, 8}));
    const TDrawItem& six = Events.Drawn[1];
    EXPECT_EQ(six.ControlId, ListId);
    EXPECT_EQ(six.Rect, (TRect{0, 30, List->viewport()->width(), 60}));
    EXPECT_TRUE(six.Selected);
    EXPECT_FALSE(Events.Drawn[0].Selected);
    EXPECT_EQ(six.ItemData, 30u);
    EXPECT_GT(Events.ColorRequests, 0);
}

// What the roll does for each line that arrives at the end: the line, the line above taken
// out and put back so it is measured again, the new line scrolled into view and selected.
void AddAtTheEnd(TQtList& list, std::uintptr_t data) {
    const int n = list.Add(data);
    const std::uintptr_t above = list.ItemData(n - 1);
    list.Remove(n - 1);
    list.Insert(n - 1, above);
    list.SetTopIndex(n);
    list.Select(n);
}

TEST_F(ListTest, ALineAtTheEndPaintsOnlyTheLinesThatChangedAndMovesTheRest) {
    for (int i = 0; i < 30; ++i)
        List->Add(10);
    List->SetTopIndex(29); // lines 20 to 29 fill the 100 rows
    QApplication::processEvents();
    for (int step = 0; step < 3; ++step) {
        Events.Drawn.clear();
        AddAtTheEnd(*List, 10);
        QApplication::processEvents();
        std::set<int> drawn;
        for (const TDrawItem& item : Events.Drawn)
            drawn.insert(item.Index);
        // The line above and the new one; the rest of the view was moved, not drawn again.
        const int last = List->Count() - 1;
        EXPECT_EQ(drawn, (std::set<int>{last - 1, last})) << "step " << step;
    }
}

TEST_F(ListTest, WhatIsMovedOnScreenLooksAsAFullPaintWould) {
    // Each line shows its index and whether it is the last, so a line moved with an old
    // picture or a change left unpainted shows.
    Events.Colors = TControlColors{Rgb(0, 0, 0), Rgb(255, 255, 255)};
    Events.Draw = [this](const TDrawItem& item) {
        const bool last = item.Index == List->Count() - 1;
        item.Canvas->FillRect(item.Rect, last ? Rgb(255, 255, 0) : Rgb(255, 255, 255));
        item.Canvas->DrawText(item.Rect, std::to_string(item.Index), 0);
    };
    // The last line is taller until another comes, as a result line is.
    Events.Measure = [this](int index, std::uintptr_t) {
        return index == List->Count() - 1 ? 24 : 12;
    };
    auto onScreen = [this] {
        const QRect area(List->viewport()->mapTo(&Parent, QPoint()), List->viewport()->size());
        return Parent.screen()->grabWindow(Parent.winId()).toImage().copy(area);
    };
    for (int i = 0; i < 12; ++i) {
        AddAtTheEnd(*List, 0);
        // Some changes come in the same turn of the loop as the scroll, some after it.
        if (i % 3 == 0) List->InvalidateLine(List->Count() - 3);
        QApplication::processEvents();
        const QImage full = List->viewport()->grab().toImage();
        EXPECT_EQ(onScreen(), full.convertToFormat(onScreen().format())) << "line " << i;
    }
    // The scroll bar scrolls the same way.
    List->verticalScrollBar()->setValue(List->verticalScrollBar()->value() - 30);
    QApplication::processEvents();
    EXPECT_EQ(onScreen(), List->viewport()->grab().toImage().convertToFormat(onScreen().format()));
}

// Counts the paints a widget gets.
class TPaintCount : public QObject {
public:
    explicit TPaintCount(QWidget& widget) { widget.installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Paints;
        return false;
    }
};

TEST_F(ListTest, TheScrollBarIsRepaintedOnlyWhenItsSliderMoves) {
    // 3,000 lines of 10 rows: a line's scroll moves the slider by far less than a pixel.
    for (int i = 0; i < 3000; ++i)
        List->Add(10);
    List->Select(2999);
    QApplication::processEvents();
    QScrollBar& bar = *List->verticalScrollBar();
    const TPaintCount count(bar);
    auto onScreen = [&] {
        const QRect area(bar.mapTo(&Parent, QPoint()), bar.size());
        return Parent.screen()->grabWindow(Parent.winId()).toImage().copy(area);
    };
    // Up a line at a time, each step scrolling: the bar shows what a full paint would.
    for (int line = 2989; line > 2940; --line) {
        List->Select(line);
        QApplication::processEvents();
    }
    EXPECT_LE(count.Paints, 3);
    EXPECT_EQ(onScreen(), bar.grab().toImage().convertToFormat(onScreen().format()));
    // At the top the slider has moved: the bar is painted again.
    const int before = count.Paints;
    List->Select(0);
    QApplication::processEvents();
    EXPECT_GT(count.Paints, before);
    EXPECT_EQ(onScreen(), bar.grab().toImage().convertToFormat(onScreen().format()));
}

TEST_F(ListTest, RedrawSuspendedPaintsNothingAndResumesOnce) {
    Fill({10, 20});
    List->SetRedraw(false);
    EXPECT_EQ(DrawnIndexes(), std::vector<int>{});
    for (int i = 0; i < 50; ++i)
        List->Add(10);
    List->SetTopIndex(51); // scrolled even while nothing is painted
    EXPECT_EQ(List->ScrollOffset(), 30 + 50 * 10 - 100);
    List->SetRedraw(true);
    EXPECT_EQ(List->verticalScrollBar()->maximum(), 430);
    EXPECT_EQ(List->verticalScrollBar()->value(), 430);
    const std::vector<int> drawn = DrawnIndexes();
    EXPECT_EQ(drawn.front(), 42);
    EXPECT_EQ(drawn.back(), 51);
}

TEST_F(ListTest, ClicksSelectAndReport) {
    Fill({10, 20, 30});
    Click(QEvent::MouseButtonPress, Qt::LeftButton, 15); // inside line 1
    EXPECT_EQ(List->Selected(), 1);
    Click(QEvent::MouseButtonRelease, Qt::LeftButton, 15);
    Click(QEvent::MouseButtonDblClick, Qt::LeftButton, 35); // line 2
    EXPECT_EQ(List->Selected(), 2);
    Click(QEvent::MouseButtonPress, Qt::LeftButton, 90); // below the lines: nothing
    EXPECT_EQ(List->Selected(), 2);
    Click(QEvent::MouseButtonPress, Qt::RightButton, 5);
    Click(QEvent::MouseButtonRelease, Qt::RightButton, 500); // let go outside the list
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"control 800 1", "control 800 2",
                                                      "right 800 down", "right 800 up"}));
}

TEST_F(ListTest, UnansweredMeasureGivesTheFontsLineHeight) {
    Events.Measure = [](int, std::uintptr_t) { return 0; };
    List->Add(1);
    EXPECT_EQ(List->LineHeight(0), List->fontMetrics().height());
}

} // namespace
