/*
 * Describes the program's widgets to screen readers and tells them what changed. Factory picks an
 * interface for a widget or menu action by class name, while dynamic properties set by
 * SetAccessibleGroup decide which controls are read under a group box. List lines are not widgets,
 * so TQtListReading makes a row interface when one is asked for, keeps its id by line number, and
 * must be told of each insertion, removal and change to keep the numbers true. Its events and
 * those of AnnounceText pass through Announce. During a hold they are left out, and when the last
 * hold ends lists and displays are told to catch up.
 */
#include "platform/qt/qt_accessible.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_list.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>

namespace {

// On a control: the group box it is read under. On a window: some of its controls are.
const char* const GroupProperty = "tapewiseAccessibleGroup";
const char* const GroupedProperty = "tapewiseAccessibleGrouped";

// Null for an object without the property, which is how an ungrouped control is recognised. The
// property holds a plain pointer, so the group box has to live as long as anything that may ask
// about its members.
QWidget* GroupOf(const QObject* object) {
    if (!object) return nullptr;
    return qobject_cast<QWidget*>(object->property(GroupProperty).value<QObject*>());
}

// After a removal the index steps past the character that moved into the gap, so a doubled
// ampersand leaves one: "&Save && Exit" becomes "Save & Exit".
QString WithoutMnemonic(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);
    return text;
}

// The keys go to the tape (through the window's accelerators) unless a text field or a menu
// has them.
bool KeysGoToTape(const QWidget& list) {
    // An open menu is a popup and takes the keys although the window stays active. With no focus
    // widget at all the casts give null, and the keys count as the tape's.
    if (!list.window()->isActiveWindow() || QApplication::activePopupWidget()) return false;
    QWidget* focus = QApplication::focusWidget();
    return !qobject_cast<QLineEdit*>(focus) && !qobject_cast<QTextEdit*>(focus) &&
           !qobject_cast<QPlainTextEdit*>(focus);
}

// A window whose controls are partly read under group boxes: those are left out of its own
// children.
class TGroupingWindow : public QAccessibleWidget {
public:
    TGroupingWindow(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto children = Children();
        return index >= 0 && index < static_cast<int>(children.size()) ? children[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto children = Children();
        const auto it = std::find(children.begin(), children.end(), child);
        return it == children.end() ? -1 : static_cast<int>(it - children.begin());
    }

private:
    // Built anew at each call, so a control grouped later is left out at once. Count, child and
    // index all go through it and so number alike: of five children with the second and third
    // grouped, the count is 3 and child(1) is the fourth.
    std::vector<QAccessibleInterface*> Children() const {
        std::vector<QAccessibleInterface*> children;
        const int all = QAccessibleWidget::childCount();
        for (int i = 0; i < all; ++i) {
            QAccessibleInterface* iface = QAccessibleWidget::child(i);
            if (iface && !GroupOf(iface->object())) children.push_back(iface);
        }
        return children;
    }
};

// A group box with the controls read under it.
class TGroupBox : public QAccessibleWidget {
public:
    explicit TGroupBox(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Grouping) {}

