#include "platform/qt/qt_list.h"

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_convert.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {
// The old list's "selection changed" notification.
constexpr int nfSelectionChanged = 1;

// The list's scroll bar, repainted only when what it shows changes. On a long tape a line's
// scroll moves the slider by a fraction of a pixel, and the bar's repaint (the window, the
// frame and the bar's box painted behind it first) costs many times the lines' own.
class TQtScrollBar : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override {
        if (change == SliderValueChange && Painted && *Painted == Look()) return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent* event) override {
        Painted = Look();
        QScrollBar::paintEvent(event);
    }

private:
    // Where the slider stands, and whether it is at either end (a style may grey an arrow).
    struct TLook {
        QRect Slider;
        bool AtMinimum = false;
        bool AtMaximum = false;
        bool operator==(const TLook&) const = default;
    };
    TLook Look() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        this),
                value() == minimum(), value() == maximum()};
    }

    std::optional<TLook> Painted;
};
} // namespace

TQtList::TQtList(int controlId, std::uint32_t style, TWindowEvents& events, QWidget* parent)
    : QAbstractScrollArea(parent), ControlId(controlId), Style(style), Events(events),
      Rows(*this, controlId, events) {
    // A click moves the focus here (one way out of the title box); Tab only to a tab stop.
    setFocusPolicy((style & csTabStop) ? Qt::StrongFocus : Qt::ClickFocus);
    setFrameStyle((style & csBorder) ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setVerticalScrollBar(new TQtScrollBar(Qt::Vertical, this));
    setLineWidth(1);
    setVerticalScrollBarPolicy((style & csVScroll) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Every paint fills what it covers, and a paint skipped while redrawing is off leaves the
    // old picture standing.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QApplication::font());
    Relayout();
}

int TQtList::Add(std::uintptr_t data) {
    Lines.Append(data, 0);
    const int index = Lines.Count() - 1;
    Lines.SetHeight(index, Measure(index));
    Relayout();
    RepaintLine(index);
    if (Redraw) Rows.Inserted(index);
    return index;
}

void TQtList::Insert(int index, std::uintptr_t data) {
    if (index < 0 || index > Lines.Count()) index = Lines.Count();
    Lines.Insert(index, data, 0);
    if (SelectedIndex >= index) ++SelectedIndex;
    Lines.SetHeight(index, Measure(index));
    const int offset = Offset;
    Relayout();
    // The lines above stay where they were, unless the list had to scroll.
    RepaintFrom(Offset == offset ? index : 0);
    if (Redraw) Rows.Inserted(index);
}

void TQtList::Remove(int index) {
    if (index < 0 || index >= Lines.Count()) return;
    if (Redraw) Rows.Removed(index);
    Lines.Remove(index);
    if (SelectedIndex == index)
        SelectedIndex = -1;
    else if (SelectedIndex > index)
        --SelectedIndex;
    const int offset = Offset;
    Relayout();
    RepaintFrom(Offset == offset ? index : 0);
}

void TQtList::Clear() {
    Lines.Clear();
    SelectedIndex = -1;
    Offset = 0;
    Relayout();
    RepaintFrom(0);
    if (Redraw) Rows.Cleared();
}

std::uintptr_t TQtList::ItemData(int index) const {
    return index >= 0 && index < Lines.Count() ? Lines.Data(index) : NoItem;
}

void TQtList::Select(int index) {
    const int chosen = index >= 0 && index < Lines.Count() ? index : -1;
    const int previous = SelectedIndex;
    SelectedIndex = chosen;
    if (chosen >= 0) ScrollIntoView(chosen);
    if (previous != chosen) {
        RepaintLine(previous);
        RepaintLine(chosen);
        if (Redraw) Rows.SelectionMoved(previous, chosen);
    }
}

int TQtList::TopIndex() const {
    return std::max(0, Lines.IndexAt(Offset));
}

// Near the end of the list the line may not reach the top, as ScrollTo stops at MaxOffset: with
// 100 pixels of lines in a view of 40, a line at 80 scrolls only to 60.
void TQtList::SetTopIndex(int index) {
    if (index < 0 || index >= Lines.Count()) return;
    ScrollTo(Lines.Top(index));
}

int TQtList::PageLines() const {
    const int line = Lines.Count() > 0 ? std::max(1, Lines.Height(0)) : 1;
    return std::max(1, VisibleHeight() / line);
}

void TQtList::SetRedraw(bool on) {
    if (on == Redraw) return;
    Redraw = on;
    // No paint events and no scroll bar work at all while off; one repaint when back on.
    setUpdatesEnabled(on);
    // What changed meanwhile is read again as a whole.
    if (on) {
        Relayout();
        RepaintFrom(0);
        Rows.ChangedAll();
    }
}

void TQtList::Invalidate() {
    if (!Redraw) return;
    RepaintFrom(0);
    Rows.ChangedAll();
}

void TQtList::CaptureMouse(bool capture) {
    if (capture) {
        // Qt lets only a visible widget grab the mouse, so a capture asked for while the viewport
        // is hidden is dropped, not postponed.
        if (viewport()->isVisible()) viewport()->grabMouse();
    } else {
        viewport()->releaseMouse();
    }
}

int TQtList::VisibleHeight() const {
    return std::max(0, contentsRect().height());
}

int TQtList::Measure(int index) {
    const int height = Events.OnMeasureItem(ControlId, index, Lines.Data(index));
    // An unanswered measure gives the list's own line height.
    return height > 0 ? height : fontMetrics().height();
}

// Lines of 500 pixels in a view of 200 give 300; lines of 150 give 0. The upper limit keeps the
// result within the int that Offset and the scroll bar use.
int TQtList::MaxOffset() const {
    return static_cast<int>(std::clamp<long long>(Lines.Total() - VisibleHeight(), 0, INT_MAX));
}

void TQtList::ScrollTo(long long offset) {
    const int target = static_cast<int>(std::clamp<long long>(offset, 0, MaxOffset()));
    if (target == Offset) return;
    const int previous = Offset;
    Offset = target;
    if (!Redraw) return;
    // The bar's own notice finds the offset already there and moves nothing.
    verticalScrollBar()->setValue(Offset);
    ShowScrolled(previous - Offset);
}

void TQtList::ShowScrolled(int dy) {
    if (dy == 0) return;
    if (std::abs(dy) >= viewport()->height()) {
        RepaintFrom(0);
        return;
    }
    // Qt moves the pixels in its backing store, with what was still to be painted.
    viewport()->scroll(0, dy);
}

void TQtList::RepaintFrom(int index) {
    if (!Redraw) return;
    const long long top = (index < Lines.Count() ? Lines.Top(index) : Lines.Total()) - Offset;
    if (top >= VisibleHeight()) return;
    const int y = static_cast<int>(std::max<long long>(top, 0));
    viewport()->update(0, y, viewport()->width(), viewport()->height() - y);
}

void TQtList::ScrollIntoView(int index) {
    const int height = VisibleHeight();
    // In a view 100 high at offset 0, a line from 120 to 140 scrolls to 40, just showing its
    // bottom. A line from 120 to 270 is taller than the view, so the minimum picks its top, 120.
    if (Lines.Top(index) < Offset)
        ScrollTo(Lines.Top(index));
    else if (Lines.Bottom(index) > Offset + height)
        ScrollTo(std::min(Lines.Top(index), Lines.Bottom(index) - height));
}

void TQtList::Relayout() {
    Offset = std::clamp(Offset, 0, MaxOffset());
    if (!Redraw) return;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, MaxOffset());
    bar->setPageStep(std::max(1, VisibleHeight()));
    bar->setSingleStep(std::max(1, fontMetrics().height()));
    bar->setValue(Offset);
    // Shown always, but of no use while every line fits.
    bar->setEnabled(MaxOffset() > 0);
}

// Takes -1 for no line, so Select can pass the old and new selection unchecked.
void TQtList::RepaintLine(int index) {
    if (!Redraw || index < 0 || index >= Lines.Count()) return;
    const long long top = Lines.Top(index) - Offset;
    // Lines wholly outside the view need no repaint, and skipping them also keeps top small enough
    // for the cast to int.
    if (top >= VisibleHeight() || top + Lines.Height(index) <= 0) return;
    viewport()->update(0, static_cast<int>(top), viewport()->width(), Lines.Height(index));
}

int TQtList::LineAt(int viewportY) const {
    // The sum is made in long long because Offset may be close to INT_MAX. Callers take a negative
    // answer as no line at that height.
    return Lines.IndexAt(static_cast<long long>(Offset) + viewportY);
}

void TQtList::paintEvent(QPaintEvent* event) {
    if (!Redraw) return;
    QPainter painter(viewport());
    TControlColors colors{ToTColor(palette().color(QPalette::Text)),
                          ToTColor(palette().color(QPalette::Base))};
    if (auto answer = Events.OnControlColor(ControlId)) colors = *answer;
    const QRect area = event->rect();
    // The viewport is marked opaque, so Qt clears nothing beforehand; this fill also covers the
    // space below the last line.
    painter.fillRect(area, ToQColor(colors.Background));
    painter.setFont(font());

    const int width = viewport()->width();
    for (int i = std::max(0, LineAt(area.top())); i < Lines.Count(); ++i) {
        const long long top = Lines.Top(i) - Offset;
        // Lines run downwards in order, so the first one below the damaged area ends the loop.
        if (top > area.bottom()) break;
        const int height = Lines.Height(i);
        if (height <= 0) continue;
        TDrawItem item;
        item.ControlId = ControlId;
        item.Index = i;
        item.ItemData = Lines.Data(i);
        item.Selected = i == SelectedIndex;
        item.Rect = TRect{0, static_cast<int>(top), width, static_cast<int>(top) + height};
        // Each line starts from the control's colours and cannot draw outside itself.
        painter.save();
        painter.setClipRect(ToQRect(item.Rect), Qt::IntersectClip);
        TQtCanvas canvas(painter, colors.Text, colors.Background, &Fitter);
        // The canvas lives only for this pass of the loop, so the owner must not keep the pointer
        // after OnDrawItem returns.
        item.Canvas = &canvas;
        Events.OnDrawItem(item);
        painter.restore();
    }
}

void TQtList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A taller view lowers MaxOffset, so a list scrolled to its end has to move back.
    Relayout();
}

