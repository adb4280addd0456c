#!/usr/bin/env python3
"""The command lines of the three programs, without a display.

    tests/cli/check_command_lines.py BUILD_FOLDER VERSION

--help and --version answer on standard output with status 0; a mistake and a missing display
are one line on standard error; handover --help starts nothing. Prints one line per fault and
exits 1 if there is any.
"""

import os
import shutil
import subprocess
import sys
import tempfile

NO_DISPLAY = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(args, env=None):
    done = subprocess.run(args, env=env or NO_DISPLAY, capture_output=True, text=True,
                          timeout=20)
    return done.returncode, done.stdout, done.stderr


def main():
    build, version = sys.argv[1], sys.argv[2]
    faults = []

    def expect(what, got, wanted):
        if got != wanted:
            faults.append(f"{what}: {got!r}, not {wanted!r}")

    for program in ("tapewise", "tapewise-file", "handover"):
        path = os.path.join(build, program)
        expect(f"{program} --version", run([path, "--version"]),
               (0, f"{program} {version}\n", ""))
        status, out, err = run([path, "--help"])
        expect(f"{program} --help", (status, out.startswith(f"usage: {program}"), err),
               (0, True, ""))

    tapewise = os.path.join(build, "tapewise")
    for args, env, status in (
            (["--bogus"], None, 2),
            (["a.twc", "b.twc"], None, 2),
            ([], None, 1),
            (["march.twc"], dict(NO_DISPLAY, DISPLAY=":4711"), 1),
            ([], dict(NO_DISPLAY, WAYLAND_DISPLAY="wayland-4711"), 1)):
        got, out, err = run([tapewise] + args, env)
        expect(f"tapewise {' '.join(args)} status", got, status)
        expect(f"tapewise {' '.join(args)} output", out, "")
        if not (err.startswith("tapewise: ") and err.count("\n") == 1):
            faults.append(f"tapewise {' '.join(args)}: not one line on standard error: {err!r}")

    # handover --help starts nothing; without it, the same setup starts the program.
    work = tempfile.mkdtemp(prefix="tw-cli-")
    try:
        marker = os.path.join(work, "started")
        program = os.path.join(work, "tapewise")
        with open(program, "w") as f:
            f.write(f"#!/bin/sh\ntouch '{marker}'\n")
        os.chmod(program, 0o755)
        launcher = os.path.join(work, "handover")
        shutil.copy(os.path.join(build, "handover"), launcher)
        with open(os.path.join(work, "Handover.ini"), "w") as f:
            f.write(f"[Tapewise]\nDirectory={work}/\n")
        run([launcher, "--help"])
        expect("handover --help started the program", os.path.exists(marker), False)
        run([launcher])
        expect("handover started the program", os.path.exists(marker), True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
