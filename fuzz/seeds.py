#!/usr/bin/env python3
"""Writes the hand-made seed files of the fuzz harnesses into fuzz/corpus/<harness>/.

    fuzz/seeds.py

Each seed is small and shows one shape the reader must take: a file as the program writes it,
older or odd forms it still reads, and a few it refuses. Run again after changing a seed here.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def write(harness, name, data):
    folder = os.path.join(HERE, "corpus", harness)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def ext(value):
    """The 10-byte extended layout of a Python float (exact: a double fits)."""
    if value == 0:
        return bytes(8) + struct.pack("<H", 0x8000 if math.copysign(1, value) < 0 else 0)
    if math.isinf(value):
        return struct.pack("<QH", 1 << 63, 0x7FFF | (0x8000 if value < 0 else 0))
    mantissa, exponent = math.frexp(abs(value))  # in [0.5, 1)
    significand = int(mantissa * (1 << 64))
    top = (exponent - 1 + 16383) | (0x8000 if value < 0 else 0)
    return struct.pack("<QH", significand, top)


# --- number texts -------------------------------------------------------------------------

NUMBERS = {
    "zero": "0", "integer": "1234", "point": "12.5", "comma": "12,75", "minus": "-0.05",
    "plus_blank": "  +.5e-3", "exponent": "1.23456789E+14", "huge": "1e4932",
    "beyond": "1e4933", "tiny": "1e-4950", "digits": "941970.030000000000000000001",
    "long": "123456789012345678901234567890", "junk": "12a", "dot_only": ".",
}

# --- settings files -----------------------------------------------------------------------

SETTINGS = {
    "written": "[Colors]\nDisplay=0\nPositive=0\nNegative=255\nEntries=8388608\nCount=8421504\n"
               "\n[Options]\nOnTop=0\nAutoSub=1\nCount=1\nSubTotals=0\nSayDigits=0\n"
               "SayResults=0\nSayOperators=0\nSayMacros=0\nMode=1\n\n[Font]\nlfHeight=20\n"
               "lfWeight=400\nlfItalic=0\nlfFaceName=Courier New\n\n[Options]\nTax=17.50\n"
               "Tax2=10.00\nTax3=20.00\nTaxALegend=a\nTaxBLegend=b\nTaxCLegend=c\n",
    "crlf": "; kept as it was\r\n[options]\r\n Mode = 4 \r\nTax=99.995\r\n\r\n[FONT]\r\n"
            "lfFaceName=Liberation Mono\r\n",
    "ansi_legend": b"[Options]\rTaxALegend=Mehrwertst\xfcck und mehr\rTax2=7\r",
    "odd": "[Options\nMode=9\nMode=2\n=x\n[Colors]]\nDisplay=-1\nPositive= 12 \nTax=1e2\n"
           "[Font]\nlfHeight=99999999999\nlfItalic=300\n",
    # A rate too long to be written in the 30 characters a value is read as.
    "long_rate": "[Options]\nTax=1e297\nTax2=1e26\nTax3=-99999999999999999999999999\n",
}

# --- tally files --------------------------------------------------------------------------


def u16(value):
    return struct.pack("<H", value & 0xFFFF)


def text(raw):
    return u16(len(raw)) + raw


MAGIC = text(b"RQD482916TPWS")


def record(value=0.0, op=0, prev=7, result=0.0, count=0, flags=b"\0" * 6, note=b"",
           on_result=0, version=3):
    out = u16(1001) + u16(version) + ext(value) + bytes([op, prev]) + ext(result) + u16(count)
    out += flags[:2]
    if version >= 1:
        out += flags[2:4]
    if version >= 2:
        out += flags[4:6] + text(note)
    if version >= 3:
        out += bytes([on_result])
    return out


def tally(title, records, memories=(0.0,) * 10, limit=256):
    out = MAGIC + text(title) + u16(50) + u16(len(records)) + u16(limit) + u16(256)
    out += b"".join(records)
    if memories is not None:
        out += b"".join(ext(m) for m in memories)
    return out


MARKER = record()
TALLIES = {
    "new": tally(b"", [MARKER]),
    "sum": tally(b"March", [MARKER, record(12, 1, 7, 12, 1), record(30.5, 1, 1, 42.5, 2),
                           record(0, 8, 1, 42.5, 2, note=b"rent", on_result=1)],
                 memories=(42.5,) + (0.0,) * 9),
    "marks": tally(b"Caf\xe9", [MARKER, record(100, 1, 7, 100, 1, flags=b"\1\0\1\1\0\0"),
                                record(17.5, 5, 3, 17.5, 2, flags=b"\0\1\0\0\1\1"),
                                record(4, 15, 4, 2, 3)]),
    "version1": tally(b"", [record(version=1), record(7, 3, 7, 7, 1, version=1),
                            record(6, 6, 3, 42, 2, version=1)], memories=None),
    "no_marker": tally(b"x", [record(5, 2, 7, -5, 1)], limit=16380),
    "cut_short": tally(b"", [MARKER, record(1, 1, 7, 1, 1)])[:-37],
    "macro_magic": text(b"RQD482916TPWSMAC2") + bytes(4),
}


# --- macro files, exported macros, keystrokes ---------------------------------------------


def optional_text(raw):
    """A text that may be absent (None): absent and empty are both a length of 0."""
    return text(raw or b"")


def macro(keys=None, description=None, menu=None):
    return u16(1002) + u16(0) + optional_text(keys) + optional_text(description) + \
        optional_text(menu)


def macro_file(slots):
    out = text(b"RQD482916TPWSMAC") + u16(50) + u16(256) + u16(256) + u16(256)
    return out + b"".join(macro(*slots.get(n, ())) for n in range(256))


def export(keys=None, description=None, menu=None):
    return text(b"RQD482916TPWSEXP") + macro(keys, description, menu)


SOME_MACROS = {
    1: (b"12+30=", b"Sum", b"&Sum"),
    3: (b'M1M?"Amount"MR*1.175=', b"Rent with tax", b"&Rent"),
    7: (b'5N"a note"+R"on result"=', None, b"Notes\tand\r\nbreaks"),
    255: (b"9" * 40 + b"/3=S", b"long digits", b"x" * 40),
}
MACRO_FILES = {
    "first_start": macro_file({}),
    "some": macro_file(SOME_MACROS),
    "cut": macro_file(SOME_MACROS)[:1387],
    "other_count": macro_file(SOME_MACROS)[:20] + u16(255) + macro_file(SOME_MACROS)[22:],
}
EXPORTS = {
    "rent": export(*SOME_MACROS[3]),
    "undefined": export(),
    "cut": export(*SOME_MACROS[7])[:-3],
    "macro_file_magic": macro_file({})[:40],
}
# The first byte picks how prompts are answered and the mode a run starts in (see
# keystrokes_fuzz.cpp); the keystrokes follow.
KEYSTROKES = {
    "sum": b"\x00" + b"12+30=",
    "prompt_currency": b"\x80" + b'M1M?"Amount"MR*1.175=',
    "prompt_cancelled": b"\xff" + b'M?"x"M+MR',
    "notes": b"\x05" + b'5N"a note"+R"on result"=N""',
    "taxes_memories": b"\x01" + b"100A200B300C=M+M3M-MCM0M9",
    "commands": b"\x02" + b"9!7~8/0=S-4s=",
    "unclosed": b"\x00" + b'N"' + b"n" * 300,
}


# --- voice clips --------------------------------------------------------------------------


def wave(samples, rate=22050, bits=16, channels=1, tag=1, pad=b"", data_length=None,
         after_format=b""):
    """A RIFF wave file; pad is a chunk of its own before "fmt ", after_format bytes follow the
    format record, data_length is what the "data" chunk says it holds."""
    block = channels * bits // 8
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, tag, channels, rate, rate * block, block, bits)
    data = b"data" + struct.pack("<I", len(samples) if data_length is None else data_length)
    body = b"WAVE" + (b"JUNK" + struct.pack("<I", len(pad)) + pad if pad else b"") + fmt + \
        after_format + data + samples
    return b"RIFF" + struct.pack("<I", len(body)) + body


TONE = bytes((i * 37) & 0xFF for i in range(200))
CLIPS = {
    "plain": wave(TONE),
    "stereo_8bit": wave(TONE, rate=8000, bits=8, channels=2),
    "padded": wave(TONE, rate=96000, pad=b"x" * 200, after_format=b"LIST" + bytes(60)),
    "longer_than_held": wave(TONE, data_length=100000),
    "odd_frame": wave(TONE[:7]),
    "not_pcm": wave(TONE, tag=3, bits=32),
    "no_data": wave(b"")[:-8],
}


def mo(entries, big_endian=False):
    """A compiled catalogue as msgfmt lays it out: header, the two tables, then the texts."""
    order = ">" if big_endian else "<"
    n = len(entries)
    originals, translations = 28, 28 + 8 * n
    head = struct.pack(order + "7I", 0x950412de, 0, n, originals, translations, 0, 0)
    texts, tables = b"", [b"", b""]
    at = translations + 8 * n
    for column in (0, 1):
        for entry in entries:
            raw = entry[column].encode("utf-8")
            tables[column] += struct.pack(order + "2I", len(raw), at + len(texts))
            texts += raw + b"\0"
    return head + tables[0] + tables[1] + texts


CATALOGUES = {
    "sample": mo([("", "Content-Type: text/plain; charset=UTF-8\n"), ("&File", "&Datei"),
                  ("Error", "Fehler"), ("verb\x04Export", "exportieren")]),
    "big_endian": mo([("Cancel", "Annuler"), ("Error", "Erreur")], big_endian=True),
    "empty": mo([]),
    # Found by fuzzing: a translation whose first plural form is empty is no translation.
    "empty_plural": mo([("Error", "\0Fehler")]),
}


def main():
    for name, data in NUMBERS.items():
        write("numbers", name, data)
    write("numbers", "stored_941970", ext(941970.03) + b"1")
    write("numbers", "stored_inf", ext(float("-inf")))
    for name, data in SETTINGS.items():
        write("settings", name + ".ini", data)
    for name, data in TALLIES.items():
        write("tally_file", name + ".twc", data)
    for name, data in MACRO_FILES.items():
        write("macro_file", name + ".twm", data)
    for name, data in EXPORTS.items():
        write("export_file", name + ".twe", data)
    for name, data in KEYSTROKES.items():
        write("keystrokes", name, data)
    for name, data in CLIPS.items():
        write("clip", name + ".wav", data)
    for name, data in CATALOGUES.items():
        write("catalogue", name + ".mo", data)


if __name__ == "__main__":
    main()
