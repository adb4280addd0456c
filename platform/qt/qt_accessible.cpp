#include "platform/qt/qt_accessible.h"

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_list.h"
#include "platform/window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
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

QWidget* GroupOf(const QObject* object) {
    if (!object) return nullptr;
    return qobject_cast<QWidget*>(object->property(GroupProperty).value<QObject*>());
}

QString WithoutMnemonic(QString text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1);
    return text;
}

// The keys go to the tape (through the window's accelerators) unless a text field has them.
bool KeysGoToTape(const QWidget& list) {
    if (!list.window()->isActiveWindow()) return false;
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
        const auto it =
            std::find(members.begin(), members.end(), child ? child->object() : nullptr);
        return it == members.end() ? -1 : static_cast<int>(it - members.begin());
    }

private:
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

    QString Shown() const {
        return static_cast<TQtDisplay*>(widget())->Text().remove(QLatin1Char('\r'));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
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
        return Shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Shown().size()); }
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = offset;
        *endOffset = offset;
        return {};
    }
};

// The rows of an owner-drawn list as its items.
class TList : public QAccessibleWidget {
public:
    explicit TList(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}

    TQtList* ListWidget() const { return static_cast<TQtList*>(widget()); }
    int childCount() const override { return ListWidget()->Reading().RowCount(); }
    QAccessibleInterface* child(int index) const override {
        return ListWidget()->Reading().Row(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return ListWidget()->Reading().RowOf(const_cast<QAccessibleInterface*>(child));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        TQtList& list = *ListWidget();
        const QPoint at = list.viewport()->mapFromGlobal(QPoint(x, y));
        if (!list.viewport()->rect().contains(at)) return nullptr;
        const int line = list.LineAtPoint(at.y());
        if (line < 0) return nullptr;
        TQtListReading& reading = list.Reading();
        const int first = reading.FirstRow(line);
        const int rows = reading.FirstRow(line + 1) - first;
        if (rows <= 0) return nullptr;
        const long long into = list.ScrollOffset() + at.y() - list.LineTop(line);
        const int height = std::max(1, list.LineHeight(line));
        return reading.Row(first +
                           static_cast<int>(std::min<long long>(rows - 1, into * rows / height)));
    }
};

// One row of a list line. It holds only where it is: what it says is asked when asked.
class TListRow : public QAccessibleInterface {
public:
    TListRow(TQtList& list, int line, int sub) : Line(line), Sub(sub), List(&list) {}

    int Line, Sub;

    bool isValid() const override {
        if (!List) return false;
        TQtListReading& reading = List->Reading();
        return Line < List->Count() && Sub < reading.FirstRow(Line + 1) - reading.FirstRow(Line);
    }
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
        const int row = List->Reading().FirstRow(Line) + Sub;
        if (t == QAccessible::Name) return ToQString(List->Reading().RowText(row));
        if (t == QAccessible::Description) return ToQString(List->Reading().RowNote(row));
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
        // The line's first row carries its selection; its result row follows it.
        s.selected = Line == List->Selected() && Sub == 0;
        s.focused = s.selected && KeysGoToTape(*List);
        if (!rect().intersects(
                QRect(List->viewport()->mapToGlobal(QPoint(0, 0)), List->viewport()->size())))
            s.invisible = s.offscreen = true;
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        TQtListReading& reading = List->Reading();
        const int rows = std::max(1, reading.FirstRow(Line + 1) - reading.FirstRow(Line));
        const int height = List->LineHeight(Line) / rows;
        const long long top = List->LineTop(Line) - List->ScrollOffset() + Sub * height;
        const QPoint origin = List->viewport()->mapToGlobal(QPoint(0, 0));
        return QRect(origin.x(), origin.y() + static_cast<int>(top), List->viewport()->width(),
                     height);
    }

private:
    QPointer<TQtList> List;
};

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("TQtList")) return new TList(widget);
    if (className == QLatin1String("TQtDisplay")) return new TDisplay(widget);
    if (className == QLatin1String("QRadioButton")) return new TRadioButton(widget);
    if (className == QLatin1String("QGroupBox")) return new TGroupBox(widget);
    if (widget->property(GroupedProperty).toBool() &&
        (className == QLatin1String("QWidget") || className == QLatin1String("QDialog")))
        return new TGroupingWindow(widget,
                                   widget->isWindow() ? QAccessible::Dialog : QAccessible::Client);
    return nullptr;
}

} // namespace

