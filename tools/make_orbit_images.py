#!/usr/bin/env python3
"""Writes the sprite sheets of the second sample game, orbit, into
game/orbit/sprites/. Same conventions as make_images.py, whose drawing
helpers it uses: 24-bit BMP files, magenta transparent, the layout in the
brackets of each name.

Regenerate with:  python3 tools/make_orbit_images.py   (from the repository root)
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_images as shared  # noqa: E402

Image = shared.Image


def make_planet():
    image = Image(64, 64)
    image.disc(32, 32, 30, (30, 90, 170))
    for band, colour in ((-14, (60, 150, 90)), (2, (70, 160, 100)), (16, (50, 130, 80))):
        for y in range(64):
            for x in range(64):
                dx, dy = x + 0.5 - 32, y + 0.5 - 32
                if dx * dx + dy * dy <= 27 * 27 and abs(dy - band - 6 * math.sin(dx / 6.0)) < 3:
                    image.put(x, y, colour)
    image.ring(32, 32, 28, 30, (140, 200, 255))
    return image


def make_rock():
    # Four frames of a tumbling rock, 24 by 24 each.
    image = Image(96, 24)
    for frame in range(4):
        ox = frame * 24
        turn = frame * math.pi / 8
        for y in range(24):
            for x in range(24):
                dx, dy = x + 0.5 - 12, y + 0.5 - 12
                angle = math.atan2(dy, dx) + turn
                edge = 8.5 + 2.0 * math.sin(3 * angle) + 1.2 * math.cos(5 * angle)
                if dx * dx + dy * dy <= edge * edge:
                    grey = 110 + int(40 * math.sin(angle * 2))
                    image.put(ox + x, y, (grey, grey - 20, grey - 40))
        image.disc(ox + 9 + frame, 10, 2, (70, 60, 50))
    return image


def make_loading_screen():
    image = Image(256, 128)
    for y in range(128):
        for x in range(256):
            image.put(x, y, (10, 20 + y // 4, 50 + y // 2))
    image.ring(128, 58, 30, 32, (140, 200, 255))
    image.disc(128, 58, 14, (30, 90, 170))
    image.text("ORBIT", 128 - 60, 20, (255, 255, 255), 4)
    image.text("LOADING", 128 - 21, 100, (255, 255, 255), 1)
    return image


SHEETS = [
    ("FONT[SET][6][8][0][0]", shared.make_font),
    ("SHIP[SET][32][32][16][16]", shared.make_ship),
    ("BULLET[SET][8][16][4][8]", shared.make_bullet),
    ("BLAST[SET][32][32][16][16]", shared.make_blast),
    ("PLANET[SET][64][64][32][32]", make_planet),
    ("ROCK[SET][24][24][12][12]", make_rock),
    ("LOADING[SET][256][128][128][64]", make_loading_screen),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "game", "orbit", "sprites")
    if len(sys.argv) > 1:
        folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in SHEETS:
        make().save_bmp(os.path.join(folder, name + ".BMP"))


if __name__ == "__main__":
    main()
