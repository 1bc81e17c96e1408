#!/usr/bin/env python3
"""Draws the file manager feature's pictures into resources/Tavrix/res (BITMAP, CBMP, ICON): the
three Explorer menu bitmaps (16 x 16, 24-bit on white), the logo and the feature icon.

Uses the rasteriser of draw-safe-pictures.py.

    draw-filemanager-pictures.py <repository root>
"""
import importlib.util
import os
import struct
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

PAPER = (250, 250, 244, 255)
EDGE = (70, 80, 96, 255)
BLUE = (40, 90, 170, 255)
GOLD = sp.GOLD
GREEN = sp.GREEN


def document(r, s):
    """A sheet with a folded corner, in a box of size s."""
    k = s / 16.0
    r.shape(sp.rect(3 * k, 1 * k, 12 * k, 15 * k), EDGE)
    r.shape(sp.rect(4 * k, 2 * k, 11 * k, 14 * k), PAPER)
    for row in (5, 7, 9, 11):
        r.shape(sp.rect(5 * k, row * k, 10 * k, (row + 0.8) * k), (150, 160, 175, 255))


def padlock(r, s, open_shackle=False):
    k = s / 16.0
    dx = 2 * k if open_shackle else 0
    r.shape(lambda x, y: sp.ring(11.5 * k + dx, 9.5 * k, 1.6 * k, 2.6 * k)(x, y) and y < 9.8 * k, EDGE)
    r.shape(sp.rounded(8 * k, 9.5 * k, 15 * k, 15.5 * k, 1 * k), GOLD)
    r.shape(sp.circle(11.5 * k, 12.3 * k, 0.9 * k), EDGE)


def picture_frame(r, s):
    k = s / 16.0
    r.shape(sp.rect(1 * k, 3 * k, 15 * k, 14 * k), EDGE)
    r.shape(sp.rect(2 * k, 4 * k, 14 * k, 13 * k), (170, 210, 240, 255))
    r.shape(lambda x, y: y > 13 * k - (x - 2 * k) * 0.5 and 2 * k <= x <= 14 * k and y <= 13 * k, GREEN)
    r.shape(sp.circle(11 * k, 6.5 * k, 1.3 * k), GOLD)


def menu_bitmap(kind):
    r = sp.Raster(16, 16, (255, 255, 255, 255))
    if kind == "hide":
        picture_frame(r, 16)
        padlock(r, 16)
    else:
        document(r, 16)
        padlock(r, 16, open_shackle=(kind == "decrypt"))
    return r


def bmp24(r):
    row = ((r.w * 3 + 3) // 4) * 4
    pixels = b""
    for y in range(r.h - 1, -1, -1):
        line = bytes(v for p in r.px[y * r.w:(y + 1) * r.w] for v in (p[2], p[1], p[0]))
        pixels += line + b"\x00" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, r.w, r.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 54) + header + pixels


def feature_picture(s):
    r = sp.Raster(s, s)
    k = s / 16.0
    r.shape(sp.rounded(0.5 * k, 3 * k, 9 * k, 6 * k, 1 * k), (220, 170, 60, 255))
    r.shape(sp.rounded(0.5 * k, 4.5 * k, 15.5 * k, 14.5 * k, 1.2 * k), sp.vgrad(4 * k, 15 * k, (250, 205, 90, 255),
                                                                                (215, 160, 50, 255)))
    padlock(r, s)
    return r


def icon(sizes=(16, 32)):
    return sp.ico_file([feature_picture(s) for s in sizes])


def main():
    res = os.path.join(sys.argv[1], "resources/Tavrix/res")
    for kind in ("encrypt", "decrypt", "hide"):
        with open(os.path.join(res, "BITMAP", "IDB_SHELL_%s.bmp" % kind.upper()), "wb") as f:
            f.write(bmp24(menu_bitmap(kind)))
    with open(os.path.join(res, "CBMP", "BMP_LOGO_FILEMANAGER.png"), "wb") as f:
        f.write(feature_picture(64).png())
    with open(os.path.join(res, "ICON", "IDI_FEATURE_FILEMANAGER.ico"), "wb") as f:
        f.write(icon())


if __name__ == "__main__":
    main()
