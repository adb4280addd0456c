"""Going back over the tape on the real window: amend, insert and delete through the Entry
box with typed operators, check marks and individual subtotals, notes and Find. Results are
read through the real clipboard: Ctrl+C for the display, Edit > Copy for the tape."""

import os
import shutil

from harness import App, differing_pixels, expect, with_app


def tape(*lines):
    """The tape as Edit > Copy lays it out. Each line is a blank line (None) or a tuple
    (count, value text, marks, result, "t" or "s"); result None when the line shows none."""
    out = ""
    for line in lines:
        if line is None:
            out += "\r\n\r\n"
            continue
        count, value, marks, result, kind = line
        out += f"({count})".rjust(6) + value.rjust(15) + marks
        if result is not None:
            out += "\r\n" + result.rjust(21) + " " + kind
        out += "\r\n"
    return out


def click_at(app, fx, fy):
    """Clicks at a point given as fractions of the main window's own area (xwininfo's
    rectangle, which excludes the window manager's frame)."""
    info = app.x("xwininfo", "-id", app.window).stdout
    values = {}
    for line in info.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    left, top = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
    width, height = int(values["Width"]), int(values["Height"])
    app.x("xdotool", "mousemove", "--sync", str(left + int(width * fx)), str(top + int(height * fy)))
    app.x("xdotool", "click", "1")
    app.settle()


def copied_tape(app):
    return app.copied_by("alt+e", "c")


def entry_box(app, caption):
    """Waits for the Entry box with its caption and gives it the keyboard."""
    box = app.wait_window(f"^{caption}$")
    app.activate(box)
    return box


def close_box(app, name, back_to=None):
    """Closes a message box with Enter and gives the keyboard back to a window (the main one
    unless told)."""
    app.activate(app.wait_window(name))
    app.keys("Return")
    app.activate(back_to)


def test_amend_insert_delete_with_typed_operators(display, binary):
    def body(app):
        app.type("12+5")
        app.keys("Return")
        expect(app.display_text(), "17", "12 + 5 Enter")

        # Amend "+ 5": the amount comes selected, a typed "*" chooses "x" and stays out of it.
        app.keys("Home", "Down", "ctrl+Return")
        entry_box(app, "Amend Entry")
        app.type("7*")
        app.keys("Return")
        app.activate()
        expect(app.display_text(), "84", "12 x 7 after Amend")

        # "+" and the keypad's "-" typed in the amount reach the box, never the calculator's
        # own + and - keys: the tape keeps its two lines.
        app.keys("ctrl+Return")
        entry_box(app, "Amend Entry")
        app.keys("End", "plus")
        app.keys("Return")
        app.activate()
        expect(app.display_text(), "19", "12 + 7 after a typed +")
        app.keys("ctrl+Return")
        entry_box(app, "Amend Entry")
        app.keys("End", "KP_Subtract", "Return")
        app.activate()
        expect(app.display_text(), "5", "12 - 7 after the keypad's -")
        expect(copied_tape(app), tape(None, (1, "12", "", None, ""), (2, "- 7", "", "5", "t")),
               "tape after amending")

        # Insert 3 with the keypad's "*" below the 12.
        app.keys("Home", "Insert")
        entry_box(app, "Insert Entry")
        app.type("3")
        app.keys("KP_Multiply", "Return")
        app.activate()
        expect(app.display_text(), "29", "12 x 3 - 7 after Insert")

        # Delete the "- 7", the line below the new one.
        app.keys("Down", "ctrl+Delete")
        expect(app.display_text(), "36", "12 x 3 after Delete")
        expect(copied_tape(app), tape(None, (1, "12", "", None, ""), (2, "x 3", "", "36", "t")),
               "tape after insert and delete")

        # A typed amount that is no number: the box says so and stays.
        app.keys("Home", "ctrl+Return")
        box = entry_box(app, "Amend Entry")
        app.type("abc")
        app.keys("Return")
        close_box(app, "^Error$", back_to=box)
        app.keys("Escape")
        app.activate()
        expect(app.display_text(), "36", "after a cancelled Amend")
    with_app(display, binary, body)


