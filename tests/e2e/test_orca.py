"""The window with the real screen reader Orca, keyboard only, as a blind bookkeeper works: what
Orca speaks at each step, read from its debug file (orca_run.py)."""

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
