#!/usr/bin/env python3
"""Draws the favourites tree's pictures into resources/Tavrix/res (ICON, BITMAP), with the
rasteriser of draw-safe-pictures.py:
  IDI_URL, IDI_CLOSED_FOLDER, IDI_OPEN_FOLDER  a web page, a closed and an open folder
  IDI_DATABASE_*                               the same with a small padlock: private favourites
  IDB_FAVMENU_COLD, IDB_FAVMENU_HOT            the item menu's strips of 18 x 16 images on magenta
                                               (transparent), the hot one brighter
  CBMP/BMP_LOGO_PRIVATEFAVORITES               the feature's logo, 48 x 48 and transparent: a
                                               folder with a star and a padlock

    draw-favorites-pictures.py <repository root>
"""
import importlib.util
import math
import os
import struct
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

EDGE = (60, 72, 92, 255)
PAPER = (250, 250, 246, 255)
BLUE = (50, 110, 200, 255)
GOLD = (230, 184, 60, 255)
FOLDER_BACK = (214, 164, 48, 255)
FOLDER_FRONT = (248, 210, 104, 255)
RED = (196, 52, 52, 255)
GREEN = (52, 150, 72, 255)


def page(r, s, ox=0):
    k = s / 16.0
    r.shape(sp.rect(ox + 2 * k, 1 * k, ox + 13 * k, 15 * k), EDGE)
    r.shape(sp.rect(ox + 3 * k, 2 * k, ox + 12 * k, 14 * k), PAPER)
    r.shape(sp.circle(ox + 7.5 * k, 8 * k, 3.6 * k), BLUE)
    r.shape(lambda x, y: abs(x - (ox + 7.5 * k)) < 0.5 * k or abs(y - 8 * k) < 0.5 * k, PAPER,
            (ox + 3.9 * k, 4.4 * k, ox + 11.1 * k, 11.6 * k))


def folder(r, s, opened, ox=0):
    k = s / 16.0
    r.shape(sp.rect(ox + 1 * k, 3 * k, ox + 7 * k, 6 * k), FOLDER_BACK)
    r.shape(sp.rect(ox + 1 * k, 4.5 * k, ox + 15 * k, 14 * k), FOLDER_BACK)
    if opened:
        r.shape(lambda x, y: 7 * k <= y <= 14 * k and ox + 1 * k + (14 * k - y) * 0.5 <= x <= ox + 15 * k - (14 * k - y) * 0.1 + 0.7 * k,
                FOLDER_FRONT)
    else:
        r.shape(sp.rect(ox + 1 * k, 6.5 * k, ox + 15 * k, 14 * k), FOLDER_FRONT)


def padlock(r, s, ox=0):
    k = s / 16.0
    r.shape(lambda x, y: sp.ring(ox + 12 * k, 10 * k, 1.3 * k, 2.2 * k)(x, y) and y < 10.3 * k, EDGE)
    r.shape(sp.rect(ox + 9 * k, 10 * k, ox + 15 * k, 15.5 * k), GOLD)
    r.shape(sp.rect(ox + 11.5 * k, 11.5 * k, ox + 12.5 * k, 14 * k), EDGE)


def tree_icon(kind, locked):
    images = []
    for s in (16, 32):
        r = sp.Raster(s, s)
        if kind == "url":
            page(r, s)
        else:
            folder(r, s, kind == "open")
        if locked:
            padlock(r, s)
        images.append(r)
    return sp.ico_file(images)


