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

// Has a screen reader say a short text now, whatever has the focus (a change that shows
// nowhere the focus is: a memory chosen, a display mode, a toggle): a notification of the
// window's.
void AnnounceText(QWidget& window, const QString& text);

// Puts a control under a group box in the accessible tree (not on screen: it stays a child
// of the window, in its place and Tab order).
void SetAccessibleGroup(QWidget& member, QWidget& groupBox);

// Holds back what screen readers are told while many changes come at once (a macro's run):
// meanwhile nothing is sent; when the last hold ends, the lists and displays that changed
// send one change each. Holds nest.
void HoldAccessibleEvents(bool hold);
bool AccessibleEventsHeld();
// A dialog or message box shown during a hold is heard as always: the hold is lifted (what
// changed so far is sent) while it is open, and taken again afterwards.
class TAccessibleHoldLifted {
public:
    TAccessibleHoldLifted();
    ~TAccessibleHoldLifted();
    TAccessibleHoldLifted(const TAccessibleHoldLifted&) = delete;
    TAccessibleHoldLifted& operator=(const TAccessibleHoldLifted&) = delete;

private:
    int Lifted;
};

// The items a screen reader reads of an owner-drawn list: one a line, in the line's order, so
// that an item's place, the count, the item at a line and the selection are each answered at
// once, on any length of list. What a line says is its owner's OnItemText, asked only when a
// reader asks. The list reports each change.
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
    // Sends a changed list's one change at the end of a hold.
    void HoldEnded();

    int ItemCount() const;
    // What a line says, as one text, and its note.
    std::string ItemName(int line);
    std::string ItemNote(int line);
    // The item of a line, made on first use and kept while its line is there (it follows
    // the line when lines above come or go).
    QAccessibleInterface* Item(int line);
    // The line an item stands for; -1 if it is not one of this list's.
    int LineOf(QAccessibleInterface* iface) const;
    // Makes the selected line's item anew and gives it the focus: a reader reads it whole.
    void FocusSelected();

private:
    bool Listening() const;
    void DropInterface(int line);
    void DropAllInterfaces();
    // Lines from `line` on move by `by`.
    void ShiftInterfaces(int line, int by);
    void Notify(int line, QAccessible::Event event);

    TQtList& List;
    int ControlId;
    TWindowEvents& Events;
    bool ChangedWhileHeld = false;
    std::string FocusedName;                   // what the line with the focus said when it took it
    std::map<int, QAccessible::Id> Interfaces; // by line
};
