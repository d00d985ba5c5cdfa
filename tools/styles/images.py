"""The images of a style by file name, drawn from its palette. Frames are stacked top to bottom
in the public state order (frame n - 1 for state n)."""
import re

from PIL import Image, ImageDraw

from styles import art
from styles.art import mix, rgba, rounded_box, stack, solid, bordered, glyph, over

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def blank(size):
    return Image.new("RGBA", size, (0, 0, 0, 0))


def centered(size, top):
    out = blank(size)
    out.alpha_composite(top, ((size[0] - top.size[0]) // 2, (size[1] - top.size[1]) // 2))
    return out


class StyleImages:
    def draw(self, file, p):
        name = file[:-4]
        m = re.match(r"^(.*?)(\d+)$", name)
        size = None
        if m and m.group(1) in ("CheckBox", "RadioButton", "MenuCheck", "TreeGlyph"):
            name, size = m.group(1), int(m.group(2))
        fn = getattr(self, "img_" + name)
        return fn(p, size) if size is not None else fn(p)

    # --- captions and frames ---------------------------------------------------------------
    def caption_frame(self, p, size, color, edge, rounded=True):
        w, h = size
        if rounded:
            box = rounded_box((w, h + 6), color, edge, 5, top_only=True)
            return box.crop((0, 0, w, h))
        return bordered(size, color, edge, "lrt")

    def caption_pair(self, p, size, rounded=True):
        return stack([self.caption_frame(p, size, p.caption, p.frame, rounded),
                      self.caption_frame(p, size, p.caption_inactive, mix(p.caption_inactive, BLACK, 0.3), rounded)])

    def img_FrameCaption(self, p):
        return self.caption_pair(p, (32, 24))

    def img_FrameCaptionActive(self, p):
        return self.caption_frame(p, (32, 24), p.caption, p.frame)

    def img_FrameCaptionSmall(self, p):
        return self.caption_pair(p, (24, 18))

    def img_FrameCaptionMin(self, p):
        return self.caption_pair(p, (32, 24))

    def img_FrameCaptionMax(self, p):
        return self.caption_pair(p, (16, 24), rounded=False)

    def img_FrameCaptionMaxActive(self, p):
        return self.caption_frame(p, (16, 24), p.caption, p.frame, rounded=False)

    def img_FrameCaptionSmallMin(self, p):
        return self.caption_pair(p, (24, 18))

    def img_FrameCaptionSmallMax(self, p):
        return self.caption_pair(p, (16, 18), rounded=False)

    def edge_pair(self, p, size, sides):
        inactive_edge = mix(p.caption_inactive, BLACK, 0.3)
        return stack([bordered(size, p.caption, p.frame, sides), bordered(size, p.caption_inactive, inactive_edge, sides)])

    def img_FrameLeft(self, p):
        return self.edge_pair(p, (4, 8), "l")

    def img_FrameRight(self, p):
        return self.edge_pair(p, (4, 8), "r")

    def img_FrameBottom(self, p):
        return self.edge_pair(p, (12, 4), "lrb")

    def img_FrameLeftSmall(self, p):
        return self.edge_pair(p, (3, 8), "l")

    def img_FrameRightSmall(self, p):
        return self.edge_pair(p, (3, 8), "r")

    def img_FrameBottomSmall(self, p):
        return self.edge_pair(p, (12, 3), "lrb")

    # --- caption buttons: 8 frames, active normal/hot/pressed/disabled, then inactive ---------
    def caption_button(self, p, size, hot, pressed):
        frames = []
        for active in (True, False):
            frames += [blank(size), rounded_box(size, hot, None, 2), rounded_box(size, pressed, None, 2), blank(size)]
        return stack(frames)

    def img_CaptionButton(self, p):
        return self.caption_button(p, (17, 17), mix(p.caption, WHITE, 0.2), mix(p.caption, BLACK, 0.25))

    def img_CaptionButtonHelp(self, p):
        return self.img_CaptionButton(p)

    def img_CaptionButtonMdi(self, p):
        return self.caption_button(p, (15, 15), p.hot, p.pressed)

    def img_CaptionButtonClose(self, p):
        return self.caption_button(p, (17, 17), p.close_hot, mix(p.close_hot, BLACK, 0.25))

    def img_CaptionButtonSmallClose(self, p):
        return self.caption_button(p, (13, 13), p.close_hot, mix(p.close_hot, BLACK, 0.25))

    def caption_glyph(self, p, shape, frame=(17, 17), symbol=(10, 10), on_light=False):
        frames = []
        active_color = p.menu_text if on_light else p.caption_text
        inactive_color = p.gray_text if on_light else p.caption_text_inactive
        for color in (active_color, inactive_color):
            for state, alpha in (("normal", 255), ("hot", 255), ("pressed", 255), ("disabled", 96)):
                frames.append(centered(frame, glyph(symbol, color, shape, alpha)))
        return stack(frames)

    def img_GlyphClose(self, p):
        return self.caption_glyph(p, "close")

    def img_GlyphMaximize(self, p):
        return self.caption_glyph(p, "maximize")

    def img_GlyphRestore(self, p):
        return self.caption_glyph(p, "restore")

    def img_GlyphMinimize(self, p):
        return self.caption_glyph(p, "minimize")

    def img_GlyphHelp(self, p):
        return self.caption_glyph(p, "help")

    def img_GlyphSystem(self, p):
        return self.caption_glyph(p, "system", frame=(16, 16), symbol=(12, 12))

    def img_GlyphSmallClose(self, p):
        return self.caption_glyph(p, "close", frame=(13, 13), symbol=(8, 8))

    def img_GlyphMdiClose(self, p):
        return self.caption_glyph(p, "close", frame=(15, 15), symbol=(8, 8), on_light=True)

    def img_GlyphMdiRestore(self, p):
        return self.caption_glyph(p, "restore", frame=(15, 15), symbol=(8, 8), on_light=True)

    def img_GlyphMdiMinimize(self, p):
        return self.caption_glyph(p, "minimize", frame=(15, 15), symbol=(8, 8), on_light=True)

    def menu_glyph(self, p, shape):
        frames = [centered((16, 16), glyph((9, 9), p.menu_text, shape)),
                  over(rounded_box((16, 16), p.hot, None, 2), centered((16, 16), glyph((9, 9), p.menu_text, shape))),
                  over(rounded_box((16, 16), p.pressed, None, 2), centered((16, 16), glyph((9, 9), p.menu_text, shape))),
                  centered((16, 16), glyph((9, 9), p.gray_text, shape, 160))]
        return stack(frames)

    def img_GlyphMenuClose(self, p):
        return self.menu_glyph(p, "close")

    def img_GlyphMenuMaximize(self, p):
        return self.menu_glyph(p, "maximize")

    def img_GlyphMenuMinimize(self, p):
        return self.menu_glyph(p, "minimize")

    def img_GlyphMenuRestore(self, p):
        return self.menu_glyph(p, "restore")

    # --- buttons ------------------------------------------------------------------------------
    def push_states(self, p):
        return {"normal": (p.button_face, p.border), "hot": (p.hot, p.accent), "pressed": (p.pressed, p.accent_dark),
                "disabled": (p.face, p.light), "defaulted": (p.button_face, p.accent)}

    def img_Button(self, p):
        s = self.push_states(p)
        return stack([rounded_box((16, 16), *s[k], 3) for k in ("normal", "hot", "pressed", "disabled", "defaulted")])

    def draw_bitmap(self, name, p):
        state = {"Button_Normal": "normal", "Button_Hover": "hot", "Button_Pressed": "pressed",
                 "Button_Disable": "disabled"}[name]
        return art.to_rgb_keyed(rounded_box((16, 16), *self.push_states(p)[state], 3))

    def check_frames(self, p, size, round_box):
        frames = []
        box = (lambda fill, border: rounded_box((size, size), fill, border, size // 2)) if round_box else \
            (lambda fill, border: rounded_box((size, size), fill, border, 2))
        marks = ("none", "check", "mixed") if not round_box else ("none", "bullet")
        for mark in marks:
            for state in ("normal", "hot", "pressed", "disabled"):
                disabled = state == "disabled"
                border = {"normal": p.border, "hot": p.accent, "pressed": p.accent_dark, "disabled": p.light}[state]
                if mark == "check":
                    fill = p.light if disabled else (p.accent_dark if state == "pressed" else p.accent)
                    im = box(fill, p.light if disabled else fill)
                    im = over(im, glyph((size, size), p.gray_text if disabled else WHITE, "check"))
                else:
                    fill = p.face if disabled else {"normal": p.window, "hot": p.hot, "pressed": p.pressed}[state]
                    im = box(fill, border)
                    if mark == "mixed":
                        im = over(im, glyph((size, size), p.gray_text if disabled else p.accent, "mixed"))
                    elif mark == "bullet":
                        im = over(im, glyph((size, size), p.gray_text if disabled else p.accent, "bullet"))
                frames.append(im)
        return stack(frames)

    def img_CheckBox(self, p, size=13):
        return self.check_frames(p, size, False)

    def img_RadioButton(self, p, size=13):
        return self.check_frames(p, size, True)

    def img_GroupBox(self, p):
        box = rounded_box((8, 8), p.face, p.shadow, 2)
        # Border only: the inside is transparent.
        px = box.load()
        for y in range(1, 7):
            for x in range(1, 7):
                if 2 <= x <= 5 or 2 <= y <= 5:
                    px[x, y] = (0, 0, 0, 0)
        return box

    # --- bars ---------------------------------------------------------------------------------
    def img_WindowDialog(self, p):
        return solid((8, 8), p.face)

    def img_Rebar(self, p):
        return bordered((8, 8), p.face, p.light, "tb")

    def img_TrackTicsVert(self, p):
        return solid((4, 1), p.shadow)

    def img_RebarBand(self, p):
        return bordered((8, 8), p.face, p.light, "b")

    def img_RebarGripper(self, p):
        return glyph((6, 16), p.shadow, "grip_v")

    def img_RebarGripperVert(self, p):
        return glyph((16, 6), p.shadow, "grip_h")

    def chevron(self, p, shape, size):
        frames = [centered(size, glyph((10, 10), p.btn_text, shape))]
        for fill in (p.hot, p.pressed):
            frames.append(over(rounded_box(size, fill, p.accent, 2), centered(size, glyph((10, 10), p.btn_text, shape))))
        return stack(frames)

    def img_RebarChevron(self, p):
        return self.chevron(p, "chevron_right", (12, 16))

    def img_RebarChevronVert(self, p):
        return self.chevron(p, "chevron_down", (16, 12))

    def img_Toolbar(self, p):
        return bordered((8, 24), p.face, p.light, "tb")

    def toolbar_frames(self, p, size):
        # normal, hot, pressed, disabled, checked, hot checked
        return stack([blank(size), rounded_box(size, p.hot, p.accent, 2), rounded_box(size, p.pressed, p.accent_dark, 2),
                      blank(size), rounded_box(size, p.pressed, p.accent, 2),
                      rounded_box(size, mix(p.pressed, p.accent, 0.2), p.accent_dark, 2)])

    def img_ToolbarButton(self, p):
        return self.toolbar_frames(p, (16, 16))

    def img_ToolbarDropDown(self, p):
        return self.toolbar_frames(p, (16, 16))

    def img_ToolbarSplit(self, p):
        return self.toolbar_frames(p, (16, 16))

    def img_ToolbarSplitDropDown(self, p):
        return self.toolbar_frames(p, (10, 16))

    def img_ToolbarDropGlyph(self, p):
        return glyph((7, 7), p.btn_text, "arrow_down")

    def img_ToolbarSeparator(self, p):
        im = blank((4, 16))
        ImageDraw.Draw(im).line((1, 2, 1, 13), fill=rgba(p.shadow))
        return im

    def img_ToolbarSeparatorVert(self, p):
        im = blank((16, 4))
        ImageDraw.Draw(im).line((2, 1, 13, 1), fill=rgba(p.shadow))
        return im

    def img_Status(self, p):
        return bordered((8, 22), p.face, p.light, "t")

    def img_StatusPane(self, p):
        im = blank((8, 22))
        ImageDraw.Draw(im).line((7, 4, 7, 17), fill=rgba(p.shadow))
        return im

    def img_StatusGripperPane(self, p):
        return blank((8, 22))

    def img_StatusGripper(self, p):
        return glyph((12, 12), p.shadow, "dots")

    def img_Header(self, p):
        return bordered((8, 20), p.window, p.light, "b")

    def img_HeaderItem(self, p):
        frames = []
        for fill in (p.window, p.hot, p.pressed):
            im = bordered((8, 20), fill, p.light, "b")
            ImageDraw.Draw(im).line((7, 3, 7, 16), fill=rgba(p.light))
            frames.append(im)
        return stack(frames)

    def img_ProgressBar(self, p):
        return rounded_box((12, 14), p.window, p.border, 2)

    def img_ProgressBarVert(self, p):
        return rounded_box((14, 12), p.window, p.border, 2)

    def img_ProgressChunk(self, p):
        return solid((8, 10), p.accent)

    def img_ProgressChunkVert(self, p):
        return solid((10, 8), p.accent)

    # --- tabs ---------------------------------------------------------------------------------
    def img_TabPane(self, p):
        return bordered((8, 8), p.window, p.border)

    def img_TabBody(self, p):
        return solid((8, 8), p.window)

    def tab_frames(self, p, bottom=False):
        frames = []
        for state in ("normal", "hot", "selected", "disabled", "focused"):
            fill = {"normal": p.face, "hot": p.hot, "selected": p.window, "disabled": p.face,
                    "focused": p.window}[state]
            border = p.accent if state == "focused" else p.border
            im = rounded_box((12, 24), fill, border, 3, top_only=True).crop((0, 0, 12, 20))
            if bottom:
                im = im.transpose(Image.FLIP_TOP_BOTTOM)
            frames.append(im)
        return stack(frames)

    def img_TabItem(self, p):
        return self.tab_frames(p)

    img_TabItemLeftEdge = img_TabItem
    img_TabItemRightEdge = img_TabItem
    img_TabItemBothEdge = img_TabItem
    img_TopTabItem = img_TabItem
    img_TopTabItemLeftEdge = img_TabItem
    img_TopTabItemRightEdge = img_TabItem
    img_TopTabItemBothEdge = img_TabItem

    # --- track bar ----------------------------------------------------------------------------
    def thumb(self, p, size):
        frames = []
        for state in ("normal", "hot", "pressed", "focused", "disabled"):
            fill = {"normal": p.accent, "hot": mix(p.accent, WHITE, 0.2), "pressed": p.accent_dark,
                    "focused": p.accent, "disabled": p.light}[state]
            frames.append(rounded_box(size, fill, fill if state != "focused" else p.accent_dark, 3))
        return stack(frames)

    def img_TrackThumb(self, p):
        return self.thumb(p, (11, 19))

    img_TrackThumbTop = img_TrackThumb
    img_TrackThumbBottom = img_TrackThumb

    def img_TrackThumbVert(self, p):
        return self.thumb(p, (19, 11))

    img_TrackThumbLeft = img_TrackThumbVert
    img_TrackThumbRight = img_TrackThumbVert

    def img_TrackTrack(self, p):
        return rounded_box((8, 4), p.light, p.shadow, 1)

    def img_TrackTrackVert(self, p):
        return rounded_box((4, 8), p.light, p.shadow, 1)

    def img_TrackTics(self, p):
        return solid((1, 4), p.shadow)

    def img_TooltipClose(self, p):
        frames = [centered((12, 12), glyph((8, 8), p.window_text, "close"))]
        for fill in (p.hot, p.pressed):
            frames.append(over(rounded_box((12, 12), fill, None, 2), centered((12, 12), glyph((8, 8), p.window_text, "close"))))
        return stack(frames)

    # --- tree view ----------------------------------------------------------------------------
    def img_TreeGlyph(self, p, size=9):
        frames = []
        for shape in ("plus", "dash"):
            frames.append(over(rounded_box((size, size), p.window, p.shadow, 1), glyph((size, size), p.window_text, shape)))
        return stack(frames)

    def img_TreeItem(self, p):
        # normal, hot, selected, disabled, selected not focused, hot selected
        return stack([blank((8, 16)), rounded_box((8, 16), p.hot, None, 2), rounded_box((8, 16), p.highlight, None, 2),
                      blank((8, 16)), rounded_box((8, 16), p.light, None, 2),
                      rounded_box((8, 16), mix(p.highlight, WHITE, 0.1), None, 2)])

    # --- spin and scroll bars -----------------------------------------------------------------
    def four_states(self, p, size, radius=2):
        return stack([rounded_box(size, p.face, p.border, radius), rounded_box(size, p.hot, p.accent, radius),
                      rounded_box(size, p.pressed, p.accent_dark, radius), rounded_box(size, p.face, p.light, radius)])

    def img_SpinUp(self, p):
        return self.four_states(p, (16, 10))

    img_SpinDown = img_SpinUp

    def img_SpinUpHorz(self, p):
        return self.four_states(p, (10, 16))

    img_SpinDownHorz = img_SpinUpHorz

    def spin_glyph(self, p, shape):
        return stack([glyph((7, 7), c, shape) for c in (p.btn_text, p.btn_text, p.btn_text, p.gray_text)])

    def img_SpinGlyphUp(self, p):
        return self.spin_glyph(p, "arrow_up")

    def img_SpinGlyphDown(self, p):
        return self.spin_glyph(p, "arrow_down")

    def img_SpinGlyphLeft(self, p):
        return self.spin_glyph(p, "arrow_left")

    def img_SpinGlyphRight(self, p):
        return self.spin_glyph(p, "arrow_right")

    def img_ScrollArrow(self, p):
        frames = []
        for direction in ("up", "down", "left", "right"):
            for state in ("normal", "hot", "pressed", "disabled"):
                fill = {"normal": p.face, "hot": p.hot, "pressed": p.pressed, "disabled": p.face}[state]
                color = p.gray_text if state == "disabled" else (p.accent_dark if state != "normal" else p.dk_shadow)
                base = solid((17, 17), fill) if state == "normal" or state == "disabled" else \
                    over(solid((17, 17), p.face), rounded_box((17, 17), fill, None, 2))
                frames.append(over(base, centered((17, 17), glyph((11, 11), color, "arrow_" + direction))))
        return stack(frames)

    def img_ScrollThumbHorz(self, p):
        return self.inset_thumb(p, (16, 17), (0, 3, 16, 14))

    def img_ScrollThumbVert(self, p):
        return self.inset_thumb(p, (17, 16), (3, 0, 14, 16))

    def inset_thumb(self, p, size, box):
        frames = []
        for fill in (mix(p.shadow, WHITE, 0.2), mix(p.shadow, p.accent, 0.6), p.accent_dark, None):
            im = solid(size, p.face)
            if fill is not None:
                inner = rounded_box((box[2] - box[0], box[3] - box[1]), fill, None, 3)
                im.alpha_composite(inner, (box[0], box[1]))
            frames.append(im)
        return stack(frames)

    def img_ScrollGripperHorz(self, p):
        return stack([glyph((8, 8), c, "grip_h") for c in (WHITE, WHITE, WHITE, p.light)])

    def img_ScrollGripperVert(self, p):
        return stack([glyph((8, 8), c, "grip_v") for c in (WHITE, WHITE, WHITE, p.light)])

    def track(self, p, size):
        return stack([solid(size, mix(p.face, p.shadow, 0.08)), solid(size, mix(p.face, p.shadow, 0.15)),
                      solid(size, mix(p.face, p.shadow, 0.35)), solid(size, p.face)])

    def img_ScrollLowerTrackHorz(self, p):
        return self.track(p, (8, 17))

    img_ScrollUpperTrackHorz = img_ScrollLowerTrackHorz

    def img_ScrollLowerTrackVert(self, p):
        return self.track(p, (17, 8))

    img_ScrollUpperTrackVert = img_ScrollLowerTrackVert

    def img_ScrollSizeBox(self, p):
        return stack([over(solid((17, 17), p.face), glyph((17, 17), p.shadow, "dots")),
                      over(solid((17, 17), p.face), glyph((17, 17), p.shadow, "dots")).transpose(Image.FLIP_LEFT_RIGHT)])

    # --- combo box and menus ------------------------------------------------------------------
    def img_ComboDropDown(self, p):
        return stack([blank((17, 20)), rounded_box((17, 20), p.hot, None, 2), rounded_box((17, 20), p.pressed, None, 2),
                      blank((17, 20))])

    def img_ComboGlyph(self, p):
        return stack([glyph((9, 9), c, "arrow_down") for c in (p.btn_text, p.accent_dark, p.accent_dark, p.gray_text)])

    def img_MenuPopupBorders(self, p):
        im = bordered((8, 8), p.menu, p.border)
        px = im.load()
        for y in range(1, 7):
            for x in range(1, 7):
                px[x, y] = (0, 0, 0, 0)
        return im

    def img_MenuGutter(self, p):
        return bordered((4, 8), mix(p.menu, p.face, 0.6), p.light, "r")

    def img_MenuCheck(self, p, size=16):
        # A light badge under the mark keeps it readable on a highlighted item too.
        s = size
        g = max(8, s * 10 // 16)
        badge = rounded_box((s - 2, s - 2), p.window, p.border, 2)
        frames = []
        for shape in ("check", "bullet"):
            for color in (p.accent_dark, p.gray_text):
                frames.append(over(centered((s, s), badge), centered((s, s), glyph((g, g), color, shape))))
        return stack(frames)

    def img_MenuItem(self, p):
        # normal, hot, disabled, disabled hot
        return stack([blank((8, 8)), rounded_box((8, 8), p.menu_item_hot, p.menu_highlight, 2), blank((8, 8)),
                      rounded_box((8, 8), p.menu_item_disabled_hot, p.light, 2)])

    def img_MenuSeparator(self, p):
        im = blank((8, 3))
        ImageDraw.Draw(im).line((0, 1, 7, 1), fill=rgba(p.light))
        return im

    def img_MenuSubmenu(self, p):
        return stack([glyph((8, 8), p.menu_text, "arrow_right"), glyph((8, 8), p.gray_text, "arrow_right")])
