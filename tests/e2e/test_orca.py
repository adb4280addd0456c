"""The window with the real screen reader Orca, keyboard only, as a blind bookkeeper works: what
Orca speaks at each step, read from its debug file (orca_run.py)."""

import re
import shutil
import tempfile
import time

from orca_run import with_orca


def expect(actual, wanted, what=""):
    if actual != wanted:
        raise AssertionError(f"{what}: expected {wanted!r}, got {actual!r}")


def hears(orca, keys, pattern, what, timeout=8):
    """Keys one at a time; Orca speaks something matching pattern for them (or fails)."""
    orca.mark()
    for key in keys.split():
        orca.app.x("xdotool", "key", key)
    try:
        said = orca.wait_spoken(pattern, timeout)
    except AssertionError as e:
        raise AssertionError(f"{what}: {e}") from None
    orca.mark()
    return said


def names_the_menu(said, name, what):
    """The menu reached is named before its item is read."""
    if not any(re.search(rf"\b{name}\b", text) for text in said[:-1]):
        raise AssertionError(f"{what}: {name!r} not said before {said[-1]!r}; Orca spoke {said!r}")


def test_orca_speaks_each_result_with_its_kind(display, binary):
    def body(o):
        hears(o, "1 2 plus 3 0 Return", r"\b42, total\b", "12 + 30 =")
        hears(o, "plus 8 Return", r"\b50, total\b", "+ 8 =")
        # A running result as the calculation goes on.
        hears(o, "plus 5 plus", r"\b55, subtotal\b|\b55, total\b", "+ 5 +")
    with_orca(display, binary, body)


def test_orca_every_stop_on_the_tape_speaks(display, binary):
    windir, datadir = tempfile.mkdtemp(prefix="tw-win-"), tempfile.mkdtemp(prefix="tw-data-")
    try:
        def body(o):
            hears(o, "1 2 plus 3 0 Return", r"42, total", "12 + 30 =")
            hears(o, "1 0 0 plus", r"^\(1\) 100\b", "100 +")
            # Each stop, up to the first line and back to the last, says what is there.
            for key, heard in (("Up", r"^new calculation"), ("Up", r"^\(2\) \+ 30, 42, total"),
                               ("Up", r"^\(1\) 12\b"), ("End", r"^\(1\) 100\b"),
                               ("Home", r"^\(1\) 12\b"), ("Down", r"^\(2\) \+ 30, 42, total")):
                hears(o, key, heard, f"{key} on the tape")
            time.sleep(1.6)  # the live tape is written a second after the last change
            o.app.proc.kill()  # a run killed: the next start offers its tape back
            o.app.proc.wait()
        with_orca(display, binary, body, windir=windir, datadir=datadir)

        # The tape offered back comes with a line selected.
        def restored(o):
            o.wait_spoken(r"Yes push button", 10, since=0)
            o.mark()
            hears(o, "Return", r"^\(1\) 100\b", "the restored tape")
            hears(o, "Up", r"^new calculation", "Up on the restored tape")
        with_orca(display, binary, restored, windir=windir, datadir=datadir)
    finally:
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def test_orca_page_keys_move_a_page_on_the_tape(display, binary):
    def body(o):
        for n in range(1, 31):
            o.app.x("xdotool", "type", "--delay", "20", f"{n}+")
        o.wait_spoken(r"^\(30\) \+ 30\b", 20)
        o.mark()
        said = hears(o, "Prior", r"^\(\d+\) \+ \d+", "Page Up")
        first = int(said[-1][1:said[-1].index(")")])
        if not 10 <= first <= 28:
            raise AssertionError(f"Page Up from line 30 went to line {first}")
        hears(o, "Next", r"^\(30\) \+ 30\b", "Page Down")
    with_orca(display, binary, body)


def test_orca_reads_the_tape_at_start_and_after_dialogs(display, binary):
    def body(o):
        # At start the focus is on the tape, not on an unnamed part of the window.
        o.wait_spoken(r"^new calculation", 10, since=0)
        hears(o, "1 2 plus 3 0 Return", r"42, total", "12 + 30 =")
        hears(o, "Up", r"^\(1\) 12\b", "Up")
        # Amend: the dialog, then the line amended, read where the focus comes back.
        hears(o, "ctrl+Return", r"Amend Entry dialog", "Amend")
        hears(o, "5 Return", r"^\(1\) 5\b", "the amended line after the dialog")
        # A note: its dialog, then the line with its note.
        hears(o, "ctrl+n", r"^Note dialog", "Notes (its caption without its marks)")
        hears(o, "l u n c h Return", r"^\(1\) 5\b", "the line after its note")
        # Find: the line found is read.
        hears(o, "End", r"^\(2\) \+ 30, 35, total", "End")
        o.quiet(0.3)  # a menu key while Orca still speaks may reach the window before it
        hears(o, "alt+e f", r"^Find dialog", "Find")
        hears(o, "5 Return", r"^\(1\) 5\b", "the line found")
    with_orca(display, binary, body)


