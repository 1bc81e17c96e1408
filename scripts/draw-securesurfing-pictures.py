#!/usr/bin/env python3
"""Draws the secure-surfing main dialog's pictures into resources/Tavrix/res/CBMP: the two tab
backgrounds (the dialog's size in layout units), the six states of the proxy switch and the
country flags of the servers.

Uses the rasteriser of draw-safe-pictures.py; large plain areas are filled directly.

    draw-securesurfing-pictures.py <repository root>
"""
import importlib.util
import os
import sys

_spec = importlib.util.spec_from_file_location(
    "safe_pictures", os.path.join(os.path.dirname(os.path.abspath(__file__)), "draw-safe-pictures.py"))
sp = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(sp)

# The dialog's client area in layout units (the description's background element says the same).
DIALOG_W, DIALOG_H = 560, 440
TAB_H = 40
HEADER_TOP, HEADER_BOTTOM = (30, 58, 100, 255), (58, 104, 164, 255)
FACE = (243, 245, 249, 255)
TAB_ON = FACE
TAB_OFF = (120, 150, 190, 255)
WHITE = (255, 255, 255, 255)


def fill(r, x0, y0, x1, y1, colour):
    """Fills whole pixels; colour a tuple or a function of (x, y)."""
    for y in range(max(0, y0), min(r.h, y1)):
        for x in range(max(0, x0), min(r.w, x1)):
            c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
            r.px[y * r.w + x] = list(c)


def tab_background(active):
    r = sp.Raster(DIALOG_W, DIALOG_H, FACE)
    fill(r, 0, 0, DIALOG_W, TAB_H, sp.vgrad(0, TAB_H, HEADER_TOP, HEADER_BOTTOM))
    # two tabs of 200 units from x 12; the shown one merges with the face below
    for index in (0, 1):
        x0 = 12 + index * 206
        colour = TAB_ON if index == active else TAB_OFF
        r.shape(sp.rounded(x0, 8, x0 + 200, TAB_H + 6, 5), colour, box=(x0, 8, x0 + 201, TAB_H))
    fill(r, 0, TAB_H, DIALOG_W, TAB_H + 1, FACE)
    # a thin line under the header where no tab is shown
    fill(r, 0, TAB_H - 1, DIALOG_W, TAB_H, (200, 170, 70, 255))
    x0 = 12 + active * 206
    fill(r, x0 + 1, TAB_H - 1, x0 + 200, TAB_H, TAB_ON)
    # a frame around the map's place on the first panel
    if active == 0:
        fill(r, 15, 99, 545, 100, (150, 165, 185, 255))
        fill(r, 15, 311, 545, 312, (150, 165, 185, 255))
        fill(r, 15, 99, 16, 312, (150, 165, 185, 255))
        fill(r, 544, 99, 545, 312, (150, 165, 185, 255))
    return r


def switch_button(on, state):
    """The proxy switch, 200 x 40: a lamp and a face that the text lies on."""
    w, h = 200, 40
    r = sp.Raster(w, h)
    if on:
        top, bottom = (70, 180, 90, 255), (30, 120, 50, 255)
    else:
        top, bottom = (200, 90, 80, 255), (150, 40, 35, 255)
    if state == "pressed":
        top, bottom = bottom, top
    border = (255, 220, 110, 255) if state == "focused" else (40, 50, 70, 255)
    r.shape(sp.rounded(0.5, 0.5, w - 0.5, h - 0.5, 8), border)
    r.shape(sp.rounded(2.5, 2.5, w - 2.5, h - 2.5, 6.5), sp.vgrad(2, h - 2, top, bottom))
    # the power sign at the left
    r.shape(sp.ring(20, 20, 7.5, 10), WHITE, box=(8, 8, 32, 32))
    r.shape(sp.rect(18.6, 6, 21.4, 19), bottom, box=(15, 4, 25, 20))
    r.shape(sp.rect(19, 7, 21, 18), WHITE, box=(15, 4, 25, 20))
    return r


