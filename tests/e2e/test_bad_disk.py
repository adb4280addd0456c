"""Tapes on a disk that says no, on the real window: a read-only data folder (a read-only bind
mount) and a full one (a small tmpfs, filled while the program runs), each in a mount namespace
of the program's own, so that nothing of it reaches the machine."""

import os
import shutil
import subprocess
import tempfile
import time

from harness import App, Skipped, expect, key_tape, run


def in_namespace(folder, setup):
    """A program that runs the binary given as its first argument in a private mount namespace
    after setup (shell commands on $D, the data folder)."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        raise Skipped("mount namespaces need root and unshare")
    probe = run("unshare", "-m", "--propagation", "private", "true", check=False)
    if probe.returncode != 0:
        raise Skipped(f"no mount namespace here: {probe.stderr.strip()}")
    script = os.path.join(folder, "in-namespace")
    with open(script, "w") as f:
        f.write("#!/bin/sh\n"
                f"export D='{folder}/data'\n"
                "exec unshare -m --propagation private sh -c "
                f"'{setup} && exec \"$0\" \"$@\"' \"$@\"\n")
    os.chmod(script, 0o755)
    return script


def box_text(app, title):
    """The text of the box titled title, through its Ctrl+C, which the box then keeps."""
    box = app.wait_window(title)
    app.activate(box)
    sentinel = "<nothing copied>"
    app.set_clipboard(sentinel)
    app.keys("ctrl+c")
    deadline = time.time() + 3
    while (text := app.clipboard()) == sentinel and time.time() < deadline:
        time.sleep(0.05)
    return box, text


def boxes_of(app):
    """The windows of the program titled Tapewise other than the main window."""
    ids = app.x("xdotool", "search", "--onlyvisible", "--pid", str(app.proc.pid), "--name",
                "^Tapewise$", check=False).stdout.split()
    return [i for i in ids if i != app.window]


def wait_box(app, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if boxes := boxes_of(app):
            return boxes[-1]
        time.sleep(0.05)
    return None


def copy_box(app, box):
    app.activate(box)
    sentinel = "<nothing copied>"
    app.set_clipboard(sentinel)
    app.keys("ctrl+c")
    deadline = time.time() + 3
    while (text := app.clipboard()) == sentinel and time.time() < deadline:
        time.sleep(0.05)
    return text


def start(display, binary, folder, setup):
    data = os.path.join(folder, "data")
    os.makedirs(os.path.join(data, "recent"))
    script = in_namespace(folder, setup)
    app = App(display, script, datadir=data, args=(binary,))
    return app


def test_a_read_only_data_folder_is_said_at_start_and_exit(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-rodisk-")
    app = None
    try:
        app = start(display, binary, folder,
                    'mount --bind "$D" "$D" && mount -o remount,bind,ro "$D"')
        box = wait_box(app)
        expect(box is not None, True, "a box at start")
        text = copy_box(app, box)
        expect("Tally rolls cannot be kept in " + os.path.join(folder, "data", "recent") in text,
               True, f"what the start says: {text}")
        expect("The disk is read-only." in text, True, f"and why: {text}")
        app.screenshot(os.path.join(folder, "start.png"))
        app.keys("Return")
        app.activate()
        key_tape(app)
        app.keys("alt+f")
        app.keys("x")
        box = wait_box(app)
        expect(box is not None, True, "a box at Exit")
        text = copy_box(app, box)
        expect("The tally roll could not be kept" in text, True, f"what Exit says: {text}")
        expect("The disk is read-only." in text, True, f"and why: {text}")
        app.keys("n")  # No: thrown away knowingly
        app.wait_exit(10)
        expect(app.proc.returncode, 0, "the program ends")
    finally:
        if app:
            app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_on_a_full_disk_new_asks_and_cancel_keeps_the_tape(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-fulldisk-")
    app = None
    try:
        app = start(display, binary, folder,
                    'mount -t tmpfs -o size=256k tapewise-test "$D" && mkdir "$D/recent"')
        key_tape(app)
        tape = app.copied_by("alt+e", "c")
        # The disk fills up while the program runs.
        subprocess.run(["nsenter", "-t", str(app.proc.pid), "-m", "sh", "-c",
                        f"cat /dev/zero > '{folder}/data/filler'"], capture_output=True)
        app.activate()
        app.keys("alt+f")
        app.keys("n")
        box = wait_box(app)
        expect(box is not None, True, "a box at New")
        text = copy_box(app, box)
        expect("The tally roll could not be kept" in text, True, f"what New says: {text}")
        expect("The disk is full." in text, True, f"and why: {text}")
        app.keys("Escape")  # Cancel
        app.activate()
        expect(app.copied_by("alt+e", "c"), tape, "the tape is still there")
    finally:
        if app:
            app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)
