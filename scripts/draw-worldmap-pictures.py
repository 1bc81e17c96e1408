#!/usr/bin/env python3
"""Draws the secure-surfing map pictures into resources/Tavrix/res/BITMAP and the globe's
textures into standins/qorm3d/models.

Plain Python: the continents are coarse outlines (longitude, latitude in degrees, north
positive), filled per pixel. The 2D map pictures follow the map control's projection with the
calibration -85, 61, -180, 175: x = (lon + 185) / 360 * W and y = (lat + 114) / 175 * H, where
lat is the latitude value the control gets, north counted negative; so the pictures are north-up
from 114 degrees "north" (the band above the pole) to 61 degrees south.

    draw-worldmap-pictures.py <repository root>
"""
import math
import os
import struct
import sys
import zlib

LAND = [
    # North America
    [(-168, 66), (-162, 70), (-156, 71.3), (-140, 69.8), (-128, 70), (-115, 68.5), (-95, 71.5), (-85, 69.5),
     (-81, 64), (-94, 61), (-93, 57.5), (-86, 55.5), (-82, 55), (-79, 51.5), (-78.5, 56), (-77, 60.5),
     (-72, 61.5), (-65, 60), (-61, 56), (-56, 52), (-59, 47.5), (-64, 47), (-66, 44.5), (-70, 42), (-74, 40.5),
     (-76, 37), (-75.5, 35), (-78, 33.8), (-81, 31.5), (-80, 26.5), (-81, 25), (-82.5, 27.5), (-84, 30),
     (-89, 30.2), (-94, 29.5), (-97.5, 27.5), (-97.5, 22), (-95.5, 18.8), (-91, 19), (-90.5, 21),
     (-87, 21.5), (-88, 16), (-84, 15.8), (-83.2, 10), (-79.5, 9.3), (-77.5, 8.5), (-79, 7.5), (-81, 7.2),
     (-85.8, 10.5), (-87.5, 13), (-92, 14.5), (-96, 15.7), (-101, 17.2), (-105.5, 20), (-105.5, 23),
     (-109, 26), (-112.5, 31.3), (-114.8, 31.5), (-112.5, 27.5), (-110, 23), (-112, 24.8), (-114.5, 28),
     (-116, 30.5), (-117.2, 32.7), (-118.5, 34), (-120.7, 34.6), (-122.5, 37.5), (-124, 40.5), (-124.5, 43),
     (-124, 47), (-125, 49), (-128, 51), (-133, 55), (-136, 58.2), (-140, 59.8), (-146, 60.8), (-151, 59.5),
     (-154, 58), (-158, 56.5), (-164, 54.6), (-158, 58.5), (-162, 59.8), (-165.5, 62), (-164, 63.5),
     (-161, 64.5), (-166, 65.5)],
    # Greenland and the Canadian islands
    [(-73, 78), (-60, 82), (-35, 83.5), (-20, 81.5), (-18, 76.5), (-22, 70.5), (-32, 68), (-40, 65),
     (-43, 60), (-50, 64), (-53.5, 68), (-56, 74), (-66, 76.5)],
    [(-81, 73.5), (-72, 71.5), (-62, 67), (-65, 63), (-72, 63.5), (-78, 64.5), (-88, 68.5), (-90, 72)],
    [(-92, 77), (-75, 78.5), (-62, 82.3), (-85, 83), (-95, 80.5)],
    [(-121, 72.5), (-105, 73.5), (-100, 70.5), (-110, 68.8), (-118, 69.5)],
    # South America
    [(-80, 9), (-75.5, 11), (-72, 12.3), (-63, 11), (-60, 8.3), (-52, 5), (-50, 0), (-44, -2.5), (-35, -5.2),
     (-35, -9), (-39, -15), (-41, -22), (-48, -26), (-49, -29), (-53, -34), (-58, -34.5), (-57, -38),
     (-62, -39), (-65, -42), (-66, -47), (-69, -51), (-68.5, -55), (-72, -53.5), (-74.5, -50), (-75.5, -45),
     (-73.5, -38), (-71.5, -30), (-70.3, -18), (-76, -14), (-81, -6), (-81, -3), (-80, 1), (-78, 4),
     (-77.3, 8)],
    # Eurasia: Gibraltar north round Scandinavia, east along the Arctic, south along the Pacific,
    # round India and Arabia, up the Red Sea and west along the Mediterranean
    [(-9, 37), (-9.3, 43), (-2, 43.5), (-1.3, 46), (-4.5, 48), (-1.5, 49.6), (2, 51), (4, 52), (7, 53.5),
     (8.5, 55.5), (8.2, 57), (10.5, 57.7), (10.5, 55), (12, 54.3), (14, 54), (19, 54.5), (21, 56), (21.5, 57.5),
     (24, 57.5), (24, 59.5), (29, 60), (23, 60), (21.5, 61), (21.5, 63), (25, 65), (22, 65.8), (17.5, 62.5),
     (19, 60), (16.5, 57), (14, 55.5), (12.5, 56), (11, 59), (8, 58), (5.5, 58.5), (5, 61), (5, 62.5),
     (10, 64), (14, 67), (18, 69.5), (25, 71), (31, 70), (40, 68), (44, 66.5), (34, 65), (39, 64.5),
     (44, 68.5), (54, 69), (60, 70), (69, 73), (80, 73), (87, 75), (100, 78), (113, 74), (128, 72),
     (140, 72.5), (160, 70), (170, 70), (180, 69), (180, 65), (178, 64.5), (170, 60), (163, 60), (163, 57),
     (156, 51), (156, 57), (162, 62), (155, 59.5), (143, 59.5), (137, 54), (141, 53), (140, 48), (135, 43),
     (129, 41), (129, 35), (126, 35), (126, 38), (125, 40), (122, 40), (121.5, 39), (118, 39), (119, 37),
     (122.5, 37), (120, 34), (122, 30), (120, 26), (117, 23.5), (112, 22), (108, 21.5), (106, 20),
     (106.5, 18), (109, 15), (109, 12), (105, 9), (103, 10.5), (100.5, 13.5), (99.3, 9), (100.5, 7),
     (103, 4), (104, 1.3), (101, 3), (98.5, 8), (98, 16), (94.3, 16), (94, 19), (92, 22), (89, 22),
     (87, 21.5), (86.5, 20), (80, 15.5), (80, 10), (77.5, 8), (76, 10), (73, 17), (72.5, 21), (70, 22.5),
     (67, 25), (62, 25.2), (57, 25.8), (56.5, 27), (54, 26.7), (51, 28), (48.5, 30), (48, 29.5),
     (50.5, 26), (51.5, 24), (54, 24), (56, 26.3), (56.5, 24.5), (59.7, 22.5), (57.5, 19), (55, 17.5),
     (52, 16), (45, 13), (43.5, 12.7), (42.5, 15.5), (39, 21), (35, 28.5), (34.5, 31.5), (35.5, 34.5),
     (36, 36.5), (32, 36.2), (28.5, 36.7), (27.5, 37), (26.5, 39), (26, 40.8), (22.8, 40.5), (23.5, 38),
     (23, 36.5), (21, 38), (19.5, 40), (19.5, 42), (15, 45), (13.7, 45.7), (12.3, 45.3), (13.5, 44),
     (16, 41.5), (18.5, 40), (15.6, 38), (16, 38), (12.5, 41.5), (10.5, 43), (9, 44), (6, 43), (3, 42),
     (0, 38.7), (-2, 36.7), (-5.5, 36)],
    # Africa
    [(-5.5, 35.8), (-1, 35.3), (3, 36.8), (10, 37.3), (11, 35.2), (10, 34), (11, 33), (15, 32.3), (19, 30.3),
     (20, 32), (23, 32.6), (25, 31.6), (29, 30.9), (32.5, 31.2), (32.5, 29.8), (34, 27), (35.5, 24),
     (37.5, 18), (39, 16), (41.5, 13.5), (43.3, 12), (44, 10.5), (51, 11.8), (51, 10.5), (49, 6), (46, 2),
     (41.5, -1.5), (40, -4), (39, -7), (40.5, -10.5), (40.5, -15), (36.5, -19), (35.5, -24), (32.5, -26),
     (32.5, -29), (30, -31.5), (27, -33.7), (22, -34), (18.5, -34.2), (18, -32), (15.5, -27), (14.5, -23),
     (12, -18), (12.5, -13), (13.5, -10), (12, -6), (9, -1), (9.5, 3.5), (8.5, 4.5), (4, 6.3), (1, 6),
     (-2, 4.8), (-7.5, 4.3), (-11.5, 6.8), (-13.5, 9.5), (-16.7, 12.4), (-17.5, 14.7), (-16, 19), (-17, 21),
     (-15, 25), (-13, 27.7), (-10, 29.5), (-9.6, 31), (-7, 33.7), (-6, 35.8)],
    [(49.3, -12), (50.5, -15.5), (49.5, -17), (47, -25), (45, -25.5), (43.5, -22), (44.5, -16), (47, -13.5)],
    # Australia and New Zealand
    [(114, -22), (114, -26), (115, -34), (118, -35), (123, -33.8), (126, -32.3), (131, -31.5), (134, -32.7),
     (136, -35), (138, -34.5), (138, -35.6), (140, -37.7), (143, -38.7), (146, -39), (150, -37.5),
     (151.5, -33), (153.5, -28), (153, -25), (149, -21), (146, -19), (145.5, -15), (143.5, -14),
     (142.5, -10.7), (141.5, -13), (141.6, -17), (140, -17.7), (136.5, -15.5), (136.8, -12.3),
     (132.5, -11.3), (130, -12.8), (129, -15), (126, -14), (122.5, -17), (121, -19.5)],
    [(172.7, -34.5), (175, -36.5), (178, -37.7), (177, -39.5), (175, -41.5), (173, -40.5), (174.5, -38)],
    [(172.7, -40.5), (174, -41.7), (172.5, -43.7), (171, -45), (169, -46.6), (166.5, -46), (168, -44),
     (171, -42)],
    # Islands of Asia
    [(130.9, 34), (132, 35.5), (136, 35.8), (137, 37), (139.8, 38), (140, 40), (141.5, 41.4), (142, 39.5),
     (141, 37), (140.8, 35.5), (139.8, 35), (137, 34.6), (135, 33.5), (132, 33.8)],
    [(140, 41.5), (141.5, 45.3), (145.5, 43.3), (143, 42)],
    [(95.3, 5.6), (98, 4), (104, -2.5), (106, -6), (102, -4), (96, 2.5)],
    [(109, 1.7), (111, 2), (116, 7), (119, 5), (118, 1), (116, -3.5), (111, -3), (109, -1)],
    [(105.5, -6.8), (108, -6.5), (114, -7.5), (114.5, -8.7), (108, -7.8)],
    [(131, -1.5), (135, -3.4), (141, -2.6), (146, -5), (150, -10.5), (147, -10), (143, -9.2), (141, -9.1),
     (138, -8.3), (137.5, -5), (132, -4)],
    [(120, 18.5), (122.5, 18.3), (124, 13), (126.5, 7), (125.5, 6), (122, 7), (123, 10.5), (120, 14.5)],
    [(119.5, 0.8), (125, 1.5), (121, -1), (123, -5.5), (120.5, -5.5), (119, -3)],
    [(79.8, 6.5), (80, 9.7), (81.8, 7.5), (81.2, 6.2)],
    [(120.5, 22.5), (121.9, 25), (121, 25), (120.1, 23.5)],
    [(142, 46), (143.5, 49), (142.5, 54.3), (141.7, 52)],
    # Europe's islands
    [(-5.7, 50), (1.5, 51), (1.7, 52.7), (0, 53.5), (-1.5, 55), (-2, 56), (-1.8, 57.6), (-3, 58.6), (-5, 58.6),
     (-6, 57), (-5.5, 55.3), (-3, 54.5), (-3, 53.3), (-4.7, 52.8), (-5.3, 51.8), (-3, 51.4), (-4.5, 51.2)],
    [(-6, 52), (-6, 54), (-7.5, 55.2), (-10, 54.2), (-10, 52), (-8, 51.5)],
    [(-24, 65.5), (-22, 66.4), (-15, 66.5), (-13.5, 65), (-18.5, 63.4), (-22.5, 63.8)],
    [(8.5, 41), (9.5, 41), (9.6, 39), (8.4, 39)],
    [(12.5, 38.1), (15.6, 38.3), (15.1, 36.7)],
    # Caribbean
    [(-85, 21.8), (-82, 23.1), (-77, 22), (-74.2, 20.2), (-77.5, 19.8), (-80, 21.6)],
    [(-74.4, 18.5), (-72.8, 19.9), (-70, 19.7), (-68.4, 18.6), (-71, 18), (-74, 18)],
]

