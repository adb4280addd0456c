#!/usr/bin/env python3
"""Checks that the desktop knows tally files as the program's own.

    tests/resources/check_mime.py

Builds a private MIME database from resources/tapewise-tally.xml with update-mime-database and
asks gio what sample files are: a tally file by its name in either case and by its magic alone,
and not the macro file, whose magic begins the same way. Checks too that the .desktop entry
takes a file (%f) and names the type. Prints one line per fault and exits 1 if there is any.
"""

import os
import shutil
import subprocess
import sys
import tempfile

TYPE = "application/x-tapewise-tally"
HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))

TALLY = b"\x0d\x00RQD482916TPWS\x00\x002\x00"
MACROS = b"\x10\x00RQD482916TPWSMAC2\x00"


def content_type(path, share):
    env = dict(os.environ, XDG_DATA_HOME=share, XDG_DATA_DIRS=share + ":/usr/share")
    out = subprocess.run(["gio", "info", "-a", "standard::content-type", path], env=env,
                         capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if "standard::content-type:" in line:
            return line.split(":", 3)[-1].strip()
    return None


def main():
    faults = []
    with open(os.path.join(RESOURCES, "tapewise.desktop"), encoding="utf-8") as f:
        entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    # The program with the file it is opened with; it chooses X11 under Wayland itself.
    if entry.get("Exec") != "tapewise %f":
        faults.append(f"tapewise.desktop: Exec is {entry.get('Exec')!r}, not 'tapewise %f'")
    if TYPE not in entry.get("MimeType", "").split(";"):
        faults.append(f"tapewise.desktop: MimeType does not name {TYPE}")

    work = tempfile.mkdtemp(prefix="tw-mime-")
    try:
        share = os.path.join(work, "share")
        packages = os.path.join(share, "mime", "packages")
        os.makedirs(packages)
        shutil.copy(os.path.join(RESOURCES, "tapewise-tally.xml"), packages)
        subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True,
                       capture_output=True)
        samples = {"march.twc": TALLY, "MARCH.TWC": TALLY, "no-suffix": TALLY,
                   "TAPEWISE.TWM": MACROS}
        for name, data in samples.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
            found = content_type(os.path.join(work, name), share)
            if (found == TYPE) != (data == TALLY):
                faults.append(f"{name}: seen as {found}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
