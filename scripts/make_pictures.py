#!/usr/bin/env python3
"""Writes the key and button pictures of the sample installation (app/sample/install/).

The pictures that the presets page and the brand list name are "<stem>_<width>.gif" for the
panel widths 800, 1024 and 1280, each sized for the footer key or list button it sits on at
that width: a plain symbol in a strong colour on the key's light grey, the grey made
transparent so that a key's back colour (green while limits editing is on) shows through.
The pictures that only the sample's Tessaro\\Tessaro.ini names for its footer keys carry no
width: they are drawn once at the 1280 size, and a key scales its picture to itself. The two
armed-footer pictures "Standard\\OK.wmf" and "Standard\\ESC.wmf" are Windows placeable
metafiles written record by record.

The results are committed; the build needs neither this script nor ImageMagick.
Needs ImageMagick 6 (apt-get install -y imagemagick; CONVERT=/path/to/convert to choose one)
and the DejaVu fonts.

    python3 scripts/make_pictures.py [--out app/sample/install]
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys

WIDTHS = (800, 1024, 1280)
HEIGHTS = {800: 600, 1024: 768, 1280: 1024}
GREY = "#C0C0C0"  # the keys' back colour, made transparent
DARK = "#202020"
GREEN = "#007A1E"
RED = "#C00000"
BLUE = "#1F4FA8"
FONT = "DejaVu-Sans-Bold"
CONVERT = None  # set by main(): ImageMagick's convert

LEVEL_STEM = "F_level_"  # + level + "_" + width + ".gif"; Tessaro.ini, Footer, F3


def scale(width):
    """The factors against the 1280 x 1024 design."""
    return width / 1280.0, HEIGHTS[width] / 1024.0


def footer_key_size(width):
    # Footer: 19200 x 1620 twips at the design, eleven keys side by side with a gap of one
    # pixel, a margin of a sixteenth of its height above and below; a key draws its picture
    # inside an edge of 5 pixels and a padding of 4 (widgets/panel/fusszeile.cpp, touch_key.cpp).
    _, fy = scale(width)
    h = int(1620 * fy / 15)
    margin = max(1, h // 16)
    return width // 11 - 2 - 11, h - 2 * margin - 11


def list_button_size(width, w_twips, h_twips):
    # A button of the brand list, two pixels smaller than the button itself.
    fx, fy = scale(width)
    return int(w_twips * fx / 15) - 2, int(h_twips * fy / 15) - 2


# --- symbols: MVG drawing commands in a 100 x 100 symbol box --------------------------------

def poly(points, fill):
    pts = " ".join(f"{x},{y}" for x, y in points)
    return f"fill {fill} stroke none polygon {pts}"


def check(fill=GREEN):
    return [poly([(12, 52), (26, 38), (42, 55), (76, 14), (90, 28), (42, 84)], fill)]


def cross(fill=RED):
    return [f"stroke {fill} stroke-width 17 stroke-linecap round fill none line 20,20 80,80 line 80,20 20,80"]


def arrow_up():
    return [poly([(50, 8), (92, 88), (8, 88)], DARK)]


def arrow_down():
    return [poly([(8, 12), (92, 12), (50, 92)], DARK)]


def arrow_right():
    return [poly([(8, 38), (55, 38), (55, 14), (94, 50), (55, 86), (55, 62), (8, 62)], BLUE)]


def gear():
    points = []
    teeth = 8
    for i in range(teeth * 4):
        angle = 2 * math.pi * i / (teeth * 4)
        r = 46 if (i % 4) in (0, 1) else 33
        points.append((round(50 + r * math.cos(angle), 1), round(50 + r * math.sin(angle), 1)))
    return [poly(points, "#404040"), f"fill {GREY} stroke none circle 50,50 50,64"]


def exit_door():
    return [
        f"fill none stroke {DARK} stroke-width 7 rectangle 12,8 58,92",
        poly([(36, 40), (66, 40), (66, 22), (96, 50), (66, 78), (66, 60), (36, 60)], RED),
    ]


def padlock(level):
    return [
        f"fill none stroke {BLUE} stroke-width 10 ellipse 50,44 19,26 180,360",
        f"fill {BLUE} stroke none roundrectangle 18,42 82,96 6,6",
        f"fill white stroke none font {FONT} font-size 44 text 37,88 '{level}'",
    ]


def house():
    return [poly([(50, 6), (96, 48), (84, 48), (84, 94), (60, 94), (60, 64), (40, 64), (40, 94),
                  (16, 94), (16, 48), (4, 48)], DARK)]


def alarm():
    return [
        f"fill #F0C000 stroke {DARK} stroke-width 5 stroke-linejoin round polygon 50,6 96,92 4,92",
        f"fill {DARK} stroke none roundrectangle 45,32 55,70 3,3 circle 50,80 50,86",
    ]


def trend():
    return [
        f"fill {DARK} stroke none rectangle 5,6 11,95 rectangle 5,89 96,95",
        f"fill none stroke {BLUE} stroke-width 8 stroke-linejoin round polyline 16,76 38,48 58,62 90,18",
    ]


def brand_list(bullets=True):
    cmds = []
    for y in (20, 46, 72):
        cmds.append(f"fill {DARK} stroke none rectangle 30,{y} 92,{y + 12}")
        if bullets:
            cmds.append(f"fill {BLUE} stroke none circle 14,{y + 6} 14,{y + 14}")
    return cmds


def pencil_over_list():
    return brand_list(False) + [
        poly([(20, 92), (26, 70), (76, 20), (92, 36), (42, 86)], "#E07000"),
        poly([(20, 92), (26, 70), (42, 86)], DARK),
    ]


def printer():
    return [
        f"fill white stroke {DARK} stroke-width 5 rectangle 26,6 74,36",
        f"fill #505050 stroke none roundrectangle 6,34 94,76 6,6",
        f"fill white stroke {DARK} stroke-width 5 rectangle 26,62 74,94",
    ]


def info():
    return [
        f"fill {BLUE} stroke none circle 50,50 50,4",
        f"fill white stroke none circle 50,26 50,33 rectangle 43,42 57,80",
    ]


def floppy():
    return [
        poly([(6, 6), (80, 6), (94, 20), (94, 94), (6, 94)], "#303060"),
        f"fill white stroke none rectangle 22,6 70,34 rectangle 18,54 82,94",
        f"fill #303060 stroke none rectangle 54,10 64,30",
    ]


def plus():
    return [f"fill {GREEN} stroke none rectangle 40,8 60,92 rectangle 8,40 92,60"]


def trash():
    return [
        f"fill {RED} stroke none rectangle 10,14 90,24 rectangle 38,4 62,14",
        poly([(18, 30), (82, 30), (74, 96), (26, 96)], RED),
        f"fill {GREY} stroke none rectangle 34,40 40,86 rectangle 47,40 53,86 rectangle 60,40 66,86",
    ]


def sheet_check():
    return [f"fill white stroke {DARK} stroke-width 5 rectangle 14,6 70,94"] + [
        poly([(30, 58), (42, 46), (56, 60), (84, 24), (96, 36), (56, 84)], GREEN)]


# --- GIF writing ------------------------------------------------------------------------------

def write_gif(path, size, commands, share=0.82, stretch=1.0):
    """Draws the symbol, a square of `share` of the shorter side (`stretch` times as wide),
    centred on the picture."""
    w, h = size
    side = min(w, h) * share
    ox, oy = (w - side * stretch) / 2.0, (h - side) / 2.0
    kx, ky = side * stretch / 100.0, side / 100.0
    mvg = [f"affine {kx:.4f},0,0,{ky:.4f},{ox:.2f},{oy:.2f}"] + commands
    args = [CONVERT, "-size", f"{w}x{h}", f"xc:{GREY}", "-font", FONT,
            "-draw", "\n".join(mvg), "-transparent", GREY, "+repage", f"GIF:{path}"]
    subprocess.run(args, check=True)


def write_blank(path, size):
    w, h = size
    subprocess.run([CONVERT, "-size", f"{w}x{h}", f"xc:{GREY}", "-transparent", GREY,
                    f"GIF:{path}"], check=True)


# --- Windows metafiles ------------------------------------------------------------------------

def record(function, *words):
    """One metafile record: its size in 16-bit words, the function number, the parameters."""
    data = struct.pack("<" + "h" * len(words), *words)
    return struct.pack("<IH", 3 + len(words), function) + data


def colorref(rgb):
    r, g, b = rgb
    value = r | (g << 8) | (b << 16)
    return [value & 0xFFFF, value >> 16]


def signed(words):
    return [w - 0x10000 if w >= 0x8000 else w for w in words]


def write_wmf(path, back, symbol_points):
    """A placeable metafile of 1710 x 1440 logical units (114 x 96 pixels at 1440 units per
    inch): a filled rectangle in `back` and a white polygon on it."""
    width, height = 1710, 1440
    records = [
        record(0x0103, 8),                    # SETMAPMODE: anisotropic
        record(0x020B, 0, 0),                 # SETWINDOWORG (y, x)
        record(0x020C, height, width),        # SETWINDOWEXT (y, x)
        record(0x0102, 1),                    # SETBKMODE: transparent
        record(0x02FC, 0, *signed(colorref(back)), 0),          # CREATEBRUSHINDIRECT: solid
        record(0x012D, 0),                                      # SELECTOBJECT brush 0
        record(0x02FA, 0, 30, 0, *signed(colorref((32, 32, 32)))),  # CREATEPENINDIRECT
        record(0x012D, 1),                                      # SELECTOBJECT pen 1
        record(0x041B, height - 40, width - 40, 40, 40),        # RECTANGLE (b, r, t, l)
        record(0x02FC, 0, *signed(colorref((255, 255, 255))), 0),  # white brush: object 2
        record(0x012D, 2),
        record(0x02FA, 5, 0, 0, 0, 0),                          # PS_NULL pen: object 3
        record(0x012D, 3),
    ]
    for points in symbol_points:
        flat = []
        for x, y in points:
            flat += [round(x * width / 100), round(y * height / 100)]
        records.append(record(0x0324, len(points), *flat))       # POLYGON
    for index in range(4):
        records.append(record(0x01F0, index))                    # DELETEOBJECT
    records.append(record(0x0000))                               # EOF
    body = b"".join(records)
    max_record = max(len(r) // 2 for r in records)
    total_words = 9 + len(body) // 2
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, total_words, 4, max_record, 0)
    placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, 1440, 0)
    checksum = 0
    for (word,) in struct.iter_unpack("<H", placeable):
        checksum ^= word
    with open(path, "wb") as f:
        f.write(placeable + struct.pack("<H", checksum) + header + body)


CHECK_POINTS = [[(22, 52), (33, 40), (45, 56), (70, 22), (81, 34), (45, 80)]]
CROSS_POINTS = [  # two bars of a cross
    [(28, 22), (38, 22), (72, 78), (62, 78)],
    [(62, 22), (72, 22), (38, 78), (28, 78)],
]


def find_convert():
    """ImageMagick's convert: $CONVERT, else the first `convert` that says it is ImageMagick
    (a stand-in of the same name may come first on the PATH)."""
    candidates = [os.environ["CONVERT"]] if os.environ.get("CONVERT") else []
    candidates += [shutil.which("convert"), "/usr/bin/convert", "/usr/bin/convert-im6.q16"]
    for candidate in candidates:
        if not candidate or not os.path.isfile(candidate):
            continue
        try:
            out = subprocess.run([candidate, "-version"], capture_output=True, text=True).stdout
        except OSError:
            continue
        if "ImageMagick" in out:
            return candidate
    return None


def main():
    global CONVERT
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "app", "sample", "install"))
    args = parser.parse_args()
    CONVERT = find_convert()
    if not CONVERT:
        sys.exit("make_pictures: ImageMagick's convert is missing (apt-get install -y imagemagick)")
    standard = os.path.join(args.out, "Standard")
    tessaro = os.path.join(args.out, "Tessaro")
    os.makedirs(standard, exist_ok=True)
    os.makedirs(tessaro, exist_ok=True)

    # The footer pictures of the sample's Tessaro.ini (section Footer), one size for all widths.
    configured = {
        "F_home": house(), "F_alarm": alarm(), "F_trend": trend(), "F_list": brand_list(),
        "F_print": printer(), "F_info": info(), "F_save": floppy(), "F_next": arrow_right(),
    }
    for stem, symbol in configured.items():
        write_gif(os.path.join(standard, f"{stem}.gif"), footer_key_size(1280), symbol)
    for width in WIDTHS:
        key = footer_key_size(width)
        write_gif(os.path.join(standard, f"F_engine_{width}.gif"), key, gear())
        write_gif(os.path.join(standard, f"F_Exit_{width}.gif"), key, exit_door())
        for level in range(6):
            write_gif(os.path.join(standard, f"{LEVEL_STEM}{level}_{width}.gif"), key, padlock(level))
        write_blank(os.path.join(standard, f"empty_{width}.gif"), key)
        write_gif(os.path.join(tessaro, f"Tessaro_Bearb_{width}.gif"), key, pencil_over_list())
        # The brand list's buttons: Ok and Esc narrow enough for the edit layout (1755 twips),
        # the arrows as wide as their buttons, the three editing buttons 1770 x 1200 twips.
        ok_size = list_button_size(width, 1755, 1200)
        write_gif(os.path.join(standard, f"OK_{width}.gif"), ok_size, check())
        write_gif(os.path.join(standard, f"ESC_{width}.gif"), ok_size, cross())
        arrows = list_button_size(width, 9300, 675)
        write_gif(os.path.join(standard, f"F_up_{width}.gif"), arrows, arrow_up(), 0.9, 2.5)
        write_gif(os.path.join(standard, f"F_down_{width}.gif"), arrows, arrow_down(), 0.9, 2.5)
        edit = list_button_size(width, 1770, 1200)
        write_gif(os.path.join(tessaro, f"Tessaro_Neu_{width}.gif"), edit, plus())
        write_gif(os.path.join(tessaro, f"Tessaro_Abbruch_{width}.gif"), edit, trash())
        write_gif(os.path.join(tessaro, f"Tessaro_OK_{width}.gif"), edit, sheet_check())
    write_wmf(os.path.join(standard, "OK.wmf"), (0, 150, 40), CHECK_POINTS)
    write_wmf(os.path.join(standard, "ESC.wmf"), (200, 0, 0), CROSS_POINTS)


if __name__ == "__main__":
    main()
