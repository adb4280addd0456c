// What a screen reader reads of our own controls: the list's rows as items with their change
// events, the displays as text, radio buttons in their named groups, fields named by labels.
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_display.h"
#include "platform/qt/qt_list.h"
#include "platform/qt/qt_window.h"
#include "tests/qt/recording_events.h"

#include <QAccessible>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int ListId = 800;

// The events sent while a test runs, as "kind name" strings ("kind #index" for rows that go).
std::vector<std::string> Sent;

std::string Describe(QAccessibleEvent* event) {
    std::string kind;
    switch (event->type()) {
    case QAccessible::ObjectCreated:
        kind = "created";
        break;
    case QAccessible::ObjectDestroyed:
        kind = "destroyed";
        break;
    case QAccessible::NameChanged:
        kind = "name";
        break;
    case QAccessible::SelectionAdd:
        kind = "selected";
        break;
    case QAccessible::SelectionRemove:
        kind = "unselected";
        break;
    case QAccessible::Focus:
        kind = "focus";
        break;
    case QAccessible::ObjectReorder:
        kind = "reorder";
        break;
    case QAccessible::TextUpdated: {
        auto* text = static_cast<QAccessibleTextUpdateEvent*>(event);
        return "text " + text->textRemoved().toStdString() + " -> " +
               text->textInserted().toStdString();
    }
    default:
        return {};
    }
    QAccessibleInterface* iface = event->accessibleInterface();
    if (!iface) return kind + " ?";
    // What goes may no longer say anything: it is told by its place.
    if (event->type() == QAccessible::ObjectDestroyed)
        return kind + " #" + std::to_string(iface->parent()->indexOfChild(iface));
    return kind + " " + iface->text(QAccessible::Name).toStdString();
}

void Record(QAccessibleEvent* event) {
    if (std::string text = Describe(event); !text.empty()) Sent.push_back(text);
}

// As while a screen reader listens, its events recorded.
class Listening {
public:
    Listening() {
        InstallAccessibleInterfaces();
        SetAccessibleObserver(Record);
        Sent.clear();
    }
    ~Listening() { SetAccessibleObserver(nullptr); }
};

std::vector<std::string> Names(QAccessibleInterface* iface) {
    std::vector<std::string> names;
    for (int i = 0; i < iface->childCount(); ++i)
        names.push_back(iface->child(i)->text(QAccessible::Name).toStdString());
    return names;
}

class ListReadingTest : public testing::Test {
protected:
    ListReadingTest() {
        Parent.resize(300, 300);
        // Line data are indexes into Texts.
        Events.ItemText = [this](int index) {
            const auto data = List->ItemData(index);
            return data < Texts.size() ? Texts[data] : TItemText{};
        };
        List = new TQtList(ListId, csBorder | csVScroll | csNotify, Events, &Parent);
        List->setAccessibleName("Tape");
        List->setGeometry(0, 0, 120, 102);
        Parent.show();
        QApplication::processEvents();
    }
    void Add(std::vector<std::string> rows, std::string note = {}, std::string name = {}) {
        Texts.push_back(TItemText{std::move(rows), std::move(name), std::move(note), 0});
        List->Add(Texts.size() - 1);
    }
    QAccessibleInterface* Tape() { return QAccessible::queryAccessibleInterface(List); }

    Listening ScreenReader;
    QWidget Parent;
    TRecordingEvents Events;
    std::vector<TItemText> Texts;
    TQtList* List = nullptr;
};

TEST_F(ListReadingTest, EachLineIsOneItemSayingItsRowsOrItsName) {
    Add({}, {}, "new calculation"); // a blank line says what it stands for
    Add({"(1) 12"}, "lunch");
    Add({"(2) + 30", "42 t"}, "May", "(2) + 30, 42, total");
    Add({"(3) 5", "47 s"}); // no name of its own: its rows one after another
    QAccessibleInterface* tape = Tape();
    EXPECT_EQ(tape->role(), QAccessible::Pane); // see TList: not a list, for Orca's sake
    EXPECT_EQ(tape->text(QAccessible::Name), "Tape");
    EXPECT_EQ(Names(tape), (std::vector<std::string>{"new calculation", "(1) 12",
                                                     "(2) + 30, 42, total", "(3) 5, 47 s"}));
    std::vector<std::string> notes;
    for (int i = 0; i < tape->childCount(); ++i) {
        QAccessibleInterface* item = tape->child(i);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->parent(), tape);
        EXPECT_EQ(tape->indexOfChild(item), i);
        notes.push_back(item->text(QAccessible::Description).toStdString());
    }
    EXPECT_EQ(notes, (std::vector<std::string>{"", "lunch", "May", ""}));
    EXPECT_EQ(tape->child(4), nullptr);
}

