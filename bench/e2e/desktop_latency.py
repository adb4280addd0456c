#!/usr/bin/env python3
"""Latencies of reaching other programs, measured from outside on a private X display:

  inject    from the Inject key (Ctrl+Home, sent with xdotool) until the target, an xterm
            whose every received character goes straight into a file, has the number;
  handover  from starting the launcher until the program its Handover.ini names has started
            (a stub that opens a FIFO as its first act).

    bench/e2e/desktop_latency.py build/main/tapewise [runs]

Run by hand; prints median, 90th percentile and worst case of each, in milliseconds."""

import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "e2e"))
from harness import App, Display  # noqa: E402
import test_desktop  # noqa: E402


def summary(name, samples):
    ms = sorted(s * 1000 for s in samples)
    p90 = ms[min(len(ms) - 1, int(len(ms) * 0.9))]
    print(f"{name:9} runs {len(ms):4}  median {statistics.median(ms):7.2f} ms  "
          f"p90 {p90:7.2f} ms  max {ms[-1]:7.2f} ms", flush=True)


def bench_inject(display, binary, runs):
    app = App(display, binary)
    term = test_desktop.Terminal(display)
    try:
        test_desktop.move(app, app.window, 10, 10)
        window = app.wait_window(f"^{term.title}$")
        app.activate()
        app.type("12.5+3")
        app.keys("Return")
        tx, ty, _, _ = test_desktop.geometry(app, window)
        test_desktop.define_target_by_click(app, tx + 40, ty + 30)
        samples = []
        for i in range(runs):
            app.activate()
            app.settle(0.1)
            want = len("15.5") * (i + 1)
            # Timed from starting xdotool, which is in the figure; its exit is not waited for.
            start = time.perf_counter()
            key = subprocess.Popen(["xdotool", "key", "ctrl+Home"], env=display.env)
            while len(term.received()) < want:
                if time.perf_counter() - start > 5:
                    raise RuntimeError("the target never got the number")
                time.sleep(0.0005)
            samples.append(time.perf_counter() - start)
            key.wait()
        summary("inject", samples)
    finally:
        app.cleanup()
        term.close()


def bench_handover(binary, runs):
    folder = tempfile.mkdtemp(prefix="tw-bench-")
    try:
        launcher = os.path.join(folder, "handover")
        shutil.copy(os.path.join(os.path.dirname(binary), "handover"), launcher)
        program_dir = os.path.join(folder, "program")
        os.mkdir(program_dir)
        with open(os.path.join(folder, "Handover.ini"), "w") as f:
            f.write(f"[Tapewise]\nDirectory={program_dir}/\n")
        fifo = os.path.join(folder, "started")
        os.mkfifo(fifo)
        stub = os.path.join(program_dir, "tapewise")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\n: > "$TW_BENCH_FIFO"\n')
        os.chmod(stub, 0o755)
        env = dict(os.environ, TW_BENCH_FIFO=fifo)
        samples = []
        for _ in range(runs):
            start = time.perf_counter()
            pid = os.posix_spawn(launcher, [launcher], env)
            with open(fifo):  # returns once the program has opened it for writing
                samples.append(time.perf_counter() - start)
            os.waitpid(pid, 0)
        summary("handover", samples)
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    bench_handover(binary, runs * 4)
    display = Display()
    try:
        bench_inject(display, binary, runs)
    finally:
        display.close()


if __name__ == "__main__":
    main()
