#!/usr/bin/env python3
"""Writes the tiny image fixtures the resource tests compile: two bitmaps, a bitmap with a
gap before its pixels, and an icon with a 16 x 16 and a 32 x 32 image. The files are kept
in the repository; run this again only to change them."""
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

# 16-colour palette (blue, green, red, reserved); 1, 2 and 3 are the artwork's exact greens
# and black.
PALETTE = [(0, 0, 0), (0, 255, 0), (0, 128, 0), (0, 0, 0), (255, 255, 255), (0, 0, 255),
           (255, 0, 0), (128, 128, 128)] + [(i * 16, i * 8, 255 - i * 16) for i in range(8)]


def palette_bytes():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)


def info_header(width, height, bits, image_size, colors_used=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835,
                       colors_used, 0)


def bmp(width, height, bits, rows, palette=b"", gap=b""):
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in rows)
    header = info_header(width, height, bits, len(pixels))
    offset = 14 + len(header) + len(palette) + len(gap)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return file_header + header + palette + gap + pixels


def four_bit():
    # 5 x 3, bottom-up; odd width so every row carries padding.
    rows = [bytes([0x12, 0x34, 0x50]), bytes([0x01, 0x23, 0x40]), bytes([0xFE, 0xDC, 0xB0])]
    return bmp(5, 3, 4, rows, palette_bytes())


def true_colour(gap=b""):
    # 3 x 2, blue-green-red triples.
    rows = [bytes([0, 0, 255, 0, 255, 0, 255, 0, 0]), bytes([0, 0, 0, 128, 128, 128, 255, 255, 255])]
    return bmp(3, 2, 24, rows, gap=gap)


def icon_image(size, seed):
    xor_stride = size * 4 // 8
    and_stride = (size + 31) // 32 * 4
    xor = bytes((seed + i) & 0xFF for i in range(xor_stride * size))
    mask = bytes(0xF0 if (i % 3 == 0) else 0x00 for i in range(and_stride * size))
    return info_header(size, size * 2, 4, len(xor) + len(mask)) + palette_bytes() + xor + mask


def icon():
    images = [(16, icon_image(16, 1), 1, 4), (32, icon_image(32, 7), 0, 0)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    data = b""
    for size, image, planes, bits in images:
        # The second entry leaves planes and depth 0, as some icon editors do.
        entries += struct.pack("<BBBBHHII", size, size, 16, 0, planes, bits, len(image),
                               offset + len(data))
        data += image
    return directory + entries + data


def main():
    (HERE / "four_bit.bmp").write_bytes(four_bit())
    (HERE / "true_colour.bmp").write_bytes(true_colour())
    (HERE / "gap_true_colour.bmp").write_bytes(true_colour(gap=b"\xAA\xBB"))
    (HERE / "two_sizes.ico").write_bytes(icon())


if __name__ == "__main__":
    main()
