// Painting on the Qt platform: a key to the pixels it changes, a scroll step of a full roll,
// appending lines to a long list. On Qt's offscreen platform unless QT_QPA_PLATFORM says
// otherwise (QT_QPA_PLATFORM=xcb for the display in DISPLAY).
#include "app/menu_table.h"
#include "app/templates.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Painting starts once the window system has put the window on screen.
void ShowAndWait(QWidget& window) {
    window.show();
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed());
         ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    QApplication::processEvents();
}

// The main window on screen with a full roll of 16380 lines in its list.
std::unique_ptr<TWindow> FullRollWindow(TQtPlatform& platform, TWindowEvents& events) {
    auto window = platform.CreateMainWindow(TapewiseTemplate(), &MainMenu(), events);
    ShowAndWait(static_cast<TQtWindow&>(*window).TopLevel());
    TListControl& list = *window->List(800);
    list.SetRedraw(false);
    for (int i = 0; i < 16380; ++i)
        list.Add(static_cast<std::uintptr_t>(i));
    list.SetRedraw(true);
    return window;
}

// A roll line's drawing: margins, the number, its count, the result line.
struct TRollLikeEvents : TWindowEvents {
    long long Drawn = 0;
    int OnMeasureItem(int, int, std::uintptr_t data) override { return data % 3 ? 13 : 26; }
    void OnDrawItem(const TDrawItem& item) override {
        ++Drawn;
        TCanvas& c = *item.Canvas;
        const TRect& r = item.Rect;
        c.FillRect({r.Left, r.Top, r.Left + 8, r.Bottom}, Rgb(255, 255, 255));
        c.FillRect({r.Right - 16, r.Top, r.Right - 4, r.Bottom}, Rgb(255, 255, 255));
        c.SetTextColor(Rgb(0, 0, 255));
        if (item.Selected) c.DrawText({r.Left, r.Top, r.Left + 8, r.Bottom}, ">", tfLeft);
        const TRect text{r.Left + 26, r.Top, r.Right - 16, r.Bottom};
        c.DrawText(text, "+ 1234.56", tfRight);
        c.SetTextColor(Rgb(128, 128, 128));
        c.DrawText(text, "(" + std::to_string(item.Index) + ")", tfLeft);
        if (r.Height() > 13)
            c.DrawText({text.Left, text.Top + 13, text.Right, r.Bottom}, "98765.43", tfRight);
    }
    // As the roll view reads: a value row, and a result row on the tall lines.
    TItemText OnItemText(int, int index, std::uintptr_t data) override {
        TItemText text{{"(" + std::to_string(index) + ") + 1234.56"}, {}, 0};
        if (data % 3 == 0) text.Rows.push_back("98765.43 s");
        return text;
    }
    std::optional<TControlColors> OnControlColor(int id) override {
        if (id == 800) return TControlColors{Rgb(0, 0, 255), Rgb(255, 255, 255)};
        return TControlColors{Rgb(255, 0, 0), Rgb(0, 0, 0)};
    }
};

// A key the filter takes: the button shows pressed and the display its new text, painted.
// Long texts are the widest the display shows: 15 characters, too wide for the full size.
struct TPressingFilter : TKeyFilter {
    TQtPlatform* Platform = nullptr;
    TWindow* Window = nullptr;
    bool Long = false;
    int Count = 0;
    bool Wants(const TKeyStroke&) override { return true; }
    bool OnKey(const TKeyStroke&) override {
        Window->SetPressed(107, true);
        ++Count;
        Window->SetText(500, Long ? "-" + std::to_string(10000000000000LL + Count)
                                  : std::to_string(Count));
        Platform->UpdateWindows();
        return true;
    }
};

