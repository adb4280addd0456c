"""The real screen reader Orca on a run of the program, as a blind user has it: Orca with a user
folder of its own, on a session bus and an accessibility bus of its own, speaking through
speech-dispatcher (espeak-ng into libao's null output, so that nothing is heard), and what it
speaks read back from its debug file ("SPEECH OUTPUT" lines).

Orca refuses to start while another Orca of the same user runs, and its --replace ends every
one of them (other test runs included); so it is started here through its own modules, under
the name of the Python interpreter, without that check and without --replace."""

import datetime
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from harness import App, Skipped

# Orca's start without the look for other Orcas: what /usr/bin/orca does otherwise.
_LAUNCH = r"""
import sys
from orca import debug
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(sys.argv[1], "w", buffering=1)
from orca import orca
manager = orca.getSettingsManager()
manager.activate(sys.argv[2], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
"""

_SPEECHD_CONF = """\
AudioOutputMethod "libao"
DefaultModule espeak-ng
DefaultLanguage "en"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
"""

# "SPEECH OUTPUT: 'text'" then the voice's settings; key echo ("plus ") ends in a blank.
_SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*)' ?(?:voice=\S+ ?)?\{.*\}$")


def available():
    return shutil.which("orca") and shutil.which("speech-dispatcher") and \
        os.path.exists("/usr/lib/speech-dispatcher-modules/sd_espeak-ng") and \
        os.path.exists("/usr/libexec/at-spi-bus-launcher") and shutil.which("dbus-daemon")


class Orca:
    """Orca and the program on one display, with buses, a home and a speech server of their
    own; ended by close()."""

    def __init__(self, display, binary, env=None, args=(), windir=None, datadir=None,
                 before_start=None):
        if not available():
            raise Skipped("Orca, speech-dispatcher, espeak-ng or at-spi2-core is not installed")
        self.root = tempfile.mkdtemp(prefix="tw-orca-")
        self.procs = []
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700)
        self.env = dict(display.env, HOME=home, XDG_RUNTIME_DIR=runtime,
                        XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"),
                        GSETTINGS_BACKEND="memory", NO_AT_BRIDGE="0",
                        LANG="C.UTF-8", LC_ALL="C.UTF-8", LANGUAGE="")
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        try:
            self._start_bus()
            self._start_speech()
            self.debug_file = os.path.join(self.root, "orca-debug.out")
            prefs = os.path.join(self.root, "orca-prefs")
            os.makedirs(prefs)
            self.orca = self._spawn(["/usr/bin/python3", "-c", _LAUNCH, self.debug_file, prefs], keep_output=True)
            self.wait_spoken("Screen reader on", timeout=30, since=0)
            self.seen = 0
            if before_start:
                before_start(self)
            self.app = App(display, binary, windir=windir, datadir=datadir, args=args,
                           env=dict(self.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                    QT_ACCESSIBILITY="1") | (env or {}))
        except BaseException:
            self.close()
            raise

    def _spawn(self, argv, keep_output=False):
        out = open(os.path.join(self.root, os.path.basename(argv[0]) + ".log"), "w") \
            if keep_output else subprocess.DEVNULL
        p = subprocess.Popen(argv, env=self.env, stdout=out, stderr=subprocess.STDOUT,
                             start_new_session=True)
        self.procs.append(p)
        return p

    def _start_bus(self):
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=self.env, capture_output=True, text=True,
                             check=True)
        address, pid = out.stdout.split()[:2]
        self.bus_pid = int(pid)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_speech(self):
        conf = os.path.join(self.root, "speechd")
        os.makedirs(os.path.join(conf, "modules"))
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(_SPEECHD_CONF)
        shutil.copy("/etc/speech-dispatcher/modules/espeak-ng.conf", os.path.join(conf, "modules"))
        with open(os.path.join(self.env["HOME"], ".libao"), "w") as f:
            f.write("default_driver=null\n")
        # Orca's client finds the server at the runtime folder's default socket.
        self._spawn(["speech-dispatcher", "-s", "-t", "0", "-C", conf,
                     "-L", os.path.join(self.root, "speechd-log")])
        sock = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        deadline = time.time() + 10
        while not os.path.exists(sock):
            if time.time() > deadline:
                raise RuntimeError("speech-dispatcher did not start")
            time.sleep(0.05)

    # ---- what Orca speaks

    def spoken(self):
        """Every utterance so far, in order, without the echo of the keys."""
        return [text for _, text in self.spoken_at()]

    def spoken_at(self):
        """Every utterance with the time it was spoken (seconds since the epoch)."""
        midnight = datetime.datetime.combine(datetime.date.today(), datetime.time()).timestamp()
        try:
            with open(self.debug_file, encoding="utf-8", errors="replace") as f:
                return [(midnight + int(m.group(1)) * 3600 + int(m.group(2)) * 60 +
                         float(m.group(3)), m.group(4)) for line in f
                        if (m := _SPOKEN.search(line)) and not m.group(4).endswith(" ")]
        except FileNotFoundError:
            return []

    def new_speech(self):
        """What was spoken since the last call (or since the mark())."""
        said = self.spoken()
        new, self.seen = said[self.seen:], len(said)
        return new

    def mark(self):
        self.seen = len(self.spoken())

    def wait_spoken(self, pattern, timeout=8, since=None):
        """Waits for an utterance matching pattern (a regular expression searched in it) after
        position `since` (the mark when None); returns everything spoken from there up to
        and with that one."""
        start = self.seen if since is None else since
        rx = re.compile(pattern)
        deadline = time.time() + timeout
        while True:
            said = self.spoken()[start:]
            for i, text in enumerate(said):
                if rx.search(text):
                    return said[:i + 1]
            if time.time() > deadline:
                raise AssertionError(f"Orca did not speak {pattern!r}; it spoke {said!r}")
            if self.orca.poll() is not None:
                raise RuntimeError("Orca ended")
            time.sleep(0.05)

    def quiet(self, seconds=0.6, timeout=8):
        """Waits until Orca has spoken nothing for `seconds`; returns what came meanwhile."""
        start = self.seen
        count, since = len(self.spoken()), time.time()
        deadline = time.time() + timeout
        while time.time() - since < seconds and time.time() < deadline:
            time.sleep(0.05)
            n = len(self.spoken())
            if n != count:
                count, since = n, time.time()
        said = self.spoken()
        self.seen = len(said)
        return said[start:]

    def step(self, *keys, quiet=0.6):
        """Keys through xdotool (one at a time, as typed); what Orca speaks for them, once it
        stops."""
        self.mark()
        for key in keys:
            self.app.x("xdotool", "key", key)
            time.sleep(0.12)
        return self.quiet(quiet)

    def close(self):
        app = getattr(self, "app", None)
        if app:
            app.cleanup()
        for p in reversed(self.procs):
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGTERM)
                try:
                    p.wait(3)
                except subprocess.TimeoutExpired:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        if not os.environ.get("TW_KEEP_ORCA"):
            shutil.rmtree(self.root, ignore_errors=True)


def with_orca(display, binary, body, **kw):
    orca = Orca(display, binary, **kw)
    try:
        body(orca)
    finally:
        orca.close()
