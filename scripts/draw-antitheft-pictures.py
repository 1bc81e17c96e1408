#!/usr/bin/env python3
"""Draws the anti-theft feature's pictures into resources/Tavrix/res (CBMP, ICON): a notebook
computer with a location marker over its screen, as the logo (64 x 64) and as the feature icon
(16, 32 and 48 pixels).

Uses the rasteriser of draw-safe-pictures.py.

    draw-antitheft-pictures.py <repository root>
"""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

CASE = (60, 68, 84, 255)
SCREEN_TOP, SCREEN_BOTTOM = (120, 180, 235, 255), (40, 100, 180, 255)
BASE_TOP, BASE_BOTTOM = (175, 182, 195, 255), (110, 118, 132, 255)
MARKER = (215, 45, 40, 255)
WHITE = (255, 255, 255, 255)


def marker(cx, top, radius):
    """A map marker: a round head whose point lies 2.2 radii below its centre."""
    cy = top + radius
    tip = cy + 2.2 * radius

    def inside(x, y):
        if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius:
            return True
        if not (cy <= y <= tip):
            return False
        half = radius * (tip - y) / (tip - cy)
        return abs(x - cx) <= half
    return inside


def notebook(r, s):
    k = s / 16.0
    # the lid with its screen, then the keyboard half seen from the front
    r.shape(sp.rounded(2 * k, 2 * k, 14 * k, 11 * k, 0.8 * k), CASE)
    r.shape(sp.rect(3 * k, 3 * k, 13 * k, 10 * k), sp.vgrad(3 * k, 10 * k, SCREEN_TOP, SCREEN_BOTTOM))
    r.shape(lambda x, y: 11 * k <= y <= 14 * k and abs(x - 8 * k) <= 6 * k + (y - 11 * k) * 0.6,
            sp.vgrad(11 * k, 14 * k, BASE_TOP, BASE_BOTTOM))
    r.shape(sp.rect(6.5 * k, 12 * k, 9.5 * k, 12.8 * k), CASE)
    # the marker stands on the screen; its ring reads at every size
    radius = 2.6 * k
    r.shape(marker(8 * k, 0.6 * k, radius + 0.6 * k), WHITE)
    r.shape(marker(8 * k, 1.2 * k, radius), MARKER)
    if s >= 24:
        r.shape(sp.circle(8 * k, 1.2 * k + radius, radius * 0.42), WHITE)


def main():
    res = os.path.join(sys.argv[1], "resources/Tavrix/res")
    logo = sp.Raster(64, 64)
    notebook(logo, 64)
    with open(os.path.join(res, "CBMP", "BMP_LOGO_ANTITHEFT.png"), "wb") as f:
        f.write(logo.png())
    with open(os.path.join(res, "ICON", "IDI_FEATURE_ANTITHEFT.ico"), "wb") as f:
        f.write(sp.icon(notebook, sizes=(16, 32, 48)))


if __name__ == "__main__":
    main()
