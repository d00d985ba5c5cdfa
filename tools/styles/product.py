"""The five product styles: RunnerTYPE1 (the fallback), RunnerQUELT (setup's style), RunnerTORVA,
RunnerBRAMLO and RunnerLUNO_KR, with the themes list, their images, a resource-script fragment,
a header of key colours and one preview sheet per style; and the logo band of each style, which
the programs show with the style of their brand, with a header of the bands' resource ids."""
import hashlib
import os

from styles import art, logo, preview
from styles.common import write_bytes, write_png, write_bmp24, write_bmp8, utf16_text
from styles.palettes import PALETTES, STYLE_ORDER, contrast_ratio

# Images that no resource holds on purpose: the parts that name them draw nothing.
MISSING_MARKERS = ("ExplorerBar", "Balloon", "Sizing")
# Caption, frame and caption-button glyph images: the ones the two recoloured styles keep in
# their own folder (all others they borrow from RunnerTYPE1).
OWN_FOLDER_PREFIXES = ("Frame", "CaptionButton", "Glyph")
BORROWING = ("RunnerBRAMLO", "RunnerLUNO_KR")
EXPECTED_PNG = {"RunnerTYPE1": 115, "RunnerQUELT": 118, "RunnerTORVA": 113, "RunnerBRAMLO": 33, "RunnerLUNO_KR": 33}
BITMAP_STYLES = ("RunnerTYPE1", "RunnerQUELT", "RunnerTORVA")
BITMAPS = ("Button_Normal", "Button_Hover", "Button_Pressed", "Button_Disable")
# BITMAP resource id of the first style's logo band; the others follow in style order.
FIRST_LOGO_BAND_ID = 3101


def c(color):
    # Written in decimal without leading zeros: the parser reads colours with "%i" (octal!).
    return "%d %d %d" % color


def is_missing(name):
    return any(m in name for m in MISSING_MARKERS)


class StyleText:
    """Collects the sections of one style text and the images it names."""

    def __init__(self, style):
        self.style = style
        self.sections = []
        self.images = []   # (folder, file) in order of first mention

    def section(self, name, *pairs):
        pairs = list(pairs)
        # A part inherits its class's background type: a part drawn from an image says so itself,
        # or a class drawn as a border fill (Window, Edit, ComboBox, Tab ...) fills it instead.
        keys = [key for key, _ in pairs]
        if "." in name and "ImageFile" in keys and "BgType" not in keys:
            pairs.insert(0, ("BgType", "ImageFile"))
        self.sections.append((name, pairs))

    def img(self, file):
        folder = self.style
        if self.style in BORROWING and not file.startswith(OWN_FOLDER_PREFIXES):
            folder = "RunnerTYPE1"
        if (folder, file) not in self.images:
            self.images.append((folder, file))
        return "%s\\%s" % (folder, file)

    def render(self):
        lines = ["; %s: style text (generated)" % self.style, ""]
        for name, pairs in self.sections:
            lines.append("[%s]" % name)
            for key, value in pairs:
                lines.append("%s = %s" % (key, value))
            lines.append("")
        # Every line, the last one too, ends with CR LF: a last line without CR is dropped.
        return "".join(line + "\r\n" for line in lines)


def documentation(p, style):
    return [("DisplayName", p.display), ("Tooltip", p.tooltip), ("Company", "Z7Client"),
            ("Author", "Z7Client user interface"), ("Copyright", "Copyright (C) Z7Client. All rights reserved."),
            ("URL", ""), ("Version", "1.0"), ("Description", p.description),
            ("ColorScheme", "NormalColor"), ("FontSize", "NormalSize"), ("IniFileName", style + ".ini")]


