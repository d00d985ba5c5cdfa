"""One preview sheet per style: a dialog with its caption, frame, caption buttons and the
standard controls, drawn from the style's own images the way the frame painting stretches them
(sizing margins), plus an inactive caption and a popup menu. A build artefact for reviewers."""
import os

from PIL import Image, ImageDraw, ImageFont

from styles.common import write_png

FONT_DIRS = ("/usr/share/wine/fonts", "/usr/share/fonts/truetype/dejavu")


def font(bold=False, size=11):
    for folder, names in ((FONT_DIRS[0], ("tahomabd.ttf",) if bold else ("tahoma.ttf",)),
                          (FONT_DIRS[1], ("DejaVuSans-Bold.ttf",) if bold else ("DejaVuSans.ttf",))):
        for n in names:
            path = os.path.join(folder, n)
            if os.path.exists(path):
                return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def frame_of(image, count, index):
    w, h = image.size
    fh = h // count
    index = index if 0 <= index < count else 0
    return image.crop((0, index * fh, w, (index + 1) * fh))


def nine(sheet, image, rect, margins):
    """Draws image into rect, keeping the margins (left, right, top, bottom) and stretching the rest."""
    l, r, t, b = margins
    x0, y0, x1, y1 = rect
    w, h = image.size
    sx = [0, l, w - r, w]
    sy = [0, t, h - b, h]
    dx = [x0, x0 + l, x1 - r, x1]
    dy = [y0, y0 + t, y1 - b, y1]
    for i in range(3):
        for j in range(3):
            src = (sx[i], sy[j], sx[i + 1], sy[j + 1])
            dst = (dx[i], dy[j], dx[i + 1], dy[j + 1])
            if src[2] <= src[0] or src[3] <= src[1] or dst[2] <= dst[0] or dst[3] <= dst[1]:
                continue
            piece = image.crop(src).resize((dst[2] - dst[0], dst[3] - dst[1]), Image.NEAREST)
            sheet.alpha_composite(piece, (dst[0], dst[1]))


def put(sheet, image, pos):
    sheet.alpha_composite(image, pos)


