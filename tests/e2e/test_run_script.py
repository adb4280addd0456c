"""scripts/run without a display: it says what it did, Ctrl+C ends the program with its
settings kept, and the virtual display goes with it."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness import empty_macro_file, expect

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MESSAGE = "no display: started on a virtual X display; Ctrl+C ends it, settings are kept"


def program_display(script):
    """The DISPLAY of the program the script started, once it has one."""
    deadline = time.time() + 120  # the script builds first
    while time.time() < deadline:
        if script.poll() is not None:
            raise AssertionError(f"scripts/run ended early: {script.stderr.read()}")
        for pid in subprocess.run(["pgrep", "-s", str(script.pid), "-x", "tapewise"],
                                  capture_output=True, text=True).stdout.split():
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    env = dict(v.split(b"=", 1) for v in f.read().split(b"\0") if b"=" in v)
            except OSError:
                continue
            if b"DISPLAY" in env:
                return env[b"DISPLAY"].decode()
        time.sleep(0.2)
    raise AssertionError("scripts/run did not start the program")


def test_run_without_a_display_says_so_and_ctrl_c_keeps_the_settings(display, binary):
    windir = tempfile.mkdtemp(prefix="tw-win-")
    settings = os.path.join(windir, "TAPEWISE.INI")
    with open(settings, "w") as f:
        f.write("[Options]\nOnTop=1\nMode=3\n")
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR")}
    env.update(TAPEWISE_WINDIR=windir, TAPEWISE_DATADIR=os.path.join(windir, "data"))
    os.makedirs(env["TAPEWISE_DATADIR"])
    with open(os.path.join(env["TAPEWISE_DATADIR"], "TAPEWISE.TWM"), "wb") as f:
        f.write(empty_macro_file())
    # Its own session and process group, as a terminal gives the command it runs.
    script = subprocess.Popen([os.path.join(ROOT, "scripts", "run")], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                              start_new_session=True)
    try:
        name = program_display(script)
        where = dict(os.environ, DISPLAY=name)
        deadline = time.time() + 10
        while not subprocess.run(["xdotool", "search", "--name", "^Tapewise$"], env=where,
                                 capture_output=True).stdout.split():
            if time.time() > deadline:
                raise AssertionError("no window on the virtual display")
            time.sleep(0.1)
        os.killpg(script.pid, signal.SIGINT)  # Ctrl+C in the terminal
        try:
            status = script.wait(20)
        except subprocess.TimeoutExpired:
            raise AssertionError("scripts/run did not end on Ctrl+C")
        errors = script.stderr.read()
        expect(status, 0, "exit status")
        if MESSAGE not in errors.splitlines():
            raise AssertionError(f"no word of the virtual display: {errors!r}")
        if "XDG_RUNTIME_DIR" in errors:
            raise AssertionError(f"the runtime folder warning: {errors!r}")
        with open(settings) as f:
            written = f.read()
        # The whole file written at the end, the stored options kept.
        for line in ("OnTop=1", "Mode=3", "AutoSub=1", "lfFaceName=Courier New"):
            if line not in written.splitlines():
                raise AssertionError(f"{line} missing from TAPEWISE.INI:\n{written}")
        lock = f"/tmp/.X{name.lstrip(':')}-lock"
        deadline = time.time() + 5
        while os.path.exists(lock):
            if time.time() > deadline:
                raise AssertionError(f"the virtual display {name} is still there")
            time.sleep(0.1)
    finally:
        if script.poll() is None:
            os.killpg(script.pid, signal.SIGKILL)
            script.wait()
        shutil.rmtree(windir, ignore_errors=True)
