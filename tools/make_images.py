#!/usr/bin/env python3
"""Writes the sample game's sprite sheets into game/zentha/sprites/, and the
tileset of its tile sheet into game/zentha/tilesets/.

Regenerate with:  python3 tools/make_images.py [sprite folder [tileset folder]]
(from the repository root; Python 3 standard library only). The images are 24-bit BMP files, which
Allegro 4 loads; magenta (255, 0, 255) is the transparent colour.

Each file name is a SPRITES word-list entry plus ".BMP": the words between
the brackets give the layout. NAME[SET][w][h][hx][hy] is cut into a grid of
w by h frames with the handle (hx, hy); NAME[ARB] has its frames listed in
NAME[ARB].TXT beside it (a count line, then "x,y,width,height,hx,hy" lines).
"""

import math
import os
import struct
import sys

MAGENTA = (255, 0, 255)

# 5 by 7 glyphs for the character codes 32 to 127, a byte per column, bit 0
# the top row.
FONT_5X7 = [
    "0000000000", "00005f0000", "0007000700", "147f147f14", "242a7f2a12",
    "2313086462", "3649552250", "0005030000", "001c224100", "0041221c00",
    "082a1c2a08", "08083e0808", "0050300000", "0808080808", "0060600000",
    "2010080402", "3e5149453e", "00427f4000", "4261514946", "2141454b31",
    "1814127f10", "2745454539", "3c4a494930", "0171090503", "3649494936",
    "064949291e", "0036360000", "0056360000", "0008142241", "1414141414",
    "4122140800", "0201510906", "324979413e", "7e1111117e", "7f49494936",
    "3e41414122", "7f4141221c", "7f49494941", "7f09090101", "3e41415132",
    "7f0808087f", "00417f4100", "2040413f01", "7f08142241", "7f40404040",
    "7f0204027f", "7f0408107f", "3e4141413e", "7f09090906", "3e4151215e",
    "7f09192946", "4649494931", "01017f0101", "3f4040403f", "1f2040201f",
    "7f2018207f", "6314081463", "0304780403", "6151494543", "00007f4141",
    "0204081020", "41417f0000", "0402010204", "4040404040", "0001020400",
    "2054545478", "7f48444438", "3844444420", "384444487f", "3854545418",
    "087e090102", "081454543c", "7f08040478", "00447d4000", "2040443d00",
    "007f102844", "00417f4000", "7c04180478", "7c08040478", "3844444438",
    "7c14141408", "081414187c", "7c08040408", "4854545420", "043f444020",
    "3c4040207c", "1c2040201c", "3c4030403c", "4428102844", "0c5050503c",
    "4464544c44", "0008364100", "00007f0000", "0041360800", "0201020402",
    "7f7f7f7f7f",
]


