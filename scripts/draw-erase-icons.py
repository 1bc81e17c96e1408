#!/usr/bin/env python3
"""Draws the erase icons into resources/Tavrix/res/ICON, with the shapes and icon writer of
draw-safe-pictures.py:
  IDI_ERASE                a sheet whose lower half is cut into strips (the shredder's overwrite
                           methods, the password manager's Delete)
  IDI_ONECLICKDESTRUCTION  an eraser wiping a trace (the tray's one-click erase of traces)
Each icon holds 16 x 16 and 32 x 32 32-bit images. And into resources/Tavrix/res/CBMP:
  BMP_TRACEDESTRUCTOR_ERASE_BACKGROUND  the erase run's dialog: a light header band of 75
                           pixels for the status text, the eraser at its right, the plain face below

    draw-erase-icons.py <repository root>
"""
import importlib.util
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("safe_pictures", os.path.join(HERE, "draw-safe-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)
Raster, rect, rounded, vgrad, ico_file = (pictures.Raster, pictures.rect, pictures.rounded, pictures.vgrad,
                                          pictures.ico_file)

OUTLINE = (70, 84, 110, 255)
PAPER = (250, 250, 246, 255)
LINES = (150, 165, 190, 255)


def draw_shredded_sheet(r, s):
    """A sheet with a folded corner; from the middle down it is cut into strips that spread."""
    u = s / 32.0
    x0, x1, top, cut, fold = 6 * u, 26 * u, 2 * u, 16 * u, 6 * u
    # the whole part: outline, then paper, the corner folded down
    sheet = lambda x, y: x0 <= x <= x1 and top <= y <= cut and not (x > x1 - fold and y < top + fold - (x1 - x))
    r.shape(sheet, OUTLINE)
    inner = lambda x, y: (x0 + u <= x <= x1 - u and top + u <= y <= cut and
                          not (x > x1 - fold - u * 0.5 and y < top + fold + u * 0.5 - (x1 - x)))
    r.shape(inner, PAPER)
    r.shape(lambda x, y: x1 - fold <= x <= x1 and top <= y <= top + fold and y >= top + fold - (x1 - x) - u * 0.2,
            (200, 208, 222, 255))
    # text lines on the whole part
    for row in range(3):
        y = top + (5 + 3 * row) * u
        r.shape(rect(x0 + 3 * u, y, x1 - (7 if row == 0 else 3) * u, y + 1.2 * u if s > 16 else y + 1), LINES)
    # strips: each leans away from the middle and ends at its own length
    strips = 5
    width = (x1 - x0) / strips
    for i in range(strips):
        sx0 = x0 + i * width + 0.4 * u
        sx1 = x0 + (i + 1) * width - 0.4 * u
        lean = (i - (strips - 1) / 2) * 0.18
        bottom = (29 - (i % 2) * 3) * u
        def strip(x, y, sx0=sx0, sx1=sx1, lean=lean, bottom=bottom):
            dx = (y - cut) * lean
            return cut + u <= y <= bottom and sx0 + dx <= x <= sx1 + dx
        def strip_inner(x, y, sx0=sx0, sx1=sx1, lean=lean, bottom=bottom):
            dx = (y - cut) * lean
            return cut + u <= y <= bottom - 0.8 * u and sx0 + dx + 0.8 * u <= x <= sx1 + dx - 0.8 * u
        r.shape(strip, OUTLINE)
        if s > 16:
            r.shape(strip_inner, PAPER)


def draw_eraser(r, s):
    """An eraser laid at an angle over a wiped trace."""
    u = s / 32.0
    # the trace it wipes: a fading stroke under it
    for i in range(6):
        x = (3 + 3.2 * i) * u
        r.shape(rounded(x, 25 * u, x + 2.4 * u, 27.5 * u, 1 * u), (90, 110, 140, 40 + 35 * i))
    angle = math.radians(-35)
    ca, sa = math.cos(angle), math.sin(angle)
    cx, cy = 17 * u, 14 * u
    half_w, half_h = 12 * u, 6 * u

    def local(x, y):
        dx, dy = x - cx, y - cy
        return dx * ca + dy * sa, -dx * sa + dy * ca

    def body(x, y, grow=0.0):
        lx, ly = local(x, y)
        return abs(lx) <= half_w + grow and abs(ly) <= half_h + grow

    r.shape(lambda x, y: body(x, y, 1.0 * u), OUTLINE)
    # the rubber end (left) and the paper sleeve (right)
    r.shape(lambda x, y: body(x, y) and local(x, y)[0] < -1 * u, vgrad(6 * u, 26 * u, (245, 120, 130, 255),
                                                                      (205, 70, 85, 255)))
    r.shape(lambda x, y: body(x, y) and local(x, y)[0] >= -1 * u, vgrad(2 * u, 22 * u, (110, 150, 215, 255),
                                                                       (50, 90, 165, 255)))
    r.shape(lambda x, y: body(x, y) and abs(local(x, y)[0] + 1 * u) <= 0.6 * u, OUTLINE)


def erase_background(w=330, h=240, header=75):
    """The erase dialog's face: a header that fades from pale blue into white, ended by a
    gradient line, the eraser at its right; the dialog's own grey below."""
    r = Raster(w, h, (236, 233, 216, 255))
    for y in range(header):
        t = y / float(header - 1)
        for x in range(w):
            k = min(1.0, 0.35 + 0.65 * x / float(w))
            c = [int(round(a + (b - a) * (1 - t * 0.4) * k)) for a, b in ((255, 214), (255, 228), (255, 247))]
            r.px[y * w + x] = [c[0], c[1], c[2], 255]
    for x in range(w):
        k = 1.0 - x / float(w)
        r.px[header * w + x] = [int(40 + 196 * (1 - k)), int(90 + 143 * (1 - k)), int(170 + 46 * (1 - k)), 255]
    # the eraser, 56 pixels, drawn over its own box in the header's right part
    size = 56
    eraser = Raster(size, size)
    draw_eraser(eraser, size)
    left, top = w - size - 14, (header - size) // 2
    for y in range(size):
        for x in range(size):
            c = eraser.px[y * size + x]
            if c[3]:
                r.blend(left + x, top + y, c, 1.0)
    return r


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
    with open(os.path.join(root, "resources/Tavrix/res/CBMP/BMP_TRACEDESTRUCTOR_ERASE_BACKGROUND.png"), "wb") as f:
        f.write(erase_background().png())
    folder = os.path.join(root, "resources/Tavrix/res/ICON")
    for name, draw in (("IDI_ERASE", draw_shredded_sheet), ("IDI_ONECLICKDESTRUCTION", draw_eraser)):
        images = []
        for s in (16, 32):
            raster = Raster(s, s)
            draw(raster, s)
            images.append(raster)
        with open(os.path.join(folder, name + ".ico"), "wb") as f:
            f.write(ico_file(images))
    return 0


if __name__ == "__main__":
    sys.exit(main())
