#!/usr/bin/env python3
"""Checks the Debian package as it installs: lintian clean, unpacked into a throw-away root
every file in its place, the file types known, the desktop entry and the metainfo valid, the
icons and man pages sound, and the installed program started once on a private X display. And
that it is reproducible: built again meanwhile by scripts/package from a copy of the sources in
another folder, it is the same bytes (diffoscope shows what differs), every file's time the last
commit's.

    tests/package/check_package.py build/deb/tapewise_<version>_amd64.deb

Prints one line per check and exits 1 if any fails.
"""

import glob
import gzip
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT_OF_SOURCES = os.path.normpath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT_OF_SOURCES, "tests", "e2e"))
from harness import App, Display, macro_file  # noqa: E402

sys.path.insert(0, os.path.join(ROOT_OF_SOURCES, "tests", "resources"))
import check_mime  # noqa: E402

PROGRAM_DIR = "usr/lib/tapewise"
ICON_SIZES = (16, 32, 48, 64, 128, 256)
faults = []


def check(ok, what):
    print(("[ OK ] " if ok else "[FAIL] ") + what, flush=True)
    if not ok:
        faults.append(what)
    return ok


def run(*args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_control(deb):
    fields = run("dpkg-deb", "-f", deb, "Package", "Version", "Architecture", "Depends",
                 "Section").stdout
    control = dict(line.split(": ", 1) for line in fields.splitlines() if ": " in line)
    check(os.path.basename(deb) == f"tapewise_{control.get('Version')}_amd64.deb",
          f"the file is named tapewise_<version>_amd64.deb ({os.path.basename(deb)})")
    check(control.get("Section") == "math",
          f"the package is filed with the calculators: section {control.get('Section')}")
    depends = control.get("Depends", "")
    check(all(lib in depends for lib in ("libqt6widgets6", "libpulse0", "libcups2", "libc6")),
          f"the dependencies are computed from the programs: {depends}")
    return control.get("Version")


def check_layout(root):
    lib = os.path.join(root, PROGRAM_DIR)
    for name in ("tapewise", "handover", "tapewise-file"):
        link = os.path.join(root, "usr/bin", name)
        target = os.readlink(link) if os.path.islink(link) else None
        check(target == f"../lib/tapewise/{name}" and os.access(os.path.join(lib, name), os.X_OK),
              f"usr/bin/{name} links to the program in {PROGRAM_DIR}/ ({target})")
    with open(os.path.join(lib, "Handover.ini"), encoding="utf-8") as f:
        ini = f.read()
    check(ini == "[Tapewise]\nDirectory=/usr/lib/tapewise/\n",
          f"Handover.ini names the installed folder, not a staging one: {ini!r}")
    clips = [f"TW{k}.WAV" for k in range(22)]
    check(all(os.path.isfile(os.path.join(lib, c)) for c in clips), "the voice clips TW0..TW21")
    for name in ("Tapewise.HLP", "handover-box.so"):
        check(os.path.isfile(os.path.join(lib, name)), f"{name} beside the program")
    # Each language of the build: its catalogue in the standard place, its help beside the
    # program.
    with open(os.path.join(ROOT_OF_SOURCES, "po", "LINGUAS"), encoding="utf-8") as f:
        languages = [w for w in (line.strip() for line in f) if w and not w.startswith("#")]
    for language in languages:
        check(os.path.isfile(os.path.join(root, "usr/share/locale", language, "LC_MESSAGES",
                                          "tapewise.mo")),
              f"usr/share/locale/{language}/LC_MESSAGES/tapewise.mo")
        check(os.path.isfile(os.path.join(lib, "help", language, "Tapewise.HLP")),
              f"the {language} help in {PROGRAM_DIR}/help/{language}/")
    # Nothing keeps the folder it was built in (debug paths, run paths, generated sources).
    built_in = os.fsencode(ROOT_OF_SOURCES)
    keeping = []
    for folder, _, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                with open(path, "rb") as f:
                    if built_in in f.read():
                        keeping.append(os.path.relpath(path, root))
    check(not keeping, f"no file holds the path of the build's sources: {keeping}")
    dynamic = run("readelf", "-d", os.path.join(lib, "handover")).stdout
    paths = re.findall(r"Library r(?:un)?path: \[(.*)\]", dynamic)
    check(paths == ["$ORIGIN"], f"handover finds its box module in its own folder only: {paths}")
    doc = os.path.join(root, "usr/share/doc/tapewise")
    copyright_text, first = "", ""
    if os.path.isfile(os.path.join(doc, "copyright")):
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            copyright_text = f.read()
    if os.path.isfile(os.path.join(doc, "changelog.gz")):
        with gzip.open(os.path.join(doc, "changelog.gz"), "rt", encoding="utf-8") as f:
            first = f.readline()
    check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                    "copyright-format/1.0/") and "License: Expat" in copyright_text,
          "the machine-readable copyright file, MIT (Expat)")
    check(first.startswith("tapewise (") and first.endswith("; urgency=medium\n"),
          f"the changelog, compressed: {first.strip()!r}")