# The item menu's images by index (the tree uses 3 rename, 5 edit, 8 new folder, 10 delete, 12 open;
# the panel's toolbar 0 add, 6 modify, 7 settings, 4 locked and 11 unlocked).
def menu_image(r, index, ox):
    k = 1.0
    if index == 3:      # rename: a pencil over a line
        r.shape(lambda x, y: abs((x - ox) - y) < 1.6 and 3 <= y <= 12, GOLD)
        r.shape(sp.rect(ox + 2, 13, ox + 15, 14), EDGE)
    elif index == 5:    # edit the address: a page with a pencil
        page(r, 16, ox)
        r.shape(lambda x, y: abs((x - ox) - y - 2) < 1.2 and 6 <= y <= 14, RED)
    elif index == 8:    # new folder
        folder(r, 16, False, ox)
        r.shape(lambda x, y: (abs(x - (ox + 13)) < 0.8 and 1 <= y <= 7) or (abs(y - 4) < 0.8 and ox + 10 <= x <= ox + 16),
                GREEN)
    elif index == 10:   # delete: a red cross
        r.shape(lambda x, y: (abs((x - ox) - y) < 1.5 or abs((x - ox) + y - 17) < 1.5) and 3 <= y <= 14, RED)
    elif index == 12:   # open: a page with an arrow
        page(r, 16, ox)
        r.shape(lambda x, y: abs(y - 8) < 1 and ox + 9 <= x <= ox + 16, GREEN)
    elif index == 0:    # add a favourite: a page with a plus
        page(r, 16, ox)
        r.shape(lambda x, y: (abs(x - (ox + 13)) < 0.9 and 7 <= y <= 15) or (abs(y - 11) < 0.9 and ox + 9 <= x <= ox + 17),
                GREEN)
    elif index == 6:    # modify a favourite: a page with a pencil
        page(r, 16, ox)
        r.shape(lambda x, y: abs((x - ox) - y - 1) < 1.4 and 5 <= y <= 15, GOLD)
        r.shape(lambda x, y: abs((x - ox) - y - 1) < 1.4 and 14 <= y <= 15.5, EDGE)
    elif index == 7:    # settings: a cog wheel
        cx, cy = ox + 8.5, 8.0
        r.shape(sp.circle(cx, cy, 5.2), EDGE)
        for dx, dy in ((0, -6), (0, 6), (-6, 0), (6, 0), (-4.3, -4.3), (4.3, -4.3), (-4.3, 4.3), (4.3, 4.3)):
            r.shape(sp.circle(cx + dx, cy + dy, 1.5), EDGE)
        r.shape(sp.circle(cx, cy, 3.6), (150, 160, 176, 255))
        r.shape(sp.circle(cx, cy, 1.6), PAPER)
    elif index in (4, 11):  # the store locked (a closed padlock) or open (its shackle raised)
        shift = 0 if index == 4 else -3
        r.shape(lambda x, y: sp.ring(ox + 9, 7.5 + shift, 2.2, 3.6)(x, y) and y < 7.8 + shift, EDGE)
        r.shape(sp.rect(ox + 5.4, 7.5 + shift, ox + 6.8, 8.5), EDGE)
        if index == 4:
            r.shape(sp.rect(ox + 11.2, 7.5, ox + 12.6, 8.5), EDGE)
        r.shape(sp.rect(ox + 3.5, 8, ox + 14.5, 15.5), GOLD)
        r.shape(sp.rect(ox + 8.3, 10, ox + 9.7, 13.5), EDGE)
    elif index in (1, 2, 9):
        folder(r, 16, index % 2 == 1, ox) if index in (2, 9) else page(r, 16, ox)


def menu_strip(hot):
    count = 13
    r = sp.Raster(18 * count, 16, (255, 0, 255, 255))
    for i in range(count):
        menu_image(r, i, 18 * i + 1)
    if hot:
        for p in r.px:
            if tuple(p[:3]) != (255, 0, 255):
                for c in range(3):
                    p[c] = min(255, p[c] + (255 - p[c]) // 3)
    else:
        for p in r.px:
            if tuple(p[:3]) != (255, 0, 255):
                grey = (p[0] * 3 + p[1] * 6 + p[2]) // 10
                for c in range(3):
                    p[c] = (p[c] + grey) // 2
    return r


def bmp24(r):
    row = ((r.w * 3 + 3) // 4) * 4
    pixels = b""
    for y in range(r.h - 1, -1, -1):
        line = bytes(v for p in r.px[y * r.w:(y + 1) * r.w] for v in (p[2], p[1], p[0]))
        pixels += line + b"\x00" * (row - len(line))
    header = struct.pack("<IiiHHIIiiII", 40, r.w, r.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(pixels), 0, 0, 54) + header + pixels


def star(cx, cy, outer, inner):
    """A five-pointed star, one point up."""
    corners = []
    for i in range(10):
        angle = -math.pi / 2 + i * math.pi / 5
        radius = outer if i % 2 == 0 else inner
        corners.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))

    def inside(x, y):
        crossings = False
        for (x0, y0), (x1, y1) in zip(corners, corners[1:] + corners[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                crossings = not crossings
        return crossings
    return inside


def logo(s):
    r = sp.Raster(s, s)
    k = s / 16.0
    folder(r, s, False)
    r.shape(star(6.5 * k, 9.8 * k, 3.4 * k, 1.4 * k), EDGE)
    r.shape(star(6.5 * k, 9.8 * k, 2.7 * k, 1.1 * k), (255, 236, 120, 255))
    padlock(r, s)
    return r


def main():
    res = os.path.join(sys.argv[1], "resources/Tavrix/res")
    for name, kind, locked in (("IDI_URL", "url", False), ("IDI_CLOSED_FOLDER", "closed", False),
                               ("IDI_OPEN_FOLDER", "open", False), ("IDI_DATABASE_URL", "url", True),
                               ("IDI_DATABASE_CLOSED_FOLDER", "closed", True),
                               ("IDI_DATABASE_OPEN_FOLDER", "open", True)):
        with open(os.path.join(res, "ICON", name + ".ico"), "wb") as f:
            f.write(tree_icon(kind, locked))
    for name, hot in (("IDB_FAVMENU_COLD", False), ("IDB_FAVMENU_HOT", True)):
        with open(os.path.join(res, "BITMAP", name + ".bmp"), "wb") as f:
            f.write(bmp24(menu_strip(hot)))
    with open(os.path.join(res, "CBMP", "BMP_LOGO_PRIVATEFAVORITES.png"), "wb") as f:
        f.write(logo(48).png())


if __name__ == "__main__":
    main()
