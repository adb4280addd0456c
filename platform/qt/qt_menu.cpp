#include "platform/qt/qt_menu.h"
#include "platform/qt/qt_shared_style.h"

#include "platform/qt/qt_accessible.h"
#include "platform/qt/qt_convert.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QStyleFactory>

namespace {
const char* const CommandProperty = "tapewiseCommand";

// A lone Alt, or Esc out of a menu, would put the bar into keyboard navigation: it takes the
// focus, the style draws nothing to show it, and every calculator key is lost until a click
// (for good once the window has been away and back). The bar's menus still open with Alt and
// their letter, and are left with Esc.
class TNoAltNavigationStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The accelerator table handles the keys; a shortcut on a menu item only shows them (in the
// menu's column, and to screen readers as the item's shortcut), so Qt's own shortcut handling
// is kept from acting on it.
class TShortcutShownOnly : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Shortcut; }
};

// "&Print\tCtrl+P" as the text "&Print" and the shortcut Ctrl+P, which the menu shows in the
// user's language as Qt's catalogue names the keys ("Strg+P", "Maj+Inser"). The keys after the
// tab are the accelerator table's, named in English whatever the language. A text after the
// tab that is no key sequence, or not one that reads the same again, stays in the text as it
// was.
void SetTextAndShortcut(QAction& action, const QString& text, QObject& shortcutFilter) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0) {
        action.setText(text);
        return;
    }
    const QString keys = text.mid(tab + 1);
    const QKeySequence sequence = QKeySequence::fromString(keys, QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence.toString(QKeySequence::PortableText) != keys) {
        action.setText(text);
        return;
    }
    action.setText(text.left(tab));
    action.setShortcut(sequence);
    action.setShortcutContext(Qt::WidgetShortcut);
    action.installEventFilter(&shortcutFilter);
}

// Opened from the keyboard, a menu of the bar is named ("File menu") before its item is
// read. Orca 43 names no ancestor of a popup menu or a menu item, and Qt's bridge gives no
// object the role of a menu; a focus event on the bar's item goes unheard behind the first
// item's own. So the window's notification says it (Orca speaks it as a notification).
void AnnounceMenu(QMenuBar& bar, const QMenu& popup) {
    AnnounceText(bar, QtTr("%1 menu").arg(QString(popup.title()).remove(QLatin1Char('&'))));
}

void AnnounceActiveItem(QMenu& popup) {
    if (!popup.isVisible()) return;
    if (!popup.activeAction())
        for (QAction* action : popup.actions())
            if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
                popup.setActiveAction(action);
                break;
            }
    if (!popup.activeAction() || !ScreenReaderListening()) return;
    QAccessibleEvent focus(&popup, QAccessible::Focus);
    focus.setChild(static_cast<int>(popup.actions().indexOf(popup.activeAction())));
    Announce(focus);
}

// Collects every action below a menu, submenus included.
void Walk(QMenu& menu, std::unordered_multimap<int, QPointer<QAction>>& into) {
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            Walk(*sub, into);
            continue;
        }
        const QVariant id = action->property(CommandProperty);
        if (id.isValid()) into.emplace(id.toInt(), action);
    }
}
} // namespace

TQtMenu::TQtMenu(QMenuBar& bar, const TMenuTemplate& menu, TWindowEvents& events)
    : QObject(&bar), Bar(bar), Events(events), ShortcutFilter(new TShortcutShownOnly(this)) {
    Bar.setStyle(SharedProxyStyle<TNoAltNavigationStyle>());
    int position = 0;
    for (const TMenuItem& top : menu) {
        QMenu* popup = Bar.addMenu(ToQString(top.Text));
        Popups.emplace_back(popup);
        // The owner brings the items up to date before the popup shows them.
        connect(popup, &QMenu::aboutToShow, this, [this, position, popup] {
            Events.OnMenuPopup(position);
            // Opened from the keyboard (Alt and a letter, or Left and Right from the next
            // menu), the menu's first item is highlighted and a screen reader told so once
            // the menu left has given the focus back to the window: it hears the menu it is
            // in, not the window behind.
            if (QApplication::mouseButtons() != Qt::NoButton) return;
            AnnounceMenu(Bar, *popup);
            QMetaObject::invokeMethod(
                popup, [popup] { AnnounceActiveItem(*popup); }, Qt::QueuedConnection);
        });
        Fill(*popup, top.Items);
        ++position;
    }
    Reindex();
}

