"""Drawing of the style images: flat shapes with one-pixel borders, corners and glyphs drawn at
four times the size and reduced, so that their edges are smooth and carry alpha."""
from PIL import Image, ImageDraw

SCALE = 4
MAGENTA = (255, 0, 255)


def rgba(color, alpha=255):
    return (color[0], color[1], color[2], alpha)


def mix(a, b, t):
    """a towards b by t (0..1)."""
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def reduce(big, size):
    """Box-filter reduction of a 4x image; colour is averaged by alpha weight."""
    w, h = size
    src = big.load()
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    dst = out.load()
    n = SCALE * SCALE
    for y in range(h):
        for x in range(w):
            ar = ag = ab = aa = 0
            for dy in range(SCALE):
                for dx in range(SCALE):
                    r, g, b, a = src[x * SCALE + dx, y * SCALE + dy]
                    ar += r * a
                    ag += g * a
                    ab += b * a
                    aa += a
            if aa == 0:
                dst[x, y] = (0, 0, 0, 0)
            else:
                dst[x, y] = ((ar + aa // 2) // aa, (ag + aa // 2) // aa, (ab + aa // 2) // aa, (aa + n // 2) // n)
    return out


def rounded_box(size, fill, border, radius, top_only=False, border_width=1):
    """A filled box with a one-pixel border and anti-aliased corners of the given radius; the
    outside of the corners is transparent. top_only keeps the bottom corners square."""
    w, h = size
    W, H = w * SCALE, h * SCALE
    big = Image.new("RGBA", (W, H), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    r = radius * SCALE
    bw = border_width * SCALE if border is not None else 0
    outer = rgba(border if border is not None else fill)
    d.rounded_rectangle((0, 0, W - 1, H - 1), r, fill=outer)
    if top_only:
        d.rectangle((0, H // 2, W - 1, H - 1), fill=outer)
    if bw:
        inner_r = max(0, r - bw)
        d.rounded_rectangle((bw, bw, W - 1 - bw, H - 1 - bw), inner_r, fill=rgba(fill))
        if top_only:
            d.rectangle((bw, H // 2, W - 1 - bw, H - 1 - bw), fill=rgba(fill))
    return reduce(big, size)


def stack(frames):
    """Frames stacked from top to bottom (frame n - 1 for state n)."""
    w = frames[0].size[0]
    h = sum(f.size[1] for f in frames)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    y = 0
    for f in frames:
        out.paste(f, (0, y))
        y += f.size[1]
    return out


def solid(size, color, alpha=255):
    return Image.new("RGBA", size, rgba(color, alpha))


def bordered(size, fill, border, sides="lrtb"):
    """A flat rectangle with one-pixel borders on the given sides."""
    w, h = size
    im = Image.new("RGBA", size, rgba(fill))
    d = ImageDraw.Draw(im)
    if "l" in sides:
        d.line((0, 0, 0, h - 1), fill=rgba(border))
    if "r" in sides:
        d.line((w - 1, 0, w - 1, h - 1), fill=rgba(border))
    if "t" in sides:
        d.line((0, 0, w - 1, 0), fill=rgba(border))
    if "b" in sides:
        d.line((0, h - 1, w - 1, h - 1), fill=rgba(border))
    return im


def glyph(size, color, shape, alpha=255, weight=1.0):
    """A symbol drawn at four times the size and reduced. Shapes: close, maximize, restore,
    minimize, help, system, check, bullet, mixed, arrow_up/down/left/right, chevron_*,
    plus, minus."""
    w, h = size
    S = SCALE
    big = Image.new("RGBA", (w * S, h * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = rgba(color, alpha)
    lw = max(1, int(round(S * weight)))
    W, H = w * S, h * S
    m = S  # one pixel of margin

    if shape == "close":
        d.line((m, m, W - m - 1, H - m - 1), fill=c, width=lw + S // 2)
        d.line((m, H - m - 1, W - m - 1, m), fill=c, width=lw + S // 2)
    elif shape == "maximize":
        d.rectangle((m, m, W - m - 1, H - m - 1), outline=c, width=lw)
        d.rectangle((m, m, W - m - 1, m + lw * 2), fill=c)
    elif shape == "restore":
        o = W // 4
        d.rectangle((m + o, m, W - m - 1, H - m - 1 - o), outline=c, width=lw)
        d.rectangle((m, m + o, W - m - 1 - o, H - m - 1), fill=(0, 0, 0, 0))
        d.rectangle((m, m + o, W - m - 1 - o, H - m - 1), outline=c, width=lw)
        d.rectangle((m, m + o, W - m - 1 - o, m + o + lw * 2), fill=c)
    elif shape == "minimize":
        d.rectangle((m, H - m - lw * 2, W - m - 1, H - m - 1), fill=c)
    elif shape == "help":
        d.arc((W * 0.25, m, W * 0.75, H * 0.55), 180, 90, fill=c, width=lw + S // 2)
        d.line((W // 2, H * 0.55, W // 2, H * 0.7), fill=c, width=lw + S // 2)
        d.ellipse((W // 2 - lw, H - m - lw * 2 - 1, W // 2 + lw, H - m - 1), fill=c)
    elif shape == "system":
        d.rectangle((m, m + S, W - m - 1, H - m - 1), outline=c, width=lw)
        d.rectangle((m, m + S, W - m - 1, m + S * 3), fill=c)
    elif shape == "check":
        d.line((W * 0.18, H * 0.52, W * 0.42, H * 0.76), fill=c, width=lw + S)
        d.line((W * 0.40, H * 0.76, W * 0.84, H * 0.26), fill=c, width=lw + S)
    elif shape == "bullet":
        d.ellipse((W * 0.3, H * 0.3, W * 0.7 - 1, H * 0.7 - 1), fill=c)
    elif shape == "mixed":
        d.rectangle((W * 0.25, H * 0.25, W * 0.75 - 1, H * 0.75 - 1), fill=c)
    elif shape == "dash":
        d.rectangle((W * 0.25, H * 0.45, W * 0.75 - 1, H * 0.55 - 1), fill=c)
    elif shape == "plus":
        d.rectangle((W * 0.2, H * 0.45, W * 0.8 - 1, H * 0.55 - 1), fill=c)
        d.rectangle((W * 0.45, H * 0.2, W * 0.55 - 1, H * 0.8 - 1), fill=c)
    elif shape.startswith("arrow_"):
        dirn = shape[6:]
        cx, cy = W / 2, H / 2
        a = W * 0.32
        b = H * 0.18
        pts = {
            "up": [(cx - a, cy + b), (cx + a, cy + b), (cx, cy - b)],
            "down": [(cx - a, cy - b), (cx + a, cy - b), (cx, cy + b)],
            "left": [(cx + b, cy - a), (cx + b, cy + a), (cx - b, cy)],
            "right": [(cx - b, cy - a), (cx - b, cy + a), (cx + b, cy)],
        }[dirn]
        d.polygon(pts, fill=c)
    elif shape.startswith("chevron_"):
        dirn = shape[8:]
        if dirn == "right":
            for off in (0, W * 0.3):
                d.line((W * 0.2 + off, H * 0.25, W * 0.45 + off, H * 0.5), fill=c, width=lw)
                d.line((W * 0.45 + off, H * 0.5, W * 0.2 + off, H * 0.75), fill=c, width=lw)
        else:
            for off in (0, H * 0.3):
                d.line((W * 0.25, H * 0.2 + off, W * 0.5, H * 0.45 + off), fill=c, width=lw)
                d.line((W * 0.5, H * 0.45 + off, W * 0.75, H * 0.2 + off), fill=c, width=lw)
    elif shape == "dots":
        for i in range(3):
            for j in range(3 - i):
                x = W - m - (i + 1) * S * 3
                y = H - m - (j + 1) * S * 3
                if i + j < 3:
                    d.rectangle((x, y, x + S * 2 - 1, y + S * 2 - 1), fill=c)
    elif shape == "grip_h":
        for i in range(3):
            x = W // 2 + (i - 1) * S * 3
            d.rectangle((x - S, H * 0.3, x, H * 0.7), fill=c)
    elif shape == "grip_v":
        for i in range(3):
            y = H // 2 + (i - 1) * S * 3
            d.rectangle((W * 0.3, y - S, W * 0.7, y), fill=c)
    else:
        raise ValueError(shape)
    return reduce(big, size)


def over(base, top, pos=(0, 0)):
    out = base.copy()
    out.alpha_composite(top, pos)
    return out


def to_rgb_keyed(image, key=MAGENTA):
    """A 24-bit image where transparent pixels become the key colour (bitmaps have no alpha)."""
    out = Image.new("RGB", image.size, key)
    src = image.load()
    dst = out.load()
    for y in range(image.size[1]):
        for x in range(image.size[0]):
            r, g, b, a = src[x, y]
            if a >= 128:
                dst[x, y] = (r, g, b)
    return out
