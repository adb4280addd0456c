"""File > Open of a file on a hung network mount (a FUSE file system of the test's own whose
reads hang): the window never waits for the read, a box offers to give it up, and an ending
signal ends the program, also while the window's thread is stuck inside the file dialog."""

import os
import signal
import subprocess
import tempfile
import time

from harness import App, Skipped, copied_tape, expect, key_tape, run

HERE = os.path.dirname(os.path.abspath(__file__))


class HungMount:
    """hung_fs.py mounted under /tmp; unmounted and ended on close, whatever happened."""

    def __init__(self):
        try:
            import fusepy  # noqa: F401 - only whether Debian's python3-fusepy is there
        except ImportError:
            raise Skipped("no python3-fusepy")
        if not os.path.exists("/dev/fuse") or os.geteuid() != 0:
            raise Skipped("FUSE needs /dev/fuse and root here")
        self.folder = tempfile.mkdtemp(prefix="tw-hung-")
        self.path = os.path.join(self.folder, "mnt")
        os.mkdir(self.path)
        self.proc = subprocess.Popen(["/usr/bin/python3", os.path.join(HERE, "hung_fs.py"),
                                      self.path], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.PIPE, text=True)
        deadline = time.time() + 10
        while not os.path.ismount(self.path):
            if self.proc.poll() is not None or time.time() > deadline:
                why = self.proc.stderr.read() if self.proc.poll() is not None else "timeout"
                self.close()
                raise Skipped(f"the FUSE file system did not mount: {why.strip()}")
            time.sleep(0.05)

    def close(self):
        # The file system's end lets every read waiting on it fail, so the program's process
        # can end; then the mount goes.
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        run("umount", "-l", self.path, check=False)
        try:
            os.rmdir(self.path)
            os.rmdir(self.folder)
        except OSError:
            pass


def dying(pid):
    """Whether the process is gone or on its way out: its first thread ended (a zombie while a
    thread of it still waits for the hung file system), or a kill on its way to every thread."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/status") as f:
            pending = {k: int(v, 16) for k, v in (line.split(":\t") for line in f
                                                   if line.startswith(("SigPnd", "ShdPnd")))}
    except FileNotFoundError:
        return True
    return state in "ZX" or any(v & (1 << (signal.SIGKILL - 1)) for v in pending.values())


def wait_dying(pid, seconds):
    deadline = time.time() + seconds
    while not dying(pid):
        if time.time() > deadline:
            return False
        time.sleep(0.05)
    return True


def box_after(app, dialog, title, timeout=3):
    """A window titled title other than dialog (the file dialog of the same title)."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        ids = app.x("xdotool", "search", "--onlyvisible", "--name", title,
                    check=False).stdout.split()
        others = [i for i in ids if i != dialog]
        if others:
            return others[-1]
        time.sleep(0.05)
    return None


def choose(app, title, path):
    """Types path into the file dialog titled title and gives its window id."""
    dialog = app.wait_window(f"^{title}$")
    app.activate(dialog)
    app.x("xdotool", "type", "--delay", "20", path)
    app.keys("Return")
    return dialog


def responds(app):
    """Whether the main window answers a key within a second: Ctrl+C copies the result."""
    text = app.copied_by("ctrl+c", timeout=1)
    return text != "<nothing copied>"


def test_a_file_whose_read_hangs_can_be_given_up_and_the_window_goes_on(display, binary):
    mount = HungMount()
    app = None
    try:
        app = App(display, binary)
        key_tape(app)
        tape = copied_tape(app)
        slow = os.path.join(mount.path, "slow.twc")
        app.keys("alt+f")
        app.keys("o")
        dialog = choose(app, "Load Tapewise", slow)
        box = box_after(app, dialog, "^Load Tapewise$")
        expect(box is not None, True, "a box offers to give the hung read up")
        app.activate(box)
        app.keys("Escape")
        deadline = time.time() + 2
        while app.has_window("^Load Tapewise$") and time.time() < deadline:
            time.sleep(0.05)
        expect(app.has_window("^Load Tapewise$"), False, "Cancel closes the box")
        app.activate()
        expect(responds(app), True, "the window takes keys again")
        expect(copied_tape(app), tape, "the tape stays as it was")

        # Again, and now the program is told to end while the read hangs: its end steps run.
        app.keys("alt+f")
        app.keys("o")
        dialog = choose(app, "Load Tapewise", slow)
        expect(box_after(app, dialog, "^Load Tapewise$") is not None, True, "the box again")
        app.proc.send_signal(signal.SIGTERM)
        expect(wait_dying(app.proc.pid, 5), True, "SIGTERM ends the program")
        kept = os.listdir(os.path.join(app.datadir, "recent"))
        expect(any(name.endswith(".twc") and not name.startswith("running") for name in kept),
               True, f"the tape is kept among the recent ones: {kept}")
    finally:
        mount.close()
        if app:
            app.cleanup()


def test_an_ending_signal_ends_the_program_stuck_in_the_file_dialog(display, binary):
    mount = HungMount()
    app = None
    try:
        app = App(display, binary)
        key_tape(app)
        time.sleep(1.5)  # the live tape is written a second after the last change
        app.keys("alt+f")
        app.keys("o")
        # Qt's own dialog looks at the name given on the window's thread, and hangs there.
        choose(app, "Load Tapewise", os.path.join(mount.path, "hung", "x.twc"))
        time.sleep(0.5)
        app.proc.send_signal(signal.SIGTERM)
        expect(wait_dying(app.proc.pid, 15), True,
               "SIGTERM ends the program stuck in the file dialog")
        mount.close()
        app.proc.wait(10)
        expect(app.proc.returncode, -signal.SIGTERM, "ended by the signal")
        expect(os.path.exists(os.path.join(app.datadir, "recent", "running.twc")), True,
               "the live tape, which the next start offers back")
    finally:
        mount.close()
        if app:
            app.cleanup()
