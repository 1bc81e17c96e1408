#!/usr/bin/env python3
"""Draws the password manager's logo into resources/Tavrix/res/CBMP, with the shapes of
draw-safe-pictures.py:
  BMP_LOGO_PASSWORDMANAGER  a password database (a blue drum) with a golden key in front, 48 x 48
                            and transparent: the picture column of the manager's dialogs and pages

    draw-passwordmanager-pictures.py <repository root>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("safe_pictures", os.path.join(HERE, "draw-safe-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)
Raster, circle, ring, rect, vgrad = pictures.Raster, pictures.circle, pictures.ring, pictures.rect, pictures.vgrad

OUTLINE = (40, 60, 100, 255)
GOLD = (224, 176, 48, 255)
GOLD_DARK = (150, 110, 20, 255)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def draw_logo(r, s):
    """The drum in the upper left two thirds, the key across its lower right."""
    u = s / 32.0
    x0, x1, top, bottom, ry = 3 * u, 21 * u, 5 * u, 23 * u, 3 * u
    cx = (x0 + x1) / 2
    body = lambda x, y: (x0 <= x <= x1 and top <= y <= bottom) or ellipse(cx, bottom, (x1 - x0) / 2, ry)(x, y)
    r.shape(lambda x, y: body(x, y) or ellipse(cx, top, (x1 - x0) / 2, ry)(x, y), OUTLINE)
    inner = lambda x, y: ((x0 + u <= x <= x1 - u and top <= y <= bottom) or
                          ellipse(cx, bottom, (x1 - x0) / 2 - u, ry - u)(x, y))
    r.shape(inner, vgrad(top, bottom + ry, (110, 160, 225, 255), (45, 90, 170, 255)))
    # the bands between the drum's layers
    for y in (11 * u, 17 * u):
        r.shape(lambda px, py, y=y: x0 + u <= px <= x1 - u and abs(py - y - ry * math.sqrt(max(
            0.0, 1 - ((px - cx) / ((x1 - x0) / 2)) ** 2)) * 0.6) <= 0.6 * u, OUTLINE)
    r.shape(ellipse(cx, top, (x1 - x0) / 2 - u, ry - u), (185, 210, 245, 255))
    # the key: a ring at the left, the shaft to the lower right, two teeth
    angle = math.radians(35)
    ca, sa = math.cos(angle), math.sin(angle)
    kx, ky = 16 * u, 19 * u

    def local(x, y):
        dx, dy = x - kx, y - ky
        return dx * ca + dy * sa, -dx * sa + dy * ca

    def key(x, y, grow=0.0):
        lx, ly = local(x, y)
        head = math.hypot(lx, ly) <= 5 * u + grow and math.hypot(lx, ly) >= 2 * u - grow
        shaft = 4 * u - grow <= lx <= 15 * u + grow and abs(ly) <= 1.3 * u + grow
        teeth = (10 * u - grow <= lx <= 11.8 * u + grow or 13.2 * u - grow <= lx <= 15 * u + grow) and \
            1.3 * u - grow <= ly <= 4 * u + grow
        return head or shaft or teeth

    r.shape(lambda x, y: key(x, y, 0.8 * u), GOLD_DARK)
    r.shape(key, vgrad(14 * u, 30 * u, (250, 214, 96, 255), GOLD))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
    raster = Raster(48, 48)
    draw_logo(raster, 48)
    with open(os.path.join(root, "resources/Tavrix/res/CBMP/BMP_LOGO_PASSWORDMANAGER.png"), "wb") as f:
        f.write(raster.png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
