#!/usr/bin/env python3
"""Adds the finish page's action pictures to the file manager's tool bar strip (IDB_TOOLBAR,
38 x 38 cells on magenta): cell 17 stays empty, 18 opens a folder (explore), 19 is a letter
(e-mail), 20 a loudspeaker (examine a sound or picture). Cells already there are kept.
    scripts/extend-toolbar-strip.py [path of IDB_TOOLBAR.bmp]
"""
import pathlib
import struct
import sys

CELL = 38
MAGENTA = (255, 0, 255)
path = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                    pathlib.Path(__file__).resolve().parent.parent / "resources/Tavrix/res/BITMAP/IDB_TOOLBAR.bmp")
data = path.read_bytes()
width, height = struct.unpack("<ii", data[18:26])
offset = struct.unpack("<I", data[10:14])[0]
stride = (width * 3 + 3) // 4 * 4
pixels = [[tuple(reversed(data[offset + (height - 1 - y) * stride + x * 3:][:3])) for x in range(width)]
          for y in range(height)]
cells = width // CELL
if cells >= 21:
    sys.exit(f"{path.name} has {cells} cells already")
for row in pixels:
    row.extend([MAGENTA] * ((21 - cells) * CELL))


def fill(cell, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            pixels[y][cell * CELL + x] = colour


def outline(cell, x0, y0, x1, y1, colour):
    fill(cell, x0, y0, x1, y0 + 1, colour)
    fill(cell, x0, y1 - 1, x1, y1, colour)
    fill(cell, x0, y0, x0 + 1, y1, colour)
    fill(cell, x1 - 1, y0, x1, y1, colour)


DARK = (64, 64, 64)
# 18: an open folder
fill(18, 6, 10, 18, 14, (222, 170, 40))
fill(18, 6, 13, 32, 29, (240, 196, 64))
outline(18, 6, 13, 32, 29, (150, 100, 20))
fill(18, 10, 18, 34, 29, (250, 214, 100))
outline(18, 10, 18, 34, 29, (150, 100, 20))
# 19: a letter
fill(19, 5, 10, 33, 28, (250, 250, 250))
outline(19, 5, 10, 33, 28, DARK)
for i in range(14):
    pixels[10 + i * 9 // 14][19 * CELL + 5 + i] = DARK
    pixels[10 + i * 9 // 14][19 * CELL + 32 - i] = DARK
# 20: a loudspeaker
fill(20, 7, 15, 14, 23, (90, 90, 90))
for i in range(9):
    fill(20, 14 + i, 15 - i, 15 + i, 23 + i, (60, 60, 60))
for i in range(3):
    fill(20, 26 + i * 3, 14 - i * 2, 27 + i * 3, 24 + i * 2, (40, 110, 200))

width = 21 * CELL
stride = (width * 3 + 3) // 4 * 4
body = bytearray()
for y in range(height - 1, -1, -1):
    line = bytearray()
    for r, g, b in pixels[y]:
        line += bytes((b, g, r))
    body += line + bytes(stride - len(line))
header = bytearray(data[:offset])
struct.pack_into("<I", header, 2, offset + len(body))
struct.pack_into("<i", header, 18, width)
struct.pack_into("<I", header, 34, len(body))
path.write_bytes(bytes(header) + bytes(body))
print(f"{path.name}: {width} x {height}")
