#!/usr/bin/env python3
"""Draws Tapewise's pictures: the note pin, the inject target cursor and the program icon.

    resources/art/draw_art.py [output folder]

writes PIN.png, TARGET.png, TAPEWISE.png, TAPEWISE32.png and tapewise.png (a copy of the
64-pixel icon for the desktop entry) into the resources folder, or into the folder given, and
the desktop's icons: icons/hicolor/NxN/apps/tapewise.png at 16, 32, 48, 64, 128 and 256 pixels
and icons/hicolor/scalable/apps/tapewise.svg, the same shapes as a drawing.
The PNG bytes are put together here with zlib, so the same script always gives the same
files, with no tool or timestamp of the machine that ran it in them.
"""

import os
import struct
import sys
import zlib

# --- PNG writing ---------------------------------------------------------------------------


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, bit_depth, colour_type, raw_rows, extra_chunks=()):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    # Filter type 0 on every row: the pictures are tiny and the bytes stay easy to predict.
    data = b"".join(b"\x00" + row for row in raw_rows)
    parts = [b"\x89PNG\r\n\x1a\n", _chunk(b"IHDR", header)]
    parts += [_chunk(kind, payload) for kind, payload in extra_chunks]
    parts += [_chunk(b"IDAT", zlib.compress(data, 9)), _chunk(b"IEND", b"")]
    return b"".join(parts)


def indexed_png(rows, palette):
    """A 4-bit palette PNG (at most 16 colours, no transparency) from rows of palette indices."""
    assert len(palette) <= 16
    width = len(rows[0])
    raw = []
    for row in rows:
        assert len(row) == width
        padded = list(row) + [0] * (width % 2)
        raw.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    plte = b"".join(bytes(colour) for colour in palette)
    return _png(width, len(rows), 4, 3, raw, [(b"PLTE", plte)])


def rgba_png(width, height, pixels):
    """An 8-bit RGBA PNG from a row-major list of (r, g, b, a) tuples."""
    raw = [b"".join(bytes(p) for p in pixels[y * width : (y + 1) * width]) for y in range(height)]
    return _png(width, height, 8, 6, raw)


# --- The pin: hand-placed pixels ------------------------------------------------------------

PIN_PALETTE = {
    ".": (255, 255, 255),  # the paper the roll is drawn on
    "D": (0, 100, 0),  # dark green: rim, shadow and needle
    "G": (40, 176, 40),  # green: the head
    "Y": (255, 240, 64),  # yellow highlight
}

# A ball-headed push-pin seen from above, needle pointing down to the left.
PIN_ROWS = [
    "..............",
    ".......DDDD...",
    "......DGGGGD..",
    ".....DGYYGGGD.",
    ".....DGYGGGGD.",
    ".....DGGGGGGD.",
    ".....DGGGGGDD.",
    "......DGGGDD..",
    ".....DDDDDD...",
    "....DD........",
    "...D..........",
    "..D...........",
    ".D............",
    "..............",
]


def draw_pin():
    keys = list(PIN_PALETTE)
    rows = [[keys.index(c) for c in row] for row in PIN_ROWS]
    assert len(rows) == 14 and all(len(r) == 14 for r in rows)
    return indexed_png(rows, [PIN_PALETTE[k] for k in keys])


# --- The target cursor: a cross-hair with a white halo --------------------------------------

TARGET_SIZE = 32
TARGET_CENTRE = 16  # the default hot spot of a 32-pixel cursor (width / 2)


def draw_target():
    n, c = TARGET_SIZE, TARGET_CENTRE
    black = set()
    # A one-pixel ring of radius 8, by the midpoint circle walk, so it is even all round.
    x, y, err = 8, 0, 1 - 8
    while x >= y:
        for dx, dy in ((x, y), (y, x)):
            for sx in (-1, 1):
                for sy in (-1, 1):
                    black.add((c + sx * dx, c + sy * dy))
        y += 1
        if err < 0:
            err += 2 * y + 1
        else:
            x -= 1
            err += 2 * (y - x) + 1
    # Four arms with a gap round the centre, so the point aimed at stays visible.
    for t in list(range(c - 14, c - 3)) + list(range(c + 4, c + 15)):
        black.add((c, t))
        black.add((t, c))
    black.add((c, c))
    white = set()
    for bx, by in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (bx + dx, by + dy)
                if p not in black and 0 <= p[0] < n and 0 <= p[1] < n:
                    white.add(p)
    pixels = []
    for py in range(n):
        for px in range(n):
            if (px, py) in black:
                pixels.append((0, 0, 0, 255))
            elif (px, py) in white:
                pixels.append((255, 255, 255, 255))
            else:
                pixels.append((0, 0, 0, 0))
    return rgba_png(n, n, pixels)


