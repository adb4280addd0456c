// Every command and control click of a window, as data: an id or a range of ids, what it
// does, which button it flashes and when its menu item is greyed. Each subsystem adds the
// rows it owns; the window only looks ids up.
#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

// Menu items and accelerator keys report commands; the window's controls report their own
// ids. The same number may mean different things in the two spaces.
enum class TIdSpace : unsigned char { Command, Control };

// Flash rules: no flash, the button whose id is the command's own, or a fixed button.
enum : int {
    flNone = 0,
    flSameId = -1,
};

struct TCommandRow {
    TIdSpace Space = TIdSpace::Command;
    int First = 0;
    int Last = 0;
    // Controls: the notification that runs the row (nfClicked, or nfDoubleClicked for a list).
    int Notification = 0;
    // Runs the id; answers whether it acted, so that a key that did nothing flashes nothing.
    // Empty while the work behind the id is still to come.
    std::function<bool(int id)> Action;
    // The button shown pressed after the action: flNone, flSameId or a control id.
    int Flash = flNone;
    // Whether the menu item is enabled when its menu opens; empty means always.
    std::function<bool()> MenuEnabled;
    // The subsystem the row belongs to ("core", "roll", "files", ...).
    std::string Owner;

    bool Built() const { return static_cast<bool>(Action); }
    int FlashFor(int id) const { return Flash == flSameId ? id : Flash; }
};

// Wraps an action that always acts.
template <typename F> std::function<bool(int)> Acts(F f) {
    return [f = std::move(f)](int id) {
        if constexpr (std::is_invocable_v<F&, int>)
            f(id);
        else
            f();
        return true;
    };
}

class TCommandMap {
public:
    // Adds a row; refused (false) when any of its ids already has a row.
    bool Add(TCommandRow row);

    // The row holding id, or null.
    const TCommandRow* Find(TIdSpace space, int id) const;

    const std::vector<TCommandRow>& Rows() const { return RowList; }

private:
    std::vector<TCommandRow> RowList; // kept sorted by space, then First
};
