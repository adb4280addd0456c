// The menu bar from a menu template: commands, marks and greying by number, rebuilt submenus.
#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_menu.h"
#include "tests/qt/recording_events.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

using I = TMenuItem;

TMenuTemplate Sample() {
    return {
        {I::Popup,
         0,
         "&File",
         {{I::Command, 1001, "&New", {}},
          {I::Separator, 0, "", {}},
          {I::Command, 1005, "&Print\tCtrl+P", {}}}},
        {I::Popup,
         0,
         "&Macros",
         {{I::Popup,
           0,
           "&Execute",
           {{I::Command, 6001, "Macro &1", {}}, {I::Command, 6002, "Macro &2", {}}}},
          {I::Info, 0, "(Also F1 - F12 and Shift F1-F12)", {}},
          {I::Separator, 0, "", {}},
          {I::Popup, 0, "&Define", {{I::Command, 6101, "Macro &1", {}}}}}},
        {I::Popup, 0, "&Options", {{I::Command, 3400, "Auto &Subtotal\tCtrl+O", {}}}},
    };
}

class MenuTest : public testing::Test {
protected:
    QMenuBar Bar;
    TRecordingEvents Events;
    TQtMenu Menu{Bar, Sample(), Events};

    QStringList Texts(QMenu* menu) {
        QStringList texts;
        for (QAction* action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
};

TEST_F(MenuTest, BuildsTheBarFromTheTemplate) {
    ASSERT_EQ(Bar.actions().size(), 3);
    EXPECT_EQ(Bar.actions()[1]->text(), "&Macros");
    // The text after the tab is the item's shortcut (the menu shows it on the right, screen
    // readers read it as the shortcut, not as part of the name).
    EXPECT_EQ(Texts(Menu.Popup(0)), (QStringList{"&New", "-", "&Print"}));
    EXPECT_EQ(Menu.Action(1005)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(Menu.Action(3400)->text(), "Auto &Subtotal");
    QMenu* macros = Menu.Popup(1);
    EXPECT_EQ(Texts(macros),
              (QStringList{"&Execute", "(Also F1 - F12 and Shift F1-F12)", "-", "&Define"}));
    EXPECT_FALSE(macros->actions()[1]->isEnabled()); // an information line
    EXPECT_EQ(Texts(macros->actions()[0]->menu()), (QStringList{"Macro &1", "Macro &2"}));
    EXPECT_EQ(Menu.Popup(3), nullptr);
}

TEST_F(MenuTest, ShortcutsAreShownOnlyTheAcceleratorTableActsOnKeys) {
    // Qt's own shortcut handling would run the command a second time, and also while the
    // accelerators are off (typing in the title box).
    QShortcutEvent shortcut(QKeySequence(Qt::CTRL | Qt::Key_P), 0);
    QCoreApplication::sendEvent(Menu.Action(1005), &shortcut);
    EXPECT_TRUE(Events.Trace.empty());
    // A text after the tab that is no key sequence stays in the text.
    QMenuBar bar;
    TQtMenu odd{bar, {{I::Popup, 0, "&Odd", {{I::Command, 7, "Say\tnot a key", {}}}}}, Events};
    EXPECT_EQ(odd.Action(7)->text(), "Say\tnot a key");
    EXPECT_TRUE(odd.Action(7)->shortcut().isEmpty());
}

// What a menu shows for an item: its text, and after a tab its shortcut in the user's language
// (QMenu's own rule).
QString Shown(const QAction& action) {
    const QString text = action.text();
    if (text.contains(QLatin1Char('\t')) || action.shortcut().isEmpty()) return text;
    return text + QLatin1Char('\t') + action.shortcut().toString(QKeySequence::NativeText);
}

// The keys are the accelerator table's, written in English; the menus name them as Qt's own
// catalogue of the user's language does.
TEST(MenuShortcuts, AreShownInTheUsersLanguage) {
    struct TCase {
        const char* Language;
        std::vector<const char*> Shown;
    };
    const TMenuTemplate menu = {{I::Popup,
                                 0,
                                 "&Edit",
                                 {{I::Command, 1, "&Print\tCtrl+P", {}},
                                  {I::Command, 2, "&Paste\tShift+Ins", {}},
                                  {I::Command, 3, "&Delete\tCtrl+Del", {}},
                                  {I::Command, 4, "&Check\tCtrl+Space", {}},
                                  {I::Command, 5, "&Insert\tIns", {}}}}};
    for (const TCase& c :
         {TCase{"", {"Ctrl+P", "Shift+Ins", "Ctrl+Del", "Ctrl+Space", "Ins"}},
          TCase{"de", {"Strg+P", "Umschalt+Einfg", "Strg+Entf", "Strg+Leertaste", "Einfg"}},
          TCase{"fr", {"Ctrl+P", "Maj+Inser", "Ctrl+Suppr", "Ctrl+Espace", "Inser"}}}) {
        QTranslator qtTexts;
        if (*c.Language) {
            ASSERT_TRUE(qtTexts.load(QStringLiteral("qtbase_") + QLatin1String(c.Language),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
                << c.Language;
            QCoreApplication::installTranslator(&qtTexts);
        }
        QMenuBar bar;
        TRecordingEvents events;
        TQtMenu shown{bar, menu, events};
        for (int id = 1; id <= 5; ++id) {
            const QString text = Shown(*shown.Action(id));
            EXPECT_EQ(text.mid(text.indexOf(QLatin1Char('\t')) + 1).toStdString(), c.Shown[id - 1])
                << c.Language;
            // The key itself stays the table's.
            EXPECT_FALSE(shown.Action(id)->shortcut().isEmpty()) << c.Language;
        }
        QCoreApplication::removeTranslator(&qtTexts);
    }
}

TEST_F(MenuTest, ItemsReportTheirCommandsAndPopupsTheirPosition) {
    Menu.Action(6002)->trigger();
    emit Menu.Popup(2)->aboutToShow();
    Menu.Action(3400)->trigger();
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"command 6002", "popup 2", "command 3400"}));
}

std::vector<std::string> Notices;
void RecordNotice(QAccessibleEvent* event) {
    QAccessibleInterface* iface = event->accessibleInterface();
    if (event->type() == QAccessible::ObjectShow && iface &&
        iface->role() == QAccessible::Notification)
        Notices.push_back(iface->text(QAccessible::Name).toStdString());
}

TEST_F(MenuTest, AMenuOpenedFromTheKeyboardIsNamedToScreenReaders) {
    Bar.show();
    Notices.clear();
    SetAccessibleObserver(RecordNotice);
    emit Menu.Popup(0)->aboutToShow();
    emit Menu.Popup(2)->aboutToShow();
    // A submenu is its item, read as one already.
    emit Bar.actions()[1]->menu()->actions()[0]->menu()->aboutToShow();
    SetAccessibleObserver(nullptr);
    EXPECT_EQ(Notices, (std::vector<std::string>{"File menu", "Options menu"}));
}

TEST_F(MenuTest, CheckAndEnableByCommand) {
    EXPECT_FALSE(Menu.IsChecked(3400));
    EXPECT_TRUE(Menu.IsEnabled(3400));
    Menu.Check(3400, true);
    EXPECT_TRUE(Menu.IsChecked(3400));
    // Choosing a checked item leaves the mark to the owner, who flips it when it acts.
    Menu.Action(3400)->trigger();
    EXPECT_TRUE(Menu.IsChecked(3400));
    Menu.Check(3400, false);
    EXPECT_FALSE(Menu.IsChecked(3400));

    Menu.Enable(1005, false);
    EXPECT_FALSE(Menu.IsEnabled(1005));
    EXPECT_TRUE(Menu.IsEnabled(1001));
    Menu.Enable(1005, true);
    EXPECT_TRUE(Menu.IsEnabled(1005));
    // Unknown numbers: nothing to mark or grey.
    Menu.Check(4242, true);
    EXPECT_FALSE(Menu.IsChecked(4242));
    EXPECT_FALSE(Menu.IsEnabled(4242));
}

// An option that was never on looks as one switched on and off again: both have room for
// the mark from the start. (The rows compared lie away from the popup's frame.)
TEST(MenuCheckMarks, CheckableItemsLookAlikeCheckedOrNever) {
    QMenuBar bar;
    TRecordingEvents events;
    const TMenuTemplate menu = {{I::Popup,
                                 0,
                                 "&Options",
                                 {{I::Command, 3300, "Colors", {}},
                                  {I::Command, 3400, "Option", {}, true},
                                  {I::Command, 3500, "Option", {}, true},
                                  {I::Command, 3600, "Option", {}}}}};
    TQtMenu qtMenu(bar, menu, events);
    EXPECT_TRUE(qtMenu.Action(3400)->isCheckable());
    EXPECT_FALSE(qtMenu.Action(3600)->isCheckable());
    qtMenu.Check(3400, true);
    qtMenu.Check(3400, false);

    QMenu* popup = qtMenu.Popup(0);
    popup->show();
    const QImage shot = popup->grab().toImage();
    auto row = [&](int commandId) {
        return shot.copy(popup->actionGeometry(qtMenu.Action(commandId)));
    };
    EXPECT_EQ(popup->actionGeometry(qtMenu.Action(3400)).size(),
              popup->actionGeometry(qtMenu.Action(3500)).size());
    EXPECT_EQ(row(3400), row(3500));
    qtMenu.Check(3500, true);
    EXPECT_NE(popup->grab().toImage().copy(popup->actionGeometry(qtMenu.Action(3500))), row(3500))
        << "a check mark shows";
    popup->hide();
}

TEST_F(MenuTest, ReplaceItemsRebuildsASubmenu) {
    std::vector<TMenuItem> items;
    for (int n = 1; n <= 24; ++n)
        items.push_back({I::Command, 6100 + n, "Item " + std::to_string(n), {}});
    items.push_back({I::Command, 6199, "More...", {}});
    Menu.ReplaceItems(1, 3, items);
    QMenu* define = Menu.Popup(1)->actions()[3]->menu();
    ASSERT_EQ(define->actions().size(), 25);
    EXPECT_EQ(define->actions()[24]->text(), "More...");
    // The new items answer to their numbers, the old ones are gone.
    Menu.Check(6124, true);
    EXPECT_TRUE(Menu.IsChecked(6124));
    Menu.Action(6199)->trigger();
    EXPECT_EQ(Events.Trace, (std::vector<std::string>{"command 6199"}));
    EXPECT_EQ(Menu.Action(6101)->text(), "Item 1");

    // Replaced from within one of its own items' commands, as a rebuild after a definition is.
    Events.Trace.clear();
    QAction* chosen = Menu.Action(6103);
    QObject::connect(chosen, &QAction::triggered, [&] {
        Menu.ReplaceItems(1, 3, {{I::Command, 6101, "Only", {}}});
    });
    chosen->trigger();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Texts(Menu.Popup(1)->actions()[3]->menu()), (QStringList{"Only"}));
    EXPECT_EQ(Menu.Action(6103), nullptr);

    // Positions that name no submenu change nothing.
    Menu.ReplaceItems(1, 1, items);
    Menu.ReplaceItems(7, 0, items);
    EXPECT_EQ(Texts(Menu.Popup(1)->actions()[0]->menu()), (QStringList{"Macro &1", "Macro &2"}));
}

} // namespace