def test_check_mark_and_individual_subtotal_in_the_copied_tape(display, binary):
    def body(app):
        app.type("12+5+3")
        app.keys("Return")
        app.keys("Home", "ctrl+space")  # checks "12" and moves down to "+ 5"
        app.keys("ctrl+s")
        expect(copied_tape(app),
               tape(None, (1, "12", " c", None, ""), (2, "+ 5", "", "17", "s"),
                    (3, "+ 3", "", "20", "t")),
               "tape with a check mark and an individual subtotal")
        app.keys("ctrl+u", "ctrl+i")
        expect(copied_tape(app),
               tape(None, (1, "12", "", None, ""), (2, "+ 5", "", None, ""),
                    (3, "+ 3", "", "20", "t")),
               "tape after Uncheck All and Clear Individual Subtotals")
        # The section button does what Ctrl+S does.
        app.keys("Home")
        click_at(app, 0.633, 0.84)  # the "§" button under the roll
        expect(copied_tape(app),
               tape(None, (1, "12", "", "12", "s"), (2, "+ 5", "", None, ""),
                    (3, "+ 3", "", "20", "t")),
               "tape after the section button")
    with_app(display, binary, body)


def test_note_shows_in_quickview(display, binary):
    def body(app):
        app.type("12+5")
        app.keys("Return")
        app.keys("Home")
        x, y, w, h = app.geometry()
        roll = f"{int(w * 0.38)}x{int(h * 0.55)}+{int(w * 0.6)}+{int(h * 0.2)}"
        tmp = app.windir
        before, after = os.path.join(tmp, "before.png"), os.path.join(tmp, "after.png")

        def held(path):
            """A picture taken with the right button held over the roll, released away from
            it (so that the next move to the roll is a move)."""
            app.x("xdotool", "mousemove", "--sync", str(x + int(w * 0.8)), str(y + int(h * 0.45)))
            app.x("xdotool", "mousedown", "3")
            app.settle(0.3)
            app.screenshot(path)
            app.x("xdotool", "mousemove", "--sync", str(x + int(w * 0.2)), str(y + int(h * 0.1)))
            app.x("xdotool", "mouseup", "3")
            app.settle(0.3)

        held(before)
        app.keys("ctrl+n")
        note = app.wait_window("^Note:-$")
        app.activate(note)
        app.type("Lunch")
        app.keys("ctrl+Return")
        app.type("paid")
        app.keys("Return")
        app.activate()
        if app.has_window("^Note:-$"):
            raise AssertionError("Enter did not close the notes box")
        held(after)
        shutil.copy(before, before + ".2.png")
        if differing_pixels(before, after, app.display, roll) == 0:
            raise AssertionError("the note does not show while the right button is held")
        # Emptying the text removes the note: QuickView is blank again.
        app.keys("ctrl+n")
        app.activate(app.wait_window("^Note:-$"))
        app.keys("ctrl+a", "BackSpace", "Return")
        app.activate()
        again = os.path.join(tmp, "again.png")
        held(again)
        changed = differing_pixels(before + ".2.png", again, app.display, roll)
        if changed != 0:
            raise AssertionError(f"the removed note still shows ({changed} pixels)")
    with_app(display, binary, body)


def test_find_selects_the_line(display, binary):
    def body(app):
        app.type("12+5+8")
        app.keys("Return")
        app.keys("alt+e", "f")
        app.activate(app.wait_window("^Find:-$"))
        app.type("5")
        app.keys("Return")
        app.activate()
        # The selected line is the one found: amending it offers its value.
        app.keys("ctrl+Return")
        entry_box(app, "Amend Entry")
        expect(app.copied_by("ctrl+c"), "5", "amount offered after Find 5")
        app.keys("Escape")
        app.activate()
        # Find Next finds no second 5 below it: the message, and the selection stays.
        app.keys("alt+e", "n")
        close_box(app, "^Error$")
        app.keys("ctrl+Return")
        entry_box(app, "Amend Entry")
        expect(app.copied_by("ctrl+c"), "5", "amount offered after Find Next")
        app.keys("Escape")
        app.activate()
    with_app(display, binary, body)