def sheet(path, style, p, images, text, load):
    """text: the style's StyleText (for the folders it names); load(folder, file) draws an image."""
    names = {f: folder for folder, f in text.images}

    def img(file):
        return load(names.get(file, style), file)

    W, H = 760, 430
    out = Image.new("RGBA", (W, H), p.desktop + (255,))
    d = ImageDraw.Draw(out)
    title_font, text_font = font(True, 12), font(False, 11)

    # The active dialog.
    x0, y0, x1, y1 = 20, 20, 480, 330
    cap_h = 24
    nine(out, frame_of(img("FrameLeft.png"), 2, 0), (x0, y0 + cap_h, x0 + 4, y1 - 4), (0, 0, 2, 2))
    nine(out, frame_of(img("FrameRight.png"), 2, 0), (x1 - 4, y0 + cap_h, x1, y1 - 4), (0, 0, 2, 2))
    nine(out, frame_of(img("FrameBottom.png"), 2, 0), (x0, y1 - 4, x1, y1), (4, 4, 0, 0))
    d.rectangle((x0 + 4, y0 + cap_h, x1 - 5, y1 - 5), fill=p.face + (255,))
    nine(out, img("FrameCaptionActive.png"), (x0, y0, x1, y0 + cap_h), (8, 8, 6, 3))
    put(out, frame_of(img("GlyphSystem.png"), 8, 0), (x0 + 6, y0 + 4))
    d.text((x0 + 26, y0 + 5), "%s  (%s)" % (p.display, style), font=title_font, fill=p.caption_text)
    bx = x1 - 6 - 17
    for bg, gl, state in (("CaptionButtonClose.png", "GlyphClose.png", 1), ("CaptionButton.png", "GlyphMaximize.png", 0),
                          ("CaptionButton.png", "GlyphMinimize.png", 0)):
        put(out, frame_of(img(bg), 8, state), (bx, y0 + 4))
        put(out, frame_of(img(gl), 8, state), (bx, y0 + 4))
        bx -= 19

    cx, cy = x0 + 16, y0 + cap_h + 14
    # Push buttons: the five PNG frames, then the four state bitmaps where the style has them.
    labels = ("Normal", "Hot", "Pressed", "Disabled", "Default")
    for i, label in enumerate(labels):
        r = (cx + i * 86, cy, cx + i * 86 + 78, cy + 24)
        nine(out, frame_of(img("Button.png"), 5, i), r, (4, 4, 4, 4))
        color = p.gray_text if label == "Disabled" else p.btn_text
        tw = d.textlength(label, font=text_font)
        d.text(((r[0] + r[2] - tw) / 2, r[1] + 5), label, font=text_font, fill=color)
    cy += 36
    # Check boxes and radio buttons.
    check = img("CheckBox.png")
    radio = img("RadioButton.png")
    for i, (frame, label) in enumerate(((0, "Unchecked"), (4, "Checked"), (1, "Hot"), (8, "Mixed"), (7, "Disabled"))):
        put(out, frame_of(check, 12, frame), (cx + i * 86, cy))
        d.text((cx + i * 86 + 18, cy - 1), label, font=text_font, fill=p.window_text if frame != 7 else p.gray_text)
    cy += 22
    for i, (frame, label) in enumerate(((0, "Option"), (4, "Selected"), (1, "Hot"), (7, "Disabled"))):
        put(out, frame_of(radio, 8, frame), (cx + i * 86, cy))
        d.text((cx + i * 86 + 18, cy - 1), label, font=text_font, fill=p.window_text if frame != 7 else p.gray_text)
    cy += 28
    # Progress bar with chunks.
    bar = (cx, cy, cx + 300, cy + 16)
    nine(out, img("ProgressBar.png"), bar, (3, 3, 3, 3))
    chunk = img("ProgressChunk.png")
    x = bar[0] + 2
    while x + 8 <= bar[0] + 2 + 190:
        nine(out, chunk, (x, bar[1] + 2, x + 8, bar[3] - 2), (1, 1, 1, 1))
        x += 10
    cy += 28
    # Tabs over a pane.
    pane = (cx, cy + 20, cx + 300, cy + 90)
    nine(out, img("TabPane.png"), pane, (2, 2, 2, 2))
    tabs = img("TabItem.png")
    for i, (state, label) in enumerate(((2, "General"), (0, "Details"), (1, "Hot"))):
        top = cy + (0 if state == 2 else 2)
        nine(out, frame_of(tabs, 5, state), (cx + 2 + i * 76, top, cx + 2 + i * 76 + 74, cy + 21), (4, 4, 4, 2))
        d.text((cx + 14 + i * 76, top + 3), label, font=text_font, fill=p.btn_text)
    # An edit field and a combo box on the pane.
    d.rectangle((cx + 12, cy + 34, cx + 140, cy + 55), fill=p.window + (255,), outline=p.border + (255,))
    d.text((cx + 17, cy + 38), "C:\\Program Files", font=text_font, fill=p.window_text)
    d.rectangle((cx + 152, cy + 34, cx + 288, cy + 55), fill=p.window + (255,), outline=p.accent + (255,))
    d.text((cx + 157, cy + 38), "English", font=text_font, fill=p.window_text)
    put(out, frame_of(img("ComboDropDown.png"), 4, 1), (cx + 270, cy + 35))
    put(out, frame_of(img("ComboGlyph.png"), 4, 1), (cx + 274, cy + 41))
    # A vertical scroll bar beside the pane.
    sx, sy = cx + 310, cy - 20
    arrows = img("ScrollArrow.png")
    put(out, frame_of(arrows, 16, 0), (sx, sy))
    nine(out, frame_of(img("ScrollLowerTrackVert.png"), 4, 0), (sx, sy + 17, sx + 17, sy + 93), (1, 1, 1, 1))
    nine(out, frame_of(img("ScrollThumbVert.png"), 4, 1), (sx, sy + 30, sx + 17, sy + 70), (3, 3, 4, 4))
    put(out, frame_of(img("ScrollGripperVert.png"), 4, 1), (sx + 4, sy + 46))
    put(out, frame_of(arrows, 16, 5), (sx, sy + 93))
    # Trackbar.
    nine(out, img("TrackTrack.png"), (cx + 350, cy + 10, cx + 430, cy + 14), (2, 2, 1, 1))
    put(out, frame_of(img("TrackThumb.png"), 5, 0), (cx + 380, cy + 2))

    # An inactive window behind, on the right, and a popup menu.
    ix0, iy0, ix1 = 500, 20, 740
    nine(out, img("FrameCaption.png").crop((0, 24, 32, 48)), (ix0, iy0, ix1, iy0 + 24), (8, 8, 6, 3))
    d.text((ix0 + 10, iy0 + 5), "Inactive window", font=title_font, fill=p.caption_text_inactive)
    nine(out, frame_of(img("FrameLeft.png"), 2, 1), (ix0, iy0 + 24, ix0 + 4, iy0 + 90), (0, 0, 2, 2))
    nine(out, frame_of(img("FrameRight.png"), 2, 1), (ix1 - 4, iy0 + 24, ix1, iy0 + 90), (0, 0, 2, 2))
    nine(out, frame_of(img("FrameBottom.png"), 2, 1), (ix0, iy0 + 90, ix1, iy0 + 94), (4, 4, 0, 0))
    d.rectangle((ix0 + 4, iy0 + 24, ix1 - 5, iy0 + 89), fill=p.face + (255,))
    bx = ix1 - 6 - 17
    for bg, gl in (("CaptionButtonClose.png", "GlyphClose.png"), ("CaptionButton.png", "GlyphMaximize.png")):
        put(out, frame_of(img(bg), 8, 4), (bx, iy0 + 4))
        put(out, frame_of(img(gl), 8, 4), (bx, iy0 + 4))
        bx -= 19

    mx0, my0, mx1 = 520, 140, 720
    items = (("Open", 0, False), ("Save", 1, True), ("Recent files", 0, "sub"), None, ("Disabled", 2, False))
    my1 = my0 + 6 + sum(22 if it else 7 for it in items)
    d.rectangle((mx0, my0, mx1, my1), fill=p.menu + (255,), outline=p.border + (255,))
    y = my0 + 3
    for it in items:
        if it is None:
            nine(out, img("MenuSeparator.png"), (mx0 + 28, y + 2, mx1 - 4, y + 5), (1, 1, 0, 0))
            y += 7
            continue
        label, state, extra = it
        if state == 1:
            nine(out, frame_of(img("MenuItem.png"), 4, 1), (mx0 + 3, y, mx1 - 3, y + 22), (3, 3, 3, 3))
        # As the themed popup writes it: the menu text colour on the highlighted item too.
        color = p.gray_text if state == 2 else p.menu_text
        if extra is True:
            mark = img("MenuCheck.png")
            put(out, frame_of(mark, 4, 0), (mx0 + 6, y + 3))
        d.text((mx0 + 30, y + 4), label, font=text_font, fill=color)
        if extra == "sub":
            put(out, frame_of(img("MenuSubmenu.png"), 2, 0), (mx1 - 16, y + 7))
        y += 22

    d.text((20, 350), "%s: %s" % (style, p.description), font=text_font, fill=(255, 255, 255))
    swatches = p.key_colors()
    names = ("caption", "frame", "window", "face", "button", "chunk", "check", "menu hl")
    for i, (color, name) in enumerate(zip(swatches, names)):
        d.rectangle((20 + i * 90, 372, 20 + i * 90 + 24, 396), fill=color + (255,), outline=(255, 255, 255, 255))
        d.text((20 + i * 90 + 28, 378), name, font=text_font, fill=(255, 255, 255))
    write_png(path, out)
