// What screen readers get of the windows, beyond what Qt gives its own widgets: the lines of an
// owner-drawn list as list items made on demand, the displays as text that announces each
// change, radio buttons as radio buttons, gathered under the group box that names them.
//
// Nothing here costs anything until a screen reader (or anything else on the accessibility
// bus) listens: the list asks its owner for the text of its lines only then.
#pragma once

#include "platform/list_lines.h"

#include <QAccessible>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

class QWidget;
class TQtList;
class TWindowEvents;

// Puts our interfaces in front of Qt's own; once per application, later calls do nothing.
void InstallAccessibleInterfaces();

// Whether anything listens on the accessibility bus.
bool ScreenReaderListening();
// Sends an event to whatever listens.
void Announce(QAccessibleEvent& event);
// Also hands every event to an observer, and listens as if a screen reader did: for platforms
// without a bridge to the bus (the offscreen one of the widget tests). Null to stop.
using TAccessibleObserver = void (*)(QAccessibleEvent* event);
void SetAccessibleObserver(TAccessibleObserver observer);

// Puts a control under a group box in the accessible tree (not on screen: it stays a child
// of the window, in its place and Tab order).
void SetAccessibleGroup(QWidget& member, QWidget& groupBox);

// The rows a screen reader reads of an owner-drawn list, kept beside its lines. The list
// reports each change; the rows of a line are what its owner's OnItemText answers. While
// nothing listens the rows are forgotten, and counted again at the first question.
class TQtListReading {
public:
    TQtListReading(TQtList& list, int controlId, TWindowEvents& events);
    ~TQtListReading();
    TQtListReading(const TQtListReading&) = delete;
    TQtListReading& operator=(const TQtListReading&) = delete;

    // After the list took the change.
    void Inserted(int line);
    void Removed(int line); // before the list lets the line go
    void Cleared();
    void Changed(int line);
    void ChangedAll();
    void SelectionMoved(int previousLine, int line);

    int RowCount();
    int LineOfRow(int row);
    int FirstRow(int line);
    std::string RowText(int row);
    std::string RowNote(int row);
    // The row interface for a row, made on first use and kept while its line is there (it
    // follows the line when lines above come or go).
    QAccessibleInterface* Row(int row);
    // The row a row interface stands for; -1 if it is not one of this list's.
    int RowOf(QAccessibleInterface* iface) const;

private:
    bool Listening() const;
    int RowsOf(int line);
    void Count();
    void Forget();
    // Drops the interfaces of a line's rows from row `fromSub` on.
    void DropInterfaces(int line, int fromSub = 0);
    void DropAllInterfaces();
    // Lines from `line` on move by `by`.
    void ShiftInterfaces(int line, int by);
    void Notify(int row, QAccessible::Event event);

    TQtList& List;
    int ControlId;
    TWindowEvents& Events;
    bool Known = false;
    TListLines Rows; // a "height" per line: its number of rows
    std::map<std::pair<int, int>, QAccessible::Id> Interfaces; // by line and row in it
};
