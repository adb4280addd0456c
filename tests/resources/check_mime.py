#!/usr/bin/env python3
"""Checks that the desktop knows the program's files as its own.

    tests/resources/check_mime.py [MIME_XML DESKTOP_ENTRY]

Builds a private MIME database from the type file (resources/tapewise.xml unless given) with
update-mime-database and asks gio what sample files are: tally files, the macro file and
exported macros, each by its name in either case and by its magic alone, none taken for
another (their magic strings begin alike). Checks too that the .desktop entry takes a file (%f)
and names the tally type. Prints one line per fault and exits 1 if there is any.
"""

import os
import shutil
import subprocess
import sys
import tempfile

TALLY = "application/x-tapewise-tally"
MACROS = "application/x-tapewise-macros"
EXPORT = "application/x-tapewise-macro-export"
HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", ".."))
RESOURCES = os.path.join(RESOURCES, "resources")

# The first bytes of each kind, as the program writes them.
HEADS = {
    TALLY: b"\x0d\x00RQD482916TPWS\x00\x002\x00",
    MACROS: b"\x10\x00RQD482916TPWSMAC2\x00\x00\x01\x00",
    EXPORT: b"\x10\x00RQD482916TPWSEXP\xea\x03\x00\x00",
}
# name: the type it is, by name or (without a known suffix) by its bytes.
SAMPLES = {
    "march.twc": TALLY, "MARCH.TWC": TALLY, "tally-no-suffix": TALLY,
    "TAPEWISE.TWM": MACROS, "copy.twm": MACROS, "macros-no-suffix": MACROS,
    "rent.twe": EXPORT, "RENT.TWE": EXPORT, "export-no-suffix": EXPORT,
}


def content_type(path, share):
    env = dict(os.environ, XDG_DATA_HOME=share, XDG_DATA_DIRS=share + ":/usr/share")
    out = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=env,
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    return None


def check(types_xml, desktop_entry):
    faults = []
    with open(desktop_entry, encoding="utf-8") as f:
        entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    # The program with the file it is opened with; it chooses X11 under Wayland itself.
    if entry.get("Exec") != "tapewise %f":
        faults.append(f"tapewise.desktop: Exec is {entry.get('Exec')!r}, not 'tapewise %f'")
    if TALLY not in entry.get("MimeType", "").split(";"):
        faults.append(f"tapewise.desktop: MimeType does not name {TALLY}")

    work = tempfile.mkdtemp(prefix="tw-mime-")
    try:
        share = os.path.join(work, "share")
        packages = os.path.join(share, "mime", "packages")
        os.makedirs(packages)
        shutil.copy(types_xml, packages)
        subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True,
                       capture_output=True)
        for name, kind in SAMPLES.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(HEADS[kind] + bytes(32))
            found = content_type(os.path.join(work, name), share)
            if found != kind:
                faults.append(f"{name}: seen as {found}, not {kind}")
        # A file of another kind with the wrong suffix: the name decides, as for any file.
        with open(os.path.join(work, "odd.bin"), "wb") as f:
            f.write(b"\x0d\x00RQD482916TPWX" + bytes(32))
        found = content_type(os.path.join(work, "odd.bin"), share)
        if found in HEADS:
            faults.append(f"odd.bin: seen as {found}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return faults


def main():
    if len(sys.argv) == 3:
        faults = check(sys.argv[1], sys.argv[2])
    else:
        faults = check(os.path.join(RESOURCES, "tapewise.xml"),
                       os.path.join(RESOURCES, "tapewise.desktop"))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
