// The owner-drawn list: lines carry item data only, the parent measures each line once when
// it arrives and draws the visible ones on demand.
//
// OnMeasureItem is asked inside Add and Insert, with the line already counted and its data in
// place (so the parent can tell the last line); an answer below 1 gives the font's line height.
// The list scrolls by pixels; TopIndex is the line at the top edge. Select brings its line
// into view. OnDrawItem gets rectangles in the list's inner area (0 at its left, scroll bar
// excluded), a painter clipped to the line and a canvas starting in the OnControlColor colours.
// Clicks on a line select it and, with csNotify, report 1 (selection changed) or
// nfDoubleClicked. A list with csTabStop takes the focus with Tab, and its arrow keys, Page Up,
// Page Down, Home and End move the selection as clicks would.
#pragma once

#include "platform/list_lines.h"
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_text_fit.h"
#include "platform/window.h"

#include <QAbstractScrollArea>

#include <cstdint>

class TQtList : public QAbstractScrollArea, public TListControl {
    Q_OBJECT
public:
    TQtList(int controlId, std::uint32_t style, TWindowEvents& events, QWidget* parent);

    int Count() const override { return Lines.Count(); }
    int Add(std::uintptr_t data) override;
    void Insert(int index, std::uintptr_t data) override;
    void Remove(int index) override;
    void Clear() override;
    std::uintptr_t ItemData(int index) const override;
    int Selected() const override { return SelectedIndex; }
    void Select(int index) override;
    int TopIndex() const override;
    void SetTopIndex(int index) override;
    void SetRedraw(bool on) override;
    void Invalidate() override;
    void CaptureMouse(bool capture) override;
    void InvalidateLine(int index) override;
    int PageLines() const override;

    // Pixel height of line index, and how far the lines are scrolled up.
    int LineHeight(int index) const { return Lines.Height(index); }
    long long LineTop(int index) const { return Lines.Top(index); }
    int ScrollOffset() const { return Offset; }
    // The visible height of the lines, known before the list is first shown.
    int VisibleHeight() const;
    // The line under a point of the viewport; -1 for none.
    int LineAtPoint(int viewportY) const { return LineAt(viewportY); }
    // What a screen reader reads of the lines.
    TQtListReading& Reading() { return Rows; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    int Measure(int index);
    int MaxOffset() const;
    void ScrollTo(long long offset);
    // The lines on screen moved by this many pixels (up when negative): what is still
    // visible is moved, only what comes into view is painted.
    void ShowScrolled(int dy);
    // Line index and all below it changed place or content.
    void RepaintFrom(int index);
    void ScrollIntoView(int index);
    void Relayout();
    void RepaintLine(int index);
    int LineAt(int viewportY) const;
    // Selects a line as a click on it would, and reports it.
    void SelectByUser(int index);

    int ControlId;
    std::uint32_t Style;
    TWindowEvents& Events;
    TListLines Lines;
    int SelectedIndex = -1;
    int Offset = 0;
    bool Redraw = true;
    TTextFitter Fitter; // kept across paints, for texts drawn to fit
    TQtListReading Rows;
};