WATER = [
    # Black Sea and Caspian Sea
    [(28, 41.2), (28, 43.5), (29.5, 45.3), (31, 46.6), (33.5, 46), (32.5, 45.3), (33.5, 44.5), (36, 45.2),
     (37.5, 47), (39.3, 47.2), (38, 45), (37, 44.6), (39.5, 43.5), (41.5, 41.5), (38, 41), (35, 42), (33, 41.8),
     (30, 41.2)],
    [(49, 46.5), (53, 47), (53.5, 45), (51, 44.3), (52.7, 42), (53.9, 40.8), (53.9, 37.3), (51, 36.7),
     (49, 37.6), (49.5, 40.2), (47.5, 42.5), (47, 44.5)],
]


def _prepare(polygons):
    out = []
    for poly in polygons:
        xs = [p[0] for p in poly]
        ys = [p[1] for p in poly]
        out.append((min(xs), max(xs), min(ys), max(ys), poly))
    return out


LAND_P = _prepare(LAND)
WATER_P = _prepare(WATER)


def _inside(poly, lon, lat):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > lat) != (yj > lat) and lon < (xj - xi) * (lat - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def is_land(lon, lat):
    """lon in degrees (any value, wrapped), lat north positive."""
    lon = (lon + 180.0) % 360.0 - 180.0
    hit = False
    for x0, x1, y0, y1, poly in LAND_P:
        if x0 <= lon <= x1 and y0 <= lat <= y1 and _inside(poly, lon, lat):
            hit = True
            break
    if not hit:
        return False
    for x0, x1, y0, y1, poly in WATER_P:
        if x0 <= lon <= x1 and y0 <= lat <= y1 and _inside(poly, lon, lat):
            return False
    return True


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


OCEAN_DEEP, OCEAN = (18, 52, 104), (44, 98, 160)
LAND_LOW, LAND_HIGH = (92, 150, 74), (196, 182, 122)
BEYOND_POLE = (12, 28, 58)
GRID = (120, 160, 205)


def map_colour(lon, lat, grey=False, pixel_deg=1.0):
    """The picture's colour at a geographic position; lat north positive."""
    if lat > 90:
        c = BEYOND_POLE
    elif is_land(lon, lat):
        # drier toward the tropics' deserts, greener elsewhere
        dry = max(0.0, 1.0 - abs(abs(lat) - 24.0) / 14.0)
        c = mix(LAND_LOW, LAND_HIGH, dry * 0.8)
        if abs(lat) > 66:
            c = mix(c, (235, 240, 245), 0.7)
    else:
        c = mix(OCEAN_DEEP, OCEAN, 0.5 + 0.5 * math.cos(math.radians(lat)))
        # a faint grid every 30 degrees
        if min(abs(lon - 30 * round(lon / 30)), abs(lat - 30 * round(lat / 30))) < pixel_deg / 2:
            c = mix(c, GRID, 0.35)
    if grey:
        v = int(0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2])
        v = 90 + v * 100 // 255
        c = (v, v, v)
    return c


