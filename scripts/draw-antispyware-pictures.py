#!/usr/bin/env python3
"""Draws the pictures of the anti-spyware starter and of the update wizard into
resources/Tavrix/res/CBMP, with the rasteriser of draw-safe-pictures.py:
  BMP_LOGO_ANTISPYWARE  a blue shield with a magnifying glass over it: the starter's logo,
                        48 x 48 and transparent
  BMP_UPDATESERVICE     a globe with a green arrow turning round it: the update wizard's
                        picture, 48 x 48 and transparent

    draw-antispyware-pictures.py <repository root>
"""
import importlib.util
import math
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

EDGE = (40, 56, 86, 255)
SHIELD_TOP, SHIELD_BOTTOM = (96, 156, 228, 255), (34, 84, 164, 255)
GLASS = (220, 236, 250, 230)
HANDLE = (90, 64, 40, 255)
SEA_TOP, SEA_BOTTOM = (110, 176, 236, 255), (40, 100, 184, 255)
LAND = (76, 160, 84, 255)
ARROW = (40, 150, 60, 255)


def shield(x0, y0, x1, y1):
    """A shield: straight sides down to the middle, then curving to a point at the bottom."""
    mid = (y0 + y1) / 2
    cx, half = (x0 + x1) / 2, (x1 - x0) / 2

    def inside(x, y):
        if y < y0 or y > y1:
            return False
        if y <= mid:
            return x0 <= x <= x1
        t = (y - mid) / (y1 - mid)
        return abs(x - cx) <= half * math.sqrt(max(0.0, 1 - t * t))
    return inside


def antispyware_logo(s):
    r = sp.Raster(s, s)
    u = s / 32.0
    r.shape(shield(4 * u, 2 * u, 24 * u, 28 * u), EDGE)
    r.shape(shield(5.2 * u, 3.2 * u, 22.8 * u, 26.4 * u), sp.vgrad(3 * u, 26 * u, SHIELD_TOP, SHIELD_BOTTOM))
    # the handle from the lower right of the glass to the corner
    r.shape(lambda x, y: abs((x - 21 * u) - (y - 21 * u)) <= 1.8 * u and 21 * u <= x <= 30 * u, HANDLE)
    r.shape(sp.ring(18 * u, 18 * u, 5 * u, 7 * u), EDGE)
    r.shape(sp.circle(18 * u, 18 * u, 5 * u), GLASS)
    r.shape(sp.circle(16.3 * u, 16.3 * u, 1.5 * u), (255, 255, 255, 255))
    return r


def update_picture(s):
    r = sp.Raster(s, s)
    u = s / 32.0
    cx = cy = 16 * u
    r.shape(sp.circle(cx, cy, 10 * u), EDGE)
    r.shape(sp.circle(cx, cy, 9.2 * u), sp.vgrad(cy - 9 * u, cy + 9 * u, SEA_TOP, SEA_BOTTOM))
    # two land masses, clipped to the globe
    for lx, ly, rx, ry in ((12.5, 12.5, 4, 3), (19, 19.5, 3.5, 4.5)):
        r.shape(lambda x, y, lx=lx, ly=ly, rx=rx, ry=ry: sp.circle(cx, cy, 9.2 * u)(x, y) and
                ((x - lx * u) / (rx * u)) ** 2 + ((y - ly * u) / (ry * u)) ** 2 <= 1, LAND)
    # the arrow: three quarters of a ring round the globe, its head at the upper right
    def arc(x, y):
        angle = math.atan2(y - cy, x - cx)
        return 12.3 * u <= math.hypot(x - cx, y - cy) <= 14.6 * u and not (-math.pi / 2 < angle < -math.pi / 10)
    r.shape(arc, ARROW)
    head = [(16 * u, -0.5 * u), (16 * u, 7.5 * u), (21.5 * u, 3.5 * u)]

    def triangle(x, y):
        (x0, y0), (x1, y1), (x2, y2) = head
        d = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2)
        a = ((y1 - y2) * (x - x2) + (x2 - x1) * (y - y2)) / d
        b = ((y2 - y0) * (x - x2) + (x0 - x2) * (y - y2)) / d
        return a >= 0 and b >= 0 and a + b <= 1
    r.shape(triangle, ARROW)
    return r


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "resources/Tavrix/res/CBMP")
    for name, draw in (("BMP_LOGO_ANTISPYWARE", antispyware_logo), ("BMP_UPDATESERVICE", update_picture)):
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(draw(48).png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
