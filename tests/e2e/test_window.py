"""The real window under Xvfb and a window manager, driven with xdotool and read through the
real clipboard with xclip."""

import os
import re
import shutil
import subprocess
import time

from harness import App, differing_pixels, display_run, expect, with_app

TAPE = "\r\n\r\n   (1)             12\r\n   (2)           + 30\r\n                   42 t\r\n"


def test_first_start_keys_and_clear(display, binary):
    def body(app):
        expect(app.display_text(), "0", "display at start")
        app.type("12+30")
        app.keys("Return")
        expect(app.display_text(), "42", "12 + 30 Enter")
        app.keys("Escape")
        expect(app.display_text(), "0", "Esc")
        app.type("2+-3")
        app.keys("Return")
        expect(app.display_text(), "-1", "2 + - 3 Enter")
        app.keys("KP_5", "KP_Multiply", "KP_4", "KP_Enter")
        expect(app.display_text(), "20", "numeric keypad 5 * 4 Enter")
        app.keys("ctrl+a")
        app.type("1234")
        expect(app.display_text(), "12.34", "Currency 1 2 3 4")
        app.keys("period")
        expect(app.display_text(), "12.34", "the point in Currency mode")
    with_app(display, binary, body)


def test_copy_roll_and_paste(display, binary):
    def body(app):
        app.type("12+30")
        app.keys("Return")
        expect(app.copied_by("alt+e", "c"), TAPE, "Edit > Copy of the roll")
        app.set_clipboard("  -7.5")
        app.keys("shift+Insert")
        expect(app.display_text(), "  -7.5", "pasted number")
        app.set_clipboard("1,234.50")
        app.keys("ctrl+v")
        box = app.wait_window("^Error$")
        app.activate(box)
        app.keys("Return")
        app.activate()
        expect(app.display_text(), "  -7.5", "display after a refused paste")
    with_app(display, binary, body)


def test_a_burst_of_keys_faster_than_the_flash_lands_whole(display, binary):
    """Keys typed on the numeric pad far faster than a button's 100 ms flash (xdotool, 4 ms
    apart) each act at once: the tape holds every key in order, as when they are typed one at
    a time."""
    pad = {".": "KP_Decimal", "+": "KP_Add", "-": "KP_Subtract", "*": "KP_Multiply",
           "/": "KP_Divide"}
    keys = [pad.get(c, f"KP_{c}") for c in "1250.5+3.25*4-17.75/2+0.5"] + ["KP_Enter"]
    tapes = []

    def body(app, delay):
        app.x("xdotool", "key", "--delay", str(delay), *keys)
        app.settle(0.3)
        tapes.append(copied_tape(app))
    with_app(display, binary, lambda app: body(app, 150))
    with_app(display, binary, lambda app: body(app, 4))
    expect(tapes[0].split()[-2:], ["2499.125", "t"], "the result of the keys one at a time")
    expect(tapes[1], tapes[0], "the tape of a burst")


def copied_tape(app):
    return app.copied_by("alt+e", "c")


def title_text(app):
    """The title, through the title box's own Ctrl+C; the keyboard is the calculator's again
    afterwards."""
    app.keys("Tab")  # the title box is the first control that takes the focus
    app.keys("ctrl+a")
    text = app.copied_by("ctrl+c")
    app.keys("Return")
    return text


def test_title_box_takes_typed_digits(display, binary):
    def body(app):
        app.type("5")
        app.keys("Tab")  # the title box is the first control that takes the focus
        app.type("123")
        app.keys("ctrl+a")
        expect(app.copied_by("ctrl+c"), "123", "text typed into the title box")
        app.keys("Return")  # ends the title, and is no "="
        expect(app.display_text(), "5", "display after typing in the title")
        app.type("+2")
        app.keys("Return")
        expect(app.display_text(), "7", "keys after Enter in the title")
        expect(title_text(app), "123", "the title after Enter")
    with_app(display, binary, body)


# Dialogs of the main window: the keys that open one, and its caption. Each is closed with Esc.
DIALOGS = [
    (("alt+h", "a"), "^About$"),
    (("alt+e", "f"), "^Find:-$"),
    (("alt+e", "p"), "^Error$"),  # what the clipboard holds is no number
    (("alt+f", "o"), "^Load Tapewise$"),
    (("alt+f", "f"), "^Select Font$"),
    (("alt+o", "c", "d"), "^Select Color$"),
    (("alt+o", "b", "a"), "^Tax Button"),
    (("ctrl+r",), '^Tax Rate "a"$'),
    (("alt+m", "d", "Return"), "^Macro 1$"),
]


