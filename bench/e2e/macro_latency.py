#!/usr/bin/env python3
"""The longest macro of digits and operators on the real window, measured from outside on a
private X display with a window manager: from F1 (sent through XTEST) until the window's
pixels stop changing, as the user sees it end. F2 (a macro of "~", File > New) empties the
tape between runs, outside the time.

    bench/e2e/macro_latency.py [--reader] build/main/tapewise [runs] [other build/main/tapewise]...

With several programs, their runs alternate, so that the machine's load falls on each
alike. --reader runs them on a session bus of their own with the accessibility bus up and a
screen reader's listener registered (an AT-SPI client, through python3-gi, taking every
object, focus and window event as Orca does), so that the programs send what they would send
to a screen reader. Run by hand; prints median, 90th percentile, best and worst of each, in milliseconds.
The helper window_settle.c is built into a temporary folder with cc (libx11-dev,
libxext-dev, libxtst-dev)."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from harness import App, Display, macro_file  # noqa: E402

# The macro length limit of the macro file.
LENGTH = 2047


def digits_and_operators():
    pattern = b"12+34-5.6*78/9=\r\n"
    return (pattern * (LENGTH // len(pattern) + 1))[:LENGTH]


def build_helper(folder):
    helper = os.path.join(folder, "window_settle")
    subprocess.run(["cc", "-O2", "-o", helper, os.path.join(HERE, "window_settle.c"),
                    "-lX11", "-lXext", "-lXtst"], check=True)
    return helper


def settle(app, helper, key):
    out = subprocess.run([helper, str(int(app.window)), key, "500", "20000"],
                         env=app.display.env, capture_output=True, text=True, check=True).stdout
    fields = dict(kv.split("=") for kv in out.split())
    return float(fields["last_ms"]), int(fields["changes"])


def summary(name, samples, changes):
    ms = sorted(samples)
    p90 = ms[min(len(ms) - 1, int(len(ms) * 0.9))]
    print(f"{name}: runs {len(ms)}  median {statistics.median(ms):7.1f} ms  p90 {p90:7.1f} ms  "
          f"best {ms[0]:7.1f} ms  worst {ms[-1]:7.1f} ms  (window changes seen per run, "
          f"median {statistics.median(changes):.0f})", flush=True)


# A screen reader's side of the bus: every event the program sends is taken, its source's
# name and role read, as a screen reader reads them.
LISTENER = r"""
import gi, sys
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib
heard = [0]
def on_event(event):
    heard[0] += 1
    try:
        event.source.get_name(); event.source.get_role()
    except Exception:
        pass
listener = Atspi.EventListener.new(on_event)
for kind in ("object:", "focus:", "window:"):
    listener.register(kind)
print("listening", flush=True)
Atspi.event_main()
"""


def start_reader(display, folder):
    """A session bus of the run's own, and a listener on it; gives the programs' environment
    and the processes to end."""
    runtime = os.path.join(folder, "run")
    os.makedirs(runtime, mode=0o700)
    env = dict(display.env, XDG_RUNTIME_DIR=runtime)
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True,
                         check=True).stdout.split()
    env["DBUS_SESSION_BUS_ADDRESS"] = out[0]
    listener = subprocess.Popen(["/usr/bin/python3", "-c", LISTENER], env=env,
                                stdout=subprocess.PIPE, text=True)
    listener.stdout.readline()  # registered: the bus has a listener now
    return dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"), [listener], int(out[1])


def main():
    args = sys.argv[1:]
    reader = "--reader" in args
    args = [a for a in args if a != "--reader"]
    binaries = [os.path.abspath(args[0])]
    runs = int(args[1]) if len(args) > 1 else 15
    binaries += [os.path.abspath(b) for b in args[2:]]
    folder = tempfile.mkdtemp(prefix="tw-macro-bench-")
    helper = build_helper(folder)
    display = Display()
    apps = []
    env, helpers, bus = (start_reader(display, folder) if reader else (None, [], None))
    try:
        for binary in binaries:
            datadir = tempfile.mkdtemp(prefix="tw-data-", dir=folder)
            with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
                f.write(macro_file({1: digits_and_operators(), 2: b"~"}))
            app = App(display, binary, datadir=datadir, env=env)
            # Each program's own window: they all have the same caption.
            found = app.x("xdotool", "search", "--sync", "--onlyvisible", "--pid",
                          str(app.proc.pid), "--name", "^Tapewise$").stdout.split()
            app.window = found[-1]
            apps.append(app)
        results = {i: ([], []) for i in range(len(apps))}
        for run in range(runs + 1):
            for i, app in enumerate(apps):
                app.activate()
                app.settle(0.2)
                last, changes = settle(app, helper, "F1")
                if run > 0:  # the first run warms the caches up
                    results[i][0].append(last)
                    results[i][1].append(changes)
                settle(app, helper, "F2")
        for i, binary in enumerate(binaries):
            summary(binary, *results[i])
    finally:
        for app in apps:
            app.cleanup()
        for p in helpers:
            p.terminate()
            p.wait()
        if bus:
            os.kill(bus, 15)
        display.close()
        subprocess.run(["rm", "-rf", folder], check=False)


if __name__ == "__main__":
    main()