def stripes(r, colours, vertical):
    n = len(colours)
    for i, c in enumerate(colours):
        if vertical:
            fill(r, r.w * i // n, 0, r.w * (i + 1) // n, r.h, c)
        else:
            fill(r, 0, r.h * i // n, r.w, r.h * (i + 1) // n, c)


RED = (206, 17, 38, 255)
BLUE = (0, 56, 147, 255)
GREEN = (0, 122, 61, 255)
YELLOW = (252, 209, 22, 255)
BLACK = (20, 20, 20, 255)


def flag(code):
    w, h = 24, 16
    r = sp.Raster(w, h, WHITE)
    if code == "FR":
        stripes(r, [BLUE, WHITE, RED], True)
    elif code == "IT":
        stripes(r, [GREEN, WHITE, RED], True)
    elif code == "DE":
        stripes(r, [BLACK, (221, 0, 0, 255), (255, 206, 0, 255)], False)
    elif code == "NL":
        stripes(r, [(174, 28, 40, 255), WHITE, (33, 70, 139, 255)], False)
    elif code == "AT":
        stripes(r, [RED, WHITE, RED], False)
    elif code == "US":
        stripes(r, [RED if i % 2 == 0 else WHITE for i in range(7)], False)
        fill(r, 0, 0, 11, 9, (60, 59, 110, 255))
        for y in range(1, 9, 2):
            for x in range(1, 11, 2):
                r.px[y * w + x] = list(WHITE)
    elif code == "JP":
        r.shape(sp.circle(12, 8, 4.8), (188, 0, 45, 255))
    elif code == "CA":
        fill(r, 0, 0, 6, h, RED)
        fill(r, 18, 0, w, h, RED)
        r.shape(lambda x, y: abs(x - 12) + abs(y - 8) * 0.8 <= 4.2, RED)
    elif code == "CH":
        fill(r, 0, 0, w, h, RED)
        fill(r, 10, 3, 14, 13, WHITE)
        fill(r, 7, 6, 17, 10, WHITE)
    elif code == "SE":
        fill(r, 0, 0, w, h, (0, 106, 167, 255))
        fill(r, 7, 0, 10, h, (254, 204, 0, 255))
        fill(r, 0, 7, w, 10, (254, 204, 0, 255))
    elif code == "GB" or code == "AU":
        fill(r, 0, 0, w, h, (1, 33, 105, 255))
        cw = 12 if code == "AU" else w
        ch = 8 if code == "AU" else h
        r.shape(lambda x, y: x <= cw and y <= ch and (abs(x * ch - y * cw) <= 2 * cw or
                                                     abs(x * ch - (ch - y) * cw) <= 2 * cw), WHITE)
        fill(r, cw // 2 - 2, 0, cw // 2 + 2, ch, WHITE)
        fill(r, 0, ch // 2 - 2, cw, ch // 2 + 2, WHITE)
        fill(r, cw // 2 - 1, 0, cw // 2 + 1, ch, (200, 16, 46, 255))
        fill(r, 0, ch // 2 - 1, cw, ch // 2 + 1, (200, 16, 46, 255))
        if code == "AU":
            for cx, cy, rad in ((6, 12.5, 1.8), (18, 4, 1.2), (15, 8, 1.2), (20, 9, 1.2), (18, 13, 1.2)):
                r.shape(sp.circle(cx, cy, rad), WHITE)
    elif code == "BR":
        fill(r, 0, 0, w, h, (0, 156, 59, 255))
        r.shape(lambda x, y: abs(x - 12) / 10.5 + abs(y - 8) / 6.5 <= 1, (255, 223, 0, 255))
        r.shape(sp.circle(12, 8, 3.6), (0, 39, 118, 255))
    elif code == "ZA":
        fill(r, 0, 0, w, h // 2, RED)
        fill(r, 0, h // 2, w, h, BLUE)
        r.shape(lambda x, y: abs(y - 8) <= 3.2 or (x <= 12 and abs(y - 8) <= 3.2 + (12 - x) * 0.9), WHITE)
        r.shape(lambda x, y: abs(y - 8) <= 1.8 or (x <= 11 and abs(y - 8) <= 1.8 + (11 - x) * 0.9), GREEN)
        r.shape(lambda x, y: x <= 8.5 - abs(y - 8) * 1.1, (255, 184, 28, 255))
        r.shape(lambda x, y: x <= 7 - abs(y - 8) * 1.1, BLACK)
    # a thin grey edge keeps white flags apart from the face
    for x in range(w):
        for y in (0, h - 1):
            r.px[y * w + x] = [150, 150, 150, 255]
    for y in range(h):
        for x in (0, w - 1):
            r.px[y * w + x] = [150, 150, 150, 255]
    return r


COUNTRIES = ("AT", "AU", "BR", "CA", "CH", "DE", "FR", "GB", "IT", "JP", "NL", "SE", "US", "ZA")


def main():
    out = os.path.join(sys.argv[1], "resources/Tavrix/res/CBMP")
    pictures = {
        "BMP_SECURESURFING_MAINSCREEN_TAB0": tab_background(0),
        "BMP_SECURESURFING_MAINSCREEN_TAB1": tab_background(1),
    }
    for on, word in ((False, "OFF"), (True, "ON")):
        pictures["BMP_SECURESURFING_MSBUTTON_" + word] = switch_button(on, "normal")
        pictures["BMP_SECURESURFING_MSBUTTON_" + word + "_FOCUSED"] = switch_button(on, "focused")
        pictures["BMP_SECURESURFING_MSBUTTON_" + word + "_PRESSED"] = switch_button(on, "pressed")
    for code in COUNTRIES:
        pictures["BMP_COUNTRY_" + code] = flag(code)
    for name, raster in pictures.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(raster.png())


if __name__ == "__main__":
    main()
