"""Edit > Undo and Redo on the real window: a deleted line back with Ctrl+Z (the copied tape
and the window's picture as before the Delete), a whole macro run undone with one Ctrl+Z, and
the items' texts in German as a screen reader reads them."""

import os
import shutil
import tempfile

from harness import App, differing_pixels, expect, macro_file, with_app


def copied_tape(app):
    return app.copied_by("alt+e", "c")


def test_a_deleted_line_comes_back_with_ctrl_z(display, binary):
    def body(app):
        app.type("12+5+3")
        app.keys("Return")
        app.keys("Home", "Down")  # "+ 5"
        app.settle(0.3)
        tmp = tempfile.mkdtemp(prefix="tw-undo-")
        try:
            before, after = os.path.join(tmp, "before.png"), os.path.join(tmp, "after.png")
            app.screenshot(before)
            whole = copied_tape(app)
            app.keys("ctrl+Delete")
            deleted = copied_tape(app)
            expect("+ 5" in deleted, False, f"the tape after Delete: {deleted!r}")
            expect(app.display_text(), "15", "12 + 3 after Delete")

            app.keys("ctrl+z")
            expect(copied_tape(app), whole, "the tape after Ctrl+Z")
            expect(app.display_text(), "20", "the display after Ctrl+Z")
            app.settle(0.3)
            app.screenshot(after)
            expect(differing_pixels(before, after, display), 0,
                   "pixels that differ from the window before the Delete")

            # Redo, with either key, deletes it again; Undo once more brings it back.
            app.keys("ctrl+y")
            expect(copied_tape(app), deleted, "the tape after Ctrl+Y")
            app.keys("ctrl+z")
            app.keys("ctrl+shift+z")
            expect(copied_tape(app), deleted, "the tape after Ctrl+Shift+Z")
        finally:
            shutil.rmtree(tmp, ignore_errors=True)
    with_app(display, binary, body)


def test_a_macro_run_is_undone_with_one_ctrl_z(display, binary):
    datadir = tempfile.mkdtemp(prefix="tw-data-")
    with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
        f.write(macro_file({1: b"12+30+7-2=M"}))

    def body(app):
        app.type("100+")
        before = copied_tape(app)
        app.keys("F1")
        app.settle(0.5)
        run = copied_tape(app)
        expect(run.count("\r\n") > before.count("\r\n") + 3, True, f"the macro's tape: {run!r}")
        app.keys("ctrl+z")
        expect(copied_tape(app), before, "the tape after one Ctrl+Z")
        expect(app.display_text(), "100", "the display after one Ctrl+Z")
        app.keys("ctrl+y")
        expect(copied_tape(app), run, "the tape after Ctrl+Y")
    try:
        with_app(display, binary, body, datadir=datadir)
    finally:
        shutil.rmtree(datadir, ignore_errors=True)


def test_the_items_say_what_they_undo_in_german(display, binary):
    from test_accessibility import ScreenReader

    reader = ScreenReader(display, binary, env={"LANG": "de_DE.UTF-8", "LC_ALL": "",
                                                 "LANGUAGE": "de"})
    try:
        app, Role = reader.app, reader.Atspi.Role

        def items():
            """The names of the menu items as read once the Edit menu has opened (its
            greying is the unit tests')."""
            app.keys("alt+i")  # Bearbe&iten
            app.settle(0.3)
            reader.pump()
            # The names as they are now, not as the reader's cache first read them.
            reader.root.clear_cache()
            names = {node.get_name() for node in reader.walk()
                     if node.get_role() == Role.MENU_ITEM}
            app.keys("Escape")
            app.activate()
            return names

        names = items()
        expect({"Rückgängig", "Wiederherstellen"} <= names, True, "Undo and Redo at start")
        app.type("12+5+")
        app.keys("Home", "Down", "ctrl+Delete")
        names = items()
        expect("Rückgängig: Eintrag löschen" in names, True, "Undo after a Delete")
        # The item's own key: Bearbe&iten, &Rückgängig.
        app.keys("alt+i", "r")
        app.activate()
        names = items()
        expect("Wiederherstellen: Eintrag löschen" in names, True, "Redo after the Undo")
        expect("Rückgängig: Eingabe" in names, True, "Undo of the keyed line before it")
    finally:
        reader.close()
