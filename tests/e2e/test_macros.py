"""Macros on the real window: the first start's file, two copies at once, a macro defined through
Macros > Define and run with its F-key, its prompt answered in Currency and Floating mode,
its name in the four submenus, the file after a restart, and export, redefinition and
import through the real file dialogs."""

import json
import os
import shutil
import subprocess
import tempfile
import time

from harness import App, expect, file_dialog

RENT = 'M1M?"Amount"MR*1.175='


def tool(binary, *args):
    path = os.path.join(os.path.dirname(os.path.abspath(binary)), "tapewise-file")
    return subprocess.run([path, *args], capture_output=True, text=True)


def stored_macro(binary, path, n):
    r = tool(binary, "json", path)
    expect(r.returncode, 0, f"tapewise-file json {path}: {r.stderr}")
    return json.loads(r.stdout)["macros"][n]


def fill_macro_dialog(app, n, keystrokes, menu_text, description=None):
    """The MACRO dialog: each field replaced (Tab goes Description, Keystrokes, Menu Text),
    then Enter in the menu text presses Ok."""
    dialog = app.wait_window(f"^Macro {n}$")
    app.activate(dialog)
    for text in (description, keystrokes, menu_text):
        if text is not None:
            app.keys("ctrl+a", "BackSpace")
            app.x("xdotool", "type", "--delay", "20", text)
        app.keys("Tab")
    app.keys("shift+Tab")
    app.keys("Return")
    app.activate()


def answer_prompt(app, answer):
    prompt = app.wait_window("^Input Required:-$")
    app.activate(prompt)
    app.x("xdotool", "type", "--delay", "20", answer)
    app.keys("Return")
    app.activate()


def run_rent(app, answer="100"):
    """F3, and the prompt answered."""
    app.keys("F3")
    answer_prompt(app, answer)
    app.settle(0.3)


def test_the_first_start_writes_the_file_without_a_word(display, binary):
    app = App(display, binary, macro_file=False)
    try:
        expect(app.has_window("^Error$"), False, "a message box at the first start")
        path = os.path.join(app.datadir, "TAPEWISE.TWM")
        expect(os.path.getsize(path), 2586, "the size of a fresh macro file")
        expect(stored_macro(binary, path, 3),
               {"Keystrokes": None, "Description": None, "MenuText": None}, "macro 3")
        app.close()
    finally:
        app.cleanup()


def second_copy(display, binary, first):
    """The program started again on the first copy's folders, with its own window."""
    app = App(display, binary, windir=first.windir, datadir=first.datadir)
    deadline = time.time() + 10
    while app.window == first.window:
        ids = app.x("xdotool", "search", "--onlyvisible", "--name", "^Tapewise$").stdout.split()
        app.window = next((i for i in ids if i != first.window), first.window)
        if time.time() > deadline:
            raise RuntimeError("the second copy shows no window of its own")
        time.sleep(0.05)
    app.activate()
    return app


def test_two_copies_keep_each_others_macros(display, binary):
    a = App(display, binary)
    b = None
    macro_file = os.path.join(a.datadir, "TAPEWISE.TWM")
    try:
        b = second_copy(display, binary, a)
        # A opens the Macro dialog of macro 1; meanwhile B defines macro 2; then A saves.
        a.activate()
        a.keys("alt+m", "d", "Return")
        a.wait_window("^Macro 1$")
        b.activate()
        b.keys("alt+m", "d", "Down", "Return")
        fill_macro_dialog(b, 2, "9*9=", "&Product")
        fill_macro_dialog(a, 1, "12+30=", "&Answer")
        expect(stored_macro(binary, macro_file, 1)["MenuText"], "&Answer", "A's macro in the file")
        expect(stored_macro(binary, macro_file, 2)["MenuText"], "&Product", "B's macro in the file")
        # Each copy has the other's: A on its Execute submenu by B's label, B on F1.
        a.activate()
        a.keys("alt+m", "e", "p")
        expect(a.display_text(), "81", "A runs B's macro from its menu")
        b.activate()
        b.keys("F1")
        b.settle(0.3)
        expect(b.display_text(), "42", "B runs A's macro with F1")
        # File > Exit in A: its window goes, B's stays.
        a.activate()
        a.keys("alt+f", "x")
        a.wait_exit()
        b.close()
        expect(stored_macro(binary, macro_file, 1)["Keystrokes"], "12+30=", "macro 1 at the end")
        expect(stored_macro(binary, macro_file, 2)["Keystrokes"], "9*9=", "macro 2 at the end")
    finally:
        if b:
            b.cleanup()
        a.cleanup()


def test_a_macro_defined_run_kept_exported_and_imported(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-macros-")
    first = app = App(display, binary)
    windir, datadir = app.windir, app.datadir
    macro_file = os.path.join(datadir, "TAPEWISE.TWM")
    try:
        # Macros > Define > the third item, "Macro 3 (Undefined)".
        app.keys("alt+m", "d", "Down", "Down", "Return")
        fill_macro_dialog(app, 3, RENT, "&Rent", "Rent with tax")
        expect(stored_macro(binary, macro_file, 3),
               {"Keystrokes": RENT, "Description": "Rent with tax", "MenuText": "&Rent"},
               "macro 3 in the file")

        app.keys("ctrl+a")  # Currency
        run_rent(app)
        expect(app.display_text(), "117.50", "F3 in Currency mode")
        app.keys("ctrl+f", "Escape")  # Floating
        run_rent(app)
        expect(app.display_text(), "117.5", "F3 in Floating mode")

        # Each submenu has it by its name ("&" makes R its key): Execute runs it.
        app.keys("Escape", "alt+m", "e", "r")
        answer_prompt(app, "200")
        expect(app.display_text(), "235", "Macros > Execute > Rent")

        app.close()
        app = App(display, binary, windir=windir, datadir=datadir)
        run_rent(app, "10")
        expect(app.display_text(), "11.75", "F3 after a restart")

        # Macros > Export > Rent, to a file named without its suffix.
        app.keys("alt+m", "x", "r")
        file_dialog(app, "Export Tapewise Macro", os.path.join(folder, "rent"))
        app.activate()
        exported = os.path.join(folder, "rent.twe")
        r = tool(binary, "json", exported)
        expect(json.loads(r.stdout)["macro"]["Keystrokes"], RENT, "the exported macro")

        # Something else in slot 3, through Macros > Define > Rent.
        app.keys("alt+m", "d", "r")
        fill_macro_dialog(app, 3, "7*6=", "&Other")
        app.keys("Escape", "F3")
        app.settle(0.3)
        expect(app.display_text(), "42", "F3 with the other macro")

        # Macros > Import > Other: the exported macro comes back into slot 3.
        app.keys("alt+m", "i", "o")
        file_dialog(app, "Import Tapewise Macro", exported)
        app.activate()
        expect(stored_macro(binary, macro_file, 3)["MenuText"], "&Rent", "slot 3 imported")
        app.keys("Escape")
        run_rent(app)
        expect(app.display_text(), "117.5", "F3 after the import")
        app.close()
    finally:
        app.cleanup()
        first.cleanup()  # and the folders it made
        shutil.rmtree(folder, ignore_errors=True)