def flat_map(w, h, grey=False):
    """Rows from the top, pixels (r, g, b): the 2D map control's projection."""
    rows = []
    for y in range(h):
        lat_value = -114.0 + (y + 0.5) * 175.0 / h  # the control's latitude, north negative
        row = []
        for x in range(w):
            lon = -185.0 + (x + 0.5) * 360.0 / w
            row.append(map_colour(lon, -lat_value, grey, 360.0 / w))
        rows.append(row)
    return rows


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


MAGENTA = (255, 0, 255)


def hsv(h, s, v):
    i = int(h * 6) % 6
    f = h * 6 - int(h * 6)
    p, q, t = v * (1 - s), v * (1 - f * s), v * (1 - (1 - f) * s)
    r, g, b = [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][i]
    return (int(r * 255), int(g * 255), int(b * 255))


def server_points():
    """Nine 8 x 8 dots: grey for no ping, then green (fast) to red (slow)."""
    rows = [[MAGENTA] * 72 for _ in range(8)]
    for k in range(9):
        fill = (200, 200, 200) if k == 0 else hsv((1 - (k - 1) / 7.0) * 0.3, 1.0, 1.0)
        for y in range(8):
            for x in range(8):
                d = math.hypot(x - 3.5, y - 3.5)
                if d <= 3.6:
                    rows[y][k * 8 + x] = (20, 20, 20) if d > 2.7 else fill
    return rows


