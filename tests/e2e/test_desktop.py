"""Reaching other programs on the real display: inject into a terminal and into a second
Tapewise, the "MS" key with a recording calculator, and the handover launcher."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from harness import App, empty_macro_file, run

INJECT_TARGET_GONE = "Target for Inject no longer active"
NO_INJECT_TARGET = ('No Valid Inject Target Defined - Use "Define Inject Target" from the '
                    '"Options" menu.')
COULD_NOT_START = "Couldn't start {} - refer to Tapewise help file for more information"


def expect(actual, wanted, what=""):
    if actual != wanted:
        raise AssertionError(f"{what}: expected {wanted!r}, got {actual!r}")


def wait_for(predicate, what, timeout=5):
    deadline = time.time() + timeout
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def geometry(app, window):
    """Where a program's window is on the screen, inside the window manager's frame."""
    out = app.x("xwininfo", "-id", window).stdout
    vals = dict(line.strip().split(":", 1) for line in out.splitlines() if ":" in line)
    return tuple(int(vals[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                         "Width", "Height"))


def move(app, window, x, y):
    app.x("xdotool", "windowmove", "--sync", window, str(x), str(y), check=False)
    app.settle(0.2)


class Terminal:
    """An xterm whose every typed or pasted character goes straight into a file."""

    def __init__(self, display, x=560, y=430):
        self.title = f"inject-target-{os.getpid()}-{time.time_ns()}"
        self.out = tempfile.mktemp(prefix="tw-term-")
        self.proc = subprocess.Popen(
            ["xterm", "-geometry", f"40x5+{x}+{y}", "-T", self.title, "-e", "sh", "-c",
             f"stty -icanon -echo min 1 time 0; exec cat > {self.out}"],
            env=display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def received(self):
        try:
            with open(self.out, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        if os.path.exists(self.out):
            os.unlink(self.out)


def control_point(app, x, y, width=0, height=0):
    """The screen point at the middle of a rectangle in the main window's dialog units,
    measured on the window itself from the main display (black, at 7,12, 151 x 25)."""
    shot = os.path.join(app.windir, "calibrate.png")
    app.screenshot(shot)
    wx, wy, w, h = geometry(app, app.window)
    data = subprocess.run(["convert", shot, "rgb:-"], capture_output=True, check=True).stdout

    def black(px, py):
        at = (py * w + px) * 3
        return data[at:at + 3] == b"\0\0\0"

    def longest_run(points):
        best, start, prev = (0, 0), None, None
        for p in points:
            if start is None or p != prev + 1:
                start = p
            prev = p
            if p - start > best[1] - best[0]:
                best = (start, p)
        return best

    top, bottom = longest_run([py for py in range(h) if black(int(w * 0.2), py)])
    # The digits cut some rows short; the rows above them run the display's full width.
    left, right = max((longest_run([px for px in range(w) if black(px, py)])
                       for py in range(top, bottom + 1)), key=lambda run: run[1] - run[0])
    sx, sy = (right - left + 1) / 151, (bottom - top + 1) / 25
    return (wx + left + round((x - 7 + width / 2) * sx),
            wy + top + round((y - 12 + height / 2) * sy))


class SecondApp(App):
    """A Tapewise started while another one runs: its windows are told apart by process."""

    def wait_window(self, name, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.x("xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.proc.pid),
                         "--name", name, check=False).stdout.split()
            if ids:
                return ids[-1]
            time.sleep(0.05)
        raise RuntimeError(f"no window named {name} of the second Tapewise")


def click_screen(app, x, y):
    app.x("xdotool", "mousemove", "--sync", str(x), str(y))
    app.x("xdotool", "click", "1")
    app.settle(0.2)


def define_target_by_click(app, x, y):
    """Options > Define Inject Target, then a click at a screen point."""
    app.activate()
    app.keys("alt+o", "i")
    click_screen(app, x, y)


def box_text(app, window):
    """The text of a message box, through its Ctrl+C."""
    app.activate(window)
    return app.copied_by("ctrl+c")


class Watcher(App):
    """The harness's X helpers for windows of other processes, without a Tapewise of its own."""

    class _Running:
        @staticmethod
        def poll():
            return None

    def __init__(self, display, proc=None):  # noqa: super().__init__ would start Tapewise
        self.display = display
        self.proc = proc or self._Running()


