"""A private PulseAudio server whose only output is a null sink, and a recorder of what
reaches it: real audio output without a sound card.

    python3 tests/e2e/null_sink.py COMMAND...   runs COMMAND with PULSE_SERVER set to it

An idle null sink sleeps in blocks of up to two seconds, so a stream that starts then waits
for the block to end; a silent stream is kept playing at a low latency, as a sound card
would be running, so that the time to the first sample is the program's and not the sink's.
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

RATE = 44100
SINK = "tapewise"


class NullSink:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tw-pulse-")
        socket = os.path.join(self.dir, "native")
        self.server = f"unix:{socket}"
        for sub in ("home", "run", "state"):
            os.makedirs(os.path.join(self.dir, sub), mode=0o700)
        self.env = {"PULSE_SERVER": self.server}
        base = dict(os.environ, HOME=os.path.join(self.dir, "home"),
                    XDG_RUNTIME_DIR=os.path.join(self.dir, "run"),
                    PULSE_RUNTIME_PATH=os.path.join(self.dir, "run"),
                    PULSE_STATE_PATH=os.path.join(self.dir, "state"))
        base.pop("DISPLAY", None)
        self.tool_env = dict(base, PULSE_SERVER=self.server)
        self.log = open(os.path.join(self.dir, "pulseaudio.log"), "w")
        self.daemon = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
             "--use-pid-file=no", "--disable-shm=yes",
             "-L", f"module-null-sink sink_name={SINK} rate={RATE} channels=1",
             "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
            env=base, stdout=self.log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while subprocess.run(["pactl", "info"], env=self.tool_env, capture_output=True).returncode:
            if self.daemon.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError("the PulseAudio null sink did not start")
            time.sleep(0.05)
        self.zero = open("/dev/zero", "rb")
        self.keepalive = subprocess.Popen(
            ["pacat", "--playback", "--raw", "--format=s16le", f"--rate={RATE}", "--channels=1",
             "--latency-msec=10", f"--device={SINK}"],
            env=self.tool_env, stdin=self.zero,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The block the sink was sleeping in when the silent stream came ends first.
        deadline = time.time() + 10
        while self._latency_us() > 50_000:
            if time.time() > deadline:
                self.close()
                raise RuntimeError("the null sink stays slow")
            time.sleep(0.1)

    def _latency_us(self):
        out = subprocess.run(["pactl", "list", "sinks"], env=self.tool_env, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            words = line.split()
            if words[:1] == ["Latency:"]:
                return int(words[1])
        return 10**9

    def record(self):
        return Recorder(self)

    def close(self):
        for p in (getattr(self, "keepalive", None), self.daemon):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        self.log.close()
        if hasattr(self, "zero"):
            self.zero.close()
        shutil.rmtree(self.dir, ignore_errors=True)


class Recorder:
    """Records the sink's monitor in 2 ms blocks, each with the time it arrived."""

    BLOCK = RATE // 500

    def __init__(self, sink):
        self.proc = subprocess.Popen(
            ["parec", f"--device={SINK}.monitor", "--raw", "--format=s16le", f"--rate={RATE}",
             "--channels=1", "--latency-msec=2", "--process-time-msec=2"],
            env=sink.tool_env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, bufsize=0)
        self.blocks = []  # (monotonic seconds, loudest sample)
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()
        time.sleep(0.2)

    def _read(self):
        while True:
            data = self.proc.stdout.read(2 * self.BLOCK)
            if not data:
                return
            now = time.monotonic()
            n = len(data) // 2
            loudest = max(abs(v) for v in struct.unpack(f"<{n}h", data[:2 * n])) if n else 0
            with self.lock:
                self.blocks.append((now, loudest))

    def first_loud(self, after, threshold=300, timeout=2.0):
        """When the first block louder than threshold arrived after the moment given."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            with self.lock:
                for when, loudest in self.blocks:
                    if when > after and loudest > threshold:
                        return when
            time.sleep(0.005)
        return None

    def quiet_since(self, after, threshold=300):
        with self.lock:
            return all(loudest <= threshold for when, loudest in self.blocks if when > after)

    def close(self):
        self.proc.terminate()
        self.proc.wait(5)


if __name__ == "__main__":
    sink = NullSink()
    try:
        code = subprocess.call(sys.argv[1:], env=dict(os.environ, **sink.env))
    finally:
        sink.close()
    sys.exit(code)