def crosshair(size, frames):
    """frames images of size x size side by side: a ring that pulses, with four ticks."""
    rows = [[MAGENTA] * (size * frames) for _ in range(size)]
    c = (size - 1) / 2.0
    for k in range(frames):
        radius = size * (0.28 + 0.12 * math.sin(2 * math.pi * k / frames))
        width = max(1.0, size / 16.0)
        for y in range(size):
            for x in range(size):
                d = math.hypot(x - c, y - c)
                ring = abs(d - radius) <= width / 2 + 0.25
                tick = (abs(x - c) <= width / 2 and d >= size * 0.38) or (abs(y - c) <= width / 2 and d >= size * 0.38)
                if ring or tick:
                    rows[y][k * size + x] = (255, 40, 30) if ring else (255, 230, 60)
    return rows


def earth_texture(w, h):
    """Equirectangular, north up: u = (lon + 180) / 360, v = (90 - lat) / 180."""
    rows = []
    for y in range(h):
        lat = 90.0 - (y + 0.5) * 180.0 / h
        rows.append([map_colour(-180.0 + (x + 0.5) * 360.0 / w, lat, False, 360.0 / w) for x in range(w)])
    return rows


def background_texture(w, h):
    rows = []
    for y in range(h):
        row = []
        for x in range(w):
            t = math.hypot((x - w / 2) / w, (y - h / 2) / h) * 1.6
            c = mix((70, 110, 170), (10, 20, 48), min(1.0, t))
            # a few stars from a fixed hash
            if ((x * 73856093) ^ (y * 19349663)) % 997 == 0:
                c = (230, 235, 255)
            row.append(c)
        rows.append(row)
    return rows


