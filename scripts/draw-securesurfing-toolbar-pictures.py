#!/usr/bin/env python3
"""Draws the secure-surfing browser toolbar's pictures, with the rasteriser of
draw-safe-pictures.py and the globe of draw-securesurfing-icons.py:
  ICON/IDI_SECURESURFING_ANONYMITY_ON     the globe with a green mask: switch anonymity on
  ICON/IDI_SECURESURFING_ANONYMITY_OFF    the globe with a red bar: switch it off
  ICON/IDI_COMFORTANDSECURITY             a funnel: the filters
  ICON/IDI_SECURESURFING_CHECKANONIMITY   a magnifier over the globe: the surf check
  ICON/IDI_SECURESURFING_IGNORE           a crossed-out circle: the exclude list
  ICON/IDI_SECURESURFING_ROULETTE_START   a turning arrow with a green dot
  ICON/IDI_SECURESURFING_ROULETTE_STOP    a turning arrow with a red square
  ICON/IDI_SECURESURFING_ROULETTE_NEXT    a double arrow to the right
  BITMAP/IDB_MINILOGO_HOT                 the product's small logo, 67 x 16

    draw-securesurfing-toolbar-pictures.py <repository root>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    spec = importlib.util.spec_from_file_location(name, os.path.join(HERE, path))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


sp = load("safe_pictures", "draw-safe-pictures.py")
si = load("surf_icons", "draw-securesurfing-icons.py")
wm = load("worldmap_pictures", "draw-worldmap-pictures.py")

EDGE = (40, 60, 90, 255)
GREEN = (40, 170, 60, 255)
RED = (200, 50, 50, 255)
WHITE = (255, 255, 255, 255)
BLUE = (52, 120, 210, 255)
GREY = (120, 126, 136, 255)
GLASS = (210, 230, 250, 255)


def line(x0, y0, x1, y1, width):
    """A thick segment."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        s1, s2, s3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0)
    return inside


def arc(cx, cy, r0, r1, start, end):
    """A ring between two angles in degrees (counter-clockwise from the right, y down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if d < r0 or d > r1:
            return False
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return (start <= a <= end) if start <= end else (a >= start or a <= end)
    return inside


def badge(r, k, colour, square=False):
    r.shape(sp.circle(12 * k, 12 * k, 3.8 * k), WHITE)
    if square:
        r.shape(sp.rect(9.8 * k, 9.8 * k, 14.2 * k, 14.2 * k), colour)
    else:
        r.shape(sp.circle(12 * k, 12 * k, 2.8 * k), colour)


def turning_arrow(r, k):
    r.shape(arc(7.5 * k, 7.5 * k, 4.2 * k, 6.4 * k, 100, 20), BLUE)
    r.shape(triangle((9.8 * k, 4.2 * k), (15.2 * k, 4.2 * k), (12.8 * k, 8.6 * k)), BLUE)


def draw(kind, s):
    r = sp.Raster(s, s)
    k = s / 16.0
    if kind == "on":
        si.globe(r, k, 7.5 * k, 7.5 * k, 6.3 * k)
        badge(r, k, GREEN)
    elif kind == "off":
        si.globe(r, k, 7.5 * k, 7.5 * k, 6.3 * k, grey=True)
        r.shape(sp.circle(12 * k, 12 * k, 3.8 * k), WHITE)
        r.shape(sp.rect(9.6 * k, 11 * k, 14.4 * k, 13 * k), RED)
    elif kind == "filter":
        funnel = lambda x, y: (1.5 * k <= y <= 6.5 * k and abs(x - 8 * k) <= 6.5 * k - (y - 1.5 * k) * 0.9) or \
            (6.5 * k <= y <= 14.5 * k and abs(x - 8 * k) <= 1.6 * k)
        r.shape(lambda x, y: funnel(x, y) or (1 * k <= y <= 2.5 * k and abs(x - 8 * k) <= 7 * k), EDGE)
        r.shape(lambda x, y: 2.5 * k <= y <= 6 * k and abs(x - 8 * k) <= 5.4 * k - (y - 2.5 * k) * 0.9, BLUE)
    elif kind == "check":
        si.globe(r, k, 6.5 * k, 6.5 * k, 5.2 * k)
        r.shape(line(10.5 * k, 10.5 * k, 14.8 * k, 14.8 * k, 2.6 * k), EDGE)
        r.shape(sp.ring(9 * k, 9 * k, 2.6 * k, 3.8 * k), EDGE)
        r.shape(sp.circle(9 * k, 9 * k, 2.6 * k), GLASS)
    elif kind == "ignore":
        si.globe(r, k, 8 * k, 8 * k, 5.0 * k)
        r.shape(sp.ring(8 * k, 8 * k, 5.6 * k, 7.4 * k), RED)
        r.shape(line(3.6 * k, 3.6 * k, 12.4 * k, 12.4 * k, 1.9 * k), RED)
    elif kind == "start":
        turning_arrow(r, k)
        badge(r, k, GREEN)
    elif kind == "stop":
        turning_arrow(r, k)
        badge(r, k, RED, square=True)
    else:
        for dx in (0, 6 * k):
            r.shape(triangle((1.5 * k + dx, 2.5 * k), (8.5 * k + dx, 8 * k), (1.5 * k + dx, 13.5 * k)), EDGE)
            r.shape(triangle((2.6 * k + dx, 4.6 * k), (6.8 * k + dx, 8 * k), (2.6 * k + dx, 11.4 * k)), BLUE)
    return r


def minilogo():
    """67 x 16: a shield with a globe and three bars that stand for the product's name."""
    w, h = 67, 16
    r = sp.Raster(w, h, (255, 255, 255, 255))
    r.shape(sp.rounded(0.5, 0.5, w - 0.5, h - 0.5, 3), sp.vgrad(0, h, (58, 104, 164, 255), (30, 58, 100, 255)))
    si.globe(r, 0.85, 8, 8, 5.2)
    for i, (x0, x1) in enumerate(((17, 40), (43, 52), (55, 63))):
        r.shape(sp.rounded(x0, 5.5, x1, 10.5, 2), WHITE if i == 0 else (190, 210, 240, 255))
    return [[tuple(r.px[y * w + x][:3]) for x in range(w)] for y in range(h)]


def main():
    res = os.path.join(sys.argv[1], "resources/Tavrix/res")
    for name, kind in (("IDI_SECURESURFING_ANONYMITY_ON", "on"), ("IDI_SECURESURFING_ANONYMITY_OFF", "off"),
                       ("IDI_COMFORTANDSECURITY", "filter"), ("IDI_SECURESURFING_CHECKANONIMITY", "check"),
                       ("IDI_SECURESURFING_IGNORE", "ignore"), ("IDI_SECURESURFING_ROULETTE_START", "start"),
                       ("IDI_SECURESURFING_ROULETTE_STOP", "stop"), ("IDI_SECURESURFING_ROULETTE_NEXT", "next")):
        with open(os.path.join(res, "ICON", name + ".ico"), "wb") as f:
            f.write(sp.ico_file([draw(kind, 16), draw(kind, 32)]))
    wm.write_bmp(os.path.join(res, "BITMAP", "IDB_MINILOGO_HOT.bmp"), minilogo())


if __name__ == "__main__":
    main()