def test_closing_a_dialog_gives_the_keys_back_where_they_were(display, binary):
    def body(app):
        for keys, caption in DIALOGS:
            app.set_clipboard("no number")
            app.keys(*keys)
            app.wait_window(caption)
            app.keys("Escape")
            app.type("7")
            expect(app.display_text(), "7", f"a digit after {caption} from the calculator")
            app.keys("Escape")
        app.keys("Tab")
        app.set_clipboard("no number")
        for keys, caption in DIALOGS[:3]:
            app.keys(*keys)
            app.wait_window(caption)
            app.keys("Escape")
            app.type("t")
        app.keys("Return")
        expect(app.display_text(), "0", "the display after the keys typed into the title")
        expect(title_text(app), "ttt", "the title typed between the dialogs")
    with_app(display, binary, body)


def test_settings_written_at_close_and_on_top_restored(display, binary):
    def body(app):
        app.keys("ctrl+t")
        app.close()
        text = app.settings()
        keys = re.findall(r"^(\w+)=", text, re.M)
        # The 24 of the old platform and ours, the height the window was made taller by.
        expect(len(keys), 25, "keys written at close")
        for line in ("OnTop=1", "Mode=1", "AutoSub=1", "TaxALegend=&Vat 17.5%",
                     "TaxBLegend=Tax &B 10%", "TaxCLegend=Tax &C 20%", "Display=255",
                     "ExtraHeight=0"):
            if line not in text.splitlines():
                raise AssertionError(f"{line} missing from TAPEWISE.INI:\n{text}")
        again = App(app.display, binary, windir=app.windir, datadir=app.datadir)
        try:
            state = again.x("xprop", "-id", again.window, "_NET_WM_STATE").stdout
            if "_NET_WM_STATE_ABOVE" not in state:
                raise AssertionError(f"not on top after a restart: {state}")
            again.close()
        finally:
            again.kill()
    with_app(display, binary, body)


def test_colors_about_and_help(display, binary):
    def body(app):
        app.keys("alt+h", "a")
        about = app.wait_window("^About$")
        app.activate(about)
        app.keys("Return")
        if app.has_window("^About$"):
            raise AssertionError("the About box did not close on Enter")
        app.activate()
        app.keys("alt+h", "i")
        help_window = app.wait_window("Tapewise Help")
        app.activate()
        app.keys("alt+h", "k")
        app.activate()
        app.keys("alt+h", "u")
        app.activate()
        # Colors > Default after a changed display colour: what the next close writes.
        app.keys("alt+o", "c", "d")
        dialog = app.wait_window("Select Color|Color")
        app.activate(dialog)
        app.keys("Escape")
        app.activate()
        app.keys("alt+o", "c", "d")
        dialog = app.wait_window("Select Color")
        app.activate(dialog)
        app.keys("alt+h", "ctrl+a")
        app.type("#00ff00")
        app.keys("Return")
        app.activate()
        app.close(process_ends=False)
        if "Display=65280" not in app.settings().splitlines():
            raise AssertionError("Colors > Display did not change the display colour")
        # The help window outlives the calculator; the program ends when it is closed.
        if not app.is_mapped(help_window):
            raise AssertionError("the help window closed with the calculator")
        app.close_window(help_window)
        app.wait_exit()

        again = App(app.display, binary, windir=app.windir, datadir=app.datadir)
        try:
            again.keys("alt+o", "c", "t")  # Colors > Default
            again.close()
        finally:
            again.kill()
        if "Display=255" not in app.settings().splitlines():
            raise AssertionError("Colors > Default did not restore the display colour")
    with_app(display, binary, body)


def test_a_help_window_destroyed_from_outside_keeps_nothing_alive(display, binary):
    """A window manager or a session may destroy the help window: Help opens a new one, File >
    Exit ends the program once none is left, and so does destroying the one left after Exit."""
    def open_and_destroy_help(app):
        app.keys("alt+h", "i")
        help_window = app.wait_window("Tapewise Help")
        app.x("xdotool", "windowclose", help_window)
        deadline = time.time() + 5
        while app.has_window("Tapewise Help") and time.time() < deadline:
            time.sleep(0.05)
        app.activate()

    def body(app):
        open_and_destroy_help(app)
        open_and_destroy_help(app)
        app.close()

    def after_exit(app):
        app.keys("alt+h", "i")
        help_window = app.wait_window("Tapewise Help")
        app.activate()
        app.close(process_ends=False)
        app.x("xdotool", "windowclose", help_window)
        app.wait_exit()
    with_app(display, binary, body)
    with_app(display, binary, after_exit)
    with_app(display, binary, body)


def test_menu_bar_never_keeps_the_calculator_keys(display, binary):
    def body(app):
        app.type("5")
        app.keys("alt")  # a lone Alt
        app.type("6")
        expect(app.display_text(), "56", "a digit after a lone Alt")
        app.keys("alt+o")
        app.keys("Escape")
        app.type("7")
        expect(app.display_text(), "567", "a digit after Esc out of the Options menu")
        # A lone Alt, then the window minimized and back.
        app.keys("alt")
        app.x("xdotool", "windowminimize", "--sync", app.window)
        app.activate()
        app.type("8")
        expect(app.display_text(), "5678", "a digit after the window came back")
    with_app(display, binary, body)


