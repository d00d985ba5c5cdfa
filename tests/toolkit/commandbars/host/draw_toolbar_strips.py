#!/usr/bin/env python3
"""Draws the test host's toolbar image strips: one square icon per button, each a plain body in
its own colour with a one-pixel dark frame, on the mask colour (magenta) at the corners. Writes
24-bit bottom-up .bmp files at 16 and 24 pixels. The output is deterministic and kept in the
repository; run this again only to change the drawings.
"""
import os
import struct

# One body colour per button of the strips, in button order.
COLOURS = [(0x20, 0x60, 0xC0), (0xC0, 0x30, 0x30), (0x30, 0xA0, 0x40), (0xE0, 0xA0, 0x20)]
MASK = (0xFF, 0x00, 0xFF)
FRAME = (0x20, 0x20, 0x20)


def pixel(size, x, y, body):
    corner = (x in (0, size - 1)) and (y in (0, size - 1))
    if corner:
        return MASK
    if x in (0, size - 1) or y in (0, size - 1):
        return FRAME
    return body


def write_strip(path, size):
    width = size * len(COLOURS)
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(size - 1, -1, -1):   # bottom-up
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(size, x % size, y, COLOURS[x // size])
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    data = b"".join(rows)
    header = struct.pack("<IiiHHIIiiII", 40, width, size, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + len(header) + len(data), 0, 0, 14 + len(header))
    with open(path, "wb") as out:
        out.write(file_header + header + data)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for size in (16, 24):
        write_strip(os.path.join(here, "toolbar_strip_%d.bmp" % size), size)