def plain_texture(w, h, colour):
    return [[colour] * w for _ in range(h)]


def write_mesh(path, vertices, triangles):
    """The stand-in's mesh format (standins/qorm3d/FORMAT.md)."""
    data = bytearray(b"QMSH" + struct.pack("<III", 1, len(vertices), len(triangles)))
    for v in vertices:
        data += struct.pack("<8f", *v)
    for t in triangles:
        data += struct.pack("<3I", *t)
    with open(path, "wb") as f:
        f.write(bytes(data))


def sphere(radius, rings, segments):
    """North up (+y); longitude l at (cos l, -sin l) in x and z, so east is to the right seen
    from +x; u follows the longitude from -180, v the latitude from the north pole."""
    vertices, triangles = [], []
    for i in range(rings + 1):
        lat = math.pi / 2 - math.pi * i / rings
        for j in range(segments + 1):
            lon = -math.pi + 2 * math.pi * j / segments
            n = (math.cos(lat) * math.cos(lon), math.sin(lat), -math.cos(lat) * math.sin(lon))
            vertices.append((n[0] * radius, n[1] * radius, n[2] * radius, n[0], n[1], n[2],
                             j / segments, i / rings))
    for i in range(rings):
        for j in range(segments):
            a = i * (segments + 1) + j
            b = a + segments + 1
            triangles += [(a, b, a + 1), (a + 1, b, b + 1)]
    return vertices, triangles