def test_orca_follows_the_menus_and_speaks_their_shortcuts(display, binary):
    def body(o):
        hears(o, "1 plus", r"^\(1\) 1\b", "1 +")
        o.app.settle(0.2)  # the + button's flash holds the window's keys for 100 ms
        names_the_menu(hears(o, "alt+f", r"^New\b", "Alt+F"), "File menu", "Alt+F")
        # Down to Print, an item at a time; its shortcut is said with it.
        for _ in range(8):
            item = hears(o, "Down", r".", "Down in the File menu")[-1]
            if item.startswith("Print"):
                break
        expect(item, "Print Ctrl+P.", "Print and its shortcut")
        # Between menus: the item the keys are on, not the window behind.
        # The Edit menu opens on Undo, named for the line keyed.
        names_the_menu(hears(o, "Right", r"^Undo Typing Ctrl\+Z\.", "Right to the Edit menu"),
                       "Edit menu", "Right to the Edit menu")
        names_the_menu(hears(o, "Right", r"^Amend Entry Ctrl\+Enter", "Right to the Entries menu"),
                       "Entries menu", "Right to the Entries menu")
        names_the_menu(hears(o, "Left", r"^Undo Typing\b", "Left back to the Edit menu"),
                       "Edit menu", "Left back to the Edit menu")
        hears(o, "Escape", r"^\(1\) 1\b", "Escape: the tape again")
    with_orca(display, binary, body)


def test_orca_confirms_memory_mode_and_switches(display, binary):
    def body(o):
        hears(o, "1 2 plus", r"^\(1\) 12\b", "12 +")
        for keys, heard in (("alt+3", r"M3, memory 0\b"), ("alt+plus", r"memory 12\b"),
                            ("ctrl+a", r"Currency, 12\.00\b"), ("ctrl+f", r"Floating, 12\b"),
                            ("ctrl+o", r"Auto Subtotal, (on|off)\b"),
                            ("alt+0", r"M0, memory 0\b"), ("alt+3", r"M3, memory 12\b"),
                            ("Escape alt+r", r"^(notification )?12\.?$")):
            hears(o, keys, heard, keys)
        said = hears(o, "ctrl+o", r"Auto Subtotal, (on|off)\b", "Ctrl+O again")
        first = "on" if said[-1].endswith("off.") else "off"
        hears(o, "ctrl+o", rf"Auto Subtotal, {first}\b", "Ctrl+O a third time")
    with_orca(display, binary, body)


def test_orca_tab_reaches_the_tape_the_groups_the_title_and_the_buttons(display, binary):
    def body(o):
        hears(o, "1 2 plus", r"^\(1\) 12\b", "12 +")
        reached = []
        for _ in range(60):
            said = hears(o, "Tab", r".", "Tab")
            reached.append(said[0])
            if said[0].startswith("Sqrt"):
                break
        for wanted in (r"^Individual Subtotal push button", r"^Print push button",
                       r"^Memory Selector panel", r"^Display Mode panel", r"^New push button",
                       r"^Sqrt push button"):
            if not any(re.search(wanted, r) for r in reached):
                raise AssertionError(f"Tab never reached {wanted!r}: {reached!r}")
        # Space presses the button Tab is on; its result is heard.
        hears(o, "space", r"Sqrt, 3\.46", "Space on Sqrt")
        # Shift+Tab back to the title, and Enter back to the tape.
        for _ in range(60):
            if hears(o, "shift+Tab", r".", "Shift+Tab")[0].startswith("Title"):
                break
        hears(o, "Return", r"^\(2\) Sqrt", "Enter after the title")
    with_orca(display, binary, body)


def test_orca_reads_the_help_window_line_by_line(display, binary):
    def body(o):
        hears(o, "1 plus", r"^\(1\) 1\b", "1 +")
        o.app.settle(0.2)  # the + button's flash holds the window's keys for 100 ms
        hears(o, "alt+h", r"^Index\b", "Help menu")
        hears(o, "k", r"^Help\b", "Help > Keyboard")
        # From the buttons to the text (Tab), then down it a line at a time.
        o.step("Tab", quiet=0.5)
        lines = [" ".join(o.step("Down", quiet=0.5)) for _ in range(3)]
        if any(len(line) > 200 for line in lines) or len([x for x in lines if x]) < 2:
            raise AssertionError(f"Down did not read the help a line at a time: {lines!r}")
        o.app.keys("alt+F4")
    with_orca(display, binary, body)


def test_orca_speaks_kinds_and_confirmations_in_german(display, binary):
    german = {"LANG": "de_DE.UTF-8", "LC_ALL": "de_DE.UTF-8", "LANGUAGE": "de"}

    def body(o):
        hears(o, "1 2 plus 3 0 Return", r"\b42, Summe\b", "12 + 30 =")
        hears(o, "1 0 0 plus", r"^neue Rechnung\b|^\(1\) 100\b", "a new calculation")
        hears(o, "Up", r"^neue Rechnung\b", "the blank line")
        hears(o, "alt+3", r"M3, Speicher 0\b", "Alt+3")
        hears(o, "ctrl+o", r"Automatische Zwischensumme, (ein|aus)\b", "Ctrl+O")
        o.quiet(0.3)
        names_the_menu(hears(o, "alt+d", r"^Neu\b", "Alt+D"), "Datei Menü", "Alt+D")
        # The Edit menu opens on Undo, named for the last step.
        names_the_menu(hears(o, "Right", r"^Rückgängig: Automatische Zwischensumme Strg\+Z\.",
                             "Right to the Edit menu"),
                       "Bearbeiten Menü", "Right to the Edit menu")
    with_orca(display, binary, body, env=german)
