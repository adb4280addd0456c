"""Sound mode on the real window: what is spoken, as files of the test output; the box of a
missing sound server; the wait at close; and real samples at a PulseAudio null sink."""

import glob
import os
import tempfile
import time

from harness import App, expect
from null_sink import NullSink

SAY_ALL = "[Options]\nSayDigits=1\nSayResults=1\nSayOperators=1\n"


def settings_dir(text):
    windir = tempfile.mkdtemp(prefix="tw-win-")
    with open(os.path.join(windir, "TAPEWISE.INI"), "w", encoding="latin-1") as f:
        f.write(text)
    return windir


def spoken(folder):
    """The clips written to the test output, in order: ["TW1", "TW2", ...]."""
    names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(folder, "*.wav")))
    return [n.split("-", 1)[1][:-len(".wav")] for n in names]


def wait_spoken(folder, count, timeout=10):
    deadline = time.time() + timeout
    while len(spoken(folder)) < count and time.time() < deadline:
        time.sleep(0.05)
    return spoken(folder)


def run(display, binary, body, settings, env):
    app = App(display, binary, windir=settings_dir(settings), env=env)
    app.owns_dirs = True
    try:
        body(app)
    finally:
        app.cleanup()


def test_keys_and_result_are_spoken_in_order(display, binary):
    out = tempfile.mkdtemp(prefix="tw-wave-")

    def body(app):
        app.type("12+3")
        app.keys("Return")
        clips = wait_spoken(out, 7)
        expect(clips, ["TW1", "TW2", "TW11", "TW3", "TW15", "TW1", "TW5"], "clips spoken")
        # Each file holds the samples of its clip as shipped beside the program.
        program = os.path.dirname(os.path.abspath(binary))
        first = sorted(glob.glob(os.path.join(out, "*.wav")))[0]
        with open(first, "rb") as f, open(os.path.join(program, "TW1.WAV"), "rb") as g:
            expect(f.read()[44:], g.read()[44:], "samples of TW1")
    run(display, binary, body, SAY_ALL,
        {"TAPEWISE_WAVE_OUT": out, "TAPEWISE_WAVE_FAST": "1"})


def test_toggles_from_the_menu_are_kept(display, binary):
    out = tempfile.mkdtemp(prefix="tw-wave-")

    def body(app):
        app.type("4")
        expect(wait_spoken(out, 0, timeout=0.3), [], "nothing spoken with every toggle off")
        app.keys("alt+o", "u", "d")  # Options > Sound Mode > Say Digits
        app.type("5")
        expect(wait_spoken(out, 1), ["TW5"], "after Say Digits")
        app.close()
        expect("SayDigits=1\n" in app.settings(), True, "SayDigits in the settings")
    run(display, binary, body, "", {"TAPEWISE_WAVE_OUT": out, "TAPEWISE_WAVE_FAST": "1"})


def test_closing_waits_for_queued_speech(display, binary):
    out = tempfile.mkdtemp(prefix="tw-wave-")

    def body(app):
        app.type("98765")  # queued far faster than each clip's real playing time
        app.keys("alt+F4")
        app.wait_exit(15)
        expect(spoken(out), ["TW9", "TW8", "TW7", "TW6", "TW5"], "clips spoken before the end")
    run(display, binary, body, "[Options]\nSayDigits=1\n", {"TAPEWISE_WAVE_OUT": out})


def test_without_a_sound_server_one_box_then_silence(display, binary):
    def body(app):
        app.type("1")
        box = app.wait_window("^Error$")  # the device could not be opened: Retry or Cancel
        app.activate(box)
        app.keys("Escape")
        box = app.wait_window("^Error$")  # "No sound will be available"
        app.activate(box)
        app.keys("Return")
        app.activate()
        app.type("2")
        time.sleep(0.5)
        expect(app.has_window("^Error$"), False, "a second box")
        expect(app.display_text(), "12", "the display")
    run(display, binary, body, "[Options]\nSayDigits=1\n",
        {"PULSE_SERVER": "unix:/nonexistent/tapewise/native"})


def test_a_key_reaches_the_sound_server_at_once(display, binary):
    sink = NullSink()
    try:
        def body(app):
            recorder = sink.record()
            try:
                for key in ("5", "8", "3"):
                    time.sleep(0.8)  # the clip before has ended
                    # The sink is otherwise silent to the bit: any sample that is not 0 is ours.
                    expect(recorder.quiet_since(time.monotonic() - 0.1, 0), True, "silence first")
                    pressed = time.monotonic()
                    app.x("xdotool", "key", key)
                    heard = recorder.first_loud(pressed, 0)
                    if heard is None:
                        raise AssertionError(f"key {key}: nothing reached the sink")
                    latency = (heard - pressed) * 1000
                    print(f"    key {key}: first samples at the sink after {latency:.0f} ms")
                    if latency > 100:
                        raise AssertionError(f"key {key}: {latency:.0f} ms to the first samples")
                expect(app.has_window("^Error$"), False, "an error box")
            finally:
                recorder.close()
        run(display, binary, body, "[Options]\nSayDigits=1\n", sink.env)
    finally:
        sink.close()