def check_file_types(root):
    """The package's type file and desktop entry in a private MIME database: tally files, the
    macro file and exported macros known by name and by magic."""
    types = os.path.join(root, "usr/share/mime/packages/tapewise.xml")
    if not check(os.path.isfile(types), "the file types for shared-mime-info"):
        return
    found = check_mime.check(types, os.path.join(root, "usr/share/applications/tapewise.desktop"))
    check(not found, "the three file types are recognised " + "; ".join(found))


def check_lintian(deb):
    """lintian, infos shown: no error, no warning, and the distribution's hardening in every
    program."""
    r = run("lintian", "--display-info", deb)
    tags = [line for line in r.stdout.splitlines() if line[:3] in ("E: ", "W: ", "I: ")]
    bad = [t for t in tags if t[:3] in ("E: ", "W: ") or "hardening-no-" in t]
    check(r.returncode in (0, 1) and not bad, "lintian: no errors, warnings or missing hardening"
          + "".join("\n       " + t for t in bad))


def check_desktop(root, version):
    entry = os.path.join(root, "usr/share/applications/tapewise.desktop")
    r = run("desktop-file-validate", entry)
    check(r.returncode == 0 and not r.stdout.strip(),
          "desktop-file-validate passes the entry " + r.stdout.strip())
    metainfo = glob.glob(os.path.join(root, "usr/share/metainfo/*.metainfo.xml"))
    check(len(metainfo) == 1, "one AppStream metainfo file")
    if metainfo:
        r = run("appstreamcli", "validate", "--no-net", "--pedantic", metainfo[0])
        check(r.returncode == 0, "appstreamcli validate --no-net: " + r.stdout.strip().splitlines()[-1])
        with open(metainfo[0], encoding="utf-8") as f:
            text = f.read()
        component = re.search(r"<id>([^<]+)</id>", text).group(1)
        check(os.path.basename(metainfo[0]) == component + ".metainfo.xml",
              "the metainfo file is named after its <id>")
        # Every program the package puts on the PATH, so that software centres find it by name.
        provided = set(re.findall(r"<binary>([^<]+)</binary>", text))
        on_path = set(os.listdir(os.path.join(root, "usr/bin")))
        check(provided == on_path, f"the metainfo provides the programs of usr/bin: "
              f"{sorted(provided)}, usr/bin: {sorted(on_path)}")
        newest = re.search(r'<release version="([^"]+)"', text).group(1)
        check(newest == version, f"the newest release in the metainfo is the package's ({newest})")
        for shot in re.findall(r"<image>[^<]*/screenshots/([^<]+)</image>", text):
            check(os.path.isfile(os.path.join(ROOT_OF_SOURCES, "screenshots", shot)),
                  f"screenshot {shot} is in screenshots/")


