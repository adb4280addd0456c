"""Ways the program ends besides its own Close: kill, Ctrl+C, a hang-up. Each keeps the
options changed in the run, as Close does. And a settings file from the old platform comes
back as it was."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness import App, expect, with_app


def lines_of(text):
    return set(text.splitlines())


def ended_by(app, signal_number):
    """Sends the signal and waits for the program to end; gives its exit status."""
    app.proc.send_signal(signal_number)
    try:
        return app.proc.wait(10)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"tapewise did not end on signal {signal_number}")


def test_signals_keep_the_options_of_the_run(display, binary):
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        def body(app):
            app.keys("ctrl+t")   # Always On Top
            app.keys("ctrl+F2")  # 2 decimal places
            app.keys("ctrl+o")   # Auto Subtotal off
            expect(app.display_text(), "0.00", "display in 2 decimal places")
            expect(ended_by(app, number), 0, f"exit status after {number.name}")
            text = app.settings()
            for line in ("OnTop=1", "Mode=2", "AutoSub=0"):
                if line not in lines_of(text):
                    raise AssertionError(f"{number.name}: {line} missing from TAPEWISE.INI:\n{text}")
        with_app(display, binary, body)


def test_a_signal_while_a_dialog_is_open_keeps_the_options(display, binary):
    def body(app):
        app.keys("ctrl+F4")
        app.keys("ctrl+r")  # Set Tax Rate "a"
        app.wait_window('^Tax Rate "a"$')
        expect(ended_by(app, signal.SIGTERM), 0, "exit status")
        if "Mode=3" not in lines_of(app.settings()):
            raise AssertionError(f"Mode=3 missing from TAPEWISE.INI:\n{app.settings()}")
    with_app(display, binary, body)


def test_an_old_settings_file_is_written_back_as_it_was(display, binary):
    """A Windows-1252 legend and a rate with three decimals survive a run unchanged."""
    windir = tempfile.mkdtemp(prefix="tw-win-")
    path = os.path.join(windir, "TAPEWISE.INI")
    with open(path, "wb") as f:
        f.write(b"[Options]\nTaxALegend=Mwst \xe4 7%\nTax2=99.995\n")

    def body(app):
        app.keys("ctrl+t")
        app.close()
        with open(path, "rb") as f:
            written = f.read()
        for line in (b"OnTop=1", b"TaxALegend=Mwst \xe4 7%", b"Tax2=99.995"):
            if line not in written.splitlines():
                raise AssertionError(f"{line!r} missing from TAPEWISE.INI: {written!r}")
    try:
        with_app(display, binary, body, windir=windir)
    finally:
        shutil.rmtree(windir, ignore_errors=True)


def exit_by_menu(app):
    """File > Exit of this copy, while another copy's window may stay."""
    app.activate()
    app.keys("alt+f")
    app.keys("x")
    app.wait_exit()


def test_two_copies_each_keep_what_they_changed(display, binary):
    """Two copies on the same folders: the first turns Display Entry Count off and closes,
    the second changes only the mode and closes later. Both changes are in the file."""
    from test_desktop import SecondApp
    windir, datadir = tempfile.mkdtemp(prefix="tw-win-"), tempfile.mkdtemp(prefix="tw-data-")
    apps = []
    try:
        apps.append(App(display, binary, windir=windir, datadir=datadir))
        apps.append(SecondApp(display, binary, windir=windir, datadir=datadir))
        first, second = apps
        first.activate()
        first.keys("ctrl+e")  # Display Entry Count off
        second.activate()
        second.keys("ctrl+F2")  # 2 decimal places
        exit_by_menu(first)
        exit_by_menu(second)
        text = first.settings()
        options = lines_of(text.split("[Options]")[1].split("[")[0])
        for line in ("Count=0", "Mode=2"):
            if line not in options:
                raise AssertionError(f"{line} missing from [Options] of TAPEWISE.INI:\n{text}")
    finally:
        for app in apps:
            app.cleanup()


def test_a_signal_during_a_start_up_message_ends_the_program(display, binary):
    """A damaged macro file is reported before the window exists; each ending signal then
    ends the program at once, and the settings file of the last run is left as it was."""
    settings = b"[Options]\nMode=3\nOnTop=1\nTaxALegend=Mwst \xe4 7%\n"
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        windir = tempfile.mkdtemp(prefix="tw-win-")
        datadir = tempfile.mkdtemp(prefix="tw-data-")
        with open(os.path.join(windir, "TAPEWISE.INI"), "wb") as f:
            f.write(settings)
        with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
            f.write(b"not a macro file")
        try:
            def body(app):
                expect(ended_by(app, number), 0, f"exit status after {number.name}")
                if app.has_window("^Tapewise$"):
                    raise AssertionError(f"{number.name}: the main window came up")
                with open(os.path.join(windir, "TAPEWISE.INI"), "rb") as f:
                    expect(f.read(), settings, f"TAPEWISE.INI after {number.name}")
            with_app(display, binary, body, windir=windir, datadir=datadir, caption="^Error$")
        finally:
            shutil.rmtree(windir, ignore_errors=True)
            shutil.rmtree(datadir, ignore_errors=True)


