"""The logo band at the top of the programs' wizard pages and dialogs: one per style, in the
style's colours, with the product's word mark. The pages stretch the band over their whole top
strip, so it is drawn at the strip's size on a 96-dpi page (where it is copied pixel for pixel)
and made of parts that survive stretching: flat fields, straight slants and a word mark at the
right end.

The page writes its title over the left of the band in black while a style is loaded, and
Uninstall in white when none is, so the field under the title has the one luminance at which
both reach 4.5:1. The word mark is drawn from its own strokes, not from a font, so that the
band is the same on every build machine."""
from PIL import Image, ImageDraw

from styles.art import SCALE, mix, reduce, rgba
from styles.palettes import contrast_ratio, luminance

# The strip is 332 x 41 dialog units; the pages' 8-point dialog font makes that 498 x 67 pixels
# (Wine's stand-in faces make it wider, and the band is stretched a little there).
BAND_SIZE = (498, 67)
WORD_MARK = "Z7Client"
# Both title colours reach 4.5:1 only on a field whose relative luminance lies between 0.175
# and 0.183.
TITLE_FIELD_LUMINANCE = 0.179
TITLE_COLOURS = (("black title", (0, 0, 0)), ("white title", (255, 255, 255)))
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def title_field(colour):
    """The colour of the same hue at the title field's luminance: mixed towards white when the
    colour is darker, towards black when it is lighter."""
    other = WHITE if luminance(colour) < TITLE_FIELD_LUMINANCE else BLACK
    low, high = 0.0, 1.0
    for _ in range(40):
        middle = (low + high) / 2
        closer = luminance(mix(colour, other, middle))
        if (closer < TITLE_FIELD_LUMINANCE) == (other == WHITE):
            low = middle
        else:
            high = middle
    # Of the two neighbouring mixes, the one that stays inside the narrow luminance window.
    for t in (low, high):
        candidate = mix(colour, other, t)
        if all(contrast_ratio(text, candidate) >= 4.5 for _, text in TITLE_COLOURS):
            return candidate
    return mix(colour, other, high)


def band_colours(p):
    """(title field, slanted stripe, word-mark panel, word-mark "Z7", word-mark "Client")."""
    field = title_field(p.brand)
    return (field, mix(field, WHITE, 0.3), p.caption, mix(field, WHITE, 0.6), WHITE)


def text_pairs(p):
    field, _, panel, prefix, name = band_colours(p)
    pairs = [("logo band " + label, colour, field) for label, colour in TITLE_COLOURS]
    pairs += [("word mark prefix", prefix, panel), ("word mark", name, panel)]
    return pairs


# --- the word mark -------------------------------------------------------------------------------
# Letters on a grid of the cap height C (1.0): each is a list of strokes in its own box, drawn as
# lines and arcs of one weight. Advance widths are in C.

def _letters():
    x_height = 0.72
    return {
        "Z": (0.62, [("line", (0.0, 1.0), (0.62, 1.0)), ("line", (0.62, 1.0), (0.0, 0.0)),
                     ("line", (0.0, 0.0), (0.62, 0.0))]),
        "7": (0.58, [("line", (0.0, 1.0), (0.58, 1.0)), ("line", (0.58, 1.0), (0.18, 0.0))]),
        "C": (0.80, [("arc", (0.0, 0.0, 0.80, 1.0), 42, 318)]),
        "l": (0.10, [("line", (0.05, 1.04), (0.05, 0.0))]),
        "i": (0.10, [("line", (0.05, x_height), (0.05, 0.0)), ("dot", (0.05, 0.93))]),
        "e": (0.68, [("arc", (0.0, 0.0, 0.68, x_height), 38, 360),
                     ("line", (0.0, x_height / 2), (0.68, x_height / 2))]),
        "n": (0.56, [("line", (0.0, x_height), (0.0, 0.0)),
                     ("arc", (0.0, x_height - 0.56, 0.56, x_height), 180, 360),
                     ("line", (0.56, x_height - 0.28), (0.56, 0.0))]),
        "t": (0.36, [("line", (0.12, 0.95), (0.12, 0.0)), ("line", (-0.06, x_height), (0.36, x_height))]),
    }


TRACKING = 0.16      # space between letters, in C
WEIGHT = 0.15        # stroke width, in C


def word_mark_width(cap):
    letters = _letters()
    return cap * (sum(letters[ch][0] for ch in WORD_MARK) + TRACKING * (len(WORD_MARK) - 1) + WEIGHT)


def draw_word_mark(draw, left, baseline, cap, colours):
    """Draws the word mark at SCALE: left and baseline in big-image pixels, cap the cap height in
    big-image pixels; colours gives each letter's colour."""
    letters = _letters()
    weight = max(1, int(round(cap * WEIGHT)))
    half = weight / 2.0
    x = left + half
    for ch, colour in zip(WORD_MARK, colours):
        advance, strokes = letters[ch]
        fill = rgba(colour)

        def at(point):
            return (x + point[0] * cap, baseline - half - point[1] * (cap - weight))

        for stroke in strokes:
            kind = stroke[0]
            if kind == "line":
                a, b = at(stroke[1]), at(stroke[2])
                draw.line((a, b), fill=fill, width=weight)
                # Square ends on the stroke's own line, so joints and corners close.
                for end in (a, b):
                    draw.rectangle((end[0] - half, end[1] - half, end[0] + half, end[1] + half), fill=fill)
            elif kind == "arc":
                x0, y0, x1, y1 = stroke[1]
                top_left, bottom_right = at((x0, y1)), at((x1, y0))
                box = (top_left[0] - half, top_left[1] - half, bottom_right[0] + half, bottom_right[1] + half)
                draw.arc(box, stroke[2], stroke[3], fill=fill, width=weight)
            elif kind == "dot":
                c = at(stroke[1])
                draw.ellipse((c[0] - half * 1.1, c[1] - half * 1.1, c[0] + half * 1.1, c[1] + half * 1.1), fill=fill)
        x += (advance + TRACKING) * cap


def draw_band(p, size=BAND_SIZE):
    field, stripe, panel, prefix, name = band_colours(p)
    w, h = size
    W, H = w * SCALE, h * SCALE
    big = Image.new("RGBA", (W, H), rgba(field))
    d = ImageDraw.Draw(big)

    cap = int(round(h * 0.34)) * SCALE
    margin = int(round(h * 0.22)) * SCALE
    slant = H // 2
    mark_width = int(round(word_mark_width(cap)))
    panel_left = W - margin - mark_width - margin - slant // 2
    # The panel's left edge leans right towards the top; the stripe runs beside it.
    d.polygon([(panel_left + slant, 0), (W, 0), (W, H), (panel_left, H)], fill=rgba(panel))
    gap, stripe_width = 3 * SCALE, 5 * SCALE
    s0 = panel_left - gap - stripe_width
    d.polygon([(s0 + slant, 0), (s0 + slant + stripe_width, 0), (s0 + stripe_width, H), (s0, H)],
              fill=rgba(stripe))
    # A darker rule along the foot ties the field to the panel.
    d.rectangle((0, H - 2 * SCALE, W, H), fill=rgba(mix(p.caption, field, 0.35)))

    baseline = (H + cap) // 2
    colours = [prefix, prefix] + [name] * (len(WORD_MARK) - 2)
    draw_word_mark(d, W - margin - mark_width, baseline, cap, colours)
    return reduce(big, size).convert("RGB")