    // A name set on the widget wins over the title, which is read without its mnemonic mark.
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        const auto* box = qobject_cast<QGroupBox*>(widget());
        return box ? WithoutMnemonic(box->title()) : QString();
    }
    int childCount() const override { return static_cast<int>(Members().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto members = Members();
        if (index < 0 || index >= static_cast<int>(members.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(members[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto members = Members();
        // Compared by object rather than by interface. A null child, or an interface with no
        // object such as a list row, looks for null, which Members does not contain, and gives -1.
        const auto it =
            std::find(members.begin(), members.end(), child ? child->object() : nullptr);
        return it == members.end() ? -1 : static_cast<int>(it - members.begin());
    }

private:
    // Members are siblings of the group box, not its children in Qt's sense: the search runs over
    // the children of the box's parent. A box without a parent therefore has none.
    std::vector<QObject*> Members() const {
        std::vector<QObject*> members;
        if (!widget()->parentWidget()) return members;
        for (QObject* sibling : widget()->parentWidget()->children())
            if (GroupOf(sibling) == widget()) members.push_back(sibling);
        return members;
    }
};

// A radio button, whatever group keeps it exclusive (Qt reads buttons that are not
// auto-exclusive as check boxes), under its group box.
class TRadioButton : public QAccessibleWidget {
public:
    explicit TRadioButton(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton) {}

    // The cast holds because Factory makes this class for QRadioButton alone.
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name) return QAccessibleWidget::text(t);
        if (!widget()->accessibleName().isEmpty()) return widget()->accessibleName();
        return WithoutMnemonic(Button()->text());
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }
    // The counterpart of TGroupBox::Members. Were this to name the window, a reader walking up
    // from the button would arrive elsewhere than where it came down.
    QAccessibleInterface* parent() const override {
        if (QWidget* box = GroupOf(widget())) return QAccessible::queryAccessibleInterface(box);
        return QAccessibleWidget::parent();
    }
    QStringList actionNames() const override {
        QStringList names{pressAction()};
        names += QAccessibleWidget::actionNames();
        return names;
    }
    void doAction(const QString& name) override {
        // click() acts as the user's click does, with its signals, and does nothing on a disabled
        // button.
        if (name == pressAction())
            Button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

// A display: read-only text with a name, whose every change is announced (by TQtDisplay).
class TDisplay : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TDisplay(QWidget* widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

    // Text, count and offsets all refer to this form without carriage returns, so they agree with
    // one another. "AB\r\nCD" counts 5 characters, and text(3, 5) gives "CD".
    QString Shown() const {
        return static_cast<TQtDisplay*>(widget())->Text().remove(QLatin1Char('\r'));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the text interface lies at another address than
        // the object, and the caller gets only a void pointer.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Shown();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }

    // QAccessibleTextInterface: the text, nothing to select, no caret.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        // The end offset is exclusive, while mid() takes a length.
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    // Single characters are not located: each gets the rectangle of the whole display, and
    // offsetAtPoint answers -1 for any point.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }
};

// The lines of an owner-drawn list as its items, one a line. A pane of list items, not a
// list: for a list, Orca 43 finds the focused item by asking every item from the first on
// (at every key, for braille), since Qt's bridge offers no selection interface; on a long
// tape each key would be heard seconds late. A pane it reads as the items themselves.
class TList : public QAccessibleWidget {
public:
    explicit TList(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Pane) {}

    TQtList* ListWidget() const { return static_cast<TQtList*>(widget()); }
    int childCount() const override { return ListWidget()->Reading().ItemCount(); }
    QAccessibleInterface* child(int index) const override {
        return ListWidget()->Reading().Item(index);
    }
    // LineOf only reads the interface, so taking const away changes nothing.
    int indexOfChild(const QAccessibleInterface* child) const override {
        return ListWidget()->Reading().LineOf(const_cast<QAccessibleInterface*>(child));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        TQtList& list = *ListWidget();
        // The point comes in screen coordinates. Outside the viewport, as over a scroll bar, there
        // is no item, nor where LineAtPoint answers with a negative line.
        const QPoint at = list.viewport()->mapFromGlobal(QPoint(x, y));
        if (!list.viewport()->rect().contains(at)) return nullptr;
        const int line = list.LineAtPoint(at.y());
        return line < 0 ? nullptr : list.Reading().Item(line);
    }
};

// One line of a list. It holds only where it is: what it says is asked when asked.
class TListRow : public QAccessibleInterface {
public:
    // Made by TQtListReading::Item alone. The weak pointer to the list lets a row that outlives it
    // answer as invalid instead of reaching into a destroyed widget.
    TListRow(TQtList& list, int line) : Line(line), List(&list) {}

    // Has to equal the row's key in TQtListReading::Interfaces; ShiftInterfaces changes the two
    // together when lines come or go above it.
    int Line;
    const TQtList* Owner() const { return List.data(); }

    bool isValid() const override { return List && Line >= 0 && Line < List->Count(); }
    // A line is no QObject, so Qt cannot drop the interface along with one: TQtListReading has to
    // delete it by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return List ? List->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return List ? QAccessible::queryAccessibleInterface(List.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        if (t == QAccessible::Name) return ToQString(List->Reading().ItemName(Line));
        if (t == QAccessible::Description) return ToQString(List->Reading().ItemNote(Line));
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.focusable = true;
        s.selected = Line == List->Selected();
        // Focus here is what the reader should follow, not Qt's focus widget: the selected line
        // has it as long as the keys go to the tape.
        s.focused = s.selected && KeysGoToTape(*List);
        // A line scrolled out of the viewport still exists for the reader and keeps its name, but
        // is marked as not on screen.
        if (!rect().intersects(
                QRect(List->viewport()->mapToGlobal(QPoint(0, 0)), List->viewport()->size())))
            s.invisible = s.offscreen = true;
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        // Subtracted in the wide type and narrowed afterwards, so the large offsets of a long list
        // cancel out first. With a line top of 400, a scroll offset of 360 and the viewport at
        // screen height 100, the row starts at 140.
        const long long top = List->LineTop(Line) - List->ScrollOffset();
        const QPoint origin = List->viewport()->mapToGlobal(QPoint(0, 0));
        return QRect(origin.x(), origin.y() + static_cast<int>(top), List->viewport()->width(),
                     List->LineHeight(Line));
    }

private:
    QPointer<TQtList> List;
};

// An item of a menu or of the menu bar. Unlike Qt's own it says its shortcut as the item's
// accelerator (the third field of its key binding, which screen readers speak), and that a
// toggle is one, checked or not.
class TMenuItem : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit TMenuItem(QAction* action) : Action(action) {}

    // An action may be attached to several objects, so this takes the first menu or menu bar that
    // lists it now. The item's validity, parent, state and place on screen rest on it: once no
    // menu holds the action, the item reports itself invalid.
    QWidget* Owner() const {
        if (!Action) return nullptr;
        for (QObject* o : Action->associatedObjects()) {
            auto* w = qobject_cast<QWidget*>(o);
            if ((qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w)) &&
                w->actions().contains(Action.data()))
                return w;
        }
        return nullptr;
    }
    bool isValid() const override { return Owner() != nullptr; }
    QObject* object() const override { return Action; }
    QWindow* window() const override {
        QWidget* owner = Owner();
        return owner ? owner->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        QWidget* owner = Owner();
        return owner ? QAccessible::queryAccessibleInterface(owner) : nullptr;
    }
    // A submenu is the item's one child. Its index is 0, and any other index gives null.
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Action && Action->menu()
                   ? QAccessible::queryAccessibleInterface(Action->menu())
                   : nullptr;
    }
    int childCount() const override { return Action && Action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && Action && Action->menu() && child->object() == Action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override {
        return Action && Action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QString text(QAccessible::Text t) const override {
        if (!Action) return {};
        if (t == QAccessible::Name) return WithoutMnemonic(Action->text());
        if (t == QAccessible::Accelerator) {
            // The shortcut comes first. Without one, the letter after the ampersand counts
            // together with Alt: "&File" gives "Alt+F" where the platform writes the key so. An
            // ampersand at the very end has no letter and is passed over.
            if (!Action->shortcut().isEmpty())
                return Action->shortcut().toString(QKeySequence::NativeText);
            const QString text = Action->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (amp >= 0 && amp + 1 < text.size())
                return QKeySequence(Qt::ALT).toString(QKeySequence::NativeText) +
                       text.at(amp + 1).toUpper();
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State s;
        QWidget* owner = Owner();
        if (!Action || !owner) {
            s.invalid = true;
            return s;
        }
        if (!owner->isVisible() || !Action->isVisible()) s.invisible = true;
        // The highlighted entry of a menu or bar is the one with the focus. The owner is one or
        // the other, so just one of these two lines takes effect.
        if (auto* menu = qobject_cast<QMenu*>(owner)) s.focused = menu->activeAction() == Action;
        if (auto* bar = qobject_cast<QMenuBar*>(owner)) s.focused = bar->activeAction() == Action;
        // A separator is listed, but can be neither reached nor used.
        s.focusable = !Action->isSeparator();
        s.disabled = Action->isSeparator() || !Action->isEnabled();
        s.checkable = Action->isCheckable();
        s.checked = Action->isChecked();
        s.hasPopup = Action->menu() != nullptr;
        return s;
    }
    QRect rect() const override {
        QWidget* owner = Owner();
        if (!Action || !owner) return {};
        QRect r;
        if (auto* menu = qobject_cast<QMenu*>(owner)) r = menu->actionGeometry(Action);
        if (auto* bar = qobject_cast<QMenuBar*>(owner)) r = bar->actionGeometry(Action);
        // actionGeometry answers in the coordinates of the menu or bar, while readers expect those
        // of the screen.
        return r.translated(owner->mapToGlobal(QPoint(0, 0)));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // QAccessibleActionInterface
    QStringList actionNames() const override {
        if (!Action || Action->isSeparator()) return {};
        // An item with a submenu offers opening it in place of a press.
        return {Action->menu() ? showMenuAction() : pressAction()};
    }
    // Showing the menu works as a toggle: an open submenu is hidden, otherwise the item is made
    // active in the bar or menu that holds it. A disabled item ignores both actions.
    void doAction(const QString& name) override {
        if (!Action || !Action->isEnabled()) return;
        if (name == pressAction()) return Action->trigger();
        if (name != showMenuAction() || !Action->menu()) return;
        if (Action->menu()->isVisible()) return Action->menu()->hide();
        if (auto* bar = qobject_cast<QMenuBar*>(Owner())) bar->setActiveAction(Action);
        if (auto* menu = qobject_cast<QMenu*>(Owner())) menu->setActiveAction(Action);
    }
    QStringList keyBindingsForAction(const QString&) const override {
        // "mnemonic;full path;accelerator": a shortcut goes in the third.
        if (Action && !Action->shortcut().isEmpty())
            return {QString(), QString(), text(QAccessible::Accelerator)};
        // Without a shortcut this is the Alt key from the mnemonic, such as "Alt+F". It goes out
        // alone, with no empty fields before it, and so counts as the first field.
        const QString mnemonic = text(QAccessible::Accelerator);
        return mnemonic.isEmpty() ? QStringList() : QStringList{mnemonic};
    }

private:
    QPointer<QAction> Action;
};

// What AnnounceText says: a notification of a window, shown anew for each text.
class TAnnouncement : public QAccessibleInterface {
public:
    // Registered by AnnounceText and found again by its id, since it has no QObject of its own. It
    // is valid for as long as its window lives.
    explicit TAnnouncement(QWidget& window) : Window(&window) {}

    QString Text;

    bool isValid() const override { return Window; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Window ? Window->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return Window ? QAccessible::queryAccessibleInterface(Window.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Text : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }

private:
    QPointer<QWidget> Window;
};

// Kept on a top-level window: the id of its TAnnouncement. Where nothing was set it reads as 0,
// taken to mean that none has been made yet.
const char* const AnnouncementProperty = "tapewiseAnnouncement";

// Qt asks with the object's class name and then with those of its base classes, so subclasses are
// served too. Null means no opinion: Qt goes on to its other factories, and ordinary widgets keep
// their usual interfaces. The static casts in the classes above rely on the names tested here.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("QAction") && object) {
        auto* action = static_cast<QAction*>(object);
        // An action that is in no menu or menu bar, say one that only carries a shortcut, is left
        // to Qt.
        for (QObject* o : action->associatedObjects())
            if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o)) return new TMenuItem(action);
        return nullptr;
    }
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TQtList")) return new TList(widget);
    if (className == QLatin1String("TQtDisplay")) return new TDisplay(widget);
    if (className == QLatin1String("QRadioButton")) return new TRadioButton(widget);
    if (className == QLatin1String("QGroupBox")) return new TGroupBox(widget);
    // The property is read when Qt first asks for the widget's interface. A window without grouped
    // controls needs no filtering and falls through.
    if (widget->property(GroupedProperty).toBool() &&
        (className == QLatin1String("QWidget") || className == QLatin1String("QDialog")))
        return new TGroupingWindow(widget,
                                   widget->isWindow() ? QAccessible::Dialog : QAccessible::Client);
    return nullptr;
}

} // namespace

namespace {
// Null for none. While one is set, events are made even if no screen reader is running.
TAccessibleObserver Observer = nullptr;
} // namespace

bool ScreenReaderListening() {
    return Observer || QAccessible::isActive();
}

// The observer is called first and gets a pointer to the caller's event, good only during the
// call. It is not covered by the toolkit handler put in during a hold, which is why callers test
// for a hold before they come here.
void Announce(QAccessibleEvent& event) {
    if (Observer) Observer(&event);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibleObserver(TAccessibleObserver observer) {
    Observer = observer;
}

// To be called before widgets are first asked for their interfaces, because Qt keeps the one it
// was given. Further calls do nothing.
void InstallAccessibleInterfaces() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

// Text that comes during a hold is dropped, not saved for its end.
void AnnounceText(QWidget& window, const QString& text) {
    if (!ScreenReaderListening() || text.isEmpty() || AccessibleEventsHeld()) return;
    QWidget& top = *window.window();
    // One notification a window, made at its first text; each text is the notification shown.
    auto id = top.property(AnnouncementProperty).value<QAccessible::Id>();
    // The cast holds because this function alone writes the property. An id whose interface has
    // since been deleted gives null, and a new notification is made.
    auto* note = static_cast<TAnnouncement*>(id ? QAccessible::accessibleInterface(id) : nullptr);
    if (!note) {
        note = new TAnnouncement(top);
        top.setProperty(AnnouncementProperty,
                        QVariant::fromValue(QAccessible::registerAccessibleInterface(note)));
    }
    // Set before the event goes out, as whoever receives it may ask for the text at once.
    note->Text = text;
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    Announce(shown);
}

// Member and group box must share a parent, since TGroupBox looks for its members among its
// siblings; with another parent the control would drop out of its window's children and be listed
// nowhere. Call it before the window's interface is first asked for, as that is when Factory
// decides whether to filter.
void SetAccessibleGroup(QWidget& member, QWidget& groupBox) {
    member.setProperty(GroupProperty, QVariant::fromValue(static_cast<QObject*>(&groupBox)));
    if (QWidget* window = member.parentWidget()) window->setProperty(GroupedProperty, true);
}

// ---- holding back

namespace {
// Holds nest: this counts those still open, and events flow at 0.
int Holds = 0;
} // namespace

bool AccessibleEventsHeld() {
    return Holds > 0;
}

namespace {
// While held, the toolkit's own events go too (a scroll bar's range and value at every line
// of a macro would otherwise bury a screen reader in thousands of them).
void DropEvent(QAccessibleEvent*) {}

// The flag makes repeated calls harmless, so the handler is changed only on a real switch. A null
// handler gives Qt's own delivery back.
void DropToolkitEvents(bool drop) {
    static bool dropping = false;
    if (drop == dropping) return;
    dropping = drop;
    QAccessible::installUpdateHandler(drop ? DropEvent : nullptr);
}
} // namespace

// Two holds and two releases take the count through 1, 2, 1 and 0, and just the last release lets
// events flow again. A release with no hold open is ignored.
void HoldAccessibleEvents(bool hold) {
    if (hold) {
        if (++Holds == 1) DropToolkitEvents(true);
        return;
    }
    if (Holds == 0 || --Holds > 0) return;
    // Delivery has to be back before the lists and displays catch up, or their events would be
    // dropped like the others.
    DropToolkitEvents(false);
    if (!ScreenReaderListening()) return;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* list = qobject_cast<TQtList*>(widget)) list->Reading().HoldEnded();
        if (auto* display = qobject_cast<TQtDisplay*>(widget)) display->HoldEnded();
    }
}

// Opens a gap in any number of nested holds. With three open, Lifted keeps 3 and the count is set
// to 1, so that the single release below runs the full end of a hold, catching up included; the
// destructor puts 3 back.
TAccessibleHoldLifted::TAccessibleHoldLifted() : Lifted(Holds) {
    if (Lifted == 0) return;
    Holds = 1;
    HoldAccessibleEvents(false);
}

TAccessibleHoldLifted::~TAccessibleHoldLifted() {
    // The count is overwritten, not added to, so holds begun within the gap must also end within
    // it.
    Holds = Lifted;
    if (Holds > 0) DropToolkitEvents(true);
}

// ---- the list's items

TQtListReading::TQtListReading(TQtList& list, int controlId, TWindowEvents& events)
    : List(list), ControlId(controlId), Events(events) {}

// Rows have no QObject whose end would remove them from Qt's registry, so they are deleted here by
// id.
TQtListReading::~TQtListReading() {
    DropAllInterfaces();
}

bool TQtListReading::Listening() const {
    return ScreenReaderListening();
}

// Deletes the row object itself: a pointer got from Item for this line is dead afterwards.
void TQtListReading::DropInterface(int line) {
    if (auto it = Interfaces.find(line); it != Interfaces.end()) {
        QAccessible::deleteAccessibleInterface(it->second);
        Interfaces.erase(it);
    }
}

void TQtListReading::DropAllInterfaces() {
    for (const auto& [line, id] : Interfaces)
        QAccessible::deleteAccessibleInterface(id);
    Interfaces.clear();
}

// Renumbers the rows from the given line on, in the map and in the rows themselves, so an
// interface a reader holds stays with its entry. With rows at 2, 5 and 7, an insertion at 5 leaves
// them at 2, 6 and 8. A new map is built because keys cannot be changed in place.
void TQtListReading::ShiftInterfaces(int line, int by) {
    std::map<int, QAccessible::Id> moved;
    auto it = Interfaces.lower_bound(line);
    moved.insert(Interfaces.begin(), it);
    for (; it != Interfaces.end(); ++it) {
        if (auto* row = static_cast<TListRow*>(QAccessible::accessibleInterface(it->second)))
            row->Line += by;
        moved.emplace(it->first + by, it->second);
    }
    Interfaces = std::move(moved);
}

void TQtListReading::Notify(int line, QAccessible::Event event) {
    // Makes the row if there is none yet. A line outside the list gives null, and nothing is said.
    if (QAccessibleInterface* iface = Item(line)) {
        QAccessibleEvent notice(iface, event);
        Announce(notice);
    }
}

// To be called once the line is in the list, or Item would refuse a line added at the end.
void TQtListReading::Inserted(int line) {
    // Done even when nobody listens or events are held, since rows made earlier must keep their
    // numbers.
    ShiftInterfaces(line, 1);
    if (!Listening()) return;
    if (AccessibleEventsHeld()) {
        ChangedWhileHeld = true;
        return;
    }
    Notify(line, QAccessible::ObjectCreated);
}

// To be called while the line is still in the list: the range check and the notice both need it
// there.
void TQtListReading::Removed(int line) {
    if (line < 0 || line >= List.Count()) return;
    if (Listening() && !AccessibleEventsHeld())
        Notify(line, QAccessible::ObjectDestroyed);
    else if (Listening())
        ChangedWhileHeld = true;
    // The row goes before the others move up. Left in place, it would hold the key that the next
    // row needs, and emplace would discard that row's id. With rows at 2, 5 and 7, removing 5
    // leaves 2 and 6.
    DropInterface(line);
    ShiftInterfaces(line + 1, -1);
}

void TQtListReading::Cleared() {
    const bool had = !Interfaces.empty();
    DropAllInterfaces();
    if (!Listening()) return;
    if (AccessibleEventsHeld()) {
        ChangedWhileHeld = true;
        return;
    }
    // Sent for the list as a whole, as no row is left to name.
    QAccessibleEvent notice(&List, QAccessible::ObjectReorder);
    if (had || List.Count() == 0) Announce(notice);
}

void TQtListReading::Changed(int line) {
    if (!Listening() || line < 0 || line >= List.Count()) return;
    if (AccessibleEventsHeld()) {
        ChangedWhileHeld = true;
        return;
    }
    // The item with the focus is read anew as a whole (a result that came to its line is
    // heard); the others are told to read again.
    if (line == List.Selected() && KeysGoToTape(List)) {
        // Repainted only (a flash, the pointer): nothing new to hear.
        if (ItemName(line) != FocusedName) FocusSelected();
        return;
    }
    // A line without a row has no interface in a reader's hands that could be out of date, so
    // nothing is sent.
    if (Interfaces.count(line)) Notify(line, QAccessible::NameChanged);
}

void TQtListReading::ChangedAll() {
    // Every line may read differently (a mode change, counts shown or not, another tape): the
    // items on screen and the selected one are read again, the others made anew when asked
    // (a roll read through once would otherwise send thousands of events).
    if (!Listening()) return DropAllInterfaces();
    if (AccessibleEventsHeld()) {
        ChangedWhileHeld = true;
        return;
    }
    const int selected = List.Selected();
    const int top = List.TopIndex();
    const int bottom = List.LineAtPoint(List.VisibleHeight() - 1);
    for (auto it = Interfaces.begin(); it != Interfaces.end();) {
        const int line = it->first;
        const bool shown = line == selected || (line >= top && (bottom < 0 || line <= bottom));
        // The new content may be shorter: a row past its end is deleted even if its number falls
        // within the screen.
        if (shown && line < List.Count()) {
            QAccessibleEvent notice(QAccessible::accessibleInterface(it->second),
                                    QAccessible::NameChanged);
            Announce(notice);
            ++it;
        } else {
            QAccessible::deleteAccessibleInterface(it->second);
            it = Interfaces.erase(it);
        }
    }
}

// However many lines changed during the hold, one flag stands for them all and one reorder event
// replaces their separate notices. Without a change nothing is sent, and the reader is not
// interrupted.
void TQtListReading::HoldEnded() {
    if (!ChangedWhileHeld) return;
    ChangedWhileHeld = false;
    // The lines are others now: the reader reads the list again and hears where it stands.
    DropAllInterfaces();
    QAccessibleEvent notice(&List, QAccessible::ObjectReorder);
    Announce(notice);
    if (KeysGoToTape(List)) FocusSelected();
}

void TQtListReading::SelectionMoved(int previousLine, int line) {
    if (!Listening()) return;
    if (AccessibleEventsHeld()) {
        ChangedWhileHeld = true;
        return;
    }
    // The old line hears of it only if it has a row; making one just to say that it lost the
    // selection would serve nobody.
    if (previousLine >= 0 && previousLine < List.Count() && Interfaces.count(previousLine))
        Notify(previousLine, QAccessible::SelectionRemove);
    // A negative line means nothing is selected now, so the removal above is all there is to tell.
    if (line < 0 || line >= List.Count()) return;
    Notify(line, QAccessible::SelectionAdd);
    // The screen reader goes with the selection while the keys move it.
    if (!KeysGoToTape(List)) return;
    // Remembered before the focus event, so that a repaint of the same line, coming through
    // Changed, finds the name unchanged and stays silent.
    FocusedName = ItemName(line);
    Notify(line, QAccessible::Focus);
}

void TQtListReading::FocusSelected() {
    const int line = List.Selected();
    if (!Listening() || line < 0 || line >= List.Count()) return;
    // A new item, not the one the reader holds: it reads what it has not read yet.
    DropInterface(line);
    FocusedName = ItemName(line);
    Notify(line, QAccessible::SelectionAdd);
    Notify(line, QAccessible::Focus);
}

int TQtListReading::ItemCount() const {
    return List.Count();
}

// Falls back on the drawn rows when the text has no name of its own: "12.00" and "+" give "12.00,
// +". The comma is added only once something stands before it, so empty rows at the start leave no
// stray one.
std::string TQtListReading::ItemName(int line) {
    if (line < 0 || line >= List.Count()) return {};
    const TItemText text = Events.OnItemText(ControlId, line, List.ItemData(line));
    if (!text.Name.empty()) return text.Name;
    std::string name;
    for (const std::string& row : text.Rows)
        name += (name.empty() ? "" : ", ") + row;
    return name;
}

std::string TQtListReading::ItemNote(int line) {
    if (line < 0 || line >= List.Count()) return {};
    return Events.OnItemText(ControlId, line, List.ItemData(line)).Note;
}

// The one place where rows are made. Asking twice for a line gives the same interface until it is
// dropped. Registering hands the row to Qt, so it must be removed through
// deleteAccessibleInterface and never deleted directly.
QAccessibleInterface* TQtListReading::Item(int line) {
    if (line < 0 || line >= List.Count()) return nullptr;
    if (auto it = Interfaces.find(line); it != Interfaces.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new TListRow(List, line);
    Interfaces.emplace(line, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

// Takes any interface, null included. One of another kind, a row of another list, or a row whose
// line no longer exists gives -1.
int TQtListReading::LineOf(QAccessibleInterface* iface) const {
    auto* row = dynamic_cast<TListRow*>(iface);
    if (!row || row->Owner() != &List || !row->isValid()) return -1;
    return row->Line;
}
