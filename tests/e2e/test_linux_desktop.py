"""The program on a Linux desktop: a file dialog in a folder with a file whose reading hangs,
and a window made taller."""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from harness import App, Skipped
from test_window import expect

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
