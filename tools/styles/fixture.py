"""The small style of the skin machinery tests: short readable texts and tiny images of exactly
known colours, in directory mode, plus a few texts compiled into the test executable."""
import os

from PIL import Image

from styles.common import write_bytes, write_png, write_bmp24, utf16_text


FIXTURE_INI = """; Style of the skin machinery tests
[Documentation]
DisplayName = Fixture
Author = Test bed
ColorScheme = NormalColor      ; not a property: skipped
AlphaLevel = 200

[Globals]
EdgeLightColor = 10 20 30
TextColor = 1 2 3

[SysMetrics]
Window = 250 251 252
BtnFace = 200 201 202
ActiveCaption = 12 34 56
CaptionBarHeight = 23
SmCaptionBarHeight = 16
ScrollbarWidth = 0
ScrollbarHeight = 15
CaptionFont = Trebuchet MS, 9, bold
FlatMenus = True

[Window.Caption(Active)]
ImageFile = Fixture\\red.png
ImageCount = 2
SizingMargins = 1, 2, 13, 4

[Button]
TextColor = 40 50 60

[Button.PushButton]
ImageFile = Fixture\\button.bmp
"""

# The same style with nothing to say about sizes or colours: every metric keeps its default.
BARE_INI = """[Documentation]
DisplayName = Bare
[SysMetrics]
FlatMenus = False
"""

MODULE_TEXT_LINES = ["[Documentation]", "DisplayName = Module fixture", "[SysMetrics]", "Window = 1 2 3"]


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n")


def generate(out):
    folder = os.path.join(out, "fixture")
    write_bytes(os.path.join(folder, "SkinFixture.ini"), crlf(FIXTURE_INI).encode("ascii"))
    write_bytes(os.path.join(folder, "Bare.ini"), crlf(BARE_INI).encode("ascii"))
    write_png(os.path.join(folder, "Fixture", "red.png"), Image.new("RGBA", (4, 2), (255, 0, 0, 255)))
    write_bmp24(os.path.join(folder, "Fixture", "button.bmp"), Image.new("RGB", (3, 3), (0, 0, 255)))

    # Module mode: a byte-order mark, CR LF lines, and a last line without its carriage return.
    module = os.path.join(out, "fixture_module")
    body = "\r\n".join(MODULE_TEXT_LINES) + "\r\nLastLine = 1"
    write_bytes(os.path.join(module, "fixture.ini.txt"), utf16_text(body))
    # An odd size: the last byte cannot make a character and is dropped.
    odd = utf16_text("[Documentation]\r\nDisplayName = Odd\r\n") + b"X"
    write_bytes(os.path.join(module, "odd.ini.txt"), odd)
    themes = "[Documentation]\r\nDisplayName = Fixtures\r\n[File.Fixture]\r\nFileName = Fixture.ini\r\n" \
             "[File.Odd]\r\nFileName = Odd.ini\r\n"
    write_bytes(os.path.join(module, "themes.ini.txt"), utf16_text(themes))
    write_png(os.path.join(module, "green.png"), Image.new("RGBA", (2, 2), (0, 255, 0, 255)))
    rc = [
        "// Generated: the module-mode fixture style.",
        'THEMES_INI TEXTFILE "%s"' % rc_path(os.path.join(module, "themes.ini.txt")),
        'FIXTURE_INI TEXTFILE "%s"' % rc_path(os.path.join(module, "fixture.ini.txt")),
        'ODD_INI TEXTFILE "%s"' % rc_path(os.path.join(module, "odd.ini.txt")),
        'FIXTURE_GREEN_PNG PNG "%s"' % rc_path(os.path.join(module, "green.png")),
        "",
    ]
    write_bytes(os.path.join(out, "skin_fixture.rc"), "\r\n".join(rc).encode("ascii"))


def rc_path(path):
    return os.path.abspath(path).replace("\\", "/")
