"""One palette per style. RunnerBRAMLO and RunnerLUNO_KR borrow RunnerTYPE1's control images, so
their control colours follow RunnerTYPE1 and only their captions, frames and menus are their own.
brand is the colour the style's logo band is built on: the accent where the style has its own,
the caption where it borrows the controls."""

from styles.art import mix

STYLE_ORDER = ("RunnerTYPE1", "RunnerQUELT", "RunnerTORVA", "RunnerBRAMLO", "RunnerLUNO_KR")


def luminance(color):
    def channel(v):
        v /= 255.0
        return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(v) for v in color)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast_ratio(a, b):
    la, lb = luminance(a), luminance(b)
    if la < lb:
        la, lb = lb, la
    return (la + 0.05) / (lb + 0.05)


class Palette:
    def __init__(self, **kw):
        self.__dict__.update(kw)

    def sys_colors(self):
        """The 31 system colours by their names in the style texts."""
        return [
            ("Scrollbar", self.face), ("Background", self.desktop), ("ActiveCaption", self.caption),
            ("InactiveCaption", self.caption_inactive), ("Menu", self.menu), ("Window", self.window),
            ("WindowFrame", self.frame), ("MenuText", self.menu_text), ("WindowText", self.window_text),
            ("CaptionText", self.caption_text), ("ActiveBorder", self.caption),
            ("InactiveBorder", self.caption_inactive), ("AppWorkspace", self.shadow), ("Highlight", self.highlight),
            ("HighlightText", self.highlight_text), ("BtnFace", self.face), ("BtnShadow", self.shadow),
            ("GrayText", self.gray_text), ("BtnText", self.btn_text),
            ("InactiveCaptionText", self.caption_text_inactive), ("BtnHighlight", self.btn_highlight),
            ("DkShadow3d", self.dk_shadow), ("Light3d", self.light), ("InfoText", self.window_text),
            ("InfoBk", self.info), ("ButtonAlternateFace", self.light), ("HotTracking", self.accent_dark),
            ("GradientActiveCaption", self.caption), ("GradientInactiveCaption", self.caption_inactive),
            ("MenuHilight", self.menu_highlight), ("MenuBar", self.face)]

    def key_colors(self):
        return [self.caption, self.frame, self.window, self.face, self.button_face, self.accent, self.accent,
                self.menu_item_hot]

    # A themed popup menu writes every item in the menu text colour, the highlighted one too, over
    # the item image: that image is a light tint of the highlight colour edged in the full colour.
    @property
    def menu_item_hot(self):
        return mix(self.menu_highlight, self.menu, 0.84)

    @property
    def menu_item_disabled_hot(self):
        return mix(self.light, self.menu, 0.5)


def control_colors(accent, accent_dark, face, border):
    return dict(window=(255, 255, 255), window_text=(24, 24, 24), face=face, btn_text=(24, 24, 24),
                button_face=(251, 251, 252), border=border, accent=accent, accent_dark=accent_dark,
                highlight=accent_dark, highlight_text=(255, 255, 255), gray_text=(96, 96, 96),
                shadow=(150, 156, 164), dk_shadow=(70, 74, 80), light=(222, 225, 230), btn_highlight=(255, 255, 255),
                info=(255, 253, 230), hot=(229, 239, 250), pressed=(204, 220, 240))


TYPE1_CONTROLS = control_colors(accent=(46, 112, 186), accent_dark=(30, 84, 148), face=(238, 240, 244),
                                border=(128, 140, 158))

PALETTES = {
    "RunnerTYPE1": Palette(
        brand=(46, 112, 186), display="Steel", tooltip="Flat steel-blue style",
        description="Steel blue captions on light controls",
        caption=(44, 84, 132), caption_inactive=(178, 188, 202), caption_text=(255, 255, 255),
        caption_text_inactive=(52, 58, 68), frame=(28, 56, 92), desktop=(58, 110, 165), menu=(252, 252, 253),
        menu_text=(24, 24, 24), menu_highlight=(30, 84, 148), close_hot=(196, 43, 28), **TYPE1_CONTROLS),
    "RunnerQUELT": Palette(
        brand=(0, 133, 145), display="Slate", tooltip="Flat slate style with a sea-green accent",
        description="Dark slate captions, sea-green accents, light controls",
        caption=(30, 38, 50), caption_inactive=(184, 189, 197), caption_text=(255, 255, 255),
        caption_text_inactive=(54, 58, 66), frame=(14, 18, 26), desktop=(40, 48, 60), menu=(251, 251, 252),
        menu_text=(24, 24, 24), menu_highlight=(0, 108, 122), close_hot=(196, 43, 28),
        **control_colors(accent=(0, 133, 145), accent_dark=(0, 108, 122), face=(240, 242, 245),
                         border=(130, 138, 150))),
    "RunnerTORVA": Palette(
        brand=(75, 141, 168), display="Fjord", tooltip="Flat teal style",
        description="Deep teal captions with a light teal accent",
        caption=(30, 82, 102), caption_inactive=(180, 200, 208), caption_text=(255, 255, 255),
        caption_text_inactive=(40, 60, 68), frame=(18, 56, 72), desktop=(75, 141, 168), menu=(250, 252, 253),
        menu_text=(24, 24, 24), menu_highlight=(36, 94, 118), close_hot=(196, 43, 28),
        **control_colors(accent=(75, 141, 168), accent_dark=(36, 94, 118), face=(237, 242, 244),
                         border=(124, 146, 156))),
    "RunnerBRAMLO": Palette(
        brand=(124, 50, 34), display="Brick", tooltip="Flat brick-red style",
        description="Brick red captions on light controls",
        caption=(124, 50, 34), caption_inactive=(212, 190, 184), caption_text=(255, 255, 255),
        caption_text_inactive=(72, 44, 38), frame=(84, 30, 20), desktop=(96, 80, 76), menu=(253, 252, 252),
        menu_text=(24, 24, 24), menu_highlight=(30, 84, 148), close_hot=(214, 58, 36), **TYPE1_CONTROLS),
    "RunnerLUNO_KR": Palette(
        brand=(78, 52, 120), display="Dusk", tooltip="Flat violet style",
        description="Violet captions on light controls",
        caption=(78, 52, 120), caption_inactive=(198, 190, 214), caption_text=(255, 255, 255),
        caption_text_inactive=(56, 44, 76), frame=(50, 30, 84), desktop=(70, 64, 86), menu=(252, 252, 253),
        menu_text=(24, 24, 24), menu_highlight=(30, 84, 148), close_hot=(196, 43, 28), **TYPE1_CONTROLS),
}
