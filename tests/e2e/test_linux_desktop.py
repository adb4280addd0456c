"""The program on a Linux desktop: a file dialog in a folder with a file whose reading hangs,
and a window made taller."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness import App, Skipped, expect

# Holds a lease on a file and ignores the notice that someone wants it: whoever opens the file
# waits in open() for the kernel's lease-break time (45 s by default), as on a hung network
# mount. Says "held" once the lease is taken.
HOLDER = r"""
import fcntl, os, signal, sys, time
signal.signal(signal.SIGIO, signal.SIG_IGN)
fd = os.open(sys.argv[1], os.O_RDONLY)
fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_WRLCK)
print("held", flush=True)
time.sleep(600)
"""


def test_a_file_whose_reading_hangs_neither_freezes_the_open_dialog_nor_a_signal(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-hang-")
    held = os.path.join(folder, "held.twc")
    with open(held, "wb") as f:
        f.write(b"not a tally")
    holder = subprocess.Popen([sys.executable, "-c", HOLDER, held], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    app = None
    try:
        if holder.stdout.readline().strip() != "held":
            raise Skipped(f"no lease on a file here: {holder.stderr.read().strip()}")
        app = App(display, binary, env={"HOME": folder})
        app.keys("ctrl+F4")  # 4 places, to be found in the settings
        app.keys("alt+f")
        app.keys("o")
        dialog = app.wait_window("^Load Tapewise$")
        app.activate(dialog)
        app.settle(1.5)  # the folder listed, with its icons and types
        # The dialog still answers: it takes a name typed into it.
        app.x("xdotool", "type", "--delay", "20", "x")
        app.settle(0.3)
        app.proc.send_signal(signal.SIGTERM)
        try:
            status = app.proc.wait(10)
        except subprocess.TimeoutExpired:
            raise AssertionError("tapewise did not end on SIGTERM with the dialog open")
        expect(status, 0, "exit status")
        if "Mode=3" not in app.settings().splitlines():
            raise AssertionError(f"Mode=3 missing from TAPEWISE.INI:\n{app.settings()}")
    finally:
        holder.kill()
        holder.wait()
        if app:
            app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def tape_lines(picture, top, bottom):
    """Lines of text in the tape's column between two rows: runs of rows with ink on paper."""
    # Inside the border, left of the scroll bar.
    left, right = picture.width * 64 // 100, picture.width * 88 // 100
    lines, inked_before = 0, False
    for y in range(top, bottom):
        inked = any(sum(picture.pixel(x, y)) < 600 for x in range(left, right, 2))
        lines += inked and not inked_before
        inked_before = inked
    return lines


def test_a_taller_window_gives_the_tape_more_lines_and_keeps_the_rest(display, binary):
    windir = tempfile.mkdtemp(prefix="tw-win-")
    app = App(display, binary, windir=windir)
    try:
        app.type("1+" * 30)
        app.keys("Return")
        app.settle(0.3)
        before = app.picture()
        width, height = app.geometry()[2:]
        app.x("xdotool", "windowsize", app.window, str(width), str(height + 200))
        deadline = time.time() + 5
        while app.geometry()[3] == height and time.time() < deadline:
            time.sleep(0.05)
        app.settle(0.5)
        # Only taller: a wider size is refused.
        app.x("xdotool", "windowsize", app.window, str(width + 100), str(height + 200))
        app.settle(0.5)
        after = app.picture()
        expect((after.width, after.height), (width, height + 200), "size made taller")
        # What lies below the tape moved down with the edge as it was: the memory selector
        # across the window, the tape's buttons in its column.
        def moved_rows(left, right):
            rows = 0
            while rows < before.height and all(
                    before.pixel(x, before.height - 1 - rows) == after.pixel(x, after.height - 1 - rows)
                    for x in range(left, right)):
                rows += 1
            return rows
        tape_left = before.width * 60 // 100
        strip, column = moved_rows(0, before.width), moved_rows(tape_left, before.width)
        if strip < before.height // 10 or column < strip + before.height // 12:
            raise AssertionError(f"only the bottom {strip} rows, {column} under the tape, moved down")
        # Above the memory selector, everything left of the tape is where it was.
        for y in range(before.height - strip):
            for x in range(tape_left):
                if before.pixel(x, y) != after.pixel(x, y):
                    raise AssertionError(f"moved or changed at {x},{y} left of the tape")
        strip = column
        lines_before = tape_lines(before, 0, before.height - strip)
        lines_after = tape_lines(after, 0, after.height - strip)
        if lines_after < lines_before + 10:
            raise AssertionError(f"the tape shows {lines_after} lines, {lines_before} before")
        app.close()
        if "ExtraHeight=200" not in app.settings().splitlines():
            raise AssertionError(f"ExtraHeight=200 missing from TAPEWISE.INI:\n{app.settings()}")
        # The next run opens as tall.
        again = App(display, binary, windir=windir)
        try:
            expect(again.geometry()[2:], (width, height + 200), "size after a restart")
        finally:
            again.cleanup()
    finally:
        app.cleanup()
        shutil.rmtree(windir, ignore_errors=True)