def dismiss(app, title="^Error$"):
    box = app.wait_window(title)
    text = box_text(app, box)
    app.activate(box)
    app.keys("Return")
    wait_for(lambda: not app.has_window(title), "the message box to close")
    return text


def tape_with_result(app):
    """12.5 + 3 = with the last line ("+ 3", result 15.5) selected."""
    app.type("12.5+3")
    app.keys("Return")


def test_inject_into_a_terminal_and_into_a_second_tapewise(display, binary):
    app = App(display, binary)
    other = term = None
    try:
        move(app, app.window, 10, 10)
        term = Terminal(display)
        term_window = app.wait_window(f"^{term.title}$")
        app.activate()
        tape_with_result(app)
        # A click in the terminal's text area, a child window of the program's window.
        tx, ty, _, _ = geometry(app, term_window)
        define_target_by_click(app, tx + 40, ty + 30)
        app.activate()
        app.keys("ctrl+Home")
        expect(wait_for(term.received, "the terminal's text"), "15.5", "the terminal received")
        # The number is on the clipboard too, and the terminal stays in front.
        expect(app.clipboard(), "15.5", "clipboard after inject")
        # A minimized target comes back to take the paste.
        app.x("xdotool", "windowminimize", "--sync", term_window)
        app.activate()
        app.keys("ctrl+Home")
        expect(wait_for(lambda: term.received() == "15.515.5" and term.received(),
                        "the restored terminal's text"), "15.515.5", "the restored terminal")

        other = SecondApp(display, binary)
        move(app, other.window, 520, 60)
        app.activate()
        app.keys("Up")  # the line "12.5"
        # Its title bar: the window manager's frame around the program's window.
        ox, oy, _, _ = geometry(app, other.window)
        define_target_by_click(app, ox + 60, oy - 8)
        # Ctrl still held when inject runs: the target must get Shift+Insert alone.
        app.activate()
        app.x("xdotool", "keydown", "ctrl")
        app.x("xdotool", "key", "BackSpace")
        app.settle(0.4)
        app.x("xdotool", "keyup", "ctrl")
        expect(other.display_text(), "12.5", "the second Tapewise's display")
    finally:
        for p in (other, app):
            if p:
                p.cleanup()
        if term:
            term.close()


def test_inject_without_a_target_or_after_it_closed(display, binary):
    app = App(display, binary)
    term = None
    try:
        move(app, app.window, 10, 10)
        tape_with_result(app)
        # The bare desktop, and the calculator itself, leave no target.
        for x, y in ((1000, 740), control_point(app, 200, 60)):
            define_target_by_click(app, x, y)
            app.activate()
            app.set_clipboard("kept")
            app.keys("ctrl+Home")
            app.wait_window("^Error$")
            expect(app.clipboard(), "kept", "clipboard without a target")
            expect(dismiss(app).split("\n")[3], NO_INJECT_TARGET, "message without a target")

        term = Terminal(display)
        term_window = app.wait_window(f"^{term.title}$")
        tx, ty, _, _ = geometry(app, term_window)
        define_target_by_click(app, tx + 40, ty + 30)
        app.activate()
        app.keys("ctrl+Home")  # the target works
        wait_for(term.received, "the terminal's text")
        term.close()
        wait_for(lambda: not app.has_window(f"^{term.title}$"), "the terminal to close")
        app.activate()
        app.keys("ctrl+Home")
        box = app.wait_window("^Error$")
        expect(app.clipboard(), "15.5", "clipboard after inject into a closed target")
        expect(box_text(app, box).split("\n")[3], INJECT_TARGET_GONE, "message")
    finally:
        app.cleanup()
        if term:
            term.close()


