#!/usr/bin/env python3
"""Writes the sample game's sprite sheets into game/zentha/sprites/.

Regenerate with:  python3 tools/make_images.py   (from the repository root;
Python 3 standard library only). The images are 24-bit BMP files, which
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


SHEETS = [
    ("FONT[SET][6][8][0][0]", make_font),
    ("SHIP[SET][32][32][16][16]", make_ship),
    ("SAUCER[SET][32][24][16][12]", make_saucer),
    ("BULLET[SET][8][16][4][8]", make_bullet),
    ("BLAST[SET][32][32][16][16]", make_blast),
    ("STARS[ARB]", make_stars),
    ("LOADING[SET][256][128][128][64]", make_loading_screen),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "game", "zentha", "sprites")
    if len(sys.argv) > 1:
        folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SHEETS:
        make().save_bmp(os.path.join(folder, name + ".BMP"))
    with open(os.path.join(folder, "STARS[ARB].TXT"), "w", newline="\n") as f:
        f.write("%d\n" % len(STAR_FRAMES))
        for i, frame in enumerate(STAR_FRAMES):
            f.write("%i,%i,%i,%i,%i,%i \t// %3i = \n" % (frame + (i,)))


if __name__ == "__main__":
    main()