def test_screenshot_of_a_tape(display, binary):
    def body(app):
        app.type("125.40+38.15+9.99")
        app.keys("Return", "Escape")
        app.type("250-312.75")
        app.keys("Return")
        expect(app.display_text(), "-62.75", "250 - 312.75 Enter")
        app.type("19.99*3")
        app.keys("Return")
        app.type("100+")
        app.keys("alt+v")  # the first tax key, "&Vat 17.5%"
        expect(app.display_text(), "117.5", "100 + tax a")
        out = os.environ.get("TAPEWISE_SHOT")
        if out:
            app.screenshot(out)
    with_app(display, binary, body)


def display_glyphs(picture):
    """The glyphs the main display shows in a picture of the window, and whether its figures
    keep clear of the display's edges. The display is the first band of rows in which its
    black ground (with its red figures) runs across at least 40 % of the window; a glyph is a
    run of columns that hold red ink, separated from the next by a column without."""
    def ground(p):
        return p[1] < 40 and p[2] < 40

    def ink(p):
        return p[0] >= 128 and p[1] < 96 and p[2] < 96

    band = None  # top, bottom, left, right
    for y in range(picture.height):
        best, start, run = (0, -1), 0, 0
        for x in range(picture.width):
            if not ground(picture.pixel(x, y)):
                run = 0
                continue
            if run == 0:
                start = x
            run += 1
            if run > best[1] - best[0] + 1:
                best = (start, x)
        if best[1] - best[0] + 1 >= 0.4 * picture.width:
            if band is None:
                band = [y, y, best[0], best[1]]
            band[1] = y
            band[2], band[3] = min(band[2], best[0]), max(band[3], best[1])
        elif band:
            break
    if band is None:
        raise AssertionError("no display found in the picture")
    top, bottom, left, right = band
    columns = [any(ink(picture.pixel(x, y)) for y in range(top, bottom + 1))
               for x in range(left, right + 1)]
    glyphs = sum(1 for i, c in enumerate(columns) if c and (i == 0 or not columns[i - 1]))
    inked = [i for i, c in enumerate(columns) if c]
    clear = bool(inked) and inked[0] > 0 and inked[-1] < len(columns) - 1
    return glyphs, clear


def test_display_shows_every_glyph_of_long_results(display, binary):
    # The figures fill the display's height until the text is too wide; then they shrink.
    for scale in ({}, {"QT_FONT_DPI": "120"}, {"QT_SCALE_FACTOR": "2"}):
        def body(app):
            for typed, equals, shown in (("1/3", True, "0.3333333333333"),
                                         ("0-99999999999999", True, "-99999999999999"),
                                         ("8", False, "8")):
                app.keys("Escape")
                app.type(typed)
                if equals:
                    app.keys("Return")
                expect(app.display_text(), shown, f"{typed} at {scale}")
                glyphs, clear = display_glyphs(app.picture())
                expect((glyphs, clear), (len(shown), True), f"glyphs shown for {shown} at {scale}")
        with_app(display, binary, body, env=scale)


def test_right_button_shows_quickview_until_released(display, binary):
    def body(app):
        app.type("12+30")
        app.keys("Return")
        x, y, w, h = app.geometry()
        tmp = app.windir
        normal, held, after = (os.path.join(tmp, n) for n in ("normal.png", "held.png", "after.png"))
        app.screenshot(normal)
        # The roll list fills the right part of the window, below the title box.
        app.x("xdotool", "mousemove", "--sync", str(x + int(w * 0.8)), str(y + int(h * 0.45)))
        app.x("xdotool", "mousedown", "3")
        app.settle(0.3)
        app.screenshot(held)
        # Released away from the list: the list still sees the release.
        app.x("xdotool", "mousemove", "--sync", str(x + int(w * 0.2)), str(y + int(h * 0.5)))
        app.x("xdotool", "mouseup", "3")
        app.settle(0.3)
        app.screenshot(after)
        # Only the roll: the pointer left a hover mark on a keypad button.
        roll = f"{int(w * 0.38)}x{int(h * 0.55)}+{int(w * 0.6)}+{int(h * 0.2)}"
        shutil.copy(normal, normal + ".2.png")
        if differing_pixels(normal, held, app.display, roll) == 0:
            raise AssertionError("holding the right button changed nothing on the roll")
        changed = differing_pixels(normal + ".2.png", after, app.display, roll)
        if changed != 0:
            raise AssertionError(f"the roll did not come back after the release ({changed} pixels)")
    with_app(display, binary, body)