STUB_CALCULATOR = """#!/usr/bin/python3
import os, sys
fds = {}
for fd in os.listdir("/proc/self/fd"):
    try:
        fds[fd] = os.readlink(f"/proc/self/fd/{fd}")
    except OSError:  # the descriptor that listed them, gone again
        pass
with open(sys.argv[0] + ".ran", "w") as f:
    f.write(repr({"argv": sys.argv, "sid": os.getsid(0), "pid": os.getpid(), "fds": fds}))
"""


def children_states(pid):
    states = []
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/children") as f:
            for child in f.read().split():
                try:
                    with open(f"/proc/{child}/stat") as s:
                        states.append(s.read().rsplit(")", 1)[1].split()[0])
                except FileNotFoundError:
                    pass
    return states


def test_ms_starts_the_calculator_of_the_settings_folder_and_minimizes(display, binary):
    app = App(display, binary)
    try:
        stub = os.path.join(app.windir, "ms_calc.exe")
        with open(stub, "w") as f:
            f.write(STUB_CALCULATOR)
        os.chmod(stub, 0o755)
        app.type("7+")
        click_screen(app, *control_point(app, 116, 55, 15, 14))
        ran = eval(wait_for(lambda: os.path.exists(stub + ".ran") and open(stub + ".ran").read(),
                            "the calculator to start"))
        expect(ran["argv"], [stub], "arguments of the started calculator")
        expect(ran["sid"], ran["pid"], "session of the started calculator")
        leaked = {fd: target for fd, target in ran["fds"].items()
                  if int(fd) > 2 and not target.startswith("/proc/")}
        expect(leaked, {}, "descriptors the calculator was given")
        wait_for(lambda: "Iconic" in app.x("xprop", "-id", app.window, "WM_STATE").stdout,
                 "Tapewise to minimize")
        # The stub has ended; nothing of it may stay behind as a zombie.
        wait_for(lambda: "Z" not in children_states(app.proc.pid), "the calculator to be reaped")
        app.activate()
        expect(app.display_text(), "7", "display after MS")
    finally:
        app.cleanup()


STUB_TAPEWISE = """#!/bin/sh
echo "$0 $#" > "$0.ran"
"""


def launcher_copy(binary, directory):
    """A copy of the launcher in a folder of its own, with Handover.ini naming directory, and
    beside it what it finds in its own folder: its box module and the catalogues."""
    folder = tempfile.mkdtemp(prefix="tw-handover-")
    build = os.path.dirname(os.path.abspath(binary))
    shutil.copy(os.path.join(build, "handover"), folder)
    for name in ("handover-box.so", "locale"):
        os.symlink(os.path.join(build, name), os.path.join(folder, name))
    with open(os.path.join(folder, "Handover.ini"), "w") as f:
        f.write(f"[Tapewise]\nDirectory={directory}\n")
    return folder, os.path.join(folder, "handover")