TEST_F(ListReadingTest, TheSelectedLineIsTheSelectedItem) {
    Add({"12"});
    Add({"+ 30", "42 t"});
    Sent.clear();
    List->Select(1);
    QAccessibleInterface* tape = Tape();
    std::vector<bool> selected;
    for (int i = 0; i < tape->childCount(); ++i)
        selected.push_back(tape->child(i)->state().selected);
    EXPECT_EQ(selected, (std::vector<bool>{false, true}));
    List->Select(0);
    // The keys move the selection (the window is active, no text field has them): the screen
    // reader goes with it.
    EXPECT_EQ(Sent, (std::vector<std::string>{"selected + 30, 42 t", "focus + 30, 42 t",
                                              "unselected + 30, 42 t", "selected 12", "focus 12"}));
}

TEST_F(ListReadingTest, ChangesSendTheListsEvents) {
    Add({"12"});
    Add({"+ 30", "42 t"});
    Tape()->childCount();
    QAccessibleInterface* later = Tape()->child(1); // "+ 30, 42 t"

    struct TStep {
        const char* What;
        std::function<void()> Change;
        std::vector<std::string> Events;
        std::vector<std::string> Items;
    };
    const TStep steps[] = {
        {"a line added",
         [&] {
             Add({"+ 5", "47 t"});
         },
         {"created + 5, 47 t"},
         {"12", "+ 30, 42 t", "+ 5, 47 t"}},
        {"a line removed", [&] { List->Remove(0); }, {"destroyed #0"}, {"+ 30, 42 t", "+ 5, 47 t"}},
        {"a line put in",
         [&] {
             Texts.push_back({{"7"}, {}, {}, 0});
             List->Insert(0, Texts.size() - 1);
         },
         {"created 7"},
         {"7", "+ 30, 42 t", "+ 5, 47 t"}},
        {"a line redrawn",
         [&] {
             Texts[1].Rows = {"+ 30 c"};
             List->InvalidateLine(1);
         },
         {"name + 30 c"},
         {"7", "+ 30 c", "+ 5, 47 t"}},
        {"the selected line redrawn: read anew",
         [&] {
             List->Select(1);
             Sent.clear();
             Texts[1].Rows = {"+ 30 c", "42 t"};
             List->InvalidateLine(1);
         },
         {"selected + 30 c, 42 t", "focus + 30 c, 42 t"},
         {"7", "+ 30 c, 42 t", "+ 5, 47 t"}},
    };
    for (const TStep& step : steps) {
        Sent.clear();
        step.Change();
        EXPECT_EQ(Sent, step.Events) << step.What;
        EXPECT_EQ(Names(Tape()), step.Items) << step.What;
        if (std::string(step.What) == "a line put in") {
            // An item kept by the screen reader follows its line.
            EXPECT_EQ(later->text(QAccessible::Name), "+ 30, 42 t");
            EXPECT_EQ(Tape()->indexOfChild(later), 1);
        }
    }
}

TEST_F(ListReadingTest, ARefillIsReadAgainAsAWholeNotLineByLine) {
    for (int i = 0; i < 50; ++i)
        Add({std::to_string(i)});
    List->Select(10);
    Tape()->child(0); // held by the screen reader, off screen once line 10 shows
    Tape()->child(9);
    Sent.clear();
    List->SetRedraw(false);
    List->Clear();
    for (int i = 0; i < 50; ++i)
        List->Add(static_cast<std::uintptr_t>(i));
    List->Select(10);
    List->SetRedraw(true);
    // The items held (each line told of as it came) that are on screen, down to the selected
    // one, read again; no event for the others.
    std::vector<std::string> shown;
    for (int i = List->TopIndex(); i <= 10; ++i)
        shown.push_back("name " + std::to_string(i));
    EXPECT_EQ(List->TopIndex(), 3);
    EXPECT_EQ(Sent, shown);
    EXPECT_EQ(Tape()->childCount(), 50);
}

TEST_F(ListReadingTest, WhileHeldNothingIsSentThenOneChange) {
    Add({"12"});
    List->Select(0);
    Sent.clear();
    const int asked = Events.ItemTextRequests;
    HoldAccessibleEvents(true);
    HoldAccessibleEvents(true); // holds nest
    for (int i = 0; i < 100; ++i) {
        Add({"+ " + std::to_string(i)});
        List->Select(List->Count() - 1);
        List->InvalidateLine(List->Count() - 2);
    }
    HoldAccessibleEvents(false);
    EXPECT_EQ(Sent, std::vector<std::string>{});
    EXPECT_EQ(Events.ItemTextRequests, asked);
    HoldAccessibleEvents(false);
    EXPECT_EQ(Sent, (std::vector<std::string>{"reorder Tape", "selected + 99", "focus + 99"}));
    Sent.clear();
    HoldAccessibleEvents(false); // one too many: nothing
    Add({"+ 100"});
    EXPECT_EQ(Sent, std::vector<std::string>{"created + 100"});
}