def check_icons(root):
    icons = os.path.join(root, "usr/share/icons/hicolor")
    for size in ICON_SIZES:
        path = os.path.join(icons, f"{size}x{size}/apps/tapewise.png")
        check(os.path.isfile(path) and png_size(path) == (size, size), f"icon {size}x{size}")
    svg = os.path.join(icons, "scalable/apps/tapewise.svg")
    work = tempfile.mkdtemp(prefix="tw-icon-")
    try:
        drawn = os.path.join(work, "svg.png")
        r = run("rsvg-convert", "-w", "64", "-h", "64", svg, "-o", drawn)
        if check(r.returncode == 0, "the scalable icon renders"):
            # The drawing and the 64-pixel picture are the same shapes: they may differ only
            # where edges are smoothed.
            compare = run("compare", "-metric", "RMSE", drawn,
                          os.path.join(icons, "64x64/apps/tapewise.png"), os.devnull)
            rmse = float(re.search(r"\(([0-9.]+)\)", compare.stderr).group(1))
            check(rmse < 0.05, f"the scalable icon looks as the pictures do (RMSE {rmse:.3f})")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check_man_pages(root):
    for page in ("tapewise", "handover", "tapewise-file"):
        path = os.path.join(root, f"usr/share/man/man1/{page}.1.gz")
        if not check(os.path.isfile(path), f"man page {page}(1)"):
            continue
        with gzip.open(path, "rt", encoding="utf-8") as f:
            source = f.read()
        r = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8"], input=source,
                           capture_output=True, text=True)
        check(r.returncode == 0 and not r.stderr, f"{page}(1) formats without warnings {r.stderr}")


def check_tools(root):
    sample = os.path.join(ROOT_OF_SOURCES, "fuzz", "corpus", "tally_file", "sum.twc")
    r = run(os.path.join(root, "usr/bin/tapewise-file"), "show", sample)
    check(r.returncode == 0 and r.stdout.startswith("March\n"),
          "the installed tapewise-file shows a tally")


def desktop_command(root):
    """The desktop entry's Exec line as a launcher runs it without a file (%f dropped)."""
    with open(os.path.join(root, "usr/share/applications/tapewise.desktop"), encoding="utf-8") as f:
        entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
    return [word for word in entry["Exec"].split() if word != "%f"]


def check_program(root):
    """The installed program once, started as its desktop entry says with the package's bin/
    first on the PATH: its window, the help file, a voice clip from its folder and a macro."""
    command = desktop_command(root)
    display = Display()
    out = tempfile.mkdtemp(prefix="tw-wave-")
    windir = tempfile.mkdtemp(prefix="tw-win-")
    with open(os.path.join(windir, "TAPEWISE.INI"), "w") as f:
        f.write("[Options]\nSayDigits=1\n")
    datadir = tempfile.mkdtemp(prefix="tw-data-")
    with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
        f.write(macro_file({1: b"12+30="}))
    app = None
    try:
        path = os.path.join(root, "usr/bin") + os.pathsep + os.environ.get("PATH", "")
        app = App(display, command[0], args=command[1:], windir=windir, datadir=datadir,
                  env={"TAPEWISE_WAVE_OUT": out, "TAPEWISE_WAVE_FAST": "1", "PATH": path})
        exe = os.readlink(f"/proc/{app.proc.pid}/exe")
        check(exe == os.path.join(root, PROGRAM_DIR, "tapewise"),
              f"the desktop entry ({' '.join(command)}) starts the installed program ({exe})")
        app.type("7")
        deadline = time.time() + 10
        while not glob.glob(os.path.join(out, "*-TW7.wav")) and time.time() < deadline:
            time.sleep(0.05)
        check(bool(glob.glob(os.path.join(out, "*-TW7.wav"))),
              "it speaks from the clips in its folder")
        app.keys("F1")  # 12+30= after the 7: 712 + 30
        check(app.display_text() == "742", "it runs a macro of its macro file")
        app.keys("alt+h", "i")
        help_window = app.wait_window("Tapewise Help")
        check(True, "it opens the help file in its folder")
        app.close_window(help_window)
        app.close()
        check(app.proc.returncode == 0, "it ends when closed")
    except Exception as e:  # noqa: BLE001 - reported as a fault of this check
        check(False, f"the installed program: {e}")
    finally:
        if app:
            app.kill()
        display.close()
        shutil.rmtree(out, ignore_errors=True)
        shutil.rmtree(windir, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)


