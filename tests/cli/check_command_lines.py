#!/usr/bin/env python3
"""The command lines of the three programs, without a display.

    tests/cli/check_command_lines.py BUILD_FOLDER VERSION

--help and --version answer on standard output with status 0; a mistake and a missing display
are one line on standard error; output that cannot be written gives a status that is not 0 (with
one line on standard error, none for a reader that went away); handover --help starts nothing,
and a handover that could not start its program ends with status 1. Prints one line per fault
and exits 1 if there is any.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

SAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "fuzz", "corpus",
                      "tally_file", "sum.twc")

NO_DISPLAY = {k: v for k, v in os.environ.items()
              if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}


def run(args, env=None):
    done = subprocess.run(args, env=env or NO_DISPLAY, capture_output=True, text=True,
                          timeout=20)
    return done.returncode, done.stdout, done.stderr


def run_into_full_disk(args):
    """args with standard output on /dev/full: (status, standard error)."""
    with open("/dev/full", "w") as full:
        done = subprocess.run(args, env=NO_DISPLAY, stdout=full, stderr=subprocess.PIPE,
                              text=True, timeout=20)
    return done.returncode, done.stderr


def run_into_closed_pipe(args, ignore_sigpipe):
    """args writing into a pipe nobody reads any more, with SIGPIPE as it comes or ignored (as
    some callers leave it): (status, standard error)."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    preexec = (lambda: signal.signal(signal.SIGPIPE, signal.SIG_IGN)) if ignore_sigpipe else None
    try:
        done = subprocess.run(args, env=NO_DISPLAY, stdout=write_end, stderr=subprocess.PIPE,
                              text=True, timeout=20, preexec_fn=preexec)
    finally:
        os.close(write_end)
    return done.returncode, done.stderr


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

    # Output that was lost is never success.
    file_tool = os.path.join(build, "tapewise-file")
    for program, args in (("tapewise", ["--version"]), ("tapewise", ["--help"]),
                          ("handover", ["--version"]), ("tapewise-file", ["--version"]),
                          ("tapewise-file", ["show", SAMPLE]), ("tapewise-file", ["csv", SAMPLE]),
                          ("tapewise-file", ["json", SAMPLE])):
        what = f"{program} {' '.join(args)}".replace(SAMPLE, "sum.twc")
        status, err = run_into_full_disk([os.path.join(build, program)] + args)
        if status == 0 or not (err.startswith(f"{program}: standard output: ")
                               and err.count("\n") == 1):
            faults.append(f"{what} > /dev/full: status {status}, standard error {err!r}")
        for ignore in (False, True):
            status, err = run_into_closed_pipe([os.path.join(build, program)] + args, ignore)
            if status == 0 or err:
                faults.append(f"{what} into a closed pipe (SIGPIPE ignored: {ignore}): "
                              f"status {status}, standard error {err!r}")
    status, out, err = run([file_tool, "show", SAMPLE])
    expect("tapewise-file show sum.twc", (status, out.startswith("March\n"), err), (0, True, ""))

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
        expect("handover status", run([launcher])[0], 0)
        expect("handover started the program", os.path.exists(marker), True)
        # A program it cannot start: the message on standard error, and a status that says so.
        os.remove(program)
        status, out, err = run([launcher])
        expect("handover without its program", (status, out, err.count("\n")), (1, "", 1))
        if f"{program} " not in err:
            faults.append(f"handover without its program does not name it: {err!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
