#!/usr/bin/env python3
"""Key to first speech with the real screen reader Orca (tests/e2e/orca_run.py): from a key
sent with xdotool until Orca speaks what the program told it (its debug file's time of the
"SPEECH OUTPUT" line; the echo of the key itself is not counted), on a tape of 20 lines and on
a full roll's worth (16,369 lines, keyed by a macro of "1+" run 16 times), one after the other.
The keys: Up and Down on the tape (the line read), and "+" after a digit near the end (the new
line read).

    bench/e2e/speech_latency.py build/main/tapewise [runs]

Run by hand; after a round not counted, prints median, 90th percentile and worst of each, in milliseconds. Needs Orca,
speech-dispatcher and espeak-ng (scripts/deps)."""

import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
from harness import Display, macro_file  # noqa: E402
from orca_run import Orca  # noqa: E402

LINES_PER_RUN = 1023  # "1+" 1023 times: the macro file's longest macro
RUNS_FOR_FULL = 16


def key_to_speech(orca, key, timeout=60):
    orca.mark()
    start = time.time()
    orca.app.x("xdotool", "key", key)
    deadline = start + timeout
    while time.time() < deadline:
        after = [t for t, _ in orca.spoken_at()[orca.seen:] if t >= start]
        if after:
            return after[0] - start
        time.sleep(0.005)
    raise RuntimeError(f"Orca said nothing for {key}")


def measure(orca, runs):
    samples = {"Up": [], "Down": [], "digit +": []}
    for run in range(runs + 1):  # the first round warms up, and is not counted
        samples["Up"].append(key_to_speech(orca, "Up"))
        time.sleep(0.15)
        samples["Down"].append(key_to_speech(orca, "Down"))
        time.sleep(0.15)
        orca.app.x("xdotool", "key", "End", "3")
        time.sleep(0.3)
        samples["digit +"].append(key_to_speech(orca, "plus"))
        time.sleep(0.3)
    return {key: values[1:] for key, values in samples.items()}


def summary(name, samples):
    for key, values in samples.items():
        ms = sorted(v * 1000 for v in values)
        p90 = ms[min(len(ms) - 1, int(len(ms) * 0.9))]
        print(f"{name:12} {key:8} runs {len(ms):3}  median {statistics.median(ms):7.1f} ms  "
              f"p90 {p90:7.1f} ms  worst {ms[-1]:7.1f} ms", flush=True)


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    display = Display()
    try:
        for name, macro_runs in (("20 lines", 0), ("16,369 lines", RUNS_FOR_FULL)):
            datadir = tempfile.mkdtemp(prefix="tw-data-")
            with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
                f.write(macro_file({1: b"1+" * LINES_PER_RUN}))
            orca = Orca(display, binary, datadir=datadir)
            try:
                orca.quiet(1.0)
                if macro_runs:
                    for _ in range(macro_runs):
                        orca.app.x("xdotool", "key", "F1")
                        time.sleep(0.5)
                else:
                    orca.app.x("xdotool", "type", "--delay", "120", "1+" * 19)
                orca.quiet(1.5, timeout=120)
                summary(name, measure(orca, runs))
            finally:
                orca.close()
    finally:
        display.close()


if __name__ == "__main__":
    main()