def source_date_epoch():
    """The time scripts/package gives the package: SOURCE_DATE_EPOCH, else the last commit's;
    None where neither is there (it then takes the changelog's, as the copy will)."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return os.environ["SOURCE_DATE_EPOCH"]
    r = run("git", "-C", ROOT_OF_SOURCES, "log", "-1", "--format=%ct")
    return r.stdout.strip() if r.returncode == 0 and r.stdout.strip() else None


def copy_sources(target):
    """The sources as a second clone has them, with times of their own: the files git tracks and
    the new ones it does not ignore, as they are in this checkout (uncommitted changes too)."""
    r = run("git", "-C", ROOT_OF_SOURCES, "ls-files", "-z", "--cached", "--others",
            "--exclude-standard")
    if r.returncode != 0:
        shutil.copytree(ROOT_OF_SOURCES, target, symlinks=True, copy_function=shutil.copy,
                        ignore=shutil.ignore_patterns("build", ".git"))
        return
    for name in sorted(set(filter(None, r.stdout.split("\0")))):
        source, copy = os.path.join(ROOT_OF_SOURCES, name), os.path.join(target, name)
        if not os.path.lexists(source):
            continue  # deleted here, not yet in a commit
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        if os.path.islink(source):
            os.symlink(os.readlink(source), copy)
        else:
            shutil.copy(source, copy)


class SecondBuild:
    """The package built again by the copy's own scripts/package, in a folder whose path is not
    as long as this one's, at low priority while the other checks run."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="tw-second-build-")
        name = "tapewise"
        while len(os.path.join(self.work, name)) == len(ROOT_OF_SOURCES):
            name += "-again"
        self.sources = os.path.join(self.work, name)
        copy_sources(self.sources)
        env = dict(os.environ)
        epoch = source_date_epoch()
        if epoch:
            env["SOURCE_DATE_EPOCH"] = epoch
        self.proc = subprocess.Popen(["nice", "-n", "10", os.path.join(self.sources, "scripts",
                                                                       "package")],
                                     env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                     text=True)

    def wait(self):
        """The second package's path, or None with the end of what the build said."""
        out, err = self.proc.communicate(timeout=1800)
        path = os.path.join(self.sources, out.strip()) if out.strip() else ""
        if self.proc.returncode == 0 and os.path.isfile(path):
            return path, ""
        return None, "\n".join(err.splitlines()[-15:])

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def check_reproducible(deb, second):
    other, said = second.wait()
    if not check(other is not None, "the package builds again from a copy of the sources "
                 "elsewhere" + "".join("\n       " + line for line in said.splitlines())):
        return
    r = run("diffoscope", "--text", "-", deb, other)
    report = r.stdout.splitlines()
    check(r.returncode == 0, "built again from a copy in another folder, the package is the "
          "same bytes (diffoscope)" + "".join("\n       " + line for line in report[:80]))
    epoch = source_date_epoch()
    if epoch:
        tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", deb], capture_output=True, check=True)
        with tarfile.open(fileobj=io.BytesIO(tar.stdout)) as data:
            times = {member.mtime for member in data.getmembers()}
        check(times == {int(epoch)}, f"every file's time is the last commit's ({epoch}): "
              f"{sorted(times)[:5]}")


def main():
    deb = os.path.abspath(sys.argv[1])
    root = tempfile.mkdtemp(prefix="tw-root-")
    second = SecondBuild()
    try:
        subprocess.run(["dpkg", "-x", deb, root], check=True)
        version = check_control(deb)
        check_lintian(deb)
        check_layout(root)
        check_file_types(root)
        check_desktop(root, version)
        check_icons(root)
        check_man_pages(root)
        check_tools(root)
        check_program(root)
        check_reproducible(deb, second)
    finally:
        second.close()
        shutil.rmtree(root, ignore_errors=True)
    print(f"package: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
