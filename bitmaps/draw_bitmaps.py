#!/usr/bin/env python3
"""Draws Velmo's cell pictures and its icon; run it to remake the files in this folder.

verde.bmp, nera.bmp, bianca.bmp: one scoresheet cell each (the empty square of the green board,
a black disc, a white disc), 24-bit BMP. A cell is 500 twips, 33.3 pixels; the pictures are
34 pixels so that cells of 33 or 34 whole pixels are always covered (the grid clips them to the
cell and draws the grid lines itself).

velmo-16.png, velmo-32.png: the window and desktop icon, 16 colours: the four starting discs.

Only the standard library is used, so the pictures can be made anywhere.
"""

import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

CELL = 34
BOARD = (0, 128, 64)
BLACK = (16, 16, 16)
WHITE = (245, 245, 245)
OUTLINE = (40, 40, 40)
SAMPLES = 4  # per pixel and axis, for smooth disc edges


def coverage(x, y, cx, cy, r):
    """Share of pixel (x, y) inside the circle of radius r around (cx, cy)."""
    inside = 0
    for i in range(SAMPLES):
        for j in range(SAMPLES):
            px = x + (i + 0.5) / SAMPLES
            py = y + (j + 0.5) / SAMPLES
            if (px - cx) ** 2 + (py - cy) ** 2 <= r * r:
                inside += 1
    return inside / (SAMPLES * SAMPLES)


def mix(a, b, t):
    return tuple(round(a[k] * (1 - t) + b[k] * t) for k in range(3))


def disc_pixels(size, fill, outline, radius, outline_width):
    """Rows of RGB pixels: a disc of `fill` ringed by `outline` on the board green."""
    centre = size / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            outer = coverage(x, y, centre, centre, radius)
            inner = coverage(x, y, centre, centre, radius - outline_width)
            colour = mix(BOARD, outline, outer)
            colour = mix(colour, fill, inner)
            row.append(colour)
        rows.append(row)
    return rows


def write_bmp(path, rows):
    """24-bit bottom-up BMP."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_palette_png(path, rows):
    """4-bit palette PNG; the rows may use at most 16 distinct colours."""
    palette = []
    for row in rows:
        for colour in row:
            if colour not in palette:
                palette.append(colour)
    if len(palette) > 16:
        raise ValueError(f"{path}: {len(palette)} colours, at most 16 allowed")
    width = len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)
        indexes = [palette.index(c) for c in row] + [0]
        for i in range(0, width, 2):
            raw.append((indexes[i] << 4) | (indexes[i + 1] if i + 1 < width else 0))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, len(rows), 4, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def icon_pixels(size):
    """The four starting discs on a 2 × 2 board, in 16 colours at most."""
    icon_palette = [BOARD, BLACK, WHITE, OUTLINE, (0, 64, 32)]
    half = size // 2
    radius = half * 0.42
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            cell_x, cell_y = x // half, y // half
            cx = cell_x * half + half / 2
            cy = cell_y * half + half / 2
            white = cell_x == cell_y
            t = coverage(x, y, cx, cy, radius)
            colour = mix(BOARD, WHITE if white else BLACK, t)
            if x % half == half - 1 or y % half == half - 1 or x == 0 or y == 0:
                colour = icon_palette[4]
            # Snap the smooth edge to the few colours an icon of 16 may hold.
            steps = [mix(BOARD, WHITE if white else BLACK, k / 3) for k in range(4)]
            if colour != icon_palette[4]:
                colour = min(steps, key=lambda s: sum((s[k] - colour[k]) ** 2 for k in range(3)))
            row.append(colour)
        rows.append(row)
    return rows


def main():
    board = [[BOARD] * CELL for _ in range(CELL)]
    write_bmp(os.path.join(HERE, "verde.bmp"), board)
    write_bmp(os.path.join(HERE, "nera.bmp"), disc_pixels(CELL, BLACK, BLACK, 13.0, 0.0))
    write_bmp(os.path.join(HERE, "bianca.bmp"), disc_pixels(CELL, WHITE, OUTLINE, 13.0, 1.0))
    for size in (16, 32):
        write_palette_png(os.path.join(HERE, f"velmo-{size}.png"), icon_pixels(size))


if __name__ == "__main__":
    main()
