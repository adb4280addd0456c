"""Printing from the real window. Every job goes to a PDF through TAPEWISE_PRINT_PDF and is
read back with poppler's pdftotext; with no printer at all Print asks for a PDF file; and a
real printer: a CUPS server of the test's own with the cups-pdf virtual printer as the
default, which the test skips, saying why, where CUPS cannot run."""

import os
import re
import shutil
import subprocess
import tempfile
import time

from harness import App, Picture, Skipped, macro_file, run

TITLE = "Household 2026"
DPI = 300
MARGIN = 0.25  # inches on each side of a PDF printed without a printer

WORD = re.compile(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">(.*?)</word>')
NUMBER = re.compile(r"^-?\d+(\.\d+)?$")


def expect(actual, wanted, what=""):
    if actual != wanted:
        raise AssertionError(f"{what}: expected {wanted!r}, got {actual!r}")


def unprinted_socket():
    """A CUPS server address where no server is: the machine's printers stay out of it."""
    return os.path.join(tempfile.mkdtemp(prefix="tw-nocups-"), "cups.sock")


def start(display, binary, pdf=None, cups_server=None, home=None, datadir=None):
    env = {"CUPS_SERVER": cups_server or unprinted_socket()}
    if pdf:
        env["TAPEWISE_PRINT_PDF"] = pdf
    if home:
        env["HOME"] = home
    return App(display, binary, env=env, datadir=datadir)


def key_chunks(app, chunks, final_display, timeout=180):
    """Sends chunks of keys as fast as xdotool goes ("type:..." or "key:Name ..."); they
    queue up in the program, which works through them in order. Returns once the display
    shows final_display."""
    for chunk in chunks:
        kind, _, what = chunk.partition(":")
        if kind == "type":
            app.x("xdotool", "type", "--delay", "5", what)
        else:
            app.x("xdotool", "key", "--delay", "5", *what.split())
    expect(app.copied_by("ctrl+c", timeout=timeout), final_display, "display after the keys")


def set_title(app, title):
    app.keys("Tab")  # the title box takes the focus first
    app.type(title)
    app.keys("Tab")


def wait_for_file(path, timeout=30):
    deadline = time.time() + timeout
    while time.time() < deadline:
        if os.path.exists(path) and run("pdfinfo", path, check=False).returncode == 0:
            return
        time.sleep(0.1)
    raise AssertionError(f"no PDF at {path}")


def pdf_info(path):
    out = run("pdfinfo", path).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", out, re.M).group(1))
    width, height = map(float, re.search(r"^Page size:\s+([\d.]+) x ([\d.]+)", out, re.M).groups())
    return pages, width, height


def pdf_words(path):
    """Every page as a list of words (xMin, yMin, xMax, text), in reading order."""
    html = run("pdftotext", "-bbox", path, "-").stdout
    pages = []
    for page in html.split("<page ")[1:]:
        words = [(float(a), float(b), float(c), t.replace("&amp;", "&"))
                 for a, b, c, t in WORD.findall(page)]
        pages.append(words)
    return pages


def rows_of(words, pitch):
    """A page's words by printed row: {row: [text, ...]}, row 0 being the title's."""
    top = min(y for _, y, _, _ in words)
    rows = {}
    for x, y, _, text in sorted(words, key=lambda w: (w[1], w[0])):
        rows.setdefault(round((y - top) / pitch), []).append(text)
    return rows


def below_title(words):
    top = min(y for _, y, _, _ in words)
    return [w for w in words if w[1] > top + 1]


def line_pitch(words):
    ys = sorted({round(y, 2) for _, y, _, _ in words})
    return min(b - a for a, b in zip(ys, ys[1:]))


def layout(entries, lines_per_page):
    """Pages as the printout lays them out: each a {row: words} of the entries' rows."""
    pages, index = [], 0
    while index < len(entries):
        page, row = {}, 2
        while True:
            for words in entries[index]:
                if words:
                    page[row] = words
                row += 1
            index += 1
            if row > lines_per_page - 1 or index >= len(entries):
                break
        pages.append(page)
    return pages


def calculation_rows(first, addends, count_from=1):
    """The rows of one calculation closed with Enter: its value lines and its total."""
    rows, total = [], first
    for i, value in enumerate([first] + addends):
        words = ["(", f"{i + count_from})"] + ([str(value)] if i == 0 else ["+", str(value)])
        if i:
            total += value
        rows.append([words])
    rows[-1].append([str(total), "t"])
    return rows


def test_a_long_tape_prints_page_by_page_as_the_row_rule_says(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-print-")
    pdf = os.path.join(folder, "tape.pdf")
    app = start(display, binary, pdf=pdf)
    try:
        set_title(app, TITLE)
        # 20 calculations of 9 values: with the first line and a marker line after each
        # calculation but the last, 200 lines.
        chunks, entries = [], [[[]]]
        for k in range(20):
            chunks.append(f"type:{k + 1}+1+2+3+4+5+6+7+8")
            chunks.append("key:Return" if k == 19 else "key:Return Escape")
            entries += calculation_rows(k + 1, list(range(1, 9)))
            if k < 19:
                entries.append([[]])
        expect(len(entries), 200, "lines of the roll")
        key_chunks(app, chunks, "56")
        app.keys("ctrl+p")
        wait_for_file(pdf)

        pages, width, height = pdf_info(pdf)
        words = pdf_words(pdf)
        pitch = line_pitch(words[0])
        line_height = round(pitch * DPI / 72)
        printable = round((height / 72 - 2 * MARGIN) * DPI)
        lines_per_page = printable // line_height - 2
        wanted = layout(entries, lines_per_page)
        expect(pages, len(wanted), f"pages for {lines_per_page} lines a page")
        if pages < 2:
            raise AssertionError(f"200 lines on one page of {lines_per_page} lines")
        print(f"    {pages} pages of {lines_per_page} lines, {line_height} units each", flush=True)
        expect(len(words), pages, "pages read back")
        for n, (page_words, rows) in enumerate(zip(words, wanted), 1):
            got = rows_of(page_words, pitch)
            expect(got.pop(0), TITLE.split(), f"title of page {n}")
            expect(got, rows, f"rows of page {n}")

        # One column for the values, right-aligned; the counts and the marks in theirs.
        all_words = [w for page in words for w in below_title(page)]
        value_edges = {round(x1, 1) for x0, _, x1, t in all_words if NUMBER.match(t)}
        count_edges = {round(x0, 1) for x0, _, _, t in all_words if t == "("}
        mark_edges = {round(x1, 1) for _, _, x1, t in all_words if t == "t"}
        for what, edges in (("values", value_edges), ("counts", count_edges),
                            ("marks", mark_edges)):
            expect(len(edges), 1, f"edges of the {what}' column")
        expect(count_edges, {MARGIN * 72}, "left edge of the counts")
        if not value_edges.pop() < mark_edges.pop():
            raise AssertionError("the marks are not right of the values")
        # Printing leaves the tape as it was.
        expect(app.display_text(), "56", "display after printing")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_marks_in_their_column_and_a_picture_of_the_page(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-print-")
    pdf = os.path.join(folder, "tape.pdf")
    app = start(display, binary, pdf=pdf)
    try:
        set_title(app, TITLE)
        key_chunks(app, ["type:125.40+38.15+9.99", "key:Return Escape", "type:200+10%",
                         "key:Return Escape", "type:100+"], "100")
        app.keys("alt+v")  # the first tax key
        expect(app.display_text(), "117.5", "100 + tax a")
        app.keys("ctrl+p")
        wait_for_file(pdf)
        words = pdf_words(pdf)[0]
        rows = rows_of(words, line_pitch(words))
        printed = [" ".join(r) for _, r in sorted(rows.items())]
        # A mark follows its value without a gap, so pdftotext reads the two as one word.
        expect(printed, [TITLE, "( 1) 125.4", "( 2) + 38.15", "( 3) + 9.99", "173.54 t", "( 1) 200",
                         "( 2) + 10%", "220 t", "( 1) 100", "( 2) + 17.5a", "117.5 t"],
               "rows printed")
        values = {round(x1, 1) for _, _, x1, t in below_title(words) if NUMBER.match(t)}
        expect(len(values), 1, "right edge of the values")
        marked = {t: round(x1, 1) for _, _, x1, t in words if t in ("10%", "17.5a")}
        expect(marked["10%"], marked["17.5a"], "right edge of the marks")
        if not values.pop() < marked["10%"]:
            raise AssertionError("the marks are not right of the values")

        png = os.path.join(folder, "page")
        run("pdftoppm", "-r", "60", "-png", "-f", "1", "-l", "1", "-singlefile", pdf, png)
        if os.path.getsize(png + ".png") < 1000:
            raise AssertionError("the rendered page is empty")
        shot = os.environ.get("TAPEWISE_PRINT_SHOT")
        if shot:
            # The top of the page, where the tape is.
            run("pdftoppm", "-r", "80", "-png", "-f", "1", "-l", "1", "-singlefile",
                "-x", "0", "-y", "0", "-W", "330", "-H", "330", pdf, os.path.splitext(shot)[0])
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


def test_without_any_printer_print_asks_for_a_pdf_file(display, binary):
    folder = tempfile.mkdtemp(prefix="tw-print-")
    pdf = os.path.join(folder, "asked.pdf")
    app = start(display, binary, home=folder)
    try:
        app.type("12+30")
        app.keys("Return")
        app.keys("ctrl+p")
        dialog = app.wait_window("^Print to File \\(PDF\\)$")
        app.activate(dialog)
        # The name field suggests the document's name, in the home folder (no Documents).
        expect(app.copied_by("ctrl+a", "ctrl+c"), "Tapewise Calculation.pdf", "suggested name")
        app.keys("ctrl+a")
        app.type(pdf)
        app.keys("Return")
        wait_for_file(pdf)
        text = run("pdftotext", "-layout", pdf, "-").stdout.split()
        expect(text, ["(", "1)", "12", "(", "2)", "+", "30", "42", "t"], "text of the PDF")
        # Cancelling the question prints nothing.
        os.remove(pdf)
        app.activate()
        app.keys("ctrl+p")
        dialog = app.wait_window("^Print to File \\(PDF\\)$")
        app.activate(dialog)
        app.keys("Escape")
        app.settle(0.5)
        pdfs = [name for name in os.listdir(folder) if name.endswith(".pdf")]
        expect(pdfs, [], "files of a cancelled print")
        expect(app.display_text(), "42", "display after printing")
        # With a title the file is offered under the title's name.
        app.activate()
        set_title(app, "Petty cash")
        app.keys("ctrl+p")
        dialog = app.wait_window("^Print to File \\(PDF\\)$")
        app.activate(dialog)
        expect(app.copied_by("ctrl+a", "ctrl+c"), "Petty cash.pdf", "name after the title")
        app.keys("Escape")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)


class CupsServer:
    """cupsd of the test's own, on a socket in a temporary folder, with the cups-pdf virtual
    printer "TapewisePDF" as its default. cups-pdf reads its settings from a fixed place in
    /etc; a private mount namespace shows it settings that write into the folder, without
    changing the machine's."""

    PPDS = ("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd", "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")
    CONF = "/etc/cups/cups-pdf.conf"

    def __init__(self):
        for tool in ("cupsd", "lpadmin", "lpstat", "unshare", "mount"):
            if not shutil.which(tool):
                raise Skipped(f"CUPS cannot run here: {tool} is not installed")
        if not os.path.exists("/usr/lib/cups/backend/cups-pdf") or not os.path.exists(self.CONF):
            raise Skipped("CUPS cannot run here: the cups-pdf printer is not installed")
        ppd = next((p for p in self.PPDS if os.path.exists(p)), None)
        if not ppd:
            raise Skipped("CUPS cannot run here: no cups-pdf PPD")
        if os.geteuid() != 0:
            raise Skipped("CUPS cannot run here: a cupsd of the test's own with cups-pdf needs root")
        self.dir = tempfile.mkdtemp(prefix="tw-cups-")
        self.proc = None
        try:
            self._start(ppd)
        except Exception:
            self.close()
            raise

    def _start(self, ppd):
        d = self.dir
        os.chmod(d, 0o755)
        for sub, mode in (("root", 0o755), ("spool", 0o755), ("tmp", 0o1777), ("state", 0o755),
                          ("cache", 0o755), ("log", 0o755), ("out", 0o1777), ("cpspool", 0o1777)):
            os.mkdir(os.path.join(d, sub))
            os.chmod(os.path.join(d, sub), mode)
        self.socket = os.path.join(d, "cups.sock")
        self.out = os.path.join(d, "out")
        with open(os.path.join(d, "cupsd.conf"), "w") as f:
            f.write(f"Listen {self.socket}\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                    "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                    "</Location>\n<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                    "  </Limit>\n</Policy>\n")
        with open(os.path.join(d, "cups-files.conf"), "w") as f:
            f.write(f"ServerRoot {d}/root\nRequestRoot {d}/spool\nTempDir {d}/tmp\n"
                    f"StateDir {d}/state\nCacheDir {d}/cache\nErrorLog {d}/log/error_log\n"
                    f"AccessLog {d}/log/access_log\nPageLog {d}/log/page_log\n"
                    "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nUser lp\nGroup lp\n"
                    "SystemGroup root\n")
        with open(os.path.join(d, "cups-pdf.conf"), "w") as f:
            f.write(f"Out {self.out}\nAnonDirName {self.out}\nSpool {d}/cpspool\n"
                    f"Log {d}/log\n")
        script = 'mount --bind "$1" "$2" && exec cupsd -f -c "$3" -s "$4"'
        self.proc = subprocess.Popen(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
             os.path.join(d, "cups-pdf.conf"), self.CONF, os.path.join(d, "cupsd.conf"),
             os.path.join(d, "cups-files.conf")],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        # The client tools find the server through CUPS_SERVER, as the program does.
        self.env = dict(os.environ, CUPS_SERVER=self.socket)
        deadline = time.time() + 15
        while run("lpstat", "-r", check=False, env=self.env).returncode != 0:
            if self.proc.poll() is not None:
                raise Skipped(f"CUPS cannot run here: {self.proc.stderr.read().strip()}")
            if time.time() > deadline:
                raise Skipped("CUPS cannot run here: cupsd did not answer within 15 s")
            time.sleep(0.1)
        self.admin("-p", "TapewisePDF", "-v", "cups-pdf:/", "-E", "-P", ppd)
        # cups-filters turns the PDF into PostScript for cups-pdf; its default renderer
        # loses what the glyphs mean, so that the text could no longer be read back.
        self.admin("-p", "TapewisePDF", "-o", "pdftops-renderer-default=pdftocairo")
        self.admin("-d", "TapewisePDF")
        default = run("lpstat", "-d", env=self.env).stdout
        if "TapewisePDF" not in default:
            raise AssertionError(f"TapewisePDF is not the default printer: {default}")

    def admin(self, *args):
        # A server that has just started may still turn a request away for a moment.
        for _ in range(50):
            r = run("lpadmin", *args, check=False, env=self.env)
            if r.returncode == 0:
                return
            time.sleep(0.2)
        raise AssertionError(f"lpadmin {' '.join(args)}: {r.stderr.strip()}")

    def wait_for_pdf(self, timeout=60):
        deadline = time.time() + timeout
        while time.time() < deadline:
            done = [f for f in os.listdir(self.out) if f.endswith(".pdf")]
            if done:
                path = os.path.join(self.out, done[0])
                # cups-pdf writes the file in place: wait until it reads as a whole.
                if run("pdfinfo", path, check=False).returncode == 0:
                    return path
            time.sleep(0.2)
        log = os.path.join(self.dir, "log", "error_log")
        tail = open(log).read()[-2000:] if os.path.exists(log) else ""
        raise AssertionError(f"cups-pdf wrote no PDF within {timeout} s; error_log:\n{tail}")

    def close(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def printed_rows(path):
    words = pdf_words(path)[0]
    rows = rows_of(words, line_pitch(words))
    return [rows[r] for r in sorted(rows)]


def test_a_real_printer_cups_with_cups_pdf_prints_the_same_tape(display, binary):
    cups = CupsServer()
    folder = tempfile.mkdtemp(prefix="tw-print-")
    try:
        tape = ["type:12+30", "key:Return Escape", "type:5+7", "key:Return"]
        reference = os.path.join(folder, "reference.pdf")
        app = start(display, binary, pdf=reference)
        try:
            set_title(app, TITLE)
            key_chunks(app, tape, "12")
            app.keys("ctrl+p")
            wait_for_file(reference)
        finally:
            app.cleanup()

        app = start(display, binary, cups_server=cups.socket, home=folder)
        try:
            set_title(app, TITLE)
            key_chunks(app, tape, "12")
            app.keys("ctrl+p")
            printed = cups.wait_for_pdf()
        finally:
            app.cleanup()
        expect(printed_rows(printed), printed_rows(reference), "rows printed by cups-pdf")
    finally:
        cups.close()
        shutil.rmtree(folder, ignore_errors=True)


def test_printer_font_ok_keeps_the_stored_face(display, binary):
    """Courier New is drawn by the face that serves it; Ok without a change stores it still."""
    def body(app):
        app.keys("alt+f", "f")
        dialog = app.wait_window("^Select Font$")
        app.activate(dialog)
        app.keys("Return")
        app.activate()
        app.close()
        if "lfFaceName=Courier New" not in app.settings().splitlines():
            raise AssertionError(f"the stored face changed:\n{app.settings()}")
    app = App(display, binary)
    try:
        body(app)
    finally:
        app.cleanup()


def test_the_widest_numbers_print_whole(display, binary):
    """Values and results as wide as a number text goes, with the operator prefix and the
    count beside them: on the rendered page every character of them has ink of its own, so
    none is cut by its column."""
    folder = tempfile.mkdtemp(prefix="tw-print-")
    pdf = os.path.join(folder, "tape.pdf")
    datadir = tempfile.mkdtemp(prefix="tw-data-")
    # 1354.99 / 3 = 451.66333333333, kept in register 0 and, negated, in register 1; then
    # both as operands, with their prefixes: "/ 451.66333333333", "- -451.6633333333".
    keys = b"1354.99/3=M+!0-MR=M1M+!5/M0MR=!5-M1MR="
    with open(os.path.join(datadir, "TAPEWISE.TWM"), "wb") as f:
        f.write(macro_file({1: keys}))
    app = start(display, binary, pdf=pdf, datadir=datadir)
    try:
        app.keys("F1")
        app.settle(1)
        app.keys("ctrl+p")
        wait_for_file(pdf)
        words = below_title(pdf_words(pdf)[0])
        printed = " ".join(t for _, _, _, t in words)
        # The widest values touch their count: pdftotext reads "(   2)/" as one word.
        for wanted in ("( 2) / 3 451.66333333333 t", "2)- 451.66333333333 -451.6633333333 t",
                       "2)/ 451.66333333333 0.0110701923999 t", "2)- -451.6633333333"):
            if wanted not in printed:
                raise AssertionError(f"{wanted!r} not printed: {printed}")
        dpi = 200
        run("pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-singlefile", pdf,
            os.path.join(folder, "page"))
        page = Picture.read(os.path.join(folder, "page.ppm"))
        scale = dpi / 72
        checked = 0
        for x0, y0, x1, text in words:
            cell = (x1 - x0) / len(text)
            top, bottom = round(y0 * scale), round((y0 + cell * 1.6) * scale)
            for i, c in enumerate(text):
                left, right = round((x0 + i * cell) * scale), round((x0 + (i + 1) * cell) * scale)
                inked = any(sum(page.pixel(x, y)) < 3 * 128
                            for x in range(left, right) for y in range(top, bottom))
                if not inked:
                    raise AssertionError(f"character {i + 1} ({c!r}) of {text!r} is not on "
                                         "the page")
                checked += 1
        if checked < 60:
            raise AssertionError(f"only {checked} characters looked at")
    finally:
        app.cleanup()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(datadir, ignore_errors=True)
