#!/usr/bin/env python3
"""Draws the safe window's pictures and the safe icons into resources/Tavrix/res (CBMP, ICON).

Plain Python: shapes are rendered with 4 x 4 supersampling into RGBA rasters and written as PNG
files and as icons with 16 x 16 and 32 x 32 32-bit images.

    draw-safe-pictures.py <repository root>
"""
import math
import os
import struct
import sys
import zlib

SS = 4


class Raster:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, c, cover):
        if not (0 <= x < self.w and 0 <= y < self.h) or cover <= 0:
            return
        p = self.px[y * self.w + x]
        a = c[3] / 255.0 * cover
        pa = p[3] / 255.0
        oa = a + pa * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            p[i] = int(round((c[i] * a + p[i] * pa * (1 - a)) / oa))
        p[3] = int(round(oa * 255))

    def shape(self, inside, colour, box=None):
        """inside(x, y) in pixel units; colour a tuple or a function of (x, y)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                if hits:
                    c = colour(x + 0.5, y + 0.5) if callable(colour) else colour
                    self.blend(x, y, c, hits / (SS * SS))

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

    def dib(self):
        header = struct.pack("<IiiHHIIiiII", 40, self.w, self.h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        rows = []
        for y in range(self.h - 1, -1, -1):
            rows.append(bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in (p[2], p[1], p[0], p[3])))
        mask_row = ((self.w + 31) // 32) * 4
        return header + b"".join(rows) + b"\x00" * (mask_row * self.h)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def vgrad(y0, y1, top, bottom):
    def colour(x, y):
        t = min(1, max(0, (y - y0) / max(1e-6, y1 - y0)))
        return tuple(int(top[i] + (bottom[i] - top[i]) * t) for i in range(4))
    return colour


STEEL_TOP, STEEL_BOTTOM = (120, 138, 160, 255), (58, 70, 90, 255)
DARK = (30, 36, 48, 255)
GOLD = (230, 184, 60, 255)
GREEN = (40, 160, 70, 255)
RED = (200, 40, 40, 255)


def draw_safe(r, s, open_door=False, badge=None):
    """A safe of size s (pixels) into raster r at the origin."""
    u = s / 32.0
    r.shape(rounded(2 * u, 3 * u, 30 * u, 29 * u, 3 * u), vgrad(3 * u, 29 * u, STEEL_TOP, STEEL_BOTTOM))
    r.shape(rect(5 * u, 29 * u, 9 * u, 31 * u), DARK)
    r.shape(rect(23 * u, 29 * u, 27 * u, 31 * u), DARK)
    if open_door:
        r.shape(rounded(5 * u, 6 * u, 27 * u, 26 * u, 1.5 * u), (24, 28, 36, 255))
        r.shape(rect(7 * u, 15 * u, 25 * u, 16.2 * u), (90, 100, 116, 255))
        r.shape(lambda x, y: 1 * u <= x <= 7 * u and 5 * u + (7 * u - x) * 0.35 <= y <= 27 * u - (7 * u - x) * 0.35,
                vgrad(5 * u, 27 * u, (170, 186, 206, 255), (96, 110, 132, 255)))
    else:
        r.shape(rounded(5 * u, 6 * u, 27 * u, 26 * u, 1.5 * u), vgrad(6 * u, 26 * u, (150, 166, 188, 255), (86, 100, 122, 255)))
        r.shape(circle(16 * u, 16 * u, 6 * u), (48, 56, 72, 255))
        r.shape(circle(16 * u, 16 * u, 4.5 * u), GOLD)
        r.shape(circle(16 * u, 16 * u, 1.6 * u), DARK)
        r.shape(rect(15.3 * u, 10.5 * u, 16.7 * u, 13 * u), DARK)
        r.shape(rect(24 * u, 12 * u, 25.6 * u, 20 * u), (200, 208, 220, 255))
    if badge == "plus":
        r.shape(circle(24 * u, 24 * u, 7 * u), GREEN)
        r.shape(rect(20 * u, 23 * u, 28 * u, 25 * u), (255, 255, 255, 255))
        r.shape(rect(23 * u, 20 * u, 25 * u, 28 * u), (255, 255, 255, 255))
    elif badge == "gear":
        r.shape(lambda x, y: (lambda d, a: d <= 7 * u and (d <= 5.6 * u or math.cos(6 * a) > 0.2) and d >= 2.2 * u)(
            math.hypot(x - 24 * u, y - 24 * u), math.atan2(y - 24 * u, x - 24 * u)), (70, 80, 96, 255))
    elif badge == "eye":
        r.shape(lambda x, y: ((x - 24 * u) / (7 * u)) ** 2 + ((y - 24 * u) / (4.5 * u)) ** 2 <= 1, (255, 255, 255, 255))
        r.shape(circle(24 * u, 24 * u, 2.6 * u), (30, 90, 180, 255))
    elif badge == "key":
        r.shape(ring(20 * u, 24 * u, 2 * u, 4 * u), GOLD)
        r.shape(rect(23.5 * u, 23 * u, 31 * u, 25 * u), GOLD)
        r.shape(rect(28 * u, 25 * u, 29.5 * u, 28 * u), GOLD)
    elif badge == "cross":
        r.shape(circle(24 * u, 24 * u, 7 * u), RED)
        r.shape(lambda x, y: abs((x - 24 * u) - (y - 24 * u)) <= 1.2 * u and abs(x - 24 * u) <= 4 * u, (255, 255, 255, 255))
        r.shape(lambda x, y: abs((x - 24 * u) + (y - 24 * u)) <= 1.2 * u and abs(x - 24 * u) <= 4 * u, (255, 255, 255, 255))


def draw_folder(r, s):
    """A yellow folder with its tab, as the shell shows folders."""
    u = s / 32.0
    back = vgrad(5 * u, 27 * u, (236, 196, 84, 255), (206, 156, 40, 255))
    r.shape(rounded(2 * u, 5 * u, 14 * u, 11 * u, 1.5 * u), back)
    r.shape(rounded(2 * u, 8 * u, 30 * u, 27 * u, 2 * u), back)
    r.shape(rect(4 * u, 10 * u, 28 * u, 12 * u), (255, 255, 255, 235))
    r.shape(lambda x, y: 12 * u <= y <= 27 * u and 2 * u + (27 * u - y) * 0.12 <= x <= 30 * u - (27 * u - y) * 0.02,
            vgrad(12 * u, 27 * u, (255, 224, 120, 255), (232, 180, 56, 255)))


def draw_file_types(r, s):
    """A sheet with a turned corner and a small safe on it: the files a safe opens with."""
    u = s / 32.0
    r.shape(lambda x, y: 5 * u <= x <= 23 * u and 2 * u <= y <= 30 * u and not (x > 17 * u and y < 2 * u + (x - 17 * u)),
            (250, 250, 252, 255))
    r.shape(lambda x, y: (5 * u <= x <= 23 * u and 2 * u <= y <= 30 * u and not (x > 17 * u and y < 2 * u + (x - 17 * u)))
            and not (6 * u <= x <= 22 * u and 3 * u <= y <= 29 * u), (90, 100, 116, 255))
    r.shape(lambda x, y: 17 * u <= x <= 23 * u and 2 * u <= y <= 8 * u and y >= 2 * u + (x - 17 * u), (200, 208, 220, 255))
    for row in range(4):
        r.shape(rect(8 * u, (10 + 3 * row) * u, 19 * u, (11 + 3 * row) * u), (150, 160, 176, 255))
    inner = Raster(r.w, r.h)
    draw_safe(inner, int(round(16 * u)))
    for y in range(inner.h):
        for x in range(inner.w):
            p = inner.px[y * inner.w + x]
            if p[3]:
                r.blend(x + int(round(15 * u)), y + int(round(15 * u)), tuple(p), 1.0)


def draw_cake(r, s):
    """A round cake of which a slice is cut: what a safe's size gives and takes."""
    u = s / 32.0
    cx, cy, rad = 15 * u, 17 * u, 12 * u

    def cake(x, y):
        return math.hypot(x - cx, y - cy) <= rad and not (x >= cx and y <= cy)

    def slice_(x, y):
        dx, dy = x - (cx + 2.5 * u), y - (cy - 2.5 * u)
        return math.hypot(dx, dy) <= rad and dx >= 0 and dy <= 0

    r.shape(cake, vgrad(5 * u, 29 * u, (96, 150, 220, 255), (40, 86, 160, 255)))
    r.shape(slice_, vgrad(3 * u, 15 * u, (250, 196, 72, 255), (214, 150, 30, 255)))
    r.shape(lambda x, y: cake(x, y) and not math.hypot(x - cx, y - cy) <= rad - 1.2 * u, (24, 50, 100, 255))


