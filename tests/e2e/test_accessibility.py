"""The window as a screen reader reads it: through AT-SPI, on a session bus of this run, with
the accessibility bus it starts (at-spi2-core), as Orca would."""

import atexit
import os
import shutil
import signal
import subprocess
import tempfile
import time

from harness import App, Skipped

# The session bus of this module, started at the first test, ended at exit.
_bus = {}


def _session_bus(display):
    if _bus:
        return _bus["env"]
    if not shutil.which("dbus-daemon") or not os.path.exists("/usr/libexec/at-spi-bus-launcher"):
        raise Skipped("no dbus-daemon or at-spi2-core")
    runtime = tempfile.mkdtemp(prefix="tw-a11y-run-")
    env = dict(display.env, XDG_RUNTIME_DIR=runtime)
    out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                          "--print-pid=1"], env=env, capture_output=True, text=True, check=True)
    address, pid = out.stdout.split()[:2]
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    _bus.update(env=env, pid=int(pid), runtime=runtime)
    # The screen reader's side of the bus is this process: Atspi reads the address once.
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
    os.environ["XDG_RUNTIME_DIR"] = runtime

    def end():
        try:
            os.kill(_bus["pid"], signal.SIGTERM)
        except ProcessLookupError:
            pass
        shutil.rmtree(runtime, ignore_errors=True)
    atexit.register(end)
    return env


def _atspi():
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib
    return Atspi, GLib


class ScreenReader:
    """Reads one run of the program through AT-SPI and records the events it is sent."""

    def __init__(self, display, binary, env=None):
        """env: more environment for the program (its language)."""
        bus = _session_bus(display)
        self.Atspi, self.GLib = _atspi()
        # The registry runs before the program starts, so that the program finds it.
        self.Atspi.get_desktop(0).get_child_count()
        self.events = []
        self.listener = self.Atspi.EventListener.new(self._heard)
        for kind in ("object:text-changed:insert", "object:state-changed:selected", "focus:",
                     "object:children-changed"):
            self.listener.register(kind)
        self.app = App(display, binary,
                       env=dict(bus, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1") | (env or {}))
        self.root = self._find_application()

    def _heard(self, event):
        try:
            name = event.source.get_name()
        except Exception:  # noqa: BLE001 - a source may be gone by the time it is read
            name = None
        self.events.append((event.type, name, event.detail1, event.any_data))

    def pump(self, seconds=0.3):
        context = self.GLib.MainContext.default()
        deadline = time.time() + seconds
        while time.time() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.01)

    def _find_application(self, timeout=10):
        deadline = time.time() + timeout
        while time.time() < deadline:
            desktop = self.Atspi.get_desktop(0)
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and child.get_process_id() == self.app.proc.pid:
                    return child
            time.sleep(0.1)
        raise AssertionError("the program is not on the accessibility bus")

    def walk(self, node=None, skip=("Macros",)):
        """Every object below node, depth first, with its role name; the long macro menus
        are left out."""
        node = node or self.root
        yield node
        if node.get_name() in skip and node.get_role() == self.Atspi.Role.MENU_ITEM:
            return
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                yield from self.walk(child, skip)

    def find(self, role, name):
        for node in self.walk():
            if node.get_role() == role and node.get_name() == name:
                return node
        raise AssertionError(f"no {role.value_nick} named {name!r}")

    def children(self, node):
        return [node.get_child_at_index(i) for i in range(node.get_child_count())]

    def text(self, node):
        return self.Atspi.Text.get_text(node, 0, -1)

    def close(self):
        self.listener.deregister("object:text-changed:insert")
        self.app.cleanup()


def expect(actual, wanted, what=""):
    if actual != wanted:
        raise AssertionError(f"{what}: expected {wanted!r}, got {actual!r}")


def with_reader(display, binary, body):
    reader = ScreenReader(display, binary)
    try:
        body(reader)
    finally:
        reader.close()


def test_tape_and_display_are_read_and_each_result_announced(display, binary):
    def body(r):
        Role = r.Atspi.Role
        r.app.type("12+30")
        r.app.keys("Return")
        r.pump()
        tape = r.find(Role.PANEL, "Tape")
        # One item a line, its marks and result in words; the first line is the blank one
        # a tape starts with.
        expect([item.get_name() for item in r.children(tape)],
               ["new calculation", "(1) 12", "(2) + 30, 42, total"], "the tape's items")
        expect({item.get_role() for item in r.children(tape)}, {Role.LIST_ITEM}, "item roles")
        shown = r.find(Role.LABEL, "Display")
        expect(r.text(shown), "42", "the display")
        expect(r.text(r.find(Role.LABEL, "Memory")), "0", "the memory display")

        # A key's result is sent as it appears; the new line comes with it.
        r.events.clear()
        r.app.type("+8")
        r.app.keys("Return")
        r.pump(0.5)
        inserted = [e for e in r.events if e[0] == "object:text-changed:insert" and e[1] == "Display"]
        expect(inserted[-1][3] if inserted else None, "50", "the text change of the display")
        added = [e for e in r.events if e[0].startswith("object:children-changed:add")]
        expect(bool(added), True, "children-changed of the tape")
        expect([item.get_name() for item in r.children(tape)][-2:],
               ["(2) + 30, 42, subtotal", "(3) + 8, 50, total"], "the tape's last items")

        # The selection is the list's selected item, and the screen reader goes with it.
        r.events.clear()
        r.app.keys("Up")
        r.pump(0.5)
        selected = [item.get_name() for item in r.children(tape)
                    if item.get_state_set().contains(r.Atspi.StateType.SELECTED)]
        expect(selected, ["(2) + 30, 42, subtotal"], "the selected item after Up")
        focused = [e[1] for e in r.events if e[0] == "focus:"]
        expect(focused[-1:] if focused else None, ["(2) + 30, 42, subtotal"],
               "focus event after Up")
    with_reader(display, binary, body)


def test_controls_have_names_and_menus_no_tabs(display, binary):
    def body(r):
        Role = r.Atspi.Role
        for name in ("Individual Subtotal", "All SubTotals", "Display Entry Count",
                     "Other Calculator", "Backspace", "Vat 17.5%", "Tax B 10%", "Tax C 20%"):
            r.find(Role.PUSH_BUTTON, name)
        r.find(Role.TEXT, "Title")
        for group, members in (("Display Mode", ["Currency", "Floating", "2 Decimal Places",
                                                 "4 Decimal Places", "6 Decimal Places"]),
                               ("Memory Selector", [f"M{n}" for n in range(10)])):
            box = r.find(Role.PANEL, group)
            radios = r.children(box)
            expect([b.get_name() for b in radios], members, f"the {group} group")
            expect({b.get_role() for b in radios}, {Role.RADIO_BUTTON}, f"{group} roles")
        checked = [b.get_name() for b in r.children(r.find(Role.PANEL, "Memory Selector"))
                   if b.get_state_set().contains(r.Atspi.StateType.CHECKED)]
        expect(checked, ["M0"], "the memory selected")
        items = [n for n in r.walk() if n.get_role() == Role.MENU_ITEM]
        expect([n.get_name() for n in items if "\t" in n.get_name()], [], "menu names with a tab")
        printing = next(n for n in items if n.get_name() == "Print")
        expect(r.Atspi.Action.get_key_binding(printing, 0).split(";")[-1], "Ctrl+P",
               "Print's shortcut")
    with_reader(display, binary, body)
