#!/usr/bin/env python3
"""Draws the e-mail encryption feature's pictures into resources/Tavrix/res: a closed envelope
with a lock-coloured seal, as the logo (CBMP/BMP_LOGO_EMAILENCRYPTION.png, 48 x 48, transparent)
and as the Explorer command's bitmap (BITMAP/IDB_SHELL_SENDFILE.bmp, 16 x 16, white ground).

    draw-emailencryption-pictures.py <repository root>
"""
import os
import struct
import sys
import zlib

BORDER = (40, 60, 120)
BODY = (235, 240, 250)
SEAL = (200, 150, 30)


def envelope(n, ground):
    """The colour of pixel (x, y) of an n x n envelope; ground outside it."""
    top, bottom = n // 4, n - n // 4 - 1
    left, right = n // 16, n - n // 16 - 1
    middle = (left + right) / 2
    flap = (bottom - top) * 0.55

    def colour(x, y):
        if not (top <= y <= bottom and left <= x <= right):
            return ground
        if y in (top, bottom) or x in (left, right):
            return BORDER
        depth = (x - left) / (middle - left) if x <= middle else (right - x) / (right - middle)
        if abs((y - top) - depth * flap) < max(1, n / 24):
            return BORDER
        if abs(x - middle) < n / 10 and abs(y - (bottom - n / 8)) < n / 10:
            return SEAL
        return BODY
    return colour


def write_bmp(path, n, ground):
    colour = envelope(n, ground)
    rows = b"".join(bytes((c[2], c[1], c[0])) for y in range(n - 1, -1, -1) for c in (colour(x, y) for x in range(n)))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, n, n, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as out:
        out.write(header + rows)


def write_png(path, n):
    colour = envelope(n, None)
    raw = b"".join(b"\0" + b"".join(bytes(c + (255,)) if c else b"\0\0\0\0" for c in (colour(x, y) for x in range(n)))
                   for y in range(n))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    res = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "resources", "Tavrix", "res")
    write_bmp(os.path.join(res, "BITMAP", "IDB_SHELL_SENDFILE.bmp"), 16, (255, 255, 255))
    write_png(os.path.join(res, "CBMP", "BMP_LOGO_EMAILENCRYPTION.png"), 48)


if __name__ == "__main__":
    main()
