#!/usr/bin/env python3
"""Draws the secure-surfing feature's icons into resources/Tavrix/res/ICON, with the rasteriser
of draw-safe-pictures.py:
  IDI_FEATURE_SECURESURFING   a globe behind a shield: the feature
  IDI_SECURESURFING_ACTIVE    the globe with a green dot: the anonymising proxy is on
  IDI_SECURESURFING_INACTIVE  the globe in grey with a red dot: the proxy is off
  IDI_SECURESURFING_DISPLAY   the globe on a screen: the display settings
and the feature's logo, the globe behind the shield, into CBMP/BMP_LOGO_SECURESURFING.png (48 x 48,
transparent)

    draw-securesurfing-icons.py <repository root>
"""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

EDGE = (40, 60, 90, 255)
SEA = (52, 120, 210, 255)
LAND = (90, 180, 90, 255)
GREY_SEA = (150, 156, 166, 255)
GREY_LAND = (196, 200, 206, 255)
GREEN = (40, 170, 60, 255)
RED = (200, 50, 50, 255)
WHITE = (255, 255, 255, 255)
GOLD = (232, 186, 56, 255)
SCREEN = (70, 76, 88, 255)


def globe(r, k, cx, cy, rad, grey=False):
    r.shape(sp.circle(cx, cy, rad + 0.8 * k), EDGE)
    r.shape(sp.circle(cx, cy, rad), GREY_SEA if grey else SEA)
    land = GREY_LAND if grey else LAND
    r.shape(lambda x, y: sp.circle(cx, cy, rad)(x, y) and sp.circle(cx - 0.35 * rad, cy - 0.3 * rad, 0.45 * rad)(x, y),
            land)
    r.shape(lambda x, y: sp.circle(cx, cy, rad)(x, y) and sp.circle(cx + 0.45 * rad, cy + 0.35 * rad, 0.4 * rad)(x, y),
            land)
    # the equator and a meridian
    r.shape(lambda x, y: sp.circle(cx, cy, rad)(x, y) and abs(y - cy) < 0.35 * k, WHITE)
    r.shape(lambda x, y: sp.ring(cx, cy, rad * 0.55, rad * 0.55 + 0.7 * k)(x, y) and abs(x - cx) < rad * 0.56, WHITE)


def dot(r, k, colour):
    r.shape(sp.circle(12 * k, 12 * k, 3.6 * k), WHITE)
    r.shape(sp.circle(12 * k, 12 * k, 2.7 * k), colour)


def shield(r, k):
    top, bottom, left, right = 7 * k, 15.5 * k, 8.5 * k, 15.5 * k
    mid = (left + right) / 2

    def inside(x, y, grow=0.0):
        if y < top - grow or y > bottom + grow:
            return False
        half = (right - left) / 2 + grow
        if y > top + 4 * k:
            half *= max(0.0, (bottom + grow - y) / (bottom - top - 4 * k + grow))
        return abs(x - mid) <= half

    r.shape(lambda x, y: inside(x, y, 0.8 * k), EDGE)
    r.shape(inside, GOLD)


def draw(kind, s):
    r = sp.Raster(s, s)
    k = s / 16.0
    if kind == "feature":
        globe(r, k, 7 * k, 7 * k, 5.8 * k)
        shield(r, k)
    elif kind == "active":
        globe(r, k, 7.5 * k, 7.5 * k, 6.3 * k)
        dot(r, k, GREEN)
    elif kind == "inactive":
        globe(r, k, 7.5 * k, 7.5 * k, 6.3 * k, grey=True)
        dot(r, k, RED)
    else:
        r.shape(sp.rect(0.5 * k, 1.5 * k, 15.5 * k, 12.5 * k), EDGE)
        r.shape(sp.rect(1.5 * k, 2.5 * k, 14.5 * k, 11.5 * k), SCREEN)
        r.shape(sp.rect(6 * k, 12.5 * k, 10 * k, 14 * k), EDGE)
        r.shape(sp.rect(4 * k, 14 * k, 12 * k, 15.2 * k), EDGE)
        globe(r, k, 8 * k, 7 * k, 3.6 * k)
    return r


def main():
    res = os.path.join(sys.argv[1], "resources/Tavrix/res/ICON")
    for name, kind in (("IDI_FEATURE_SECURESURFING", "feature"), ("IDI_SECURESURFING_ACTIVE", "active"),
                       ("IDI_SECURESURFING_INACTIVE", "inactive"), ("IDI_SECURESURFING_DISPLAY", "display")):
        with open(os.path.join(res, name + ".ico"), "wb") as f:
            f.write(sp.ico_file([draw(kind, 16), draw(kind, 32)]))
    with open(os.path.join(sys.argv[1], "resources/Tavrix/res/CBMP/BMP_LOGO_SECURESURFING.png"), "wb") as f:
        f.write(draw("feature", 48).png())


if __name__ == "__main__":
    main()