# --- The program icon: shapes on a 64-unit canvas, supersampled -----------------------------


def _inside_round_rect(x, y, left, top, right, bottom, radius):
    if not (left <= x <= right and top <= y <= bottom):
        return False
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius


def _inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _near_polyline(x, y, points, half_width):
    for (ax, ay), (bx, by) in zip(points, points[1:]):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        if (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half_width * half_width:
            return True
    return False


# A shape: its bounding box, whether a point lies inside it, and the same shape as an SVG
# element given its paint (the attributes of a colour).


def _n(v):
    """A coordinate as the drawing writes it: short, and the same on every machine."""
    return f"{v:.3f}".rstrip("0").rstrip(".")


def _points(points):
    return " ".join(f"{_n(x)},{_n(y)}" for x, y in points)


def round_rect(left, top, right, bottom, radius):
    def svg(paint):
        return (f'<rect x="{_n(left)}" y="{_n(top)}" width="{_n(right - left)}" '
                f'height="{_n(bottom - top)}" rx="{_n(radius)}" {paint}/>')

    return (left, top, right, bottom), lambda x, y: _inside_round_rect(
        x, y, left, top, right, bottom, radius
    ), svg


def polygon(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]

    def svg(paint):
        return f'<polygon points="{_points(points)}" fill-rule="evenodd" {paint}/>'

    return (min(xs), min(ys), max(xs), max(ys)), lambda x, y: _inside_polygon(x, y, points), svg


def polyline(points, width):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    h = width / 2
    box = (min(xs) - h, min(ys) - h, max(xs) + h, max(ys) + h)

    # Every point within half the width of the line: a stroke with round ends and corners.
    def svg(paint):
        stroke = paint.replace("fill", "stroke")
        return (f'<polyline points="{_points(points)}" fill="none" stroke-width="{_n(width)}" '
                f'stroke-linecap="round" stroke-linejoin="round" {stroke}/>')

    return box, lambda x, y: _near_polyline(x, y, points, h), svg


def _tape_outline():
    # A strip torn off at the top: a zigzag edge, straight sides, ending inside the slot.
    left, right, top, bottom = 19.0, 45.0, 4.0, 32.0
    edge = []
    steps = 6
    for i in range(steps + 1):
        edge.append((left + (right - left) * i / steps, top + (2.0 if i % 2 else 0.0)))
    return [(left, bottom)] + edge + [(right, bottom)]


ENTRY_BLUE = (32, 80, 192, 255)
TOTAL_BLACK = (24, 24, 24, 255)


def icon_shapes():
    """The icon, back to front, in a 64 by 64 unit space."""
    shapes = []
    # Soft shadow under the machine.
    shapes.append((round_rect(7.5, 30.5, 59.5, 62.5, 7), (0, 0, 0, 60)))
    # The machine's body with a lighter top face.
    shapes.append((round_rect(5, 27, 59, 61, 7), (30, 42, 56, 255)))
    shapes.append((round_rect(6.2, 28.2, 57.8, 59.8, 6), (58, 78, 100, 255)))
    shapes.append((round_rect(6.2, 28.2, 57.8, 36, 6), (74, 98, 124, 255)))
    # The slot the tape comes out of.
    shapes.append((round_rect(14, 30.3, 50, 34.3, 2), (18, 26, 36, 255)))
    # The tape, its edge, and what is printed on it: three entries, a rule and a total.
    tape = _tape_outline()
    shapes.append((polygon(tape), (252, 252, 244, 255)))
    shapes.append((polyline(tape, 1.0), (150, 156, 164, 255)))
    for y, start in ((9.5, 31), (14.5, 28.5), (19.5, 34)):
        shapes.append((round_rect(start, y, 41.5, y + 2.2, 0.6), ENTRY_BLUE))
        shapes.append((round_rect(22.5, y + 0.7, 26, y + 1.5, 0.3), ENTRY_BLUE))
        shapes.append((round_rect(23.85, y - 0.65, 24.65, y + 2.85, 0.3), ENTRY_BLUE))
    shapes.append((round_rect(22, 24.2, 42, 24.9, 0.2), (120, 120, 120, 255)))
    shapes.append((round_rect(28, 26.6, 41.5, 29.0, 0.6), TOTAL_BLACK))
    # The keypad: three columns of digits and a column of operators.
    key_w, key_h, gap_x, gap_y = 8.5, 5.6, 2.7, 2.3
    x0, y0 = 32 - (4 * key_w + 3 * gap_x) / 2, 38.4
    for row in range(3):
        for col in range(4):
            left = x0 + col * (key_w + gap_x)
            top = y0 + row * (key_h + gap_y)
            face = (246, 160, 40, 255) if col == 3 else (236, 240, 243, 255)
            rim = (170, 96, 10, 255) if col == 3 else (150, 160, 170, 255)
            shapes.append((round_rect(left, top, left + key_w, top + key_h, 1.6), rim))
            shapes.append(
                (round_rect(left, top, left + key_w, top + key_h - 0.9, 1.6), face)
            )
    return shapes


def render(shapes, size, units=64.0, samples=None):
    # 8 by 8 samples a pixel up to 64 pixels, where a pixel is a good part of a key; 4 by 4
    # above, where pixels are small.
    samples = samples or (8 if size <= 64 else 4)
    scale = size / units
    buf = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied RGBA
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for (box, inside, _svg), (r, g, b, a) in shapes:
        x_lo, y_lo = max(0, int(box[0] * scale)), max(0, int(box[1] * scale))
        x_hi, y_hi = min(size, int(box[2] * scale) + 2), min(size, int(box[3] * scale) + 2)
        for py in range(y_lo, y_hi):
            for px in range(x_lo, x_hi):
                hits = sum(
                    1
                    for oy in offsets
                    for ox in offsets
                    if inside((px + ox) / scale, (py + oy) / scale)
                )
                if not hits:
                    continue
                alpha = a / 255.0 * hits / (samples * samples)
                p = buf[py * size + px]
                for i, v in enumerate((r / 255.0, g / 255.0, b / 255.0)):
                    p[i] = v * alpha + p[i] * (1 - alpha)
                p[3] = alpha + p[3] * (1 - alpha)
    pixels = []
    for p in buf:
        if p[3] <= 0:
            pixels.append((0, 0, 0, 0))
        else:
            pixels.append(
                tuple(min(255, round(p[i] / p[3] * 255)) for i in range(3))
                + (min(255, round(p[3] * 255)),)
            )
    return rgba_png(size, size, pixels)


def icon_svg(shapes, units=64):
    """The icon as a drawing: the shapes back to front, each in its colour and opacity."""
    lines = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{units}" height="{units}" '
        f'viewBox="0 0 {units} {units}">',
    ]
    for (_box, _inside, svg), (r, g, b, a) in shapes:
        paint = f'fill="#{r:02x}{g:02x}{b:02x}"'
        if a != 255:
            paint += f' fill-opacity="{_n(a / 255)}"'
        lines.append("  " + svg(paint))
    lines.append("</svg>")
    return ("\n".join(lines) + "\n").encode("utf-8")


ICON_SIZES = (16, 32, 48, 64, 128, 256)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(here)
    shapes = icon_shapes()
    icons = {size: render(shapes, size) for size in ICON_SIZES}
    files = {
        "PIN.png": draw_pin(),
        "TARGET.png": draw_target(),
        "TAPEWISE.png": icons[64],
        "TAPEWISE32.png": icons[32],
        "tapewise.png": icons[64],
        "icons/hicolor/scalable/apps/tapewise.svg": icon_svg(shapes),
    }
    for size, data in icons.items():
        files[f"icons/hicolor/{size}x{size}/apps/tapewise.png"] = data
    for name, data in files.items():
        path = os.path.join(out, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
