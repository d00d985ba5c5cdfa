#!/usr/bin/env python3
"""Draws the toolkit's own cursors as monochrome 32 x 32 .cur files. The output is deterministic
and kept in the repository (toolkit/commandbars/res); run this again only to change a drawing.

9972, the customise resize cursor of command-bar controls: a vertical double bar with arrows to
the left and the right, black with a white outline, the hot spot at the centre of the bars.
"""
import os
import struct
import sys

SIZE = 32


def resize_cursor():
    """The set of black pixels (x, y), y downwards, and the hot spot."""
    black = set()
    for y in range(8, 24):           # the double bar
        black.add((14, y))
        black.add((17, y))
    for x in range(4, 28):           # the shaft, two pixels high, through the bars
        if x not in (15, 16):
            black.add((x, 15))
            black.add((x, 16))
    for d in range(1, 5):            # the arrow heads
        for y in (15 - d, 16 + d):
            black.add((4 + d, y))
            black.add((27 - d, y))
    return black, (16, 16)


def outline(black):
    white = set()
    for (x, y) in black:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in black and 0 <= p[0] < SIZE and 0 <= p[1] < SIZE:
                    white.add(p)
    return white


def cur_bytes(black, hotspot):
    white = outline(black)
    row_bytes = SIZE // 8               # 1 bit per pixel, rows already a multiple of 4 bytes
    xor = bytearray(row_bytes * SIZE)
    mask = bytearray(b"\xff" * (row_bytes * SIZE))
    for y in range(SIZE):
        bottom_up = SIZE - 1 - y
        for x in range(SIZE):
            bit = 0x80 >> (x % 8)
            at = bottom_up * row_bytes + x // 8
            if (x, y) in black or (x, y) in white:
                mask[at] &= ~bit & 0xFF
            if (x, y) in white:
                xor[at] |= bit
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    palette = struct.pack("<II", 0x000000, 0xFFFFFF)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "toolkit", "commandbars", "res")
    os.makedirs(out_dir, exist_ok=True)
    black, hotspot = resize_cursor()
    with open(os.path.join(out_dir, "cursor_9972.cur"), "wb") as f:
        f.write(cur_bytes(black, hotspot))


if __name__ == "__main__":
    main()