void TQtMenu::Fill(QMenu& menu, const std::vector<TMenuItem>& items) {
    for (const TMenuItem& item : items) {
        switch (item.Kind) {
        case TMenuItem::Separator:
            menu.addSeparator();
            break;
        case TMenuItem::Info:
            menu.addAction(ToQString(item.Text))->setEnabled(false);
            break;
        case TMenuItem::Popup:
            Fill(*menu.addMenu(ToQString(item.Text)), item.Items);
            break;
        case TMenuItem::Command: {
            QAction* action = menu.addAction(QString());
            SetTextAndShortcut(*action, ToQString(item.Text), *ShortcutFilter);
            action->setProperty(CommandProperty, item.Id);
            // Checkable before its first mark, so that it looks the same unchecked as after a
            // mark was taken off again.
            action->setCheckable(item.Checkable);
            const int id = item.Id;
            connect(action, &QAction::triggered, this, [this, action, id](bool checked) {
                // The check mark is the owner's to set; undo Qt's own toggle first.
                if (action->isCheckable()) action->setChecked(!checked);
                Events.OnCommand(id);
            });
            break;
        }
        }
    }
}

void TQtMenu::Reindex() {
    Commands.clear();
    for (const auto& popup : Popups)
        if (popup) Walk(*popup, Commands);
}

void TQtMenu::Check(int commandId, bool checked) {
    auto [first, last] = Commands.equal_range(commandId);
    for (auto it = first; it != last; ++it) {
        if (!it->second) continue;
        // An item the template did not mark still shows a mark it is given.
        if (checked) it->second->setCheckable(true);
        it->second->setChecked(checked);
    }
}

bool TQtMenu::IsChecked(int commandId) const {
    QAction* action = Action(commandId);
    return action && action->isChecked();
}

void TQtMenu::Enable(int commandId, bool enabled) {
    auto [first, last] = Commands.equal_range(commandId);
    for (auto it = first; it != last; ++it)
        if (it->second) it->second->setEnabled(enabled);
}

bool TQtMenu::IsEnabled(int commandId) const {
    QAction* action = Action(commandId);
    return action && action->isEnabled();
}

void TQtMenu::SetText(int commandId, const std::string& text) {
    if (QAction* action = Action(commandId))
        SetTextAndShortcut(*action, ToQString(text), *ShortcutFilter);
}

void TQtMenu::ReplaceItems(int barPosition, int subPosition, const std::vector<TMenuItem>& items) {
    QMenu* popup = Popup(barPosition);
    if (!popup) return;
    const QList<QAction*> actions = popup->actions();
    if (subPosition < 0 || subPosition >= actions.size()) return;
    QMenu* sub = actions[subPosition]->menu();
    if (!sub) return;
    // The command that asks for this may have come from one of these very items, whose
    // signal is still on the stack: take them out now, delete them once it has returned.
    for (QAction* action : sub->actions()) {
        sub->removeAction(action);
        if (QMenu* inner = action->menu())
            inner->deleteLater();
        else if (action->parent() == sub)
            action->deleteLater();
    }
    Fill(*sub, items);
    Reindex();
}

QMenu* TQtMenu::Popup(int barPosition) const {
    if (barPosition < 0 || barPosition >= static_cast<int>(Popups.size())) return nullptr;
    return Popups[barPosition];
}

QAction* TQtMenu::Action(int commandId) const {
    auto [first, last] = Commands.equal_range(commandId);
    for (auto it = first; it != last; ++it)
        if (it->second) return it->second;
    return nullptr;
}
