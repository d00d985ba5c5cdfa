"""File writers shared by the style generators. Every output is deterministic: no timestamps,
no metadata chunks, fixed compression settings."""
import io
import os
import struct
import zlib


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    # Unchanged files keep their time stamps, so a rerun does not rebuild the programs.
    if os.path.exists(path):
        with open(path, "rb") as existing:
            if existing.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def utf16_text(text):
    return b"\xff\xfe" + text.encode("utf-16-le")


def png_bytes(image):
    """A PNG of an RGBA or RGB image with only IHDR, IDAT and IEND chunks."""
    mode = image.mode
    if mode not in ("RGBA", "RGB"):
        image = image.convert("RGBA")
        mode = "RGBA"
    width, height = image.size
    channels = 4 if mode == "RGBA" else 3
    raw = image.tobytes()
    stride = width * channels
    rows = b"".join(b"\x00" + raw[y * stride:(y + 1) * stride] for y in range(height))

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + \
            struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    color_type = 6 if channels == 4 else 2
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + \
        chunk(b"IEND", b"")


def write_png(path, image):
    write_bytes(path, png_bytes(image))


def write_bmp24(path, image):
    """A bottom-up 24-bit BMP (rows padded to four bytes), resolution fields zero."""
    image = image.convert("RGB")
    width, height = image.size
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    data = image.load()
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = data[x, y]
            row += bytes((b, g, r))
        row += b"\x00" * (stride - len(row))
        pixels += row
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    write_bytes(path, header + info + bytes(pixels))


def write_bmp8(path, image):
    """A bottom-up 8-bit BMP with the image's own colours as its palette, in order of first
    appearance (rows top-down); fails when the image has more than 256 colours."""
    image = image.convert("RGB")
    width, height = image.size
    data = image.load()
    palette = {}
    for y in range(height):
        for x in range(width):
            palette.setdefault(data[x, y], len(palette))
    if len(palette) > 256:
        raise ValueError("%s: %d colours do not fit an 8-bit bitmap" % (path, len(palette)))
    stride = (width + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = bytes(palette[data[x, y]] for x in range(width))
        pixels += row + b"\x00" * (stride - width)
    colours = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 0, 0, len(palette), 0)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    write_bytes(path, header + info + colours + bytes(pixels))
