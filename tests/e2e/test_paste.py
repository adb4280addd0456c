"""Paste from other programs: one that never answers, one that sends a large text in
pieces."""

import signal
import subprocess
import time

from test_window import expect, with_app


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
