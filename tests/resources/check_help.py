#!/usr/bin/env python3
"""Checks the help pages the help viewer shows.

    tests/resources/check_help.py [Tapewise.HLP [other pages...]]

Without arguments it checks resources/Tapewise.HLP and resources/using_help.html. Every page
must be UTF-8 and every link to "#name" in it must find an <a name="name"> in the same page
(the viewer scrolls only to such anchors). The help file must also open with the anchor
"index" (Help > Index), hold the anchor "context-99" (Help > Keyboard), and name, in the
topic that anchor starts, every key of the accelerator table, each one as <kbd>name</kbd>. Its
topic "sound" must name the four Sound Mode switches and the messages of sound mode.
Without arguments it also checks each translated page in resources/help/LANG/: its links, and
the anchors of its English page, in the same order.
Prints one line per fault and exits 1 if there is any, else exits 0.
"""

import os
import sys
from html.parser import HTMLParser

KEYBOARD_ANCHOR = "context-99"
INDEX_ANCHOR = "index"

# Every key of the accelerator table, in the table's order, as the keyboard topic names it.
ACCELERATOR_KEYS = (
    [str(d) for d in range(10)]
    + [f"Keypad {d}" for d in range(10)]
    + [".", ",", "Keypad .", "Delete", "Backspace", "Esc", "Enter"]
    + ["+", "Keypad +", "-", "Keypad -", "*", "Keypad *", "/", "Keypad /", "%", "Pause"]
    + ["Ctrl+-", "Alt+-", "Alt++", "Ctrl+P", "Shift+Ins", "Ctrl+V", "Ctrl+Home"]
    + ["Ctrl+Backspace", "Ctrl+Ins", "Ctrl+C", "Ctrl+Enter", "Ins", "Ctrl+Del", "Ctrl+Space"]
    + ["Ctrl+U", "Ctrl+S", "Ctrl+I", "Ctrl+R", "Ctrl+N", "Ctrl+A", "Ctrl+F"]
    + ["Ctrl+F2", "Ctrl+F4", "Ctrl+F6", "Ctrl+L", "Ctrl+E", "Ctrl+O", "Ctrl+T"]
    + ["Down", "Up", "Home", "End"]
    + [f"F{n}" for n in range(1, 13)]
    + [f"Shift+F{n}" for n in range(1, 13)]
)
ACCELERATOR_COUNT = 93

SOUND_ANCHOR = "sound"
# The items of Options > Sound Mode, and the messages sound mode shows.
SOUND_TERMS = ["Say Digits", "Say Operators", "Say Results", "Say Macros",
               "No sound will be available", "Waveform device failed to open code",
               "Retry", "Cancel"]


class HelpPage(HTMLParser):
    """Collects anchors, in-page links and the key names of the keyboard topic."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.anchors = []  # (name, line) in document order
        self.links = []  # (target, line) of every href="#target"
        self.keyboard_keys = set()
        self._topic = None  # None, "anchored" (before its heading) or "open"
        self._kbd_text = None
        self.sound_text = ""
        self._sound = None  # as _topic, for the sound topic

    def handle_starttag(self, tag, attrs):
        attrs = dict(attrs)
        line = self.getpos()[0]
        if tag in ("h1", "h2"):
            if self._topic == "anchored":
                self._topic = "open"
            elif self._topic == "open":
                self._topic = "closed"
            if self._sound == "anchored":
                self._sound = "open"
            elif self._sound == "open":
                self._sound = "closed"
        if tag == "a":
            if attrs.get("name"):
                self.anchors.append((attrs["name"], line))
                if attrs["name"] == KEYBOARD_ANCHOR:
                    self._topic = "anchored"
                if attrs["name"] == SOUND_ANCHOR:
                    self._sound = "anchored"
            href = attrs.get("href") or ""
            if href.startswith("#"):
                self.links.append((href[1:], line))
        if tag == "kbd" and self._topic == "open":
            self._kbd_text = ""

    def handle_endtag(self, tag):
        if tag == "kbd" and self._kbd_text is not None:
            self.keyboard_keys.add(" ".join(self._kbd_text.split()))
            self._kbd_text = None

    def handle_data(self, data):
        if self._kbd_text is not None:
            self._kbd_text += data
        if self._sound == "open":
            self.sound_text += data


def read_page(path, faults):
    try:
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
    except OSError as e:
        faults.append(f"{path}: cannot be read ({e.strerror})")
        return None
    except UnicodeDecodeError as e:
        faults.append(f"{path}: not UTF-8 (byte {e.start})")
        return None
    page = HelpPage()
    page.feed(text)
    page.close()
    return page


def check_links(path, page, faults):
    seen = {}
    for name, line in page.anchors:
        if name in seen:
            faults.append(f"{path}:{line}: anchor \"{name}\" already named at line {seen[name]}")
        seen.setdefault(name, line)
    for target, line in page.links:
        if target not in seen:
            faults.append(f"{path}:{line}: link to \"#{target}\" has no anchor")


def check_help_file(path, page, faults):
    names = [name for name, _ in page.anchors]
    if INDEX_ANCHOR not in names:
        faults.append(f"{path}: no anchor \"{INDEX_ANCHOR}\" for the contents")
    elif names[0] != INDEX_ANCHOR:
        faults.append(f"{path}: anchor \"{INDEX_ANCHOR}\" is not the first one on the page")
    if KEYBOARD_ANCHOR not in names:
        faults.append(f"{path}: no anchor \"{KEYBOARD_ANCHOR}\" for the keyboard topic")
        return
    for key in ACCELERATOR_KEYS:
        if key not in page.keyboard_keys:
            faults.append(f"{path}: keyboard topic does not name the key <kbd>{key}</kbd>")
    if SOUND_ANCHOR not in names:
        faults.append(f"{path}: no anchor \"{SOUND_ANCHOR}\" for the sound mode topic")
        return
    sound_text = " ".join(page.sound_text.split())
    for term in SOUND_TERMS:
        if term not in sound_text:
            faults.append(f"{path}: sound mode topic does not name \"{term}\"")


def check_translations(folder, english, faults):
    """Each translated page (help/LANG/NAME): sound links and the anchors of its English page,
    which the program opens it at."""
    for language in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        for name, original in english.items():
            path = os.path.join(folder, language, name)
            if not os.path.exists(path):
                continue
            page = read_page(path, faults)
            if page is None:
                continue
            check_links(path, page, faults)
            wanted = [n for n, _ in original.anchors]
            found = [n for n, _ in page.anchors]
            if found != wanted:
                missing = sorted(set(wanted) - set(found))
                faults.append(f"{path}: anchors differ from the English page's (missing {missing})")


def main(argv):
    faults = []
    if len(ACCELERATOR_KEYS) != ACCELERATOR_COUNT or len(set(ACCELERATOR_KEYS)) != len(
        ACCELERATOR_KEYS
    ):
        faults.append(f"{argv[0]}: its own key list is not {ACCELERATOR_COUNT} distinct keys")
    if len(argv) > 1:
        help_file, others = argv[1], argv[2:]
    else:
        resources = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
        resources = os.path.normpath(resources)
        help_file = os.path.join(resources, "Tapewise.HLP")
        others = [os.path.join(resources, "using_help.html")]
    english = {}
    for i, path in enumerate([help_file] + others):
        page = read_page(path, faults)
        if page is None:
            continue
        check_links(path, page, faults)
        english[os.path.basename(path)] = page
        if i == 0:
            check_help_file(path, page, faults)
    if len(argv) <= 1:
        check_translations(os.path.join(resources, "help"), english, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