namespace {
TAccessibleObserver Observer = nullptr;
} // namespace

bool ScreenReaderListening() {
    return Observer || QAccessible::isActive();
}

void Announce(QAccessibleEvent& event) {
    if (Observer) Observer(&event);
    QAccessible::updateAccessibility(&event);
}

void SetAccessibleObserver(TAccessibleObserver observer) {
    Observer = observer;
}

void InstallAccessibleInterfaces() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(Factory);
}

void SetAccessibleGroup(QWidget& member, QWidget& groupBox) {
    member.setProperty(GroupProperty, QVariant::fromValue(static_cast<QObject*>(&groupBox)));
    if (QWidget* window = member.parentWidget()) window->setProperty(GroupedProperty, true);
}

// ---- the list's rows

TQtListReading::TQtListReading(TQtList& list, int controlId, TWindowEvents& events)
    : List(list), ControlId(controlId), Events(events) {}

TQtListReading::~TQtListReading() {
    DropAllInterfaces();
}

bool TQtListReading::Listening() const {
    return ScreenReaderListening();
}

int TQtListReading::RowsOf(int line) {
    return static_cast<int>(Events.OnItemText(ControlId, line, List.ItemData(line)).Rows.size());
}

void TQtListReading::Count() {
    if (Known) return;
    Rows.Clear();
    for (int line = 0; line < List.Count(); ++line)
        Rows.Append(0, RowsOf(line));
    Known = true;
}

void TQtListReading::Forget() {
    DropAllInterfaces();
    if (!Known) return;
    Known = false;
    Rows.Clear();
}

void TQtListReading::DropInterfaces(int line, int fromSub) {
    auto it = Interfaces.lower_bound({line, fromSub});
    while (it != Interfaces.end() && it->first.first == line) {
        QAccessible::deleteAccessibleInterface(it->second);
        it = Interfaces.erase(it);
    }
}

void TQtListReading::DropAllInterfaces() {
    for (const auto& [where, id] : Interfaces)
        QAccessible::deleteAccessibleInterface(id);
    Interfaces.clear();
}

void TQtListReading::ShiftInterfaces(int line, int by) {
    std::map<std::pair<int, int>, QAccessible::Id> moved;
    for (const auto& [where, id] : Interfaces) {
        if (where.first < line) {
            moved.emplace(where, id);
            continue;
        }
        auto* row = static_cast<TListRow*>(QAccessible::accessibleInterface(id));
        if (row) row->Line += by;
        moved.emplace(std::pair{where.first + by, where.second}, id);
    }
    Interfaces = std::move(moved);
}

void TQtListReading::Notify(int row, QAccessible::Event event) {
    if (QAccessibleInterface* iface = Row(row)) {
        QAccessibleEvent notice(iface, event);
        Announce(notice);
    }
}

void TQtListReading::Inserted(int line) {
    if (!Listening() || !Known) return Forget();
    ShiftInterfaces(line, 1);
    Rows.Insert(line, 0, RowsOf(line));
    for (int row = FirstRow(line); row < FirstRow(line + 1); ++row)
        Notify(row, QAccessible::ObjectCreated);
}

void TQtListReading::Removed(int line) {
    if (!Listening() || !Known) return Forget();
    if (line < 0 || line >= Rows.Count()) return;
    for (int row = FirstRow(line); row < FirstRow(line + 1); ++row)
        Notify(row, QAccessible::ObjectDestroyed);
    DropInterfaces(line);
    Rows.Remove(line);
    ShiftInterfaces(line + 1, -1);
}

void TQtListReading::Cleared() {
    const bool had = Known && Rows.Total() > 0;
    Forget();
    if (!had || !Listening()) return;
    Known = true; // no lines, no rows
    QAccessibleEvent notice(&List, QAccessible::ObjectReorder);
    Announce(notice);
}