def icon(kind, sizes=(16, 32)):
    images = []
    for s in sizes:
        r = Raster(s, s)
        if callable(kind):
            kind(r, s)
        else:
            draw_safe(r, s, *kind)
        images.append(r)
    return ico_file(images)


def ico_file(images):
    """An icon file of the rasters, each a 32-bit image."""
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    blobs = []
    for r in images:
        blob = r.dib()
        out += struct.pack("<BBBBHHII", r.w, r.h, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
        blobs.append(blob)
    return out + b"".join(blobs)


def picture(w, h, kind, scale=None):
    r = Raster(w, h)
    draw_safe(r, scale or min(w, h), *kind)
    return r


def status_glyph(w, kind):
    """The 32-pixel pictures of the slot buttons: plain glyphs, no safe body."""
    r = Raster(w, w)
    u = w / 32.0
    if kind == "open":
        r.shape(ring(16 * u, 18 * u, 6 * u, 10 * u), GREEN)
        r.shape(rect(4 * u, 6 * u, 16 * u, 16 * u), (0, 0, 0, 0))
        r.shape(lambda x, y: 0, GREEN)
        r = Raster(w, w)
        r.shape(rounded(6 * u, 14 * u, 26 * u, 29 * u, 2 * u), GREEN)
        r.shape(lambda x, y: ring(12 * u, 12 * u, 5 * u, 8 * u)(x, y) and y <= 13 * u, GREEN)
        r.shape(rect(4 * u, 12 * u, 7 * u, 14.5 * u), GREEN)
        r.shape(circle(16 * u, 20 * u, 2 * u), (255, 255, 255, 255))
        r.shape(rect(15.2 * u, 20 * u, 16.8 * u, 25 * u), (255, 255, 255, 255))
    elif kind == "close":
        r.shape(rounded(6 * u, 14 * u, 26 * u, 29 * u, 2 * u), RED)
        r.shape(lambda x, y: ring(16 * u, 13 * u, 5 * u, 8 * u)(x, y) and y <= 14.5 * u, RED)
        r.shape(circle(16 * u, 20 * u, 2 * u), (255, 255, 255, 255))
        r.shape(rect(15.2 * u, 20 * u, 16.8 * u, 25 * u), (255, 255, 255, 255))
    elif kind == "create":
        r.shape(circle(16 * u, 16 * u, 13 * u), GREEN)
        r.shape(rect(9 * u, 14 * u, 23 * u, 18 * u), (255, 255, 255, 255))
        r.shape(rect(14 * u, 9 * u, 18 * u, 23 * u), (255, 255, 255, 255))
    elif kind == "config":
        r.shape(lambda x, y: (lambda d, a: d <= 13 * u and (d <= 10.5 * u or math.cos(8 * a) > 0.1) and d >= 4.5 * u)(
            math.hypot(x - 16 * u, y - 16 * u), math.atan2(y - 16 * u, x - 16 * u)), (70, 84, 104, 255))
    elif kind == "display":
        r.shape(rounded(3 * u, 8 * u, 29 * u, 27 * u, 2 * u), (236, 190, 70, 255))
        r.shape(rounded(3 * u, 5 * u, 14 * u, 10 * u, 1.5 * u), (236, 190, 70, 255))
        r.shape(rounded(5 * u, 12 * u, 27 * u, 25 * u, 1.5 * u), (250, 214, 110, 255))
    return r


def background(w, h):
    r = Raster(w, h, (244, 246, 250, 255))
    r.shape(rect(0, 0, w, 112), vgrad(0, 112, (34, 64, 112, 255), (70, 118, 180, 255)))
    r.shape(rect(0, 110, w, 112), (200, 170, 70, 255))
    # the logo at (437, 48)-(537, 72): a shield with a keyhole
    r.shape(rounded(437, 48, 537, 72, 6), (255, 255, 255, 60))
    r.shape(lambda x, y: abs(x - 452) <= 8 - max(0, y - 60) * 0.6 and 51 <= y <= 70, GOLD)
    r.shape(circle(452, 57, 2.4), (34, 64, 112, 255))
    r.shape(rect(451, 57, 453, 63), (34, 64, 112, 255))
    for i, row in enumerate(["XXX..X.X.XXX.XXX.X.X", "X.X..X.X.X...X...XX.", "XXX..XXX.XX..XX..X.X"]):
        pass
    # three bars that read as a word mark beside the shield
    r.shape(rounded(466, 53, 530, 57, 2), (255, 255, 255, 220))
    r.shape(rounded(466, 60, 516, 63, 1.5), (255, 255, 255, 160))
    r.shape(rounded(466, 66, 504, 68.5, 1.2), (255, 255, 255, 120))
    # a large faint safe at the header's right
    big = Raster(72, 72)
    draw_safe(big, 72, False, None)
    for y in range(72):
        for x in range(72):
            p = big.px[y * 72 + x]
            if p[3]:
                r.blend(352 + x, 28 + y, (p[0], p[1], p[2], 255), p[3] / 255.0 * 0.35)
    return r


def title(w, h, text_rows):
    """A title picture: a row of block letters made from a 5 x 7 font."""
    r = Raster(w, h)
    font = {
        "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
        "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
        "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
        "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
        "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
        "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
        "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
        " ": ["00000"] * 7,
    }
    cell = 4
    x = 0
    for ch in text_rows:
        glyph = font[ch]
        for gy, row in enumerate(glyph):
            for gx, bit in enumerate(row):
                if bit == "1":
                    r.shape(rounded(x + gx * cell, 4 + gy * cell, x + gx * cell + cell - 0.5, 4 + gy * cell + cell - 0.5, 1),
                            (255, 255, 255, 255))
        x += 6 * cell
    return r


def main():
    root = sys.argv[1]
    cbmp = os.path.join(root, "resources/Tavrix/res/CBMP")
    ico = os.path.join(root, "resources/Tavrix/res/ICON")
    pictures = {
        "BMP_SAFE_BACKGROUND": background(560, 460),
        "BMP_SAFE_TITLE_INT": title(140, 36, "SAFE"),
        "BMP_SAFE_TITLE_FR": title(164, 36, "COFFRE"),
        "BMP_LOGO_SAFE": picture(48, 48, (False, None)),
        "BMP_SAFE_STATUS_BIG_OPEN": picture(64, 64, (True, None)),
        "BMP_SAFE_STATUS_BIG_CLOSE": picture(64, 64, (False, None)),
        "BMP_SAFE_STATUS_OPEN": status_glyph(32, "open"),
        "BMP_SAFE_STATUS_CLOSE": status_glyph(32, "close"),
        "BMP_SAFE_STATUS_CREATE": status_glyph(32, "create"),
        "BMP_SAFE_STATUS_CONFIG": status_glyph(32, "config"),
        "BMP_SAFE_STATUS_DISPLAY": status_glyph(32, "display"),
    }
    pane = Raster(40, 40)
    pane.shape(rounded(1, 1, 39, 39, 6), (255, 255, 255, 150))
    pane.shape(lambda x, y: rounded(1, 1, 39, 39, 6)(x, y) and not rounded(2, 2, 38, 38, 5)(x, y), (40, 70, 120, 200))
    pictures["BMP_SAFE_PANEBUTTON"] = pane
    pictures["BMP_SAFE_PANEBUTTON_UNUSED"] = Raster(40, 40)
    for name, raster in pictures.items():
        with open(os.path.join(cbmp, name + ".png"), "wb") as f:
            f.write(raster.png())
    icons = {
        "IDI_FEATURE_SAFE": (False, None),
        "IDI_SAFE_CREATE": (False, "plus"),
        "IDI_SAFE_CLOSED": (False, None),
        "IDI_SAFE_OPENED": (True, None),
        "IDI_SAFE_DISPLAY": (True, "eye"),
        "IDI_SAFE_CHANGEPASSWORD": (False, "key"),
        "IDI_SAFE_CLOSEALL": (False, "cross"),
        "IDI_SAFE_CLOSED_SYSTRAY_LEGACY": (False, None),
        "IDI_SAFE_OPENED_SYSTRAY_LEGACY": (True, None),
        "IDI_FOLDER_XP": draw_folder,
        "IDI_SAFE_FILE_TYPES": draw_file_types,
        "IDI_SAFE_RESIZE_KUCHEN": draw_cake,
    }
    for name, kind in icons.items():
        with open(os.path.join(ico, name + ".ico"), "wb") as f:
            f.write(icon(kind))


if __name__ == "__main__":
    main()
