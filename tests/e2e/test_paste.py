"""Paste from other programs: one that never answers, one that sends a large text in
pieces."""

import signal
import subprocess
import time
from harness import expect, with_app



def owner_of(display, data):
    """An xclip that owns the clipboard with data and serves it until it is killed."""
    owner = subprocess.Popen(["xclip", "-selection", "clipboard", "-i", "-quiet"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, env=display.env)
    owner.stdin.write(data)
    owner.stdin.close()
    time.sleep(0.5)  # it owns the clipboard now
    return owner


def ended(owner):
    owner.send_signal(signal.SIGCONT)
    owner.kill()
    owner.wait()


def test_paste_from_a_frozen_clipboard_owner_gives_up_within_two_seconds(display, binary):
    def body(app):
        owner = owner_of(display, b"12.5")
        try:
            owner.send_signal(signal.SIGSTOP)
            app.activate()
            start = time.time()
            app.x("xdotool", "key", "shift+Insert")
            box = app.wait_window("^Error$", timeout=20)
            waited = time.time() - start
            if waited > 3.0:
                raise AssertionError(f"the error box came after {waited:.1f} s")
            app.activate(box)
            app.keys("Return")
            app.activate()
            expect(app.display_text(), "0", "display after the failed paste")
        finally:
            ended(owner)
    with_app(display, binary, body)


def test_paste_of_a_large_text_takes_its_first_line(display, binary):
    def body(app):
        # Far more than one X request holds, so it comes in pieces.
        owner = owner_of(display, b"-42.25\n" + b"9" * 3_000_000)
        try:
            app.activate()
            app.keys("shift+Insert")
            expect(app.display_text(), "-42.25", "pasted first line")
        finally:
            ended(owner)
    with_app(display, binary, body)


def test_paste_of_grouped_numbers_with_a_decimal_comma(display, binary):
    """As a German spreadsheet and the French locale copy them: the thousands separators
    (points, no-break spaces) are dropped and the display shows the user's comma."""
    def body(app):
        for pasted, shown, total in (("1.234", "1234", "1234"),
                                     ("1.234,56", "1234,56", "2468,56"),
                                     ("1\u202f234,5", "1234,5", "3703,06"),
                                     ("2.5", "2,5", "3705,56")):
            owner = owner_of(display, pasted.encode())
            try:
                app.activate()
                app.keys("shift+Insert")
                expect(app.display_text(), shown, f"display after pasting {pasted!r}")
                app.keys("plus")
                expect(app.display_text(), total, f"total after {pasted!r}")
            finally:
                ended(owner)
        expect(app.has_window("^Error$"), False, "an error box")
    with_app(display, binary, body, env={"LC_NUMERIC": "de_DE.UTF-8", "LC_ALL": ""})
