#!/usr/bin/env python3
"""Draws the programs' stand-ins for the system's standard icons (resources 32768 to 32775) at
16, 32 and 48 pixels and writes them as 32-bit .ico files. The output is deterministic and kept
in the repository (setup/kit/res/icons); run this again only to change the drawings.

Each icon is a plain shape in its body colour with a symbol in its symbol colour, on a
transparent background; the icon-cache test reads the body colour at each icon's body point.
"""
import os
import struct
import sys

SIZES = (16, 32, 48)

# resource id: (body colour, symbol colour, drawing)
ICONS = {
    32768: ((0x20, 0x40, 0xC0), (0xFF, 0xFF, 0xFF), "window"),       # application
    32769: ((0xC0, 0x10, 0x10), (0xFF, 0xFF, 0xFF), "cross"),        # error
    32770: ((0x10, 0x80, 0xC0), (0xFF, 0xFF, 0xFF), "info"),         # information
    32771: ((0x10, 0xA0, 0x40), (0xFF, 0xFF, 0xFF), "question"),     # question
    32772: ((0xC0, 0xA0, 0x10), (0x20, 0x40, 0xC0), "shield"),       # shield
    32773: ((0x80, 0x20, 0x80), (0xFF, 0xFF, 0xFF), "disc"),         # plain mark
    32774: ((0xE0, 0x80, 0x00), (0x00, 0x00, 0x00), "warning"),      # warning
    32775: ((0x30, 0x30, 0x30), (0xF0, 0xF0, 0xF0), "panes"),        # logo
}


def inside(kind, x, y):
    """(shape, symbol) membership of the pixel centre (x, y), both in 0..1 of the icon."""
    cx, cy = x - 0.5, y - 0.5
    disc = cx * cx + cy * cy <= 0.45 * 0.45
    if kind == "window":
        shape = 0.06 <= x <= 0.94 and 0.12 <= y <= 0.90
        return shape, shape and y <= 0.28 and x >= 0.12 and x <= 0.88
    if kind == "cross":
        near = lambda d: abs(d) <= 0.07
        return disc, disc and abs(cx) <= 0.2 and abs(cy) <= 0.2 and (near(cx - cy) or near(cx + cy))
    if kind == "info":
        return disc, disc and abs(cx) <= 0.06 and ((-0.08 <= cy <= 0.22) or (-0.24 <= cy <= -0.14))
    if kind == "question":
        ring = 0.11 <= (cx * cx + (cy + 0.1) ** 2) ** 0.5 <= 0.2 and (cy <= -0.1 or cx >= 0)
        stem = abs(cx) <= 0.06 and 0.0 <= cy <= 0.12
        dot = abs(cx) <= 0.06 and 0.18 <= cy <= 0.26
        return disc, disc and (ring or stem or dot)
    if kind == "shield":
        top = 0.08 <= y <= 0.55 and 0.12 <= x <= 0.88
        point = 0.55 < y <= 0.95 and abs(cx) <= 0.38 * (0.95 - y) / 0.40
        shape = top or point
        return shape, shape and abs(cx) <= 0.06 and 0.2 <= y <= 0.7
    if kind == "disc":
        return disc, disc and cx * cx + cy * cy <= 0.12 * 0.12
    if kind == "warning":
        shape = 0.06 <= y <= 0.92 and abs(cx) <= 0.46 * (y - 0.06) / 0.86
        mark = abs(cx) <= 0.06 and (0.35 <= y <= 0.66 or 0.73 <= y <= 0.83)
        return shape, shape and mark
    if kind == "panes":
        shape = 0.08 <= x <= 0.92 and 0.08 <= y <= 0.92
        return shape, shape and (abs(cx) <= 0.04 or abs(cy) <= 0.04)
    raise ValueError(kind)


def image(body, symbol, kind, size):
    """BITMAPINFOHEADER, bottom-up BGRA rows and the AND mask of one size."""
    rows = []
    mask_rows = []
    for row in range(size):
        y = (size - 1 - row + 0.5) / size  # bottom-up
        pixels = bytearray()
        mask_bits = 0
        for col in range(size):
            x = (col + 0.5) / size
            shape, mark = inside(kind, x, y)
            if shape:
                r, g, b = symbol if mark else body
                pixels += bytes((b, g, r, 0xFF))
            else:
                pixels += bytes((0, 0, 0, 0))
                mask_bits |= 1 << (size - 1 - col)
        rows.append(bytes(pixels))
        stride = ((size + 31) // 32) * 4
        mask_rows.append(mask_bits.to_bytes(stride, "big") if size % 32 == 0 else
                         (mask_bits << (stride * 8 - size)).to_bytes(stride, "big"))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    return header + b"".join(rows) + b"".join(mask_rows)


def icon_file(body, symbol, kind):
    images = [image(body, symbol, kind, size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "setup", "kit", "res", "icons")
    os.makedirs(folder, exist_ok=True)
    for resource, (body, symbol, kind) in sorted(ICONS.items()):
        with open(os.path.join(folder, "icon_%d.ico" % resource), "wb") as f:
            f.write(icon_file(body, symbol, kind))


if __name__ == "__main__":
    main()