void TQtList::scrollContentsBy(int, int) {
    if (!Redraw) return;
    const int previous = Offset;
    Offset = verticalScrollBar()->value();
    ShowScrolled(previous - Offset);
}

void TQtList::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        const int index = LineAt(static_cast<int>(event->position().y()));
        if (index < 0) return;
        SelectByUser(index);
    } else if (event->button() == Qt::RightButton) {
        Events.OnListRightButton(ControlId, true);
    }
}

// Shared by clicks and keys. A click on the line already selected notifies the owner again, while
// keyPressEvent calls this only when the line changes.
void TQtList::SelectByUser(int index) {
    Select(index);
    if (Style & csNotify) Events.OnControl(ControlId, nfSelectionChanged);
}

void TQtList::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Back from a dialog or another control, a screen reader reads the line the keys act on:
    // after the list's own focus event, which Qt sends once this returns.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Not while a menu is open (the bar moving from one menu to the next).
            if (hasFocus() && Redraw && !QApplication::activePopupWidget()) Rows.FocusSelected();
        },
        Qt::QueuedConnection);
}

void TQtList::keyPressEvent(QKeyEvent* event) {
    if (!(Style & csTabStop) || Lines.Count() == 0 ||
        (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const int last = Lines.Count() - 1;
    const int at = SelectedIndex;
    // A page is as many lines as the first visible one and those below it that fit.
    auto pageFrom = [this](int from, int step) {
        // In a view 100 high with lines of 30, room goes 70, 40, 10, -20, so the selection moves
        // three lines.
        long long room = VisibleHeight();
        int to = from;
        while (to + step >= 0 && to + step < Lines.Count() &&
               (room -= Lines.Height(to + step)) >= 0)
            to += step;
        return to;
    };
    // With nothing selected at is -1: Up and Down then choose the first line, and the page keys
    // count from it.
    int next = at;
    switch (event->key()) {
    case Qt::Key_Down:
        next = at < 0 ? 0 : std::min(at + 1, last);
        break;
    case Qt::Key_Up:
        next = at < 0 ? 0 : std::max(at - 1, 0);
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = last;
        break;
    case Qt::Key_PageDown:
        next = pageFrom(std::max(at, 0), 1);
        break;
    case Qt::Key_PageUp:
        next = pageFrom(std::max(at, 0), -1);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // At either end of the list next equals at, so a held key sends no repeated notifications.
    if (next != at) SelectByUser(next);
}

void TQtList::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::RightButton) Events.OnListRightButton(ControlId, false);
}

void TQtList::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        const int index = LineAt(static_cast<int>(event->position().y()));
        if (index < 0) return;
        // Uses Select rather than SelectByUser, so the second press reports only the double click;
        // the first press has already reported the selection.
        Select(index);
        if (Style & csNotify) Events.OnControl(ControlId, nfDoubleClicked);
    } else if (event->button() == Qt::RightButton) {
        // The second press of a quick double right click is still a press.
        Events.OnListRightButton(ControlId, true);
    }
}

void TQtList::InvalidateLine(int index) {
    RepaintLine(index);
    if (Redraw) Rows.Changed(index);
}
