#!/usr/bin/env python3
"""Writes strip2.bmp, strip3.bmp and strip4.bmp: image strips of 2, 3 and 4 images of
18 x 18 pixels side by side, as the picture buttons use. Each image is one solid colour
(image 0 red, 1 green, 2 blue, 3 orange) so a test can tell from one pixel which image a
button shows; the top-left 4 x 4 pixels of every image are the transparent colour
(red 0, green 128, blue 128)."""
import struct

SIDE = 18
COLOURS = [(255, 0, 0), (0, 160, 0), (0, 0, 255), (255, 128, 0)]
TRANSPARENT = (0, 128, 128)
CORNER = 4


def pixel(x, y):
    if x % SIDE < CORNER and y < CORNER:
        return TRANSPARENT
    return COLOURS[x // SIDE]


def write(count):
    width, height = SIDE * count, SIDE
    row_bytes = (width * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(height)):  # stored bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open(f"strip{count}.bmp", "wb") as f:
        f.write(header + info + bits)


def main():
    for count in (2, 3, 4):
        write(count)


if __name__ == "__main__":
    main()