def test_handover_starts_the_program_of_its_settings_file(display, binary):
    program_dir = tempfile.mkdtemp(prefix="tw-prog-")
    folder, launcher = launcher_copy(binary, program_dir + "/")
    try:
        program = os.path.join(program_dir, "tapewise")
        with open(program, "w") as f:
            f.write(STUB_TAPEWISE)
        os.chmod(program, 0o755)
        r = subprocess.run([launcher, "ignored", "arguments"], env=display.env, timeout=10,
                           capture_output=True, text=True)
        expect(r.returncode, 0, "exit code")
        expect(wait_for(lambda: os.path.exists(program + ".ran") and open(program + ".ran").read(),
                        "the program to start"), f"{program} 0\n", "program and its arguments")
        # It gets there without the toolkit: nothing of Qt is even linked in.
        needed = run("readelf", "-d", launcher).stdout
        if "Qt" in needed or "libX11" in needed:
            raise AssertionError(f"the launcher links a toolkit:\n{needed}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(program_dir, ignore_errors=True)


def test_handover_with_a_bad_directory_shows_the_box_and_says_so_in_its_status(display, binary):
    folder, launcher = launcher_copy(binary, "/nonexistent/tools")
    try:
        program = "/nonexistent/toolstapewise"
        for language, title, message in (
                ("en", "Error", COULD_NOT_START.format(program)),
                ("de", "Fehler",
                 f"{program} ließ sich nicht starten - Näheres in der Hilfedatei von Tapewise")):
            env = dict(display.env, LANGUAGE=language, LANG="C.UTF-8")
            proc = subprocess.Popen([launcher], env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, text=True)
            text = dismiss(Watcher(display, proc), f"^{title}$")
            expect(text.split("\n")[1], title, f"title of the box ({language})")
            expect(text.split("\n")[3], message, f"text of the box ({language})")
            expect(proc.wait(10), 1, f"exit code after the box ({language})")

        # Without a display the message goes to standard error, and the end is the same.
        env = {k: v for k, v in display.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        r = subprocess.run([launcher], env=env, timeout=10, capture_output=True, text=True)
        expect((r.returncode, r.stderr), (1, COULD_NOT_START.format(program) + "\n"),
               "without a display")
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_path(program):
    """The entries of a program's RUNPATH (or RPATH), as the loader splits them."""
    dynamic = run("readelf", "-d", program).stdout
    found = re.search(r"\((?:RUNPATH|RPATH)\)\s+Library r(?:un)?path: \[(.*)\]", dynamic)
    return found.group(1).split(":") if found else []


def test_handover_of_the_build_starts_the_program_built_beside_it(display, binary):
    launcher = os.path.join(os.path.dirname(binary), "handover")
    # Its box module is looked for in its own folder only, as once installed; an empty entry
    # would be the current one.
    expect(run_path(launcher), ["$ORIGIN"], "run path")
    windir, datadir = tempfile.mkdtemp(prefix="tw-win-"), tempfile.mkdtemp(prefix="tw-data-")
    with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
        f.write(empty_macro_file())
    env = dict(display.env, TAPEWISE_WINDIR=windir, TAPEWISE_DATADIR=datadir)
    try:
        expect(subprocess.run([launcher], env=env, timeout=10).returncode, 0, "exit code")
        watcher = Watcher(display)
        window = watcher.wait_window("^Tapewise$")
        watcher.close_window(window)
        wait_for(lambda: not watcher.has_window("^Tapewise$"), "the started Tapewise to close")
    finally:
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def test_inject_after_the_keyboard_layout_changed(display, binary):
    """The paste keys are looked up again when the keyboard's layout changes: after a switch
    to another layout, and to one whose key codes differ, Inject still types."""
    app = App(display, binary)
    term = None
    try:
        move(app, app.window, 10, 10)
        term = Terminal(display)
        term_window = app.wait_window(f"^{term.title}$")
        app.activate()
        tape_with_result(app)
        tx, ty, _, _ = geometry(app, term_window)
        define_target_by_click(app, tx + 40, ty + 30)
        app.activate()
        app.keys("ctrl+Home")
        expect(wait_for(term.received, "the terminal's text"), "15.5", "before the change")
        typed = "15.5"
        # xfree86's key codes put Insert on 106, evdev's on 118.
        for layout in (["-layout", "de"], ["-keycodes", "xfree86", "-layout", "us"],
                       ["-keycodes", "evdev", "-layout", "fr"]):
            app.x("setxkbmap", *layout)
            app.settle(0.5)
            app.activate()
            app.keys("ctrl+Home")
            typed += "15.5"
            expect(wait_for(lambda: term.received() == typed and term.received(),
                            f"the terminal's text after setxkbmap {' '.join(layout)}"),
                   typed, f"after setxkbmap {' '.join(layout)}")
    finally:
        app.x("setxkbmap", "-keycodes", "evdev", "-layout", "us", check=False)
        app.cleanup()
        if term:
            term.close()