void TQtListReading::Changed(int line) {
    if (!Listening() || !Known) return Forget();
    if (line < 0 || line >= Rows.Count()) return;
    const int before = Rows.Height(line);
    const int rows = RowsOf(line);
    // A result row that went is gone; one that came is new; the others read anew.
    for (int sub = rows; sub < before; ++sub)
        Notify(FirstRow(line) + sub, QAccessible::ObjectDestroyed);
    DropInterfaces(line, rows);
    Rows.SetHeight(line, rows);
    for (int sub = 0; sub < rows; ++sub)
        Notify(FirstRow(line) + sub,
               sub < before ? QAccessible::NameChanged : QAccessible::ObjectCreated);
}

void TQtListReading::ChangedAll() {
    // Every row may read differently (a mode change, counts shown or not, another tape): the
    // rows are counted again; those on screen and the selected one are read again, the others
    // made anew when asked (a roll read through once would otherwise send thousands of
    // events). A row keeps its place in its line (the value, then the result), so one kept
    // stays what it was.
    if (!Listening()) return Forget();
    Known = false;
    Count();
    const int selected = List.Selected();
    if (selected >= 0 && selected < Rows.Count() && Rows.Height(selected) > 0)
        Row(FirstRow(selected));
    const int top = List.TopIndex();
    const int bottom = List.LineAtPoint(List.VisibleHeight() - 1);
    for (auto it = Interfaces.begin(); it != Interfaces.end();) {
        const auto [line, sub] = it->first;
        const bool shown = line == selected || (line >= top && (bottom < 0 || line <= bottom));
        if (shown && line < Rows.Count() && sub < Rows.Height(line)) {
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

void TQtListReading::SelectionMoved(int previousLine, int line) {
    if (!Listening()) return;
    Count();
    if (previousLine >= 0 && previousLine < Rows.Count() &&
        FirstRow(previousLine) < FirstRow(previousLine + 1))
        Notify(FirstRow(previousLine), QAccessible::SelectionRemove);
    if (line < 0 || line >= Rows.Count() || FirstRow(line) == FirstRow(line + 1)) return;
    Notify(FirstRow(line), QAccessible::SelectionAdd);
    // The screen reader goes with the selection while the keys move it.
    if (KeysGoToTape(List)) Notify(FirstRow(line), QAccessible::Focus);
}

int TQtListReading::RowCount() {
    Count();
    return static_cast<int>(Rows.Total());
}

int TQtListReading::LineOfRow(int row) {
    Count();
    return Rows.IndexAt(row);
}

int TQtListReading::FirstRow(int line) {
    Count();
    return static_cast<int>(Rows.Top(std::clamp(line, 0, Rows.Count())));
}

std::string TQtListReading::RowText(int row) {
    const int line = LineOfRow(row);
    if (line < 0) return {};
    const TItemText text = Events.OnItemText(ControlId, line, List.ItemData(line));
    const std::size_t at = static_cast<std::size_t>(row - FirstRow(line));
    return at < text.Rows.size() ? text.Rows[at] : std::string();
}

std::string TQtListReading::RowNote(int row) {
    const int line = LineOfRow(row);
    if (line < 0) return {};
    const TItemText text = Events.OnItemText(ControlId, line, List.ItemData(line));
    return row - FirstRow(line) == text.NoteRow ? text.Note : std::string();
}

QAccessibleInterface* TQtListReading::Row(int row) {
    const int line = LineOfRow(row);
    if (row < 0 || line < 0) return nullptr;
    const std::pair where{line, row - FirstRow(line)};
    if (auto it = Interfaces.find(where); it != Interfaces.end())
        return QAccessible::accessibleInterface(it->second);
    auto* iface = new TListRow(List, where.first, where.second);
    Interfaces.emplace(where, QAccessible::registerAccessibleInterface(iface));
    return iface;
}

int TQtListReading::RowOf(QAccessibleInterface* iface) const {
    for (const auto& [where, id] : Interfaces)
        if (QAccessible::accessibleInterface(id) == iface)
            return static_cast<int>(Rows.Top(where.first)) + where.second;
    return -1;
}