TEST(ListReadingQuietTest, NothingIsAskedWhileNoScreenReaderListensNorToCountOrPlace) {
    InstallAccessibleInterfaces();
    QWidget parent;
    TRecordingEvents events;
    events.ItemText = [](int index) { return TItemText{{std::to_string(index)}, {}, {}, 0}; };
    auto* list = new TQtList(ListId, csNotify, events, &parent);
    for (int i = 0; i < 16380; ++i)
        list->Add(0);
    list->Select(500);
    list->Invalidate();
    EXPECT_EQ(events.ItemTextRequests, 0);
    // Asked, the count, an item and its place come without reading any line; its name reads
    // its own line only.
    QAccessibleInterface* tape = QAccessible::queryAccessibleInterface(list);
    EXPECT_EQ(tape->childCount(), 16380);
    QAccessibleInterface* item = tape->child(16000);
    EXPECT_EQ(tape->indexOfChild(item), 16000);
    EXPECT_TRUE(item->state().selected == false);
    EXPECT_EQ(events.ItemTextRequests, 0);
    EXPECT_EQ(item->text(QAccessible::Name), "16000");
    EXPECT_EQ(events.ItemTextRequests, 1);
}

TEST(DisplayReadingTest, ADisplayIsNamedTextThatAnnouncesEachChange) {
    Listening screenReader;
    QWidget parent;
    TRecordingEvents events;
    auto* display = new TQtDisplay(300, csRight, events, &parent);
    display->setAccessibleName("Display");
    display->SetText("0");
    Sent.clear();
    display->SetText("42");
    display->SetText("42"); // no change, nothing to say
    EXPECT_EQ(Sent, (std::vector<std::string>{"text 0 -> 42"}));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(display);
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Display");
    ASSERT_NE(iface->textInterface(), nullptr);
    EXPECT_EQ(iface->textInterface()->text(0, iface->textInterface()->characterCount()), "42");
}

// A dialog of the old kind: a label before its field, radio buttons in a group box.
TDialogTemplate Sample() {
    using enum TControlKind;
    TDialogTemplate t;
    t.Name = "SAMPLE";
    t.Width = 150;
    t.Height = 80;
    t.Style = wsCaption;
    t.Controls = {
        {10, Static, "Description:", 6, 4, 80, 8, 0},
        {11, Edit, "", 6, 13, 100, 12, csTabStop},
        {12, Edit, "", 6, 28, 100, 12, csTabStop},
        {20, GroupBox, "", 4, 42, 140, 20, 0},
        {21, RadioButton, "A", 8, 46, 30, 12, csGroup},
        {22, RadioButton, "&F", 40, 46, 30, 12, 0},
        {30, RadioButton, "Out", 8, 66, 30, 12, csGroup}, // outside the box
        {1, DefaultButton, "\u00a7", 100, 64, 40, 14, csTabStop},
    };
    t.AccessibleNames = {{12, "Amount"}, {20, "Display Mode"}, {21, "Currency"}, {1, "Subtotal"}};
    return t;
}

TEST(ControlNamesTest, ControlsAreNamedAndRadioButtonsGrouped) {
    InstallAccessibleInterfaces();
    TRecordingEvents events;
    TQtWindow window(Sample(), nullptr, events);
    auto iface = [&](int id) {
        return QAccessible::queryAccessibleInterface(window.Controls().Widget(id));
    };
    struct TCase {
        int Id;
        QAccessible::Role Role;
        const char* Name;
    };
    for (const TCase& c :
         {TCase{11, QAccessible::EditableText, "Description:"},
          TCase{12, QAccessible::EditableText, "Amount"},
          TCase{20, QAccessible::Grouping, "Display Mode"},
          TCase{21, QAccessible::RadioButton, "Currency"}, TCase{22, QAccessible::RadioButton, "F"},
          TCase{30, QAccessible::RadioButton, "Out"}, TCase{1, QAccessible::Button, "Subtotal"}}) {
        EXPECT_EQ(iface(c.Id)->role(), c.Role) << c.Id;
        EXPECT_EQ(iface(c.Id)->text(QAccessible::Name).toStdString(), c.Name) << c.Id;
    }
    QAccessibleInterface* group = iface(20);
    EXPECT_EQ(Names(group), (std::vector<std::string>{"Currency", "F"}));
    EXPECT_EQ(iface(21)->parent(), group);
    EXPECT_EQ(group->indexOfChild(iface(22)), 1);
    // The window lists the group, not its members again; the radio outside stays its own.
    QAccessibleInterface* frame = iface(20)->parent();
    for (int id : {21, 22})
        EXPECT_EQ(frame->indexOfChild(iface(id)), -1) << id;
    EXPECT_GE(frame->indexOfChild(iface(30)), 0);
    EXPECT_EQ(iface(30)->parent(), frame);
    window.Controls().SetChecked(22, true);
    EXPECT_TRUE(iface(22)->state().checked);
    EXPECT_TRUE(iface(22)->state().checkable);
    EXPECT_FALSE(iface(21)->state().checked);
}

} // namespace
