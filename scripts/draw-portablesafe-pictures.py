#!/usr/bin/env python3
"""Draws the portable safe's pictures into resources/Tavrix/res, with the shapes, the safe and
the icon writer of draw-safe-pictures.py:
  ICON/IDI_FEATURE_PORTABLESAFE  a CD behind a small safe (a safe that travels on a disc or a
                                 stick: the safe window's tool bar, the tray menu, the builder's
                                 title bar); 16 x 16, 32 x 32 and 48 x 48 32-bit images
  CBMP/BMP_LOGO_PORTABLESAFE     the same, 48 x 48 and transparent: the builder wizard's header
  CBMP/BMP_MEDIUM_CDROM, _DVD, _DVD_DL
                                 the media above the CD/DVD size slider, 32 x 32 and transparent:
                                 a silver disc, a disc with the violet sheen of a DVD, and two
                                 such discs one behind the other (two layers); no lettering, so
                                 that they read alike in every language

    draw-portablesafe-pictures.py <repository root>
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location("safe_pictures", os.path.join(HERE, "draw-safe-pictures.py"))
pictures = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(pictures)
Raster, circle, ring, vgrad, ico_file, draw_safe = (pictures.Raster, pictures.circle, pictures.ring, pictures.vgrad,
                                                    pictures.ico_file, pictures.draw_safe)

OUTLINE = (70, 84, 110, 255)


def draw_portable_safe(r, s):
    """The disc in the upper left, the safe at two thirds of the size in the lower right."""
    u = s / 32.0
    cx, cy, radius = 13 * u, 13 * u, 12 * u
    r.shape(circle(cx, cy, radius), OUTLINE)
    r.shape(circle(cx, cy, radius - 0.9 * u), vgrad(cy - radius, cy + radius, (236, 240, 248, 255),
                                                      (168, 182, 206, 255)))
    # the rainbow sheen of the written tracks, a band across the disc
    r.shape(lambda x, y: circle(cx, cy, radius - 1.5 * u)(x, y) and abs((x - cx) - (y - cy)) <= 2.2 * u,
            (186, 214, 240, 255))
    r.shape(ring(cx, cy, 2.2 * u, 3.6 * u), (120, 134, 160, 255))
    r.shape(circle(cx, cy, 2.2 * u), (250, 250, 252, 255))
    size = int(round(s * 0.66))
    safe = Raster(size, size)
    draw_safe(safe, size)
    left, top = s - size, s - size
    for y in range(size):
        for x in range(size):
            c = safe.px[y * size + x]
            if c[3]:
                r.blend(left + x, top + y, c, 1.0)


def draw_disc(r, s, cx, cy, radius, sheen):
    """A disc with its centre hole and a band of the sheen across its written tracks."""
    u = s / 32.0
    r.shape(circle(cx, cy, radius), OUTLINE)
    r.shape(circle(cx, cy, radius - 0.9 * u), vgrad(cy - radius, cy + radius, (240, 242, 248, 255),
                                                      (176, 186, 204, 255)))
    r.shape(lambda x, y: circle(cx, cy, radius - 1.5 * u)(x, y) and abs((x - cx) - (y - cy)) <= 2.6 * u, sheen)
    r.shape(ring(cx, cy, 2.4 * u, 4.2 * u), (120, 134, 160, 255))
    r.shape(circle(cx, cy, 2.4 * u), (250, 250, 252, 255))


# The sheen of each medium: a CD's is light blue, a DVD's violet.
MEDIA = (("BMP_MEDIUM_CDROM", (186, 214, 240, 255), 1), ("BMP_MEDIUM_DVD", (176, 140, 220, 255), 1),
         ("BMP_MEDIUM_DVD_DL", (176, 140, 220, 255), 2))


def draw_medium(r, s, sheen, layers):
    u = s / 32.0
    if layers == 1:
        draw_disc(r, s, 16 * u, 16 * u, 15 * u, sheen)
    else:
        draw_disc(r, s, 12 * u, 12 * u, 11.5 * u, sheen)
        draw_disc(r, s, 20 * u, 20 * u, 11.5 * u, sheen)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(HERE)
    images = []
    for s in (16, 32, 48):
        raster = Raster(s, s)
        draw_portable_safe(raster, s)
        images.append(raster)
    with open(os.path.join(root, "resources/Tavrix/res/ICON/IDI_FEATURE_PORTABLESAFE.ico"), "wb") as f:
        f.write(ico_file(images))
    with open(os.path.join(root, "resources/Tavrix/res/CBMP/BMP_LOGO_PORTABLESAFE.png"), "wb") as f:
        f.write(images[2].png())
    for name, sheen, layers in MEDIA:
        raster = Raster(32, 32)
        draw_medium(raster, 32, sheen, layers)
        with open(os.path.join(root, "resources/Tavrix/res/CBMP", name + ".png"), "wb") as f:
            f.write(raster.png())
    return 0


if __name__ == "__main__":
    sys.exit(main())
