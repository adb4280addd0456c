"""The real window in the user's language: menus reached by their translated mnemonics, a
message box, a dialog and the help index; English under the "C" locale whatever LANGUAGE asks;
the decimal separator of LC_NUMERIC in every language. With TAPEWISE_SHOTS=DIR, pictures of
the main window and two dialogs in each language go to DIR (scripts/screenshot)."""

import os

from harness import Skipped, expect, with_app

# What each language shows, and the keys that reach it through that language's mnemonics.
LANGUAGES = {
    "de": {
        "env": {"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "de"},
        "about": (["alt+h", "udiaeresis"], "^Über Tapewise$"),
        "find_next": ["alt+i", "w"],  # Bearbe&iten, &Weitersuchen
        "error": ("^Fehler$", "Keine vorige Suche zum Wiederholen"),
        "tax_name": (["alt+o", "b", "a"], '^Name der Steuertaste „a“$'),
        "help": (["alt+h", "i"], "Tapewise-Hilfe"),
        "exit": ["alt+d", "b"],
        "tax_key": "alt+s",  # Mw&St.
    },
    "fr": {
        "env": {"LANG": "C.UTF-8", "LC_ALL": "", "LANGUAGE": "fr"},
        "about": (["alt+a", "p"], "^À propos de Tapewise$"),
        # Édition is the menu after Fichier.
        "find_next": ["alt+f", "Right", "s"],
        "error": ("^Erreur$", "Aucune recherche précédente à répéter"),
        "tax_name": (["alt+o", "n", "a"], '^Nom de la touche de taxe «\u00a0a\u00a0»$'),
        "help": (["alt+a", "s"], "Aide de Tapewise"),
        "exit": ["alt+f", "q"],
        "tax_key": "alt+v",  # T&VA
    },
}


def check_language(display, binary, language):
    wanted = LANGUAGES[language]

    def body(app):
        keys, title = wanted["about"]
        app.keys(*keys)
        about = app.wait_window(title)
        app.activate(about)
        app.keys("Return")

        app.activate()
        app.keys(*wanted["find_next"])
        title, text = wanted["error"]
        box = app.wait_window(title)
        app.activate(box)
        copied = app.copied_by("ctrl+c")
        if text not in copied:
            raise AssertionError(f"{language}: the message box says {copied!r}")
        app.keys("Return")

        app.activate()
        keys, title = wanted["tax_name"]
        app.keys(*keys)
        dialog = app.wait_window(title)
        app.activate(dialog)
        app.keys("Escape")

        app.activate()
        keys, title = wanted["help"]
        app.keys(*keys)
        help_window = app.wait_window(title)
        app.close_window(help_window)

        app.activate()
        app.keys(*wanted["exit"])
        app.wait_exit()
    with_app(display, binary, body, env=wanted["env"])


def test_german_menus_message_dialog_and_help(display, binary):
    check_language(display, binary, "de")


def test_french_menus_message_dialog_and_help(display, binary):
    check_language(display, binary, "fr")


def test_the_c_locale_keeps_the_program_english(display, binary):
    for env in ({"LANG": "C", "LC_ALL": "", "LANGUAGE": "de"},
                {"LANG": "de_DE.UTF-8", "LC_ALL": "C", "LANGUAGE": "fr"},
                {"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "en:de"}):
        def body(app):
            app.keys("alt+h", "a")
            about = app.wait_window("^About$")
            app.activate(about)
            app.keys("Return")
            app.activate()
            app.keys("alt+e", "n")
            box = app.wait_window("^Error$")
            app.activate(box)
            copied = app.copied_by("ctrl+c")
            if "No previous Find to repeat" not in copied or "OK" not in copied:
                raise AssertionError(f"{env}: the message box says {copied!r}")
            app.keys("Return")
            app.close()
        with_app(display, binary, body, env=env)


def test_the_decimal_separator_follows_lc_numeric_in_any_language(display, binary):
    for env, typed in (({"LANG": "de_DE.UTF-8", "LC_ALL": "", "LANGUAGE": "de",
                         "LC_NUMERIC": "C.UTF-8"}, "1.5"),
                       ({"LANG": "C.UTF-8", "LC_ALL": "", "LANGUAGE": "fr",
                         "LC_NUMERIC": "de_DE.UTF-8"}, "1,5")):
        def body(app):
            app.type(typed)
            expect(app.display_text(), typed, f"{env}: {typed} keyed")
        with_app(display, binary, body, env=env)


def test_pictures_of_each_language(display, binary):
    """The main window with a tape, the Amend Entry and the Notes dialogs, in each language,
    at 96 dpi and at scale 2: written only where TAPEWISE_SHOTS names a folder."""
    folder = os.environ.get("TAPEWISE_SHOTS")
    if not folder:
        raise Skipped("pictures only for scripts/screenshot (TAPEWISE_SHOTS)")
    os.makedirs(folder, exist_ok=True)
    for language, wanted in LANGUAGES.items():
        for scale in ("1", "2"):
            suffix = "" if scale == "1" else "-scale2"

            def body(app):
                app.type("125.40+38.15+9.99")
                app.keys("Return")
                app.type("100+")
                app.keys(wanted["tax_key"])
                app.settle(0.5)
                app.screenshot(os.path.join(folder, f"main-{language}{suffix}.png"))
                app.keys("Up", "ctrl+Return")
                dialog = app.wait_window("Eintrag ändern|Modifier la ligne")
                app.settle(0.3)
                app.x("import", "-window", dialog,
                      os.path.join(folder, f"amend-entry-{language}{suffix}.png"))
                app.keys("Escape")
                app.activate()
                app.keys("ctrl+n")
                dialog = app.wait_window("Notiz|Note")
                app.settle(0.3)
                app.x("import", "-window", dialog,
                      os.path.join(folder, f"notes-{language}{suffix}.png"))
                app.keys("Escape")
            with_app(display, binary, body, env=dict(wanted["env"], QT_SCALE_FACTOR=scale))


def test_the_tax_rate_dialog_speaks_the_users_decimal_comma(display, binary):
    """German with LC_NUMERIC German: the rate shows as 17,50, and the error for a rate of
    three decimals gives its limits as 0,00 and 99,99."""
    def body(app):
        app.keys("ctrl+r")
        dialog = app.wait_window("^Steuersatz ")
        app.activate(dialog)
        expect(app.copied_by("ctrl+a", "ctrl+c"), "17,50", "the rate shown")
        app.type("19,555")
        app.keys("Return")
        box = app.wait_window("^Fehler$")
        app.activate(box)
        copied = app.copied_by("ctrl+c")
        if "zwischen 0,00 und 99,99" not in copied:
            raise AssertionError(f"the message box says {copied!r}")
        app.keys("Return")
        app.activate(dialog)
        app.keys("ctrl+a")
        app.type("19,5")
        app.keys("Return")
        app.settle(0.3)
        expect(app.has_window("^Steuersatz "), False, "the dialog after 19,5")
        app.activate()
        app.keys(*LANGUAGES["de"]["exit"])
        app.wait_exit()
        expect("Tax=19.50" in app.settings(), True, "the rate in the settings")
    with_app(display, binary, body, env=LANGUAGES["de"]["env"])
