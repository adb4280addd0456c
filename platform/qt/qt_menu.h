// The menu bar of a window, built from a menu template. Shortcut texts after "\t" are only
// shown: the keys themselves come through the accelerator table.
#pragma once

#include "platform/window.h"

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;

class TQtMenu : public QObject, public TMenu {
    Q_OBJECT
public:
    TQtMenu(QMenuBar& bar, const TMenuTemplate& menu, TWindowEvents& events);

    void Check(int commandId, bool checked) override;
    bool IsChecked(int commandId) const override;
    void Enable(int commandId, bool enabled) override;
    bool IsEnabled(int commandId) const override;
    void SetText(int commandId, const std::string& text) override;
    void ReplaceItems(int barPosition, int subPosition,
                      const std::vector<TMenuItem>& items) override;

    // The popup at a bar position, for tests and for opening it from the keyboard.
    QMenu* Popup(int barPosition) const;
    // The first action carrying a command, null when there is none.
    QAction* Action(int commandId) const;

private:
    void Fill(QMenu& menu, const std::vector<TMenuItem>& items);
    void Reindex();

    QMenuBar& Bar;
    TWindowEvents& Events;
    QObject* ShortcutFilter; // a child: keeps Qt from acting on the items' shortcuts
    std::vector<QPointer<QMenu>> Popups;
    std::unordered_multimap<int, QPointer<QAction>> Commands;
};