def build_text(style):
    p = PALETTES[style]
    t = StyleText(style)
    I = t.img
    t.section("Documentation", *documentation(p, style))
    t.section("Globals", ("EdgeLightColor", c(p.light)), ("EdgeHighlightColor", c(p.btn_highlight)),
              ("EdgeShadowColor", c(p.shadow)), ("EdgeDkShadowColor", c(p.dk_shadow)), ("EdgeFillColor", c(p.face)))
    t.section("SysMetrics", *([(name, c(value)) for name, value in p.sys_colors()] + [
        ("FlatMenus", "True"), ("CssName", style + ".css"), ("XmlName", style + ".xml"), ("MinColorDepth", "16"),
        ("ScrollbarWidth", "17"), ("ScrollbarHeight", "17"), ("CaptionBarHeight", "23"),
        ("CaptionFont", "Tahoma, 9, bold"), ("SmallCaptionFont", "Tahoma, 8, bold")]))

    vert = ("ImageLayout", "Vertical")
    stretch = ("SizingType", "Stretch")
    true_size = ("SizingType", "TrueSize")
    t.section("Window", ("BgType", "BorderFill"), ("FillColor", c(p.face)), ("BorderColor", c(p.frame)))
    caption_keys = [vert, stretch, ("SizingMargins", "8, 8, 6, 3"), ("CaptionMargins", "4, 4, 0, 0"),
                    ("ContentAlignment", "Left")]
    t.section("Window.Caption", ("ImageFile", I("FrameCaption.png")), ("ImageCount", "2"), *caption_keys,
              ("TextColor", c(p.caption_text_inactive)))
    t.section("Window.Caption(Active)", ("ImageFile", I("FrameCaptionActive.png")), ("ImageCount", "1"),
              ("TextColor", c(p.caption_text)))
    t.section("Window.CaptionSizingTemplate", ("ImageFile", I("FrameCaptionSizing.png")), ("ImageCount", "1"),
              vert, ("SizingMargins", "8, 8, 6, 3"))
    t.section("Window.SmallCaption", ("ImageFile", I("FrameCaptionSmall.png")), ("ImageCount", "2"), vert, stretch,
              ("SizingMargins", "6, 6, 5, 2"), ("CaptionMargins", "3, 3, 0, 0"))
    t.section("Window.SmallCaptionSizingTemplate", ("ImageFile", I("FrameCaptionSmallSizing.png")),
              ("ImageCount", "1"), vert, ("SizingMargins", "6, 6, 5, 2"))
    t.section("Window.MinCaption", ("ImageFile", I("FrameCaptionMin.png")), ("ImageCount", "2"), *caption_keys)
    t.section("Window.MaxCaption", ("ImageFile", I("FrameCaptionMax.png")), ("ImageCount", "2"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"), ("CaptionMargins", "4, 4, 0, 0"))
    t.section("Window.MaxCaption(Active)", ("ImageFile", I("FrameCaptionMaxActive.png")), ("ImageCount", "1"),
              ("TextColor", c(p.caption_text)))
    t.section("Window.SmallMinCaption", ("ImageFile", I("FrameCaptionSmallMin.png")), ("ImageCount", "2"), vert,
              stretch, ("SizingMargins", "6, 6, 5, 2"))
    t.section("Window.SmallMaxCaption", ("ImageFile", I("FrameCaptionSmallMax.png")), ("ImageCount", "2"), vert,
              stretch, ("SizingMargins", "2, 2, 2, 2"))
    edge = [vert, stretch, ("SizingMargins", "0, 0, 2, 2")]
    t.section("Window.FrameLeft", ("ImageFile", I("FrameLeft.png")), ("ImageCount", "2"), *edge)
    t.section("Window.FrameRight", ("ImageFile", I("FrameRight.png")), ("ImageCount", "2"), *edge)
    t.section("Window.FrameBottom", ("ImageFile", I("FrameBottom.png")), ("ImageCount", "2"), vert, stretch,
              ("SizingMargins", "4, 4, 0, 0"))
    t.section("Window.SmallFrameLeft", ("ImageFile", I("FrameLeftSmall.png")), ("ImageCount", "2"), *edge)
    t.section("Window.SmallFrameRight", ("ImageFile", I("FrameRightSmall.png")), ("ImageCount", "2"), *edge)
    t.section("Window.SmallFrameBottom", ("ImageFile", I("FrameBottomSmall.png")), ("ImageCount", "2"), vert,
              stretch, ("SizingMargins", "4, 4, 0, 0"))
    t.section("Window.Dialog", ("ImageFile", I("WindowDialog.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 1, 1"), ("FillColor", c(p.face)))

    def caption_button(section, background, glyph_file):
        t.section(section, ("ImageFile", I(background)), ("ImageCount", "8"), vert, stretch,
                  ("SizingMargins", "3, 3, 3, 3"), ("GlyphImageFile", I(glyph_file)), ("GlyphType", "ImageGlyph"),
                  ("GlyphTransparent", "False"), ("ContentMargins", "1, 1, 1, 1"), ("Transparent", "False"))

    caption_button("Window.CloseButton", "CaptionButtonClose.png", "GlyphClose.png")
    caption_button("Window.MaxButton", "CaptionButton.png", "GlyphMaximize.png")
    caption_button("Window.RestoreButton", "CaptionButton.png", "GlyphRestore.png")
    caption_button("Window.MinButton", "CaptionButton.png", "GlyphMinimize.png")
    caption_button("Window.HelpButton", "CaptionButtonHelp.png", "GlyphHelp.png")
    t.section("Window.SysButton", ("ImageFile", I("GlyphSystem.png")), ("ImageCount", "8"), vert, true_size,
              ("TrueSizeScalingType", "Dpi"), ("TrueSizeStretchMark", "50"))
    caption_button("Window.SmallCloseButton", "CaptionButtonSmallClose.png", "GlyphSmallClose.png")
    caption_button("Window.MdiCloseButton", "CaptionButtonMdi.png", "GlyphMdiClose.png")
    caption_button("Window.MdiRestoreButton", "CaptionButtonMdi.png", "GlyphMdiRestore.png")
    caption_button("Window.MdiMinButton", "CaptionButtonMdi.png", "GlyphMdiMinimize.png")

    t.section("Button.PushButton", ("ImageFile", I("Button.png")), ("ImageCount", "5"), vert, stretch,
              ("SizingMargins", "4, 4, 4, 4"), ("ContentMargins", "3, 3, 3, 3"), ("TextColor", c(p.btn_text)))
    keyed = [("ImageCount", "1"), vert, stretch, ("SizingMargins", "4, 4, 4, 4"), ("Transparent", "True"),
             ("TransparentColor", "255 0 255")]
    bmp_folder = style if style in BITMAP_STYLES else "RunnerTYPE1"
    t.section("Button.PushButton(Disabled)", ("ImageFile", "%s\\Button_Disable.bmp" % bmp_folder), *keyed,
              ("TextColor", c(p.gray_text)))
    t.section("Button.PushButton(Normal)", ("ImageFile", "%s\\Button_Normal.bmp" % bmp_folder), *keyed)
    t.section("Button.PushButton(Hot)", ("ImageFile", "%s\\Button_Hover.bmp" % bmp_folder), *keyed)
    t.section("Button.PushButton(Pressed)", ("ImageFile", "%s\\Button_Pressed.bmp" % bmp_folder), *keyed)
    t.section("Button.PushButton(Defaulted)", ("TextColor", c(p.btn_text)))

    def dpi_images(base, sizes):
        pairs = [("ImageFile", I(base + ".png")), ("ImageSelectType", "Dpi")]
        for n, size in enumerate(sizes, 1):
            name = base + ".png" if n == 1 else "%s%d.png" % (base, size)
            pairs.append(("ImageFile%d" % n, I(name)))
            pairs.append(("MinDpi%d" % n, str((96, 120, 144)[n - 1])))
        return pairs

    t.section("Button.CheckBox", *dpi_images("CheckBox", (13, 16, 20)), ("ImageCount", "12"), vert, true_size,
              ("TrueSizeScalingType", "Dpi"), ("TextColor", c(p.window_text)))
    t.section("Button.CheckBox(CheckedDisabled)", ("TextColor", c(p.gray_text)))
    t.section("Button.CheckBox(UncheckedDisabled)", ("TextColor", c(p.gray_text)))
    t.section("Button.CheckBox(MixedDisabled)", ("TextColor", c(p.gray_text)))
    t.section("Button.RadioButton", *dpi_images("RadioButton", (13, 16, 20)), ("ImageCount", "8"), vert, true_size,
              ("TrueSizeScalingType", "Dpi"), ("TextColor", c(p.window_text)))
    t.section("Button.RadioButton(CheckedDisabled)", ("TextColor", c(p.gray_text)))
    t.section("Button.RadioButton(UncheckedDisabled)", ("TextColor", c(p.gray_text)))
    t.section("Button.GroupBox", ("ImageFile", I("GroupBox.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "3, 3, 3, 3"), ("BorderOnly", "True"), ("TextColor", c(p.window_text)))

    t.section("Rebar", ("ImageFile", I("Rebar.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 0, 1, 1"))
    t.section("Rebar.Band", ("ImageFile", I("RebarBand.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"))
    t.section("Rebar.Gripper", ("ImageFile", I("RebarGripper.png")), ("ImageCount", "1"), vert, true_size)
    t.section("Rebar.GripperVert", ("ImageFile", I("RebarGripperVert.png")), ("ImageCount", "1"), vert, true_size)
    t.section("Rebar.Chevron", ("ImageFile", I("RebarChevron.png")), ("ImageCount", "3"), vert, true_size)
    t.section("Rebar.ChevronVert", ("ImageFile", I("RebarChevronVert.png")), ("ImageCount", "3"), vert, true_size)

    t.section("Toolbar", ("ImageFile", I("Toolbar.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 0, 1, 1"), ("TextColor", c(p.btn_text)))
    t.section("Toolbar(Pressed)", ("TextColor", c(p.btn_text)))
    tb = [("ImageCount", "6"), vert, stretch, ("SizingMargins", "3, 3, 3, 3"), ("ContentMargins", "2, 2, 2, 2")]
    t.section("Toolbar.Button", ("ImageFile", I("ToolbarButton.png")), *tb)
    t.section("Toolbar.Separator", ("ImageFile", I("ToolbarSeparator.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 0, 2, 2"))
    t.section("Toolbar.SeparatorVert", ("ImageFile", I("ToolbarSeparatorVert.png")), ("ImageCount", "1"), vert,
              stretch, ("SizingMargins", "2, 2, 0, 0"))
    t.section("Toolbar.DropDownButton", ("ImageFile", I("ToolbarDropDown.png")), *tb,
              ("GlyphImageFile", I("ToolbarDropGlyph.png")), ("GlyphType", "ImageGlyph"))
    t.section("Toolbar.SplitButton", ("ImageFile", I("ToolbarSplit.png")), *tb)
    t.section("Toolbar.SplitButtonDropDown", ("ImageFile", I("ToolbarSplitDropDown.png")), *tb)

    t.section("Status", ("ImageFile", I("Status.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 0, 2, 0"), ("TextColor", c(p.btn_text)))
    t.section("Status.Pane", ("ImageFile", I("StatusPane.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 2, 2, 2"))
    t.section("Status.GripperPane", ("ImageFile", I("StatusGripperPane.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "2, 0, 2, 2"))
    t.section("Status.Gripper", ("ImageFile", I("StatusGripper.png")), ("ImageCount", "1"), vert, true_size,
              ("VAlign", "Bottom"))
    t.section("ListBox", ("BgType", "BorderFill"), ("BorderColor", c(p.border)), ("FillColor", c(p.window)),
              ("TextColor", c(p.window_text)))
    t.section("ListView", ("BgType", "BorderFill"), ("BorderColor", c(p.border)), ("FillColor", c(p.window)),
              ("TextColor", c(p.window_text)))
    t.section("Header", ("ImageFile", I("Header.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 0, 0, 1"))
    t.section("Header.HeaderItem", ("ImageFile", I("HeaderItem.png")), ("ImageCount", "3"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"), ("ContentMargins", "4, 4, 0, 0"), ("TextColor", c(p.window_text)))

    t.section("Progress", ("ProgressChunkSize", "8"), ("ProgressSpaceSize", "2"), ("BgType", "ImageFile"))
    t.section("Progress.Bar", ("ImageFile", I("ProgressBar.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "3, 3, 3, 3"), ("ContentMargins", "2, 2, 2, 2"))
    t.section("Progress.Chunk", ("ImageFile", I("ProgressChunk.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 1, 1"))
    t.section("Progress.BarVert", ("ImageFile", I("ProgressBarVert.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "3, 3, 3, 3"), ("ContentMargins", "2, 2, 2, 2"))
    t.section("Progress.ChunkVert", ("ImageFile", I("ProgressChunkVert.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 1, 1"))

    t.section("Tab", ("BgType", "BorderFill"), ("FillColor", c(p.face)), ("TextColor", c(p.btn_text)))
    t.section("Tab.Pane", ("ImageFile", I("TabPane.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"))
    tab = [("ImageCount", "5"), vert, stretch, ("SizingMargins", "4, 4, 4, 2"), ("ContentMargins", "2, 2, 2, 2")]
    both = ("TabItem.png", "TopTabItem.png") if style == "RunnerTORVA" else ("TabItemBothEdge.png",
                                                                               "TopTabItemBothEdge.png")
    t.section("Tab.TabItem", ("ImageFile", I("TabItem.png")), *tab)
    t.section("Tab.TabItemLeftEdge", ("ImageFile", I("TabItemLeftEdge.png")), *tab)
    t.section("Tab.TabItemRightEdge", ("ImageFile", I("TabItemRightEdge.png")), *tab)
    t.section("Tab.TabItemBothEdge", ("ImageFile", I(both[0])), *tab)
    t.section("Tab.TopTabItem", ("ImageFile", I("TopTabItem.png")), *tab)
    t.section("Tab.TopTabItemLeftEdge", ("ImageFile", I("TopTabItemLeftEdge.png")), *tab)
    t.section("Tab.TopTabItemRightEdge", ("ImageFile", I("TopTabItemRightEdge.png")), *tab)
    t.section("Tab.TopTabItemBothEdge", ("ImageFile", I(both[1])), *tab)
    t.section("Tab.Body", ("ImageFile", I("TabBody.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 1, 1"))

    t.section("TrackBar", ("BgType", "None"))
    thumb = [("ImageCount", "5"), vert, true_size]
    for part, file in (("Thumb", "TrackThumb.png"), ("ThumbTop", "TrackThumbTop.png"),
                       ("ThumbBottom", "TrackThumbBottom.png"), ("ThumbVert", "TrackThumbVert.png"),
                       ("ThumbLeft", "TrackThumbLeft.png"), ("ThumbRight", "TrackThumbRight.png")):
        t.section("TrackBar." + part, ("ImageFile", I(file)), *thumb)
    t.section("TrackBar.Track", ("ImageFile", I("TrackTrack.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "2, 2, 1, 1"))
    t.section("TrackBar.TrackVert", ("ImageFile", I("TrackTrackVert.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 2, 2"))
    t.section("TrackBar.Tics", ("ImageFile", I("TrackTics.png")), ("ImageCount", "1"), vert, true_size)
    t.section("TrackBar.TicsVert", ("ImageFile", I("TrackTicsVert.png")), ("ImageCount", "1"), vert, true_size)

    t.section("Tooltip.Close", ("ImageFile", I("TooltipClose.png")), ("ImageCount", "3"), vert, true_size,
              ("ImageFile1", I("TooltipBalloonClose.png")))
    t.section("TreeView", ("BgType", "BorderFill"), ("FillColor", c(p.window)), ("TextColor", c(p.window_text)))
    if style == "RunnerQUELT":
        tree_glyph = [("ImageFile", I("TreeGlyph.png")), ("ImageSelectType", "Dpi"),
                      ("ImageFile1", I("TreeGlyph.png")), ("MinDpi1", "96"),
                      ("ImageFile2", I("TreeGlyph13.png")), ("MinDpi2", "144")]
    else:
        tree_glyph = [("ImageFile", I("TreeGlyph.png"))]
    t.section("TreeView.Glyph", *tree_glyph, ("ImageCount", "2"), vert, true_size)
    t.section("TreeView.TreeItem", ("ImageFile", I("TreeItem.png")), ("ImageCount", "6"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"))
    t.section("TreeView.TreeItem(Normal)", ("TextColor", c(p.window_text)))
    t.section("TreeView.TreeItem(Selected)", ("TextColor", c(p.highlight_text)))
    t.section("TreeView.TreeItem(SelectedNotFocus)", ("TextColor", c(p.window_text)))

    spin = [("ImageCount", "4"), vert, stretch, ("SizingMargins", "2, 2, 2, 2"), ("GlyphType", "ImageGlyph")]
    t.section("Spin", ("BgType", "None"))
    t.section("Spin.Up", ("ImageFile", I("SpinUp.png")), ("GlyphImageFile", I("SpinGlyphUp.png")), *spin)
    t.section("Spin.Down", ("ImageFile", I("SpinDown.png")), ("GlyphImageFile", I("SpinGlyphDown.png")), *spin)
    t.section("Spin.UpHorz", ("ImageFile", I("SpinUpHorz.png")), ("GlyphImageFile", I("SpinGlyphRight.png")), *spin)
    t.section("Spin.DownHorz", ("ImageFile", I("SpinDownHorz.png")), ("GlyphImageFile", I("SpinGlyphLeft.png")),
              *spin)

    sb = [vert, stretch]
    t.section("Scrollbar.ArrowBtn", ("ImageFile", I("ScrollArrow.png")), ("ImageCount", "16"), *sb,
              ("SizingMargins", "3, 3, 3, 3"))
    t.section("Scrollbar.ThumbBtnHorz", ("ImageFile", I("ScrollThumbHorz.png")), ("ImageCount", "4"), *sb,
              ("SizingMargins", "4, 4, 3, 3"))
    t.section("Scrollbar.GripperHorz", ("ImageFile", I("ScrollGripperHorz.png")), ("ImageCount", "4"), vert,
              true_size)
    t.section("Scrollbar.ThumbBtnVert", ("ImageFile", I("ScrollThumbVert.png")), ("ImageCount", "4"), *sb,
              ("SizingMargins", "3, 3, 4, 4"))
    t.section("Scrollbar.GripperVert", ("ImageFile", I("ScrollGripperVert.png")), ("ImageCount", "4"), vert,
              true_size)
    for part in ("LowerTrackHorz", "UpperTrackHorz"):
        t.section("Scrollbar." + part, ("ImageFile", I("Scroll%s.png" % part)), ("ImageCount", "4"), *sb,
                  ("SizingMargins", "1, 1, 1, 1"))
    for part in ("LowerTrackVert", "UpperTrackVert"):
        t.section("Scrollbar." + part, ("ImageFile", I("Scroll%s.png" % part)), ("ImageCount", "4"), *sb,
                  ("SizingMargins", "1, 1, 1, 1"))
    t.section("Scrollbar.SizeBox", ("ImageFile", I("ScrollSizeBox.png")), ("ImageCount", "2"), vert, true_size,
              ("VAlign", "Bottom"))

    t.section("Edit", ("BgType", "BorderFill"), ("BorderColor", c(p.border)), ("FillColor", c(p.window)),
              ("TextColor", c(p.window_text)))
    t.section("Edit.EditText(Disabled)", ("FillColor", c(p.face)), ("TextColor", c(p.gray_text)))
    t.section("Edit.EditText(ReadOnly)", ("FillColor", c(p.face)))
    t.section("ComboBox", ("BgType", "BorderFill"), ("BorderColor", c(p.border)), ("FillColor", c(p.window)),
              ("TextColor", c(p.window_text)))
    t.section("ComboBox(Disabled)", ("BorderColor", c(p.light)), ("FillColor", c(p.face)),
              ("TextColor", c(p.gray_text)))
    t.section("ComboBox(Normal)", ("BorderColor", c(p.border)))
    t.section("ComboBox(Hot)", ("BorderColor", c(p.accent)))
    t.section("ComboBox(Pressed)", ("BorderColor", c(p.accent_dark)))
    t.section("ComboBox.DropDownButton", ("ImageFile", I("ComboDropDown.png")), ("ImageCount", "4"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"), ("GlyphImageFile", I("ComboGlyph.png")), ("GlyphType", "ImageGlyph"))

    t.section("ExplorerBar", ("BgType", "ImageFile"), ("ImageFile", I("ExplorerBar.png")))
    for part in ("HeaderBackground", "HeaderClose", "Headerpin", "IeBarMenu", "NormalGroupBackground",
                 "NormalGroupCollapse", "NormalGroupExpand", "NormalGroupHead", "SpecialGroupBackground",
                 "SpecialGroupCollapse", "SpecialGroupExpand", "SpecialGroupHead"):
        t.section("ExplorerBar." + part, ("ImageFile", I("ExplorerBar%s.png" % part)), ("ImageCount", "1"), vert)

    # The popup menu is themed (its border size is not 0): check marks and arrows come from here.
    t.section("Menu.PopupBackground", ("BgType", "BorderFill"), ("BorderSize", "1"), ("BorderColor", c(p.border)),
              ("FillColor", c(p.menu)))
    t.section("Menu.PopupBorders", ("ImageFile", I("MenuPopupBorders.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "2, 2, 2, 2"), ("BorderOnly", "True"))
    t.section("Menu.PopupGutter", ("ImageFile", I("MenuGutter.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "0, 1, 0, 0"))
    if style == "RunnerQUELT":
        check = [("ImageFile", I("MenuCheck.png")), ("ImageSelectType", "Dpi"), ("ImageFile1", I("MenuCheck.png")),
                 ("MinDpi1", "96"), ("ImageFile2", I("MenuCheck20.png")), ("MinDpi2", "120"),
                 ("ImageFile3", I("MenuCheck24.png")), ("MinDpi3", "144")]
    else:
        check = [("ImageFile", I("MenuCheck.png"))]
    t.section("Menu.PopupCheck", *check, ("ImageCount", "4"), vert, true_size)
    t.section("Menu.PopupItem", ("ImageFile", I("MenuItem.png")), ("ImageCount", "4"), vert, stretch,
              ("SizingMargins", "3, 3, 3, 3"), ("TextColor", c(p.menu_text)))
    t.section("Menu.PopupSeparator", ("ImageFile", I("MenuSeparator.png")), ("ImageCount", "1"), vert, stretch,
              ("SizingMargins", "1, 1, 0, 0"))
    t.section("Menu.PopupSubmenu", ("ImageFile", I("MenuSubmenu.png")), ("ImageCount", "2"), vert, true_size)
    for part, glyph_file in (("SystemClose", "GlyphMenuClose.png"), ("SystemMaximize", "GlyphMenuMaximize.png"),
                             ("SystemMinimize", "GlyphMenuMinimize.png"), ("SystemRestore", "GlyphMenuRestore.png")):
        t.section("Menu." + part, ("ImageFile", I(glyph_file)), ("ImageCount", "4"), vert, true_size)
    return t


def themes_text():
    lines = ["[Documentation]", "DisplayName = Product styles", "Tooltip = Styles of the product's programs",
             "Company = Z7Client", "Author = Z7Client user interface",
             "Copyright = Copyright (C) Z7Client. All rights reserved.",
             "URL = ", "Version = 1.0", "Description = The list of the styles the programs carry", "",
             "[ColorScheme.NormalColor]", "DisplayName = NormalColor", "", "[Size.NormalSize]",
             "DisplayName = NormalSize", ""]
    # RunnerTYPE1 first: the first [File.] section is the default style.
    for style in STYLE_ORDER:
        lines += ["[File.%s]" % style, "FileName = %s.ini" % style, "ColorSchemes = NormalColor",
                  "Sizes = NormalSize", ""]
    return "".join(line + "\r\n" for line in lines)


def resource_name(style_or_folder, file):
    return (style_or_folder + "_" + file).upper().replace(".", "_").replace("\\", "_")


def text_pairs(p):
    """Every text colour of a style over every background it is written on: the text colours the
    style text names, over the fills of the images of the same parts (all their states), and the
    system colours over the colours the system and the skin pair them with."""
    from styles.art import mix
    white = (255, 255, 255)
    return [
        # Captions and frames.
        ("caption text", p.caption_text, p.caption),
        ("inactive caption text", p.caption_text_inactive, p.caption_inactive),
        # Push buttons: normal, hot, pressed and defaulted images; disabled text on the disabled image.
        ("button text", p.btn_text, p.button_face),
        ("hot button text", p.btn_text, p.hot),
        ("pressed button text", p.btn_text, p.pressed),
        ("disabled button text", p.gray_text, p.face),
        # Dialog texts: check boxes, radio buttons, group boxes, static texts, tabs, tool and status bars.
        ("text on face", p.btn_text, p.face),
        ("window text on face", p.window_text, p.face),
        ("disabled text on face", p.gray_text, p.face),
        ("hot tab text", p.btn_text, p.hot),
        ("selected tab text", p.btn_text, p.window),
        ("checked tool button text", p.btn_text, mix(p.pressed, p.accent, 0.2)),
        # Lists, edits, combo boxes, headers and trees.
        ("window text", p.window_text, p.window),
        ("disabled text on window", p.gray_text, p.window),
        ("hot header text", p.window_text, p.hot),
        ("pressed header text", p.window_text, p.pressed),
        ("hot tree item", p.window_text, p.hot),
        ("selected tree item", p.highlight_text, p.highlight),
        ("hot selected tree item", p.highlight_text, mix(p.highlight, white, 0.1)),
        ("selected tree item without focus", p.window_text, p.light),
        ("highlight text", p.highlight_text, p.highlight),
        ("link text", p.accent_dark, p.window),
        ("tooltip text", p.window_text, p.info),
        # Menus: the bar, the themed popup's items in every state, and the system's flat menus.
        ("menu bar text", p.menu_text, p.face),
        ("menu bar highlight text", p.highlight_text, p.highlight),
        ("menu text", p.menu_text, p.menu),
        ("menu text in the gutter", p.menu_text, mix(p.menu, p.face, 0.6)),
        ("highlighted popup item text", p.menu_text, p.menu_item_hot),
        ("disabled popup item text", p.gray_text, p.menu),
        ("highlighted disabled popup item text", p.gray_text, p.menu_item_disabled_hot),
        ("flat menu highlight text", p.highlight_text, p.menu_highlight),
    ]


def check_contrast(style, p, pairs=None):
    for name, fg, bg in pairs if pairs is not None else text_pairs(p):
        ratio = contrast_ratio(fg, bg)
        if ratio < 4.5:
            raise SystemExit("%s: %s contrast %.2f is below 4.5:1" % (style, name, ratio))


def generate(out):
    out_styles = os.path.join(out, "styles")
    rc = ["// Generated by tools/generate_styles.py: the style resources of both programs.", ""]
    rc.append('THEMES_INI TEXTFILE "%s"' % rc_path(write_text(out_styles, "themes.ini", themes_text())))
    digest = hashlib.sha256()
    texts = {}
    for style in STYLE_ORDER:
        p = PALETTES[style]
        check_contrast(style, p)
        check_contrast(style, p, logo.text_pairs(p))
        t = build_text(style)
        if len(t.sections) != 149:
            raise SystemExit("%s: %d sections, not 149" % (style, len(t.sections)))
        texts[style] = t
        path = write_text(out_styles, style + ".ini", t.render())
        rc.append('%s TEXTFILE "%s"' % (resource_name(style, "ini"), rc_path(path)))

    images = art_images()
    for style in STYLE_ORDER:
        t = texts[style]
        own = [f for folder, f in t.images if folder == style and not is_missing(f)]
        if len(own) != EXPECTED_PNG[style]:
            raise SystemExit("%s: %d images, not %d" % (style, len(own), EXPECTED_PNG[style]))
        palette = PALETTES[style]
        for file in own:
            image = images.draw(file, palette)
            path = os.path.join(out_styles, style, file)
            write_png(path, image)
            rc.append('%s PNG "%s"' % (resource_name(style, file), rc_path(path)))
        if style in BITMAP_STYLES:
            for name in BITMAPS:
                path = os.path.join(out_styles, style, name + ".bmp")
                write_bmp24(path, images.draw_bitmap(name, palette))
                rc.append('%s BITMAP "%s"' % (resource_name(style, name + ".bmp"), rc_path(path)))
        preview.sheet(os.path.join(out, "previews", style + ".png"), style, palette, images,
                      texts[style], lambda folder, f: images.draw(f, PALETTES[folder]))

    for index, style in enumerate(STYLE_ORDER):
        path = os.path.join(out_styles, "logos", style + ".bmp")
        write_bmp8(path, logo.draw_band(PALETTES[style]))
        rc.append('%d BITMAP "%s"' % (FIRST_LOGO_BAND_ID + index, rc_path(path)))

    write_bytes(os.path.join(out, "skin_style_colors.h"), key_colors_header().encode("ascii"))
    write_bytes(os.path.join(out, "logo_bands.h"), logo_bands_header().encode("ascii"))
    for path in sorted(walk(out_styles)):
        with open(path, "rb") as f:
            digest.update(os.path.relpath(path, out_styles).encode() + f.read())
    # The digest changes with any image, so the programs' resources are rebuilt with them.
    rc.append("")
    rc.append("// content %s" % digest.hexdigest())
    rc.append("")
    write_bytes(os.path.join(out, "product_styles.rc"), "\r\n".join(rc).encode("ascii"))


def walk(folder):
    for root, _, files in os.walk(folder):
        for f in files:
            yield os.path.join(root, f)


def write_text(folder, name, text):
    path = os.path.join(folder, name)
    write_bytes(path, utf16_text(text))
    return path


def rc_path(path):
    return os.path.abspath(path).replace("\\", "/")


def art_images():
    from styles.images import StyleImages
    return StyleImages()


def key_colors_header():
    lines = ["// Generated by tools/generate_styles.py: key colours of the product styles, as COLORREF",
             "// values (0x00BBGGRR), for tests that compare painted pixels with a style.", "#pragma once", "",
             "struct QTKStyleKeyColors", "{", "    const wchar_t* style;",
             "    // checkMark is the fill of a checked check box (the mark itself is white); menuHighlight",
             "    // the fill of a highlighted item of a popup menu; logoField the logo band under the title.",
             "    unsigned long caption, frameEdge, window, face, pushButtonFace, progressChunk, checkMark, "
             "menuHighlight, logoField;", "};", "",
             "static const QTKStyleKeyColors kQTKStyleKeyColors[] = {"]
    for style in STYLE_ORDER:
        k = PALETTES[style].key_colors() + [logo.band_colours(PALETTES[style])[0]]
        values = ", ".join("0x%06X" % (b << 16 | g << 8 | r) for (r, g, b) in k)
        lines.append('    {L"%s", %s},' % (style, values))
    lines += ["};", ""]
    return "\n".join(lines)


def logo_bands_header():
    lines = ["// Generated by tools/generate_styles.py: the BITMAP resource id of each product style's logo",
             "// band, which both programs carry.", "#pragma once", "",
             "struct QTKLogoBand", "{", "    const wchar_t* style;", "    unsigned id;", "};", "",
             "static const QTKLogoBand kQTKLogoBands[] = {"]
    for index, style in enumerate(STYLE_ORDER):
        lines.append('    {L"%s", %d},' % (style, FIRST_LOGO_BAND_ID + index))
    lines += ["};", ""]
    return "\n".join(lines)