// Arg 0: numbers that fit the display at its full size; arg 1: 15-character numbers.
void BM_KeyToPixels(benchmark::State& state) {
    TQtPlatform platform;
    TRollLikeEvents events;
    auto window = platform.CreateMainWindow(TapewiseTemplate(), &MainMenu(), events);
    // The main window's display font: characters as tall as the display's box.
    window->SetControlFont(500, {"Arial", -window->FormattingRect(500).Height(), 0, false});
    ShowAndWait(static_cast<TQtWindow&>(*window).TopLevel());
    TPressingFilter filter;
    filter.Platform = &platform;
    filter.Window = window.get();
    filter.Long = state.range(0) != 0;
    platform.SetKeyFilter(&filter);
    QWidget* target = &static_cast<TQtWindow&>(*window).Client();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7"));
        QApplication::sendEvent(target, &press);
        state.PauseTiming();
        window->SetPressed(107, false);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    platform.SetKeyFilter(nullptr);
}
BENCHMARK(BM_KeyToPixels)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ScrollStepOfAFullRoll(benchmark::State& state) {
    TQtPlatform platform;
    TRollLikeEvents events;
    auto window = FullRollWindow(platform, events);
    TListControl& list = *window->List(800);
    QApplication::processEvents();
    int top = 8000;
    for (auto _ : state) {
        list.SetTopIndex(top);
        platform.UpdateWindows();
        top = top == 8000 ? 8001 : 8000;
    }
    state.counters["lines_drawn"] =
        benchmark::Counter(static_cast<double>(events.Drawn), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScrollStepOfAFullRoll)->Unit(benchmark::kMicrosecond);

// Appending as the roll view does: the new line, the line above measured again, scrolled
// to the end and selected. Time per line stays flat as the list grows.
void BM_AppendLineByLine(benchmark::State& state) {
    TRollLikeEvents events;
    QWidget parent;
    parent.resize(200, 200);
    auto* list = new TQtList(800, csBorder | csVScroll | csNotify, events, &parent);
    list->setGeometry(0, 0, 150, 140);
    ShowAndWait(parent);
    const int lines = static_cast<int>(state.range(0));
    for (auto _ : state) {
        list->Clear();
        for (int i = 0; i < lines; ++i) {
            const int n = list->Add(static_cast<std::uintptr_t>(i));
            if (n > 0) {
                const std::uintptr_t above = list->ItemData(n - 1);
                list->Remove(n - 1);
                list->Insert(n - 1, above);
            }
            list->SetTopIndex(n);
            list->Select(n);
        }
        QApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_AppendLineByLine)->Arg(1024)->Arg(4096)->Arg(16380)->Unit(benchmark::kMillisecond);

// A screen reader on a full roll: the rows counted at its first question, then read one by
// one as the user walks down the tape, each step moving the selection (the events sent, the
// row's name and state read back as the screen reader speaks it).
void NoObserver(QAccessibleEvent*) {}

void BM_ScreenReaderCountsAFullRoll(benchmark::State& state) {
    TRollLikeEvents events;
    QWidget parent;
    auto* list = new TQtList(800, csBorder | csVScroll | csNotify, events, &parent);
    list->SetRedraw(false);
    for (int i = 0; i < 16380; ++i)
        list->Add(static_cast<std::uintptr_t>(i));
    list->SetRedraw(true);
    SetAccessibleObserver(NoObserver);
    QAccessibleInterface* tape = QAccessible::queryAccessibleInterface(list);
    for (auto _ : state) {
        list->Invalidate(); // every row to be read again
        benchmark::DoNotOptimize(tape->childCount());
    }
    SetAccessibleObserver(nullptr);
}
BENCHMARK(BM_ScreenReaderCountsAFullRoll)->Unit(benchmark::kMillisecond);

void BM_ScreenReaderWalksAFullRoll(benchmark::State& state) {
    TQtPlatform platform;
    TRollLikeEvents events;
    auto window = FullRollWindow(platform, events);
    TListControl& list = *window->List(800);
    SetAccessibleObserver(NoObserver);
    QAccessibleInterface* tape = QAccessible::queryAccessibleInterface(
        static_cast<TQtWindow&>(*window).Controls().List(800));
    tape->childCount();
    int line = 0;
    for (auto _ : state) {
        line = (line + 1) % 16380;
        list.Select(line);
        QAccessibleInterface* row = tape->child(line + (line + 2) / 3);
        benchmark::DoNotOptimize(row->text(QAccessible::Name));
        benchmark::DoNotOptimize(row->state());
        platform.UpdateWindows();
    }
    SetAccessibleObserver(nullptr);
}
BENCHMARK(BM_ScreenReaderWalksAFullRoll)->Unit(benchmark::kMicrosecond);

} // namespace
