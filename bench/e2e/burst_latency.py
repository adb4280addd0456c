#!/usr/bin/env python3
"""Typing in bursts on the real window, measured from outside on a private X display with a
window manager: 24 keys ("1250.50+3.25+17.75+90.5" and Enter, the digits, the point and the
numeric pad's +) sent through XTEST at 10, 20 and 40 keys a second, from the first key until
the window shows what the last key made; and a single key ("5") from the key to the window
showing it, for comparison. Also Tapewise's tape after each burst, copied with Edit > Copy,
against the tape of the same keys typed one at a time: no key lost or out of order.

    bench/e2e/burst_latency.py build/main/tapewise [runs] [NAME=other/tapewise]...

Other builds of Tapewise may be named with NAME=PATH (an older build to compare with). The
calculators SpeedCrunch and galculator are measured beside them when installed (Debian's
speedcrunch and galculator; skipped otherwise), each with a fresh home folder. Programs and
rates alternate within each run, so that the machine's load falls on each alike. Run by hand;
prints, per program and rate, the median and worst of the time from the first key to the
last key's result and of the lag after the last key, in milliseconds (BURST_DEBUG=1 also
prints each measurement as key_burst gives it). The helper
key_burst.c is built into a temporary folder with cc (libx11-dev, libxext-dev, libxtst-dev)."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from harness import App, Display  # noqa: E402

TYPED = "1250.50+3.25+17.75+90.5"
KEYSYMS = {".": "period", "+": "KP_Add"}
BURST = [KEYSYMS.get(c, c) for c in TYPED] + ["Return"]
RATES = (10, 20, 40)
PEERS = {"speedcrunch": ["speedcrunch"], "galculator": ["galculator"]}


def own_window(display, pid, name="."):
    """The largest visible window of the process, named to match name; None while it has none."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", name], env=display.env, capture_output=True,
                           text=True).stdout.split()
    best, area = None, 0
    for window in found:
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                                  env=display.env, capture_output=True, text=True).stdout
        values = dict(line.split("=") for line in geometry.split())
        size = int(values.get("WIDTH", 0)) * int(values.get("HEIGHT", 0))
        if size > area:
            best, area = window, size
    return best


def activate(display, window):
    subprocess.run(["xdotool", "windowactivate", "--sync", window], env=display.env,
                   capture_output=True)
    time.sleep(0.15)
    active = subprocess.run(["xdotool", "getactivewindow"], env=display.env,
                            capture_output=True, text=True).stdout.strip()
    if active != window:
        raise RuntimeError(f"window {window} did not get the keyboard ({active} has it)")


def build_helper(folder):
    helper = os.path.join(folder, "key_burst")
    subprocess.run(["cc", "-O2", "-o", helper, os.path.join(HERE, "key_burst.c"),
                    "-lX11", "-lXext", "-lXtst"], check=True)
    return helper


class Peer:
    """Another calculator, with a home folder of its own."""

    def __init__(self, display, name, command, folder):
        self.name = name
        self.display = display
        home = tempfile.mkdtemp(prefix=f"{name}-home-", dir=folder)
        self.env = dict(display.env, HOME=home, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.proc = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.window = None
        deadline = time.time() + 20
        while time.time() < deadline and not self.window:
            time.sleep(0.5)
            self.window = own_window(display, self.proc.pid)
        if not self.window:
            self.cleanup()
            raise RuntimeError(f"{name} showed no window")
        time.sleep(1.0)  # first start: let it settle

    def activate(self):
        activate(self.display, self.window)

    def reset(self):
        self.activate()
        subprocess.run(["xdotool", "key", "--delay", "50", "Escape"], env=self.display.env)
        time.sleep(0.4)

    def cleanup(self):
        self.proc.terminate()
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()


class Tapewise:
    def __init__(self, display, name, binary):
        self.name = name
        self.app = App(display, binary)
        # Each program's own window: they all have the same caption.
        self.window = self.app.window = own_window(display, self.app.proc.pid, "^Tapewise$")
        self.display = display
        self.tape = None

    def activate(self):
        activate(self.display, self.window)

    def reset(self):
        # File > New: an empty tape, so that every burst makes the same tape.
        self.activate()
        self.app.keys("alt+f", "n")
        self.app.settle(0.3)

    def copied_tape(self):
        return self.app.copied_by("alt+e", "c")

    def learn_tape(self):
        """The tape of the keys typed one at a time."""
        self.reset()
        self.app.x("xdotool", "key", "--delay", "250", *BURST)
        self.app.settle(0.5)
        self.tape = self.copied_tape()

    def cleanup(self):
        self.app.cleanup()


def burst(helper, program, rate, keys):
    program.activate()
    time.sleep(0.2)
    out = subprocess.run([helper, str(int(program.window)), str(rate), *keys],
                         env=program.display.env, capture_output=True, text=True).stdout
    fields = dict(kv.split("=") for kv in out.split())
    if os.environ.get("BURST_DEBUG"):
        print(program.name, program.window, rate, out.strip(), flush=True)
    return float(fields["shown_ms"]), float(fields["lag_ms"])


def row(name, what, samples):
    if not samples:
        return f"| {name} | {what} | - | - | - | - |"
    shown = sorted(s[0] for s in samples)
    lag = sorted(s[1] for s in samples)
    return (f"| {name} | {what} | {statistics.median(shown):.1f} | {shown[-1]:.1f} | "
            f"{statistics.median(lag):.1f} | {lag[-1]:.1f} |")


def main():
    binaries = [("tapewise", os.path.abspath(sys.argv[1]))]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 5
    for arg in sys.argv[2:]:
        if "=" in arg:
            name, path = arg.split("=", 1)
            binaries.append((name, os.path.abspath(path)))
    folder = tempfile.mkdtemp(prefix="tw-burst-bench-")
    helper = build_helper(folder)
    display = Display()
    programs = []
    try:
        for name, binary in binaries:
            programs.append(Tapewise(display, name, binary))
        for name, command in PEERS.items():
            if shutil.which(command[0]):
                programs.append(Peer(display, name, command, folder))
            else:
                print(f"{name} is not installed: skipped", flush=True)
        for p in programs:
            if isinstance(p, Tapewise):
                p.learn_tape()
        results = {(p.name, what): [] for p in programs for what in ("1 key", *RATES)}
        lost = {p.name: 0 for p in programs}
        for run in range(runs + 1):
            for rate in RATES:
                for p in programs:
                    p.reset()
                    sample = burst(helper, p, rate, BURST)
                    if isinstance(p, Tapewise) and p.copied_tape() != p.tape:
                        lost[p.name] += 1
                    if run > 0:  # the first run warms the caches up
                        results[(p.name, rate)].append(sample)
            for p in programs:
                p.reset()
                sample = burst(helper, p, 10, ["5"])
                if run > 0:
                    results[(p.name, "1 key")].append(sample)
        print(f"\n{runs} runs each; {len(BURST)} keys a burst; ms from the first key\n")
        print("| program | keys | to the last result, median | worst | lag after the last key, "
              "median | worst |")
        print("|---|---|---|---|---|---|")
        for p in programs:
            for what in ("1 key", *RATES):
                label = what if what == "1 key" else f"{what} keys/s"
                print(row(p.name, label, results[(p.name, what)]))
        for p in programs:
            if isinstance(p, Tapewise):
                print(f"{p.name}: tapes that differed from the keys typed one at a time: "
                      f"{lost[p.name]} of {(runs + 1) * len(RATES)}")
    finally:
        for p in programs:
            p.cleanup()
        display.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
