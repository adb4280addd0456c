"""Drives the real tapewise binary on a private X display, as a user would: keys through
xdotool, the clipboard through xclip, pictures through ImageMagick's import."""

import os
import shutil
import struct
import subprocess
import tempfile
import time


def macro_file(keystrokes=None):
    """The bytes of a macro file; keystrokes maps slots to the keystrokes of their macros
    (bytes), the others undefined. None: 256 undefined macros, as a first start writes it."""
    def text(raw):
        return struct.pack("<H", len(raw)) + raw
    records = b"".join(struct.pack("<HH", 1002, 0) + text((keystrokes or {}).get(n, b"")) +
                       text(b"") + text(b"") for n in range(256))
    return text(b"RQD482916TPWSMAC") + struct.pack("<HHHH", 50, 256, 256, 256) + records


def empty_macro_file():
    """The bytes of a macro file of 256 undefined macros, as a first start writes it."""
    return macro_file()


class Skipped(Exception):
    """A test that cannot run on this machine; the reason is printed and it counts as
    skipped, never as passed."""


def run(*args, check=True, **kw):
    return subprocess.run(args, check=check, capture_output=True, text=True, **kw)


class Display:
    """A private Xvfb with a window manager, for the whole run."""

    def __init__(self, number=None):
        self.number = number or self._free_number()
        self.name = f":{self.number}"
        self.xvfb = subprocess.Popen(
            ["Xvfb", self.name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # What the window manager, the toolkit and the sound library keep for the user (a log,
        # the file dialog's history, a cookie) goes to folders of this run, never the home's.
        self.private = tempfile.mkdtemp(prefix="tw-xdg-")
        self.env = dict(os.environ, DISPLAY=self.name,
                        **{k: os.path.join(self.private, k.lower())
                           for k in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME")})
        self.env.pop("WAYLAND_DISPLAY", None)
        deadline = time.time() + 10
        while run("xdpyinfo", check=False, env=self.env).returncode != 0:
            if time.time() > deadline:
                raise RuntimeError("Xvfb did not start")
            time.sleep(0.05)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)

    @staticmethod
    def _free_number():
        for n in range(90, 200):
            if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
                return n
        raise RuntimeError("no free X display number")

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(self.private, ignore_errors=True)


class App:
    """One run of the program with its own settings and data folders."""

    def __init__(self, display, binary, windir=None, datadir=None, env=None, args=(),
                 caption="^Tapewise$", macro_file=True):
        """env: more environment for the program (QT_SCALE_FACTOR, QT_FONT_DPI...).
        macro_file: puts a macro file of undefined macros in the data folder unless one is
        there, so that the start asks nothing; False leaves the folder as it is."""
        self.display = display
        self.binary = binary
        self.owns_dirs = windir is None
        self.windir = windir or tempfile.mkdtemp(prefix="tw-win-")
        self.datadir = datadir or tempfile.mkdtemp(prefix="tw-data-")
        macros = os.path.join(self.datadir, "TAPEWISE.TWM")
        if macro_file and not os.path.lexists(macros):
            os.makedirs(self.datadir, exist_ok=True)
            with open(macros, "wb") as f:
                f.write(empty_macro_file())
        # Qt's own file, font and colour dialogs, which the tests drive with keys, whatever
        # the desktop would offer.
        env = dict(display.env, TAPEWISE_WINDIR=self.windir, TAPEWISE_DATADIR=self.datadir,
                   TAPEWISE_QT_DIALOGS="1", LANG="C.UTF-8", LC_ALL="C.UTF-8",
                   LANGUAGE="") | (env or {})
        self.env = env
        self.proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, text=True)
        self.window = self.wait_window(caption)
        self.activate()

    def x(self, *args, check=True):
        return run(*args, check=check, env=self.display.env)

    def wait_window(self, name, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            r = self.x("xdotool", "search", "--onlyvisible", "--name", name, check=False)
            ids = r.stdout.split()
            if ids:
                return ids[-1]
            if self.proc.poll() is not None:
                raise RuntimeError(f"tapewise exited: {self.proc.stderr.read()}")
            time.sleep(0.05)
        raise RuntimeError(f"no window named {name}")

    def has_window(self, name):
        r = self.x("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return bool(r.stdout.split())

    def is_mapped(self, window):
        r = self.x("xwininfo", "-id", window, check=False)
        return r.returncode == 0 and "IsViewable" in r.stdout

    def activate(self, window=None):
        self.x("xdotool", "windowactivate", "--sync", window or self.window, check=False)
        time.sleep(0.1)

    # Keypad keys show their button pressed for 100 ms; give each key that time before
    # looking, so that a picture never catches a button half way.
    KEY_TIME = 0.11

    def keys(self, *names, delay=30):
        """Key names in xdotool's spelling: 'Return', 'ctrl+a', 'KP_Add'."""
        self.x("xdotool", "key", "--delay", str(delay), *names)
        self.settle(0.05 + self.KEY_TIME * len(names))

    def type(self, text):
        self.x("xdotool", "type", "--delay", "30", text)
        self.settle(0.05 + self.KEY_TIME * len(text))

    def settle(self, seconds=0.15):
        time.sleep(seconds)

    def click(self, x, y, button=1):
        """Clicks at a point of the main window's client area."""
        geo = self.geometry()
        self.x("xdotool", "mousemove", "--sync", str(geo[0] + x), str(geo[1] + y))
        self.x("xdotool", "click", str(button))
        self.settle()

    def geometry(self):
        out = self.x("xdotool", "getwindowgeometry", "--shell", self.window).stdout
        vals = dict(line.split("=") for line in out.split())
        return int(vals["X"]), int(vals["Y"]), int(vals["WIDTH"]), int(vals["HEIGHT"])

    def clipboard(self):
        # Bytes, so that CR LF comes through as it was put there.
        r = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True,
                           env=self.display.env, check=False)
        return r.stdout.decode("utf-8", "replace")

    def copied_by(self, *keys, timeout=5):
        """What the clipboard holds once the keys have put something new there."""
        sentinel = "<nothing copied>"
        self.set_clipboard(sentinel)
        self.keys(*keys)
        deadline = time.time() + timeout
        while (text := self.clipboard()) == sentinel and time.time() < deadline:
            time.sleep(0.05)
        return text

    def set_clipboard(self, text):
        p = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], stdin=subprocess.PIPE,
                             env=self.display.env, text=True)
        p.communicate(text)
        self.settle(0.2)

    def display_text(self):
        """What the main display shows, through Ctrl+C (Copy Result)."""
        return self.copied_by("ctrl+c")

    def screenshot(self, path):
        self.x("import", "-window", self.window, path)

    def picture(self):
        """The window as it is on screen: a Picture."""
        path = os.path.join(self.windir, "picture.png")
        self.screenshot(path)
        return Picture.read(path)

    def close(self, timeout=10, process_ends=True):
        """File > Exit; then the main window goes and, unless a help window is still open,
        the process ends."""
        self.activate()
        self.keys("alt+f")
        self.keys("x")
        deadline = time.time() + timeout
        while self.has_window("^Tapewise$"):
            if time.time() > deadline:
                raise RuntimeError("the main window did not close")
            time.sleep(0.05)
        if process_ends:
            self.wait_exit(deadline - time.time())

    def wait_exit(self, timeout=10):
        try:
            self.proc.wait(max(timeout, 0.1))
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise RuntimeError("tapewise did not end")

    def close_window(self, window):
        """Closes a window as its title bar's close button would (the window manager's
        Alt+F4)."""
        self.activate(window)
        self.keys("alt+F4")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def settings(self):
        path = os.path.join(self.windir, "TAPEWISE.INI")
        with open(path, encoding="latin-1") as f:
            return f.read()

    def cleanup(self):
        self.kill()
        if self.owns_dirs:
            shutil.rmtree(self.windir, ignore_errors=True)
            shutil.rmtree(self.datadir, ignore_errors=True)


class Picture:
    """The pixels of a picture file, read through ImageMagick as a binary PPM."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def read(cls, path):
        raw = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                             check=True).stdout
        # "P6", width, height, maximum, each followed by one blank, then the pixels.
        fields, at = [], 0
        while len(fields) < 4:
            while raw[at:at + 1].isspace():
                at += 1
            end = at
            while not raw[end:end + 1].isspace():
                end += 1
            fields.append(raw[at:end])
            at = end
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, raw[at + 1:at + 1 + 3 * width * height])

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        return self.data[i], self.data[i + 1], self.data[i + 2]


# ---- helpers of the test modules


def expect(actual, wanted, what=""):
    if actual != wanted:
        raise AssertionError(f"{what}: expected {wanted!r}, got {actual!r}")


def copied_tape(app):
    """The tape as Edit > Copy puts it on the clipboard."""
    return app.copied_by("alt+e", "c")


def key_tape(app):
    """Keys a tape of two calculations: 12 + 30 = and 7 x 3 =."""
    app.type("12+30")
    app.keys("Return")
    app.type("7")
    app.keys("KP_Multiply")
    app.type("3")
    app.keys("Return")


def file_dialog(app, title, path):
    """Chooses path in the open or save dialog by typing it into the name field."""
    dialog = app.wait_window(f"^{title}$")
    app.activate(dialog)
    app.x("xdotool", "type", "--delay", "20", path)
    app.keys("Return")


def with_app(display, binary, body, **kw):
    app = App(display, binary, **kw)
    try:
        body(app)
    finally:
        app.cleanup()


def differing_pixels(a, b, display, crop=None):
    """Pixels that differ between two pictures, within crop ("WxH+X+Y") when given."""
    if crop:
        for path in (a, b):
            display_run(display, "convert", path, "-crop", crop, "+repage", path)
    r = display_run(display, "compare", "-metric", "AE", a, b, "null:")
    return int(float(r.stderr.split()[0]))


def display_run(display, *args):
    return subprocess.run(args, capture_output=True, text=True, env=display.env)