def test_a_signal_during_the_restore_question_keeps_the_tape(display, binary):
    """A killed run leaves its tape; the next start asks for it back, and an end then keeps
    it among the recent tapes, with the close steps of the run taken."""
    first = App(display, binary)
    windir, datadir = first.windir, first.datadir
    recent = os.path.join(datadir, "recent")
    try:
        first.type("12+30")
        first.keys("Return")
        time.sleep(1.6)  # the live tape is written a second after the last change
        first.proc.kill()
        first.proc.wait()
        expect(os.path.exists(os.path.join(windir, "TAPEWISE.INI")), False, "settings of kill -9")

        again = App(display, binary, windir=windir, datadir=datadir)
        deadline = time.time() + 10
        while len(again.x("xdotool", "search", "--onlyvisible", "--name",
                          "^Tapewise$").stdout.split()) < 2:
            if time.time() > deadline:
                raise AssertionError("no question about the tape of the killed run")
            time.sleep(0.05)
        expect(ended_by(again, signal.SIGTERM), 0, "exit status")
        kept = [n for n in os.listdir(recent) if n.endswith(".twc") and n != "running.twc"]
        expect(len(kept), 1, f"kept tapes in {os.listdir(recent)}")
        shown = subprocess.run([os.path.join(os.path.dirname(binary), "tapewise-file"), "show",
                                os.path.join(recent, kept[0])], capture_output=True, text=True)
        if "+ 30" not in shown.stdout:
            raise AssertionError(f"the kept tape: {shown.stdout!r} {shown.stderr!r}")
        if "AutoSub=1" not in lines_of(again.settings()):
            raise AssertionError(f"the settings were not written:\n{again.settings()}")
        again.cleanup()
    finally:
        first.cleanup()
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def test_a_close_or_a_signal_during_a_long_macro_ends_it_at_the_next_key(display, binary):
    """A macro of 80 pauses runs about 8 s ("!" shows C pressed for 100 ms each); the window
    manager's close or SIGTERM a second into it ends the program with the close steps (the
    settings written) well before the run would have ended."""
    from harness import macro_file
    for how in ("signal", "close"):
        datadir = tempfile.mkdtemp(prefix="tw-data-")
        with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
            f.write(macro_file({1: b"!" * 80}))

        def body(app):
            app.keys("ctrl+F2")  # 2 decimal places, written at close
            app.keys("F1")
            time.sleep(1)
            asked = time.time()
            if how == "close":
                app.close_window(app.window)
            else:
                app.proc.send_signal(signal.SIGTERM)
            try:
                app.proc.wait(10)
            except subprocess.TimeoutExpired:
                raise AssertionError(f"{how}: tapewise did not end")
            took = time.time() - asked
            if took > 2:
                raise AssertionError(f"{how}: tapewise ended {took:.1f} s after the request")
            if "Mode=2" not in lines_of(app.settings()):
                raise AssertionError(f"{how}: Mode=2 missing from TAPEWISE.INI:\n{app.settings()}")
        with_app(display, binary, body, datadir=datadir)
        shutil.rmtree(datadir, ignore_errors=True)


def test_keys_and_clicks_during_a_macro_wait_for_its_end(display, binary):
    """While a run of pauses takes in requests to end, keys typed and clicks made meanwhile
    are held: they come after the run's last C, in their order, and none is lost."""
    from harness import macro_file
    from test_desktop import control_point
    datadir = tempfile.mkdtemp(prefix="tw-data-")
    with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
        f.write(macro_file({1: b"!" * 20}))

    def body(app):
        seven = control_point(app, 7, 71, 13, 14)  # the button 7
        app.keys("F1")
        time.sleep(0.3)
        app.type("12+3")
        app.x("xdotool", "mousemove", "--sync", str(seven[0]), str(seven[1]), "click", "1")
        app.keys("Return")
        time.sleep(3)
        expect(app.display_text(), "49", "12 + 37 typed and clicked during the run, after it")
    with_app(display, binary, body, datadir=datadir)
    shutil.rmtree(datadir, ignore_errors=True)