class Image:
    def __init__(self, width, height, fill=MAGENTA):
        self.width = width
        self.height = height
        self.pixels = [[fill] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill_rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius) - 1, int(cy + radius) + 2):
            for x in range(int(cx - radius) - 1, int(cx + radius) + 2):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.put(x, y, colour)

    def ring(self, cx, cy, inner, outer, colour):
        for y in range(int(cy - outer) - 1, int(cy + outer) + 2):
            for x in range(int(cx - outer) - 1, int(cx + outer) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if inner <= d <= outer:
                    self.put(x, y, colour)

    def triangle(self, a, b, c, colour):
        xs = [p[0] for p in (a, b, c)]
        ys = [p[1] for p in (a, b, c)]

        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                px, py = x + 0.5, y + 0.5
                s1, s2, s3 = side(a, b, px, py), side(b, c, px, py), side(c, a, px, py)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.put(x, y, colour)

    def glyph(self, code, x, y, colour, size=1):
        columns = bytes.fromhex(FONT_5X7[code - 32])
        for i, bits in enumerate(columns):
            for row in range(7):
                if bits >> row & 1:
                    self.fill_rect(x + i * size, y + row * size,
                                   x + i * size + size - 1, y + row * size + size - 1, colour)

    def text(self, string, x, y, colour, size=1):
        for n, ch in enumerate(string):
            self.glyph(ord(ch), x + n * 6 * size, y, colour, size)

    def save_bmp(self, path):
        row_size = (self.width * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for r, g, b in self.pixels[y]:
                row += bytes((b, g, r))
            row += b"\0" * (row_size - len(row))
            data += row
        header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0,
                           len(data), 2835, 2835, 0, 0)
        with open(path, "wb") as f:
            f.write(header + info + data)


def make_font():
    # 6 by 8 cells, 21 to a row: character c is frame c - 32.
    image = Image(128, 64)
    for code in range(32, 128):
        i = code - 32
        image.glyph(code, (i % 21) * 6, (i // 21) * 8, (255, 255, 255))
    return image


def make_ship():
    # Level, leaning left, leaning right, and level with the thrust flame.
    image = Image(128, 32)
    for frame in range(4):
        ox = frame * 32
        lean = (0, -4, 4, 0)[frame]
        image.triangle((ox + 16 + lean, 2), (ox + 4, 28), (ox + 28, 28), (160, 200, 255))
        image.triangle((ox + 16 + lean, 8), (ox + 10, 24), (ox + 22, 24), (40, 80, 200))
        image.disc(ox + 16 + lean // 2, 16, 3, (255, 255, 255))
        if frame == 3:
            image.triangle((ox + 11, 28), (ox + 21, 28), (ox + 16, 31), (255, 160, 0))
    return image


def make_saucer():
    # Four frames of a spinning saucer, 32 by 24 each, in a 128 by 32 sheet
    # (the bottom 8 rows are not cut).
    image = Image(128, 32)
    for frame in range(4):
        ox = frame * 32
        for y in range(24):
            for x in range(32):
                dx, dy = (x + 0.5 - 16) / 15.0, (y + 0.5 - 14) / 6.0
                if dx * dx + dy * dy <= 1.0:
                    image.put(ox + x, y, (200, 40, 40))
        image.disc(ox + 16, 9, 6, (120, 220, 255))
        for light in range(4):
            lx = ox + 4 + ((light * 8 + frame * 2) % 24)
            image.fill_rect(lx, 14, lx + 1, 15, (255, 255, 0))
    return image


def make_bullet():
    image = Image(8, 16)
    image.fill_rect(3, 1, 4, 14, (255, 255, 160))
    image.fill_rect(2, 3, 5, 12, (255, 200, 0))
    image.fill_rect(3, 2, 4, 13, (255, 255, 255))
    return image


def make_blast():
    # Eight frames, four to a row, growing and fading.
    image = Image(128, 64)
    for i in range(8):
        cx, cy = (i % 4) * 32 + 16, (i // 4) * 32 + 16
        outer = 3 + i * 1.7
        heat = 255 - i * 28
        image.disc(cx, cy, outer, (255, heat, 0))
        if i > 1:
            image.disc(cx, cy, outer - 3, (255, 255, max(0, heat - 60)))
        if i > 4:
            image.disc(cx, cy, outer - 6, MAGENTA)
    return image


STAR_FRAMES = [  # x, y, width, height, handle x, handle y
    (0, 0, 1, 1, 0, 0),
    (2, 0, 2, 2, 0, 0),
    (5, 0, 3, 3, 1, 1),
    (9, 0, 5, 5, 2, 2),
]


def make_stars():
    image = Image(16, 8)
    image.put(0, 0, (255, 255, 255))
    image.fill_rect(2, 0, 3, 1, (200, 200, 255))
    image.fill_rect(6, 0, 6, 2, (255, 255, 200))
    image.fill_rect(5, 1, 7, 1, (255, 255, 200))
    image.fill_rect(11, 0, 11, 4, (255, 255, 255))
    image.fill_rect(9, 2, 13, 2, (255, 255, 255))
    return image


def make_loading_screen():
    image = Image(256, 128)
    for y in range(128):
        for x in range(256):
            image.put(x, y, (0, y // 4, 40 + y))
    for i in range(60):
        x, y = (i * 97) % 256, (i * 53) % 128
        image.put(x, y, (255, 255, 255))
    image.text("ZENTHA", 128 - 72, 36, (255, 220, 0), 4)
    image.text("LOADING", 128 - 21, 84, (255, 255, 255), 1)
    image.fill_rect(0, 0, 255, 0, (255, 255, 255))
    image.fill_rect(0, 127, 255, 127, (255, 255, 255))
    return image


# The tileset ROCKS: 16 by 16 tiles, 8 to a row. Each tile is drawn as the
# solid pixels of its block shape, so that the picture is what collides.
# (shape, solid sides, collision mask, properties, colour, extra keys)
TILE_SIZE = 16
SIDES_ALL = 255
SIDE_DOWN = 16
CONVEYOR, SLIPPERY, CLIMBABLE_UP_DOWN = 1 << 0, 1 << 2, 1 << 3
DEADLY, WATER, SLOPE_RIGHT, SLOPE_LEFT = 1 << 10, 1 << 16, 1 << 20, 1 << 21
ROCK = (150, 110, 80)
ROCKS_TILES = [
    (0, 0, 0, 0, None, {}),                                  # 0 empty
    (1, SIDES_ALL, 255, 0, ROCK, {}),                        # 1 full block
    (4, SIDES_ALL, 255, SLOPE_RIGHT, ROCK, {}),              # 2 45-degree floor rising right
    (5, SIDES_ALL, 255, SLOPE_LEFT, ROCK, {}),               # 3 45-degree floor falling right
    (10, SIDES_ALL, 255, SLOPE_RIGHT, ROCK, {}),             # 4 gentle rise, first half
    (11, SIDES_ALL, 255, SLOPE_RIGHT, ROCK, {}),             # 5 gentle rise, second half
    (25, SIDES_ALL, 255, 0, ROCK, {}),                       # 6 bottom half block
    (26, SIDES_ALL, 255, 0, ROCK, {}),                       # 7 quarter circle
    (24, SIDE_DOWN, 255, 0, (200, 200, 210), {}),            # 8 ledge: passable upwards
    (1, SIDES_ALL, 255, CONVEYOR, (120, 120, 140), {"X CONVEY": 512}),   # 9 conveyor
    (1, SIDES_ALL, 255, SLIPPERY, (180, 230, 255), {"FRICTION": 98}),    # 10 ice
    (0, 0, 0, CLIMBABLE_UP_DOWN, (160, 100, 40), {}),        # 11 ladder
    (0, 0, 0, WATER, (40, 80, 220), {}),                     # 12 water
    (25, SIDES_ALL, 255, DEADLY, (230, 230, 230), {}),       # 13 spikes
    (1, SIDES_ALL, 255, 0, (200, 70, 40),                    # 14 breakable brick
     {"VULNERABLE": 1, "VULNERABILITY TOP": 5, "NEXT OF KIN": 0, "DEAD SCRIPT": "EXPLOSION",
      "PARAMETER": ("SCORE", "NUMBER", "50"), "ENERGY": 1}),
    (2, SIDES_ALL, 255, 0, ROCK, {}),                        # 15 ceiling slope
]


def shape_column_span(shape, k, t):
    """The solid rows [top, bottom) of column k of a block shape."""
    h = t // 2
    phi = k / t * math.pi / 2
    s, q = int(t * math.sin(phi)), int(t * math.cos(phi))
    spans = {
        0: (0, 0), 1: (0, t), 2: (0, k + 1), 3: (0, t - k), 4: (t - k - 1, t), 5: (k, t),
        6: (0, k // 2 + 1), 7: (0, k // 2 + h + 1), 8: (0, t - k // 2), 9: (0, t - k // 2 - h),
        10: (t - k // 2 - 1, t), 11: (t - k // 2 - h - 1, t), 12: (k // 2, t), 13: (k // 2 + h, t),
        22: (0, t if k < h else 0), 23: (0, 0 if k < h else t), 24: (0, h), 25: (h, t),
        26: (t - s, t), 27: (t - q, t), 28: (0, s), 29: (0, q), 30: (0, t - s), 31: (0, t - q),
        32: (s, t), 33: (q, t),
    }
    return spans.get(shape, (0, 0))


def make_rocks():
    columns = 8
    rows = (len(ROCKS_TILES) + columns - 1) // columns
    image = Image(columns * TILE_SIZE, rows * TILE_SIZE)
    for n, (shape, sides, mask, props, colour, extra) in enumerate(ROCKS_TILES):
        ox, oy = (n % columns) * TILE_SIZE, (n // columns) * TILE_SIZE
        if colour is None:
            continue
        if shape == 0:  # ladders and water: pictures that do not collide
            if props & CLIMBABLE_UP_DOWN:
                image.fill_rect(ox + 3, oy, ox + 4, oy + 15, colour)
                image.fill_rect(ox + 11, oy, ox + 12, oy + 15, colour)
                for y in range(2, 16, 5):
                    image.fill_rect(ox + 5, oy + y, ox + 10, oy + y, colour)
            else:
                image.fill_rect(ox, oy + 2, ox + 15, oy + 15, colour)
                image.fill_rect(ox, oy + 2, ox + 15, oy + 2, (140, 180, 255))
            continue
        for k in range(TILE_SIZE):
            top, bottom = shape_column_span(shape, k, TILE_SIZE)
            for y in range(top, bottom):
                shade = 1.0 if (k + y) % 5 else 0.8
                image.put(ox + k, oy + y, tuple(int(c * shade) for c in colour))
        if props & DEADLY:
            for i in range(4):
                image.triangle((ox + i * 4, oy + 8), (ox + i * 4 + 4, oy + 8), (ox + i * 4 + 2, oy + 1), colour)
    return image


def write_rocks_tileset(path):
    """The tileset text file, as the editor writes it."""
    lines = ["#TILESET IMAGE = TILES[SET][16][16][0][0]\n\n", "#TILE DATA = %d\n\n" % len(ROCKS_TILES)]
    for n, (shape, sides, mask, props, colour, extra) in enumerate(ROCKS_TILES):
        vulnerability = extra.get("VULNERABILITY TOP", 0)
        lines.append("\t#TILE NUMBER = %d\n" % n)
        lines.append("\t\t#TILE SHAPE = %d\n" % shape)
        lines.append("\t\t#SOLID SIDES = %d\n" % sides)
        lines.append("\t\t#VULNERABLE = %s\n" % ("TRUE" if extra.get("VULNERABLE") else "FALSE"))
        lines.append("\t\t#DEFAULT ENERGY = 1\n")
        lines.append("\t\t#NEXT OF KIN = %d\n" % extra.get("NEXT OF KIN", -1))
        for side, value in zip(("TOP", "RIGHT", "BOTTOM", "LEFT"), (vulnerability, 0, 0, 0)):
            lines.append("\t\t#VULNERABILITY (%s) = %d\n" % (side, value))
            if value > 0:
                lines.append("\\ " + "".join(chr(65 + k) if value >> k & 1 else " " for k in range(16)) + "\n")
        lines.append("\t\t#COLLISION MASK =  %i\n" % mask)
        lines.append("\t\t#BOOLEAN PROPERTIES = %i\n" % props)
        for key in ("X CONVEY", "Y CONVEY", "X ACCELL", "Y ACCELL", "FRICTION", "PRIORITY"):
            lines.append("\t\t#%s = %i\n" % (key, extra.get(key, 0)))
        lines.append("\t\t#DEAD SCRIPT = %s\n" % extra.get("DEAD SCRIPT", "UNSET"))
        parameter = extra.get("PARAMETER")
        lines.append("\t\t#PARAMETERS = %i\n" % (1 if parameter else 0))
        if parameter:
            lines.append("\t\t\t#PARAMETER %s=%s:%s\n" % parameter)
        lines.append("\t\t#GROUP LINKS = 0\n")
        lines.append("\t\t#FAMILY LINKS = 0\n")
        lines.append("\t\t#FAMILY ID = -1\n")
        lines.append("\t\t#ENERGY = %d\n" % extra.get("ENERGY", 0))
        lines.append("\t\t#BOUNCE = 0\n")
        lines.append("\t\t#ONE VULNERABILITY ROW = 1\n")
        lines.append("\n")
    lines.append("#END OF TILE DATA\n\n")
    lines.append("#END OF FILE\n")
    with open(path, "w", newline="\n") as f:
        f.write("".join(lines))


SHEETS = [
    ("FONT[SET][6][8][0][0]", make_font),
    ("SHIP[SET][32][32][16][16]", make_ship),
    ("SAUCER[SET][32][24][16][12]", make_saucer),
    ("BULLET[SET][8][16][4][8]", make_bullet),
    ("BLAST[SET][32][32][16][16]", make_blast),
    ("STARS[ARB]", make_stars),
    ("LOADING[SET][256][128][128][64]", make_loading_screen),
    ("TILES[SET][16][16][0][0]", make_rocks),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "game", "zentha", "sprites")
    tileset_folder = os.path.join(root, "game", "zentha", "tilesets")
    if len(sys.argv) > 1:
        folder = sys.argv[1]
        tileset_folder = sys.argv[2] if len(sys.argv) > 2 else folder
    os.makedirs(tileset_folder, exist_ok=True)
    write_rocks_tileset(os.path.join(tileset_folder, "ROCKS.TXT"))
    os.makedirs(folder, exist_ok=True)
    for name, make in SHEETS:
        make().save_bmp(os.path.join(folder, name + ".BMP"))
    with open(os.path.join(folder, "STARS[ARB].TXT"), "w", newline="\n") as f:
        f.write("%d\n" % len(STAR_FRAMES))
        for i, frame in enumerate(STAR_FRAMES):
            f.write("%i,%i,%i,%i,%i,%i \t// %3i = \n" % (frame + (i,)))


if __name__ == "__main__":
    main()
