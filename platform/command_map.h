// Every command and control click of a window, as data: an id or a range of ids, what it
// does, which button it flashes and when its menu item is greyed. Each subsystem adds the
// rows it owns; the window only looks ids up.
#pragma once

#include <functional>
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
    std::function<bool(int id)> Action = nullptr;
    // The button shown pressed after the action: flNone, flSameId or a control id.
    int Flash = flNone;
    // Whether the menu item is enabled when its menu opens; empty means always.
    std::function<bool()> MenuEnabled = nullptr;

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

// The rows most ids need: commands first..last (a menu item, a key) or the clicks of controls
// first..last, with their action. Other fields by name: {.First = ..., .MenuEnabled = ...}.
inline TCommandRow CommandRows(int first, int last, std::function<bool(int)> action,
                               int flash = flNone) {
    return {.First = first, .Last = last, .Action = std::move(action), .Flash = flash};
}
inline TCommandRow ControlRows(int first, int last, std::function<bool(int)> action) {
    return {.Space = TIdSpace::Control, .First = first, .Last = last, .Action = std::move(action)};
}

class TCommandMap {
public:
    // Adds a row. A row without an action, with Last before First or with an id that already
    // has a row is a mistake in the program: it throws std::logic_error naming the id, so
    // that no clash can pass unseen.
    void Add(TCommandRow row);

    // The row holding id, or null.
    const TCommandRow* Find(TIdSpace space, int id) const;

    const std::vector<TCommandRow>& Rows() const { return RowList; }

private:
    std::vector<TCommandRow> RowList; // kept sorted by space, then First
};
