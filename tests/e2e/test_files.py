"""Tally files on the real window: Save as and Open through the real file dialog, New, the
caption, a file that is no tally, a run killed and started again, a tally named on the
command line, and tapewise-file on what was saved."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import time

from harness import App, copied_tape, expect, file_dialog, key_tape


def caption_of(path):
    return "^" + re.escape("Tapewise - " + path) + "$"


def error_box(app):
    """Closes the error box with Enter and gives the keyboard back to the main window."""
    box = app.wait_window("^Error$")
    app.activate(box)
    app.keys("Return")
    app.activate()


def answer_restore_question(app):
    """Answers Yes to the question whether to restore a tape, and makes app's window the main
    window. The question box has the same title as the window; the smaller one is the box."""
    deadline = time.time() + 10
    while True:
        ids = app.x("xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid),
                    "--name", "^Tapewise$", check=False).stdout.split()
        if len(ids) >= 2 or time.time() > deadline:
            break
        time.sleep(0.05)
    expect(len(ids), 2, "the main window and the question")
    sizes = {}
    for i in ids:
        app.window = i
        sizes[i] = app.geometry()[2] * app.geometry()[3]
    box = min(ids, key=lambda i: sizes[i])
    app.window = max(ids, key=lambda i: sizes[i])
    app.activate(box)
    app.keys("Return")  # Yes, the first button
    app.activate()


def test_save_as_new_and_open_bring_the_tape_back(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-files-")
    path = os.path.join(folder, "march.twc")
    app = App(display, binary)
    try:
        key_tape(app)
        tape = copied_tape(app)
        app.keys("alt+f")
        app.keys("a")
        file_dialog(app, "Save Tapewise", path)
        app.window = app.wait_window(caption_of(path))
        app.activate()
        expect(os.path.exists(path), True, "the file was written")

        app.keys("alt+f")
        app.keys("n")
        app.wait_window("^Tapewise$")
        expect(copied_tape(app), "\r\n\r\n", "the tape after New")

        app.keys("alt+f")
        app.keys("o")
        file_dialog(app, "Load Tapewise", path)
        app.wait_window(caption_of(path))
        app.activate()
        expect(copied_tape(app), tape, "the tape opened again")
        expect(app.display_text(), "21", "the display shows the last result")

        # The command-line tool reads what the program wrote.
        tool = os.path.join(os.path.dirname(os.path.abspath(binary)), "tapewise-file")
        shown = subprocess.run([tool, "show", path], capture_output=True, text=True, check=True)
        expect(shown.stdout, tape.replace("\r\n", "\n"), "tapewise-file show")
        app.close()
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_a_text_file_named_twc_leaves_the_tape(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-files-")
    path = os.path.join(folder, "x.twc")
    with open(path, "w") as f:
        f.write("12 + 30 = 42\n")
    app = App(display, binary)
    try:
        key_tape(app)
        tape = copied_tape(app)
        app.keys("alt+f")
        app.keys("o")
        file_dialog(app, "Load Tapewise", path)
        error_box(app)  # "Not a valid Tapewise file"
        expect(copied_tape(app), tape, "the tape after the refused file")
        expect(app.has_window("^Tapewise$"), True, "the caption names no file")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_a_killed_run_offers_its_tape_back(display, binary):
    first = App(display, binary)
    windir, datadir = first.windir, first.datadir
    try:
        key_tape(first)
        tape = copied_tape(first)
        time.sleep(1.6)  # the live tape is written a second after the last change
        first.proc.kill()  # kill -9: no close steps at all
        first.proc.wait()
        expect(os.path.exists(os.path.join(datadir, "recent", "running.twc")), True,
               "the live tape")

        again = App(display, binary, windir=windir, datadir=datadir)
        answer_restore_question(again)
        expect(copied_tape(again), tape, "the tape offered back")
        again.close()
        # Closed normally: nothing to offer at the next start, the tape kept in recent/.
        recent = sorted(os.listdir(os.path.join(datadir, "recent")))
        expect("running.twc" in recent, False, "the live tape after a normal close")
        expect(any(re.fullmatch(r"\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?\.twc", n)
                   for n in recent), True, "a kept tape in " + str(recent))
        again.cleanup()
    finally:
        first.cleanup()
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def test_a_copy_killed_beside_another_has_its_tape_offered(display, binary):
    """Two copies at once: the second is killed, the first closes normally, and the next start
    offers the second's tape back."""
    first = App(display, binary)
    windir, datadir = first.windir, first.datadir
    second = third = None
    try:
        first.type("1+")
        second = App(display, binary, windir=windir, datadir=datadir)
        second.window = second.x("xdotool", "search", "--onlyvisible", "--pid",
                                 str(second.proc.pid), "--name", "^Tapewise$").stdout.split()[-1]
        second.activate()
        key_tape(second)
        tape = copied_tape(second)
        time.sleep(1.6)  # the live tape is written a second after the last change
        live = os.path.join(datadir, "recent", "running-2.twc")
        expect(os.path.exists(live), True, "the second copy's live tape")
        second.kill()
        first.close()

        third = App(display, binary, windir=windir, datadir=datadir)
        answer_restore_question(third)
        expect(copied_tape(third), tape, "the second copy's tape offered back")
        expect(os.path.exists(live), False, "taken as the live tape of this copy")
        third.close()
    finally:
        for app in (first, second, third):
            if app:
                app.cleanup()
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def test_a_tally_named_on_the_command_line_is_opened(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-files-")
    path = os.path.join(folder, "named.twc")
    # A tally of one line, 77, as the program writes it.
    record = (b"\xe9\x03\x03\x00" + b"\x00" * 7 + b"\x9a\x05\x40" + b"\x01\x07" +
              b"\x00" * 7 + b"\x9a\x05\x40" + b"\x01\x00" + b"\x00" * 6 + b"\x00\x00\x00")
    marker = b"\xe9\x03\x03\x00" + b"\x00" * 10 + b"\x00\x07" + b"\x00" * 10 + b"\x00" * 11
    with open(path, "wb") as f:
        f.write(b"\x0d\x00RQD482916TPWS\x00\x00\x32\x00\x02\x00\x00\x01\x00\x01" + marker +
                record + b"\x00" * 100)
    app = App(display, binary, args=[path], caption=caption_of(path))
    try:
        expect(app.display_text(), "77", "the display of the named tally")
        app.close()
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_a_note_and_a_title_in_any_script_come_back_whole(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-files-")
    path = os.path.join(folder, "scripts.twc")
    note = "Zażółć gęślą jaźń – Ελλάδα 家賃"
    title = "Rechnung für Łódź 請求書"
    app = App(display, binary)
    try:
        app.type("12+30")
        app.keys("Return")
        app.keys("End")  # the last line
        app.keys("ctrl+n")
        app.activate(app.wait_window("^Note:-$"))
        app.type(note)
        app.keys("Return")
        app.activate()
        app.keys("Tab")  # the title box
        app.type(title)
        app.keys("Return")  # the title ends and the keys go back to the tape
        app.keys("alt+f")
        app.keys("a")
        file_dialog(app, "Save Tapewise", path)
        app.window = app.wait_window(caption_of(path))
        app.activate()

        tool = os.path.join(os.path.dirname(os.path.abspath(binary)), "tapewise-file")
        shown = subprocess.run([tool, "json", path], capture_output=True, text=True, check=True)
        stored = json.loads(shown.stdout)
        expect(stored["title"], title, "title in the file")
        expect([e["Note"] for e in stored["roll"] if e["Note"]], [note], "notes in the file")

        app.keys("alt+f")
        app.keys("n")
        app.wait_window("^Tapewise$")
        app.keys("alt+f")
        app.keys("o")
        file_dialog(app, "Load Tapewise", path)
        app.wait_window(caption_of(path))
        app.activate()
        expect(app.copied_by("Tab", "ctrl+a", "ctrl+c"), title, "the title opened again")
        app.keys("Tab")
        app.keys("End")
        app.keys("ctrl+n")
        app.activate(app.wait_window("^Note:-$"))
        expect(app.copied_by("ctrl+a", "ctrl+c"), note, "the note opened again")
        app.keys("Escape")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_save_into_a_folder_taken_away_says_so_and_makes_no_folder(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-files-")
    stick = os.path.join(folder, "stick")
    os.mkdir(stick)
    path = os.path.join(stick, "a.twc")
    app = App(display, binary)
    try:
        key_tape(app)
        app.keys("alt+f")
        app.keys("a")
        file_dialog(app, "Save Tapewise", path)
        app.window = app.wait_window(caption_of(path))
        app.activate()
        shutil.rmtree(stick)
        app.type("5+")
        app.keys("alt+f")
        app.keys("s")
        box = app.wait_window("^Error$")
        app.activate(box)
        expect("Couldn't save file" in app.copied_by("ctrl+c"), True, "the message")
        app.keys("Return")
        expect(os.path.exists(stick), False, "the folder made again")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def kept_tapes(app, count, timeout=10):
    """The kept tapes in app's data folder, once there are count of them, oldest first."""
    folder = os.path.join(app.datadir, "recent")
    deadline = time.time() + timeout
    while True:
        names = sorted(n for n in os.listdir(folder)
                       if re.fullmatch(r"\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(_\d+)?\.twc", n))
        if len(names) >= count or time.time() > deadline:
            return names
        time.sleep(0.05)


def keep_two_tapes(app):
    """Two tapes kept by File > New: March (titled) first, then 5 + 8. Gives their tapes."""
    key_tape(app)
    app.keys("Tab")
    app.type("March")
    app.keys("Return")
    march = copied_tape(app)
    app.keys("alt+f", "n")
    app.type("5+8")
    app.keys("Return")
    five = copied_tape(app)
    app.keys("alt+f", "n")
    expect(len(kept_tapes(app, 2)), 2, "the tapes kept")
    return march, five


def test_kept_tapes_open_from_the_file_menu(display, binary):
    app = App(display, binary)
    try:
        march, five = keep_two_tapes(app)
        app.type("9+")
        app.keys("alt+f", "k")
        shots = os.environ.get("TAPEWISE_SHOTS")
        if shots:
            app.settle(0.3)
            app.x("import", "-window", "root", os.path.join(shots, "kept-tapes.png"))
        app.keys("2")  # the second newest
        app.wait_window("^Tapewise$")
        expect(copied_tape(app), march, "the kept tape opened")
        expect(app.display_text(), "21", "the display shows its last result")
        # The tape 9 + that March replaced is kept now, the newest.
        app.keys("alt+f", "k", "2")
        expect(copied_tape(app), five, "the second kept tape opened")
        # No copy of March, which was left as it was opened.
        expect(len(kept_tapes(app, 3)), 3, "the tapes kept after two were opened")

        # The last item: Open's dialog in the kept tapes' folder.
        oldest = kept_tapes(app, 3)[0]
        app.keys("alt+f", "k", "a")
        file_dialog(app, "Load Tapewise", oldest)
        app.wait_window("^Tapewise$")
        app.activate()
        expect(copied_tape(app), march, "the kept tape chosen in the dialog")
        expect(app.has_window("^Tapewise - "), False, "a kept tape opens under no name")
        app.close()
    finally:
        app.cleanup()


def test_kept_tapes_submenu_is_read_with_its_tapes(display, binary):
    from test_accessibility import ScreenReader
    reader = ScreenReader(display, binary)
    try:
        keep_two_tapes(reader.app)
        # The submenu is filled as the File menu opens.
        reader.app.keys("alt+f")
        reader.app.keys("Escape")
        reader.pump()
        Role = reader.Atspi.Role
        submenu = reader.children(reader.find(Role.MENU_ITEM, "Kept Tapes"))
        expect(len(submenu), 1, "the submenu under its item")
        names = [item.get_name() for item in reader.children(submenu[0])
                 if item.get_role() == Role.MENU_ITEM]
        expect(len(names), 3, f"the submenu's items {names}")
        expect(bool(re.fullmatch(r"1 (Today|Yesterday) \d\d:\d\d \u2013 5 \(2 lines\)", names[0])), True,
               f"the newest tape's item {names[0]!r}")
        expect(bool(re.fullmatch(r"2 (Today|Yesterday) \d\d:\d\d \u2013 March \(4 lines\)", names[1])), True,
               f"the March tape's item {names[1]!r}")
        expect(names[2], "All Kept Tapes...", "the folder's item")
    finally:
        reader.close()