def quad():
    """The background: a square in the x-z plane facing +y, u along -x, v along -z (the globe
    turns it to face the camera, x to the left and z upwards)."""
    vertices = [(-1, 0, -1, 0, 1, 0, 1, 1), (1, 0, -1, 0, 1, 0, 0, 1),
                (1, 0, 1, 0, 1, 0, 0, 0), (-1, 0, 1, 0, 1, 0, 1, 0)]
    return vertices, [(0, 1, 2), (0, 2, 3)]


def ring(inner, outer, segments, ticks):
    """A flat ring in the x-z plane facing +y, with ticks pointing outwards."""
    vertices, triangles = [], []
    for j in range(segments + 1):
        a = 2 * math.pi * j / segments
        for r in (inner, outer):
            vertices.append((r * math.cos(a), 0, r * math.sin(a), 0, 1, 0, 0.5, 0.5))
    for j in range(segments):
        k = 2 * j
        triangles += [(k, k + 1, k + 2), (k + 1, k + 3, k + 2)]
    for t in range(ticks):
        a = 2 * math.pi * t / ticks
        c, s_ = math.cos(a), math.sin(a)
        w = 0.06
        base = len(vertices)
        for r, side in ((outer, -1), (outer, 1), (1.0, 1), (1.0, -1)):
            vertices.append((r * c - side * w * s_, 0, r * s_ + side * w * c, 0, 1, 0, 0.5, 0.5))
        triangles += [(base, base + 1, base + 2), (base, base + 2, base + 3)]
    return vertices, triangles


def marker(segments):
    """A small dome on the x-z plane, its top at +y."""
    vertices, triangles = [(0, 0.12, 0, 0, 1, 0, 0.5, 0.5)], []
    for j in range(segments + 1):
        a = 2 * math.pi * j / segments
        n = (0.7 * math.cos(a), 0.7, 0.7 * math.sin(a))
        vertices.append((0.18 * math.cos(a), 0, 0.18 * math.sin(a), n[0], n[1], n[2], 0.5, 0.5))
    for j in range(segments):
        triangles.append((0, j + 2, j + 1))
    return vertices, triangles


def main(root):
    bitmaps = os.path.join(root, "resources", "Tavrix", "res", "BITMAP")
    models = os.path.join(root, "standins", "qorm3d", "models")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(models, exist_ok=True)
    write_bmp(os.path.join(bitmaps, "IDB_WORLDMAP0.bmp"), flat_map(525, 206))
    write_bmp(os.path.join(bitmaps, "IDB_WORLDMAP_SMALL_ACTIVE.bmp"), flat_map(56, 22))
    write_bmp(os.path.join(bitmaps, "IDB_WORLDMAP_SMALL_INACTIVE.bmp"), flat_map(56, 22, grey=True))
    write_bmp(os.path.join(bitmaps, "IDB_SERVERPOINTS.bmp"), server_points())
    write_bmp(os.path.join(bitmaps, "IDB_CROSSHAIR.bmp"), crosshair(32, 8))
    write_bmp(os.path.join(bitmaps, "IDB_CROSSHAIR_SMALL.bmp"), crosshair(8, 4))
    write_png(os.path.join(models, "earth.png"), earth_texture(512, 256))
    write_png(os.path.join(models, "background.png"), background_texture(256, 100))
    write_png(os.path.join(models, "crosshair.png"), plain_texture(4, 4, (255, 60, 40)))
    write_png(os.path.join(models, "server.png"), plain_texture(4, 4, (255, 255, 255)))
    write_mesh(os.path.join(models, "earth.dat"), *sphere(0.5, 32, 64))
    write_mesh(os.path.join(models, "background.dat"), *quad())
    write_mesh(os.path.join(models, "crosshair.dat"), *ring(0.55, 0.75, 32, 4))
    write_mesh(os.path.join(models, "server.dat"), *marker(16))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
