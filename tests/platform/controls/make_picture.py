#!/usr/bin/env python3
"""Writes picture.bmp, the 37 x 16 bitmap the control and dialog tests load: red on the
left (x < 18), blue on the right, one green pixel in the top-left corner so that a picture
drawn upside down shows."""
import struct

WIDTH, HEIGHT = 37, 16


def pixel(x, y):
    if x == 0 and y == 0:
        return (0, 255, 0)
    return (255, 0, 0) if x < 18 else (0, 0, 255)


def main():
    row_bytes = (WIDTH * 3 + 3) // 4 * 4
    rows = []
    for y in reversed(range(HEIGHT)):  # stored bottom-up
        row = bytearray()
        for x in range(WIDTH):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    bits = b"".join(rows)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(bits), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(bits), 0, 0, 14 + len(info))
    with open("picture.bmp", "wb") as f:
        f.write(header + info + bits)


if __name__ == "__main__":
    main()
