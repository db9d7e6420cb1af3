#!/usr/bin/env python3
"""Writes the editors' three icon sheets into game/editor/:

  editor_gui.bmp           every icon, button face and mouse pointer
  editor_object_sides.bmp  frame v pictures the SOLID SIDES value v
  editor_bitmask.bmp       frame v pictures the collision mask value v

Regenerate with:  python3 tools/make_editor_icons.py [folder]
(from the repository root; Python 3 standard library only). Each sheet is a
512 by 512 24-bit BMP cut into 16 by 16 frames of 32 by 32 pixels, frame n
at column n mod 16, row n div 16; magenta (255, 0, 255) is transparent. The
frame numbers are the editors' own (each editor draws fixed frames); frames
no editor draws stay transparent. The output depends on nothing but this
file, so a second run writes the same bytes.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_images import FONT_5X7, Image  # noqa: E402

SIZE = 32
PER_ROW = 16
FRAMES = 256

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
GREY = (150, 150, 160)
DARK = (40, 44, 64)
EDGE = (110, 120, 170)
RED = (255, 40, 40)
GREEN = (40, 230, 60)
BLUE = (60, 110, 255)
YELLOW = (255, 230, 0)
CYAN = (0, 230, 230)
ORANGE = (255, 140, 0)
PINK = (255, 120, 200)
BROWN = (150, 90, 40)
NEAR_MAGENTA = (200, 40, 200)  # the transparent colour itself cannot be drawn


class Sheet(Image):
    """An icon sheet; every drawing call takes the frame and frame-local
    coordinates and stays inside its frame."""

    def __init__(self):
        Image.__init__(self, PER_ROW * SIZE, PER_ROW * SIZE)
        self.ox = self.oy = 0

    def frame(self, n):
        self.ox, self.oy = (n % PER_ROW) * SIZE, (n // PER_ROW) * SIZE
        return self

    def dot(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.put(self.ox + x, self.oy + y, colour)

    def box(self, x0, y0, x1, y1, colour):
        x0, y0, x1, y1 = (int(round(v)) for v in (x0, y0, x1, y1))
        for y in range(max(0, y0), min(SIZE - 1, y1) + 1):
            for x in range(max(0, x0), min(SIZE - 1, x1) + 1):
                self.dot(x, y, colour)

    def outline(self, x0, y0, x1, y1, colour, width=1):
        for w in range(width):
            self.box(x0 + w, y0 + w, x1 - w, y0 + w, colour)
            self.box(x0 + w, y1 - w, x1 - w, y1 - w, colour)
            self.box(x0 + w, y0 + w, x0 + w, y1 - w, colour)
            self.box(x1 - w, y0 + w, x1 - w, y1 - w, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = int(math.ceil(max(abs(x1 - x0), abs(y1 - y0), 1)))
        lo = -(width // 2)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.box(x + lo, y + lo, x + lo + width - 1, y + lo + width - 1, colour)

    def polyline(self, points, colour, width=1):
        for a, b in zip(points, points[1:]):
            self.line(a[0], a[1], b[0], b[1], colour, width)

    def tri(self, a, b, c, colour):
        def side(p, q, x, y):
            return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

        xs, ys = [p[0] for p in (a, b, c)], [p[1] for p in (a, b, c)]
        for y in range(int(min(ys)), int(max(ys)) + 1):
            for x in range(int(min(xs)), int(max(xs)) + 1):
                px, py = x + 0.5, y + 0.5
                s1, s2, s3 = side(a, b, px, py), side(b, c, px, py), side(c, a, px, py)
                if (s1 >= 0 and s2 >= 0 and s3 >= 0) or (s1 <= 0 and s2 <= 0 and s3 <= 0):
                    self.dot(x, y, colour)

    def arrow(self, x0, y0, x1, y1, colour, width=2, head=6):
        """A shaft from (x0, y0) to a head whose tip is (x1, y1)."""
        length = math.hypot(x1 - x0, y1 - y0) or 1.0
        ux, uy = (x1 - x0) / length, (y1 - y0) / length
        bx, by = x1 - ux * head, y1 - uy * head
        self.line(x0, y0, round(bx), round(by), colour, width)
        px, py = -uy * head * 0.7, ux * head * 0.7
        self.tri((x1 + ux, y1 + uy), (bx + px, by + py), (bx - px, by - py), colour)

    def disc_at(self, cx, cy, radius, colour):
        self.ring_at(cx, cy, -1, radius, colour)

    def ring_at(self, cx, cy, inner, outer, colour):
        for y in range(int(cy - outer) - 1, int(cy + outer) + 2):
            for x in range(int(cx - outer) - 1, int(cx + outer) + 2):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                if inner <= d <= outer:
                    self.dot(x, y, colour)

    def write(self, string, x, y, colour):
        for n, ch in enumerate(string):
            columns = bytes.fromhex(FONT_5X7[ord(ch) - 32])
            for i, bits in enumerate(columns):
                for row in range(7):
                    if bits >> row & 1:
                        self.dot(x + n * 6 + i, y + row, colour)

    def button(self, colour=DARK):
        """The face every panel button and label icon shares."""
        self.box(1, 1, 30, 30, colour)
        self.outline(0, 0, 31, 31, EDGE)
        self.box(1, 1, 30, 1, (150, 160, 210))
        self.box(1, 1, 1, 30, (150, 160, 210))


# --- small pictures used by several icons ---------------------------------------

def pointer(s, x=0, y=0, colour=WHITE, scale=1.0):
    """The arrow pointer with its tip at (x, y)."""
    def p(px, py):
        return (x + px * scale, y + py * scale)

    s.tri(p(0, 0), p(0, 16), p(11, 11), BLACK)
    s.tri(p(1, 2), p(1, 13), p(9, 10), colour)
    s.line(round(x + 5 * scale), round(y + 11 * scale), round(x + 8 * scale), round(y + 18 * scale), BLACK, 3)
    s.line(round(x + 5 * scale), round(y + 11 * scale), round(x + 8 * scale), round(y + 17 * scale), colour, 1)


def plus(s, cx, cy, colour=GREEN, r=4):
    s.box(cx - r, cy - 1, cx + r, cy + 1, colour)
    s.box(cx - 1, cy - r, cx + 1, cy + r, colour)


def cross(s, cx, cy, colour=RED, r=4):
    s.line(cx - r, cy - r, cx + r, cy + r, colour, 3)
    s.line(cx - r, cy + r, cx + r, cy - r, colour, 3)


def node(s, cx, cy, colour=YELLOW, r=4):
    s.disc_at(cx, cy, r, BLACK)
    s.disc_at(cx, cy, r - 1, colour)


def spawn_mark(s, cx, cy, colour=GREEN):
    """A spawn point: a ring with a cross through it."""
    s.ring_at(cx, cy, 5, 7, colour)
    s.line(cx - 9, cy, cx + 9, cy, colour)
    s.line(cx, cy - 9, cx, cy + 9, colour)


def flag(s, x, y, colour=RED):
    s.box(x, y, x + 1, y + 20, WHITE)
    s.tri((x + 2, y), (x + 2, y + 10), (x + 14, y + 5), colour)


def tile_grid(s, x0, y0, cells, size, colour):
    for j in range(cells):
        for i in range(cells):
            shade = colour if (i + j) % 2 == 0 else tuple(c * 3 // 4 for c in colour)
            s.box(x0 + i * size, y0 + j * size, x0 + i * size + size - 2, y0 + j * size + size - 2, shade)


def zone_rect(s, x0, y0, x1, y1, colour=CYAN):
    s.outline(x0, y0, x1, y1, colour)
    for x in range(x0 + 2, x1 - 1, 3):
        s.dot(x, y0 + (x - x0) % 2 + 2, colour)


def pencil(s):
    s.line(8, 24, 22, 10, YELLOW, 5)
    s.line(20, 8, 25, 13, PINK, 4)
    s.tri((5, 27), (6, 20), (12, 26), (230, 200, 160))
    s.dot(5, 27, BLACK)
    s.dot(6, 26, BLACK)


def bucket(s):
    s.tri((6, 14), (16, 4), (26, 14), GREY)
    s.tri((6, 14), (16, 24), (26, 14), GREY)
    s.line(6, 14, 16, 4, WHITE)
    s.line(16, 4, 26, 14, WHITE)
    s.line(6, 14, 16, 24, WHITE)
    s.line(16, 24, 26, 14, WHITE)
    s.box(22, 16, 24, 25, BLUE)
    s.disc_at(23.5, 26.5, 2.5, BLUE)


def eraser(s):
    s.tri((4, 20), (14, 10), (20, 16), PINK)
    s.tri((4, 20), (10, 26), (20, 16), PINK)
    s.tri((14, 10), (24, 4), (28, 10), WHITE)
    s.tri((14, 10), (20, 16), (28, 10), WHITE)
    s.line(4, 28, 28, 28, GREY)


def curve(s, points, colour, width=2):
    s.polyline(points, colour, width)


def sampled(fn, t0, t1, count):
    return [fn(t0 + (t1 - t0) * i / count) for i in range(count + 1)]


# --- the block shapes ------------------------------------------------------------

def shape_column_span(shape, k, t):
    """The solid rows [top, bottom) of column k of block shape 0 to 33 at tile
    size t (the table the tile collision uses)."""
    h = t // 2
    phi = k / t * math.pi / 2
    s, q = int(t * math.sin(phi)), int(t * math.cos(phi))
    low = k < h
    spans = {
        0: (0, 0), 1: (0, t), 2: (0, k + 1), 3: (0, t - k), 4: (t - k - 1, t), 5: (k, t),
        6: (0, k // 2 + 1), 7: (0, k // 2 + h + 1), 8: (0, t - k // 2), 9: (0, t - k // 2 - h),
        10: (t - k // 2 - 1, t), 11: (t - k // 2 - h - 1, t), 12: (k // 2, t), 13: (k // 2 + h, t),
        14: (0, 0 if low else 2 * k + 2 - t), 15: (0, 2 * k + 2 if low else t),
        16: (t - 2 * k - 2 if low else 0, t), 17: (t if low else 2 * t - 2 * k - 2, t),
        18: (0, t - 2 * k if low else 0), 19: (0, t if low else 2 * t - 2 * k),
        20: (0 if low else 2 * k - t, t), 21: (2 * k if low else t, t),
        22: (0, t if low else 0), 23: (0, 0 if low else t), 24: (0, h), 25: (h, t),
        26: (t - s, t), 27: (t - q, t), 28: (0, s), 29: (0, q), 30: (0, t - s), 31: (0, t - q),
        32: (s, t), 33: (q, t),
    }
    top, bottom = spans[shape]
    return max(0, min(t, top)), max(0, min(t, bottom))


SHAPE_INSET = 2  # the shape's place inside its frame


def draw_block_shape(s, shape):
    """The shape's solid part inside a frame of its own, so that the 34 shape
    buttons laid edge to edge stay 34 pictures: every other pixel filled, so
    a tile drawn under it stays visible, with its outline solid."""
    s.outline(0, 0, SIZE - 1, SIZE - 1, EDGE)
    t = SIZE - 2 * SHAPE_INSET
    solid = [[False] * t for _ in range(t)]
    for k in range(t):
        top, bottom = shape_column_span(shape, k, t)
        for y in range(top, bottom):
            solid[y][k] = True
    for y in range(t):
        for x in range(t):
            if not solid[y][x]:
                continue
            border = any(not (0 <= x + dx < t and 0 <= y + dy < t) or not solid[y + dy][x + dx]
                         for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if border:
                colour = WHITE
            elif (x + y) % 2 == 0:
                colour = CYAN
            else:
                colour = (0, 90, 140)
            s.dot(SHAPE_INSET + x, SHAPE_INSET + y, colour)
    if shape == 0:  # empty: a dotted square says "nothing solid here"
        near, far = SHAPE_INSET, SIZE - 1 - SHAPE_INSET
        for i in range(near, far + 1, 4):
            for x, y in ((i, near), (i, far), (near, i), (far, i)):
                s.dot(x, y, GREY)


def icon_unchosen_veil(s):  # 47: over every radio button but the chosen one
    """Darkens every other pixel of the face beneath, so the chosen button
    of a row is the one left at full light."""
    for y in range(SIZE):
        for x in range(SIZE):
            if (x + y) % 2 == 0:
                s.dot(x, y, (16, 16, 24))


# --- directions (SOLID SIDES order) ------------------------------------------------

# bit, dx, dy: SIDE_UP 1, SIDE_UP_RIGHT 2, SIDE_RIGHT 4, SIDE_DOWN_RIGHT 8,
# SIDE_DOWN 16, SIDE_DOWN_LEFT 32, SIDE_LEFT 64, SIDE_UP_LEFT 128
DIRECTIONS = [(1, 0, -1), (2, 1, -1), (4, 1, 0), (8, 1, 1), (16, 0, 1), (32, -1, 1), (64, -1, 0), (128, -1, -1)]


def side_arrow(s, dx, dy, colour=YELLOW):
    """An arrow from the centre in the direction (dx, dy)."""
    cx = cy = 16
    reach = 11 if dx == 0 or dy == 0 else 9
    s.arrow(cx - dx * 6, cy - dy * 6, cx + dx * reach, cy + dy * reach, colour, 3, 7)


def draw_solid_sides(s, value):
    """The walls a tile shows to movement: a bar on each side whose
    direction it stops, a corner block for each diagonal."""
    s.outline(0, 0, 31, 31, (70, 70, 80))
    bars = {1: (4, 0, 27, 4), 4: (27, 4, 31, 27), 16: (4, 27, 27, 31), 64: (0, 4, 4, 27)}
    corners = {2: ((31, 0), (22, 0), (31, 9)), 8: ((31, 31), (22, 31), (31, 22)),
               32: ((0, 31), (9, 31), (0, 22)), 128: ((0, 0), (9, 0), (0, 9))}
    for bit, (x0, y0, x1, y1) in bars.items():
        if value & bit:
            s.box(x0, y0, x1, y1, YELLOW)
            s.outline(x0, y0, x1, y1, BLACK)
    for bit, (a, b, c) in corners.items():
        if value & bit:
            s.tri(a, b, c, ORANGE)
    if value == 255:
        s.box(12, 12, 19, 19, YELLOW)
        s.outline(12, 12, 19, 19, BLACK)


# --- collision mask colours (the tileset editor's mode 9 boxes) --------------------

MASK_COLOURS = [(0, 0, 255), (255, 0, 0), (255, 128, 0), (240, 0, 240), (255, 255, 0), (0, 255, 0),
                (0, 255, 255), (255, 255, 255)]
PRIORITY_COLOURS = [(128, 0, 0), (192, 0, 0), (255, 0, 0), (255, 64, 0), (255, 128, 0), (255, 192, 0),
                    (255, 255, 0), (255, 255, 255)]


def draw_collision_mask(s, value):
    """Bits 0 to 7 as two rows of four boxes, filled when set."""
    s.box(0, 7, 30, 25, BLACK)
    for bit in range(8):
        x0, y0 = 2 + (bit % 4) * 7, 9 + (bit // 4) * 8
        colour = MASK_COLOURS[bit]
        if value >> bit & 1:
            s.box(x0, y0, x0 + 5, y0 + 6, colour)
            s.outline(x0, y0, x0 + 5, y0 + 6, BLACK)
        else:
            s.outline(x0, y0, x0 + 5, y0 + 6, colour)


# --- the editor_gui frames -------------------------------------------------------------

def icon_tools(s):  # 2: the row of tools beside it
    s.button()
    s.line(8, 25, 20, 13, BROWN, 4)
    s.box(16, 5, 27, 11, GREY)
    s.box(20, 5, 23, 15, GREY)
    s.line(22, 24, 27, 29, WHITE, 2)
    s.line(6, 6, 12, 12, WHITE, 2)


def icon_layer(s):  # 6: the layer spinners
    s.button()
    for i, colour in enumerate(((60, 60, 160), (60, 140, 200), (100, 220, 255))):
        y = 20 - i * 6
        s.tri((4, y), (16, y - 5), (28, y), colour)
        s.tri((4, y), (16, y + 5), (28, y), colour)


def icon_tile_display(s):  # 8: how the brush is shown (the row of 63 to 65)
    s.button()
    s.ring_at(16, 16, 7, 9, WHITE)
    s.disc_at(16, 16, 4.5, BLUE)
    s.disc_at(16, 16, 2, BLACK)


def icon_tileset(s):  # 9: the map's tileset
    s.button()
    tile_grid(s, 5, 5, 3, 8, (180, 120, 60))


def icon_map_size(s):  # 10: the map size spinners
    s.button()
    s.outline(8, 8, 23, 23, GREY)
    s.arrow(16, 16, 28, 16, GREEN, 2, 5)
    s.arrow(16, 16, 16, 28, GREEN, 2, 5)
    s.arrow(16, 16, 4, 16, GREEN, 2, 5)
    s.arrow(16, 16, 16, 4, GREEN, 2, 5)


def icon_delete_zone(s):  # 13
    s.button()
    zone_rect(s, 5, 7, 26, 24)
    cross(s, 16, 16, RED, 6)


def icon_zone_grid(s):  # 15: lay a grid of zones over the map
    s.button()
    for j in range(3):
        for i in range(3):
            zone_rect(s, 4 + i * 8, 4 + j * 8, 10 + i * 8, 10 + j * 8)


def icon_drawing_tool(s):  # 20: the row of tile tools
    s.button()
    pencil(s)


def icon_path_type(s):  # 23
    s.button()
    curve(s, sampled(lambda t: (4 + t * 24, 16 - 9 * math.sin(t * math.pi * 2)), 0, 1, 24), CYAN)
    node(s, 4, 16)
    node(s, 28, 16)


def icon_looped(s):  # 24: open or closed
    s.button()
    s.polyline([(6, 24), (10, 8), (24, 8), (26, 24)], CYAN, 2)
    s.line(6, 24, 26, 24, GREY)
    for p in ((6, 24), (10, 8), (24, 8), (26, 24)):
        node(s, p[0], p[1], YELLOW, 3)


def icon_looping(s):  # 25: what a mover does at the end
    s.button()
    s.ring_at(16, 16, 7, 9, CYAN)
    s.box(16, 3, 30, 14, DARK)
    s.arrow(22, 20, 25, 11, CYAN, 2, 6)


def icon_zone_name(s):  # 26
    s.button()
    s.write("Ab", 4, 12, WHITE)
    s.box(4, 21, 27, 22, CYAN)


def icon_zone_type(s):  # 27
    s.button()
    s.tri((4, 16), (10, 8), (10, 24), YELLOW)
    s.box(10, 8, 27, 24, YELLOW)
    s.disc_at(10, 16, 2, DARK)


def icon_wrap_x(s):  # 28
    s.button()
    s.outline(9, 9, 22, 22, GREY)
    s.arrow(2, 16, 29, 16, CYAN, 2, 6)
    s.line(2, 12, 2, 20, CYAN)


def icon_wrap_y(s):  # 29
    s.button()
    s.outline(9, 9, 22, 22, GREY)
    s.arrow(16, 2, 16, 29, CYAN, 2, 6)
    s.line(12, 2, 20, 2, CYAN)


def icon_delete_spawn(s):  # 30
    s.button()
    spawn_mark(s, 16, 16, GREEN)
    cross(s, 16, 16, RED, 7)


def icon_duplicate_here(s):  # 31
    s.button()
    spawn_mark(s, 13, 13, GREEN)
    spawn_mark(s, 19, 19, WHITE)


def icon_node_flag(s):  # 32
    s.button()
    flag(s, 9, 5, RED)
    node(s, 10, 26)


def icon_duplicate_node(s):  # 33: a copy without links
    s.button()
    node(s, 10, 12, YELLOW, 5)
    node(s, 22, 20, WHITE, 5)


def icon_connect_nodes(s):  # 34
    s.button()
    s.line(8, 22, 24, 10, CYAN, 2)
    node(s, 8, 22, YELLOW, 5)
    node(s, 24, 10, YELLOW, 5)
    plus(s, 24, 25, GREEN, 3)


def icon_lay_out_tileset(s):  # 35: the whole tileset onto layer 0
    s.button()
    tile_grid(s, 3, 3, 2, 7, (180, 120, 60))
    s.arrow(16, 8, 26, 18, WHITE, 2, 5)
    tile_grid(s, 15, 19, 2, 6, (120, 180, 60))


def icon_vertex_colour(s):  # 36: colours at the tiles' corners
    s.button()
    s.tri((5, 26), (16, 5), (27, 26), (90, 90, 90))
    s.disc_at(5.5, 25.5, 4, RED)
    s.disc_at(16.5, 5.5, 4, GREEN)
    s.disc_at(26.5, 25.5, 4, BLUE)


def icon_closed_path(s):  # 48
    s.button()
    points = [(6, 24), (8, 8), (24, 6), (26, 22), (6, 24)]
    s.polyline(points, CYAN, 2)
    for p in points[:-1]:
        node(s, p[0], p[1], YELLOW, 3)


def icon_open_path(s):  # 49
    s.button()
    points = [(6, 24), (8, 8), (24, 6), (26, 22)]
    s.polyline(points, CYAN, 2)
    for p in points:
        node(s, p[0], p[1], YELLOW, 3)


def icon_go(s):  # 50: carries out the action of the icon to its left
    s.button((20, 70, 30))
    s.tri((9, 6), (9, 26), (25, 16), GREEN)
    s.tri((11, 10), (11, 22), (20, 16), (150, 255, 150))


def icon_paste_all(s):  # 60: every cell of the brush
    s.button()
    s.box(6, 6, 25, 25, (180, 120, 60))
    s.outline(6, 6, 25, 25, WHITE)


def icon_paste_solid(s):  # 61: only the brush's tiles, its holes let the map through
    s.button()
    tile_grid(s, 6, 6, 3, 7, (180, 120, 60))
    for i, j in ((1, 0), (0, 1), (2, 1), (1, 2)):
        s.box(6 + i * 7, 6 + j * 7, 11 + i * 7, 11 + j * 7, DARK)
    s.outline(5, 5, 26, 26, WHITE)


def icon_paste_into_empty(s):  # 62: only into empty cells
    s.button()
    tile_grid(s, 6, 6, 3, 7, (90, 90, 110))
    for i, j in ((1, 0), (0, 2), (2, 1)):
        s.box(6 + i * 7, 6 + j * 7, 11 + i * 7, 11 + j * 7, (180, 120, 60))
    s.outline(5, 5, 26, 26, WHITE)


def icon_brush_small(s):  # 63
    s.button()
    s.box(13, 13, 18, 18, (180, 120, 60))
    s.outline(12, 12, 19, 19, WHITE)


def icon_brush_medium(s):  # 64
    s.button()
    s.box(9, 9, 22, 22, (180, 120, 60))
    s.outline(8, 8, 23, 23, WHITE)


def icon_brush_large(s):  # 65
    s.button()
    s.box(5, 5, 26, 26, (180, 120, 60))
    s.outline(4, 4, 27, 27, WHITE)


def icon_decrement(s):  # 67: the spinner's minus side
    s.button()
    s.tri((5, 16), (17, 5), (17, 27), (255, 110, 110))
    s.box(19, 14, 27, 17, WHITE)


def icon_increment(s):  # 70: the spinner's plus side
    s.button()
    s.tri((27, 16), (15, 5), (15, 27), (110, 255, 110))
    s.box(4, 14, 12, 17, WHITE)
    s.box(7, 11, 9, 20, WHITE)


def icon_gate_tool(s):  # 73: AI zone gates
    s.button()
    s.box(4, 6, 7, 27, GREY)
    s.box(24, 6, 27, 27, GREY)
    s.box(8, 14, 23, 18, YELLOW)


def icon_path_linear(s):  # 74 LINEAR
    s.button()
    points = [(4, 24), (12, 8), (20, 24), (28, 8)]
    s.polyline(points, CYAN, 2)
    for p in points:
        node(s, p[0], p[1], YELLOW, 3)


def icon_path_catmull(s):  # 75 CATMULL: a smooth curve through the nodes
    s.button()
    curve(s, sampled(lambda t: (4 + t * 24, 16 - 8 * math.sin(t * math.pi * 3 / 2 * 2)), 0, 1, 30), CYAN)
    for t in (0, 1 / 3, 2 / 3, 1):
        node(s, round(4 + t * 24), round(16 - 8 * math.sin(t * math.pi * 3)), YELLOW, 3)


def icon_path_bezier(s):  # 76 BEZIER: the curve and its control handles
    s.button()
    p0, p1, p2, p3 = (4, 26), (6, 4), (26, 4), (28, 26)

    def bez(t):
        u = 1 - t
        return (u ** 3 * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t ** 3 * p3[0],
                u ** 3 * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t ** 3 * p3[1])

    curve(s, sampled(bez, 0, 1, 24), CYAN)
    s.line(p0[0], p0[1], p1[0], p1[1], GREY)
    s.line(p3[0], p3[1], p2[0], p2[1], GREY)
    s.box(p1[0] - 1, p1[1] - 1, p1[0] + 1, p1[1] + 1, WHITE)
    s.box(p2[0] - 1, p2[1] - 1, p2[0] + 1, p2[1] + 1, WHITE)
    node(s, p0[0], p0[1], YELLOW, 3)
    node(s, p3[0], p3[1], YELLOW, 3)


def icon_path_simple(s):  # 77 SIMPLE: straight from node to node, no more
    s.button()
    s.line(5, 16, 27, 16, CYAN, 2)
    node(s, 5, 16, YELLOW, 4)
    node(s, 27, 16, YELLOW, 4)


def icon_no_loop(s):  # 78 NO_LOOP: stops at the end
    s.button()
    s.arrow(4, 16, 24, 16, CYAN, 2, 6)
    s.box(26, 8, 28, 24, RED)


def icon_loop_to_start(s):  # 79 LOOP_TO_START: jumps back to the first node
    s.button()
    s.arrow(4, 12, 26, 12, CYAN, 2, 5)
    s.polyline([(26, 14), (26, 24), (6, 24)], GREY, 1)
    s.arrow(26, 24, 5, 24, GREY, 1, 4)
    node(s, 4, 12, GREEN, 3)


def icon_loop_on_end(s):  # 80 LOOP_ON_END: circles at the end
    s.button()
    s.arrow(3, 16, 14, 16, CYAN, 2, 5)
    s.ring_at(22, 16, 5, 7, CYAN)
    s.tri((22, 6), (27, 9), (22, 12), CYAN)


def icon_ping_pong(s):  # 81 PING_PONG: back and forth
    s.button()
    s.arrow(10, 11, 28, 11, CYAN, 2, 5)
    s.arrow(22, 21, 4, 21, CYAN, 2, 5)


def icon_unassign_image(s):  # 82: the tileset's image is unassigned
    s.button()
    s.box(5, 7, 26, 24, (60, 130, 200))
    s.tri((7, 23), (14, 13), (20, 23), (60, 180, 60))
    s.disc_at(21, 12, 2.5, YELLOW)
    cross(s, 16, 16, RED, 9)


def icon_paint(s):  # 83
    s.button()
    pencil(s)


def icon_grid_stamp(s):  # 84: the brush on a grid of brush-sized cells
    s.button()
    for i in range(4):
        s.line(4 + i * 8, 4, 4 + i * 8, 28, GREY)
        s.line(4, 4 + i * 8, 28, 4 + i * 8, GREY)
    s.box(13, 13, 19, 19, (180, 120, 60))
    s.box(5, 21, 11, 27, (180, 120, 60))
    s.arrow(22, 5, 22, 17, WHITE, 2, 5)


def icon_fill(s):  # 85: flood fill
    s.button()
    bucket(s)


def icon_remote_tool(s):  # 86: AI zone remote connections
    s.button()
    s.box(3, 20, 10, 27, GREY)
    s.box(21, 4, 28, 11, GREY)
    curve(s, sampled(lambda t: (7 + t * 17, 20 - 12 * math.sin(t * math.pi / 2) - 4 * t), 0, 1, 12), CYAN)
    s.tri((24, 14), (20, 11), (27, 10), CYAN)


def icon_place_spawn(s):  # 87
    s.button()
    spawn_mark(s, 13, 17, GREEN)
    plus(s, 25, 7, WHITE, 4)


def icon_select_spawn(s):  # 88
    s.button()
    for x in range(3, 29, 3):
        s.dot(x, 4, WHITE)
        s.dot(x, 28, WHITE)
    for y in range(4, 29, 3):
        s.dot(3, y, WHITE)
        s.dot(28, y, WHITE)
    spawn_mark(s, 12, 13, GREEN)
    pointer(s, 17, 14, WHITE, 0.8)


def icon_one_row(s):  # 89: one row of weaknesses instead of four
    s.button()
    for i in range(4):
        s.outline(4 + i * 6, 13, 8 + i * 6, 18, WHITE)
    s.box(5, 14, 7, 17, RED)
    s.box(17, 14, 19, 17, RED)


def icon_vulnerable(s):  # 90: the block can be destroyed
    s.button()
    s.box(5, 7, 26, 24, (200, 70, 40))
    s.polyline([(15, 7), (13, 13), (18, 17), (14, 24)], BLACK, 2)
    s.polyline([(18, 17), (26, 14)], BLACK, 1)


def icon_duplicate_direction(dx, dy):  # 92 to 95: left, right, down, up
    def draw(s):
        s.button()
        spawn_mark(s, 16 - dx * 7, 16 - dy * 7, GREEN)
        s.arrow(16 - dx * 2, 16 - dy * 2, 16 + dx * 12, 16 + dy * 12, WHITE, 2, 6)
    return draw


def icon_add_path_node(s):  # 96
    s.button()
    s.line(4, 24, 14, 12, CYAN, 2)
    node(s, 4, 24)
    node(s, 14, 12)
    plus(s, 23, 9, GREEN, 5)


def icon_select_path_node(s):  # 97
    s.button()
    s.line(4, 24, 14, 8, CYAN, 2)
    node(s, 4, 24)
    node(s, 14, 8, WHITE)
    pointer(s, 15, 10, WHITE, 0.9)


def icon_create_path(s):  # 98
    s.button()
    s.polyline([(4, 26), (10, 12), (18, 20)], CYAN, 2)
    for p in ((4, 26), (10, 12), (18, 20)):
        node(s, p[0], p[1], YELLOW, 3)
    plus(s, 24, 8, GREEN, 5)


def icon_choose_path(s):  # 99
    s.button()
    s.polyline([(4, 26), (10, 12), (18, 20)], CYAN, 2)
    for p in ((4, 26), (10, 12), (18, 20)):
        node(s, p[0], p[1], YELLOW, 3)
    s.write("?", 21, 4, WHITE)


def icon_duplicate_linked(s):  # 100: the copy linked with its source
    s.button()
    s.line(10, 12, 22, 20, CYAN, 2)
    node(s, 10, 12, YELLOW, 5)
    node(s, 22, 20, WHITE, 5)


def icon_duplicate_unlinked(s):  # 101: the copy and no links
    s.button()
    node(s, 9, 11, YELLOW, 5)
    node(s, 23, 21, WHITE, 5)
    s.line(13, 20, 19, 12, RED, 2)


def icon_place_node(s):  # 102
    s.button()
    node(s, 12, 18, YELLOW, 6)
    plus(s, 24, 8, GREEN, 5)


def icon_select_node(s):  # 103
    s.button()
    node(s, 10, 11, YELLOW, 6)
    pointer(s, 13, 13, WHITE, 0.9)


def icon_delete_node(s):  # 104
    s.button()
    node(s, 16, 16, YELLOW, 7)
    cross(s, 16, 16, RED, 7)


def icon_round_brush(s):  # 105
    s.button()
    s.disc_at(16, 16, 9, (220, 120, 255))
    s.ring_at(16, 16, 8, 9.5, WHITE)


def icon_square_brush(s):  # 106
    s.button()
    s.box(7, 7, 24, 24, (220, 120, 255))
    s.outline(7, 7, 24, 24, WHITE)


def icon_colour_only(s):  # 107: paints the colour
    s.button()
    s.disc_at(10, 12, 5, RED)
    s.disc_at(21, 12, 5, GREEN)
    s.disc_at(16, 21, 5, BLUE)


def icon_opacity_only(s):  # 108: paints the opacity
    s.button()
    for x in range(4, 28):
        level = 40 + (x - 4) * 9
        s.box(x, 6, x, 25, (level, level, level))
    s.outline(3, 5, 28, 26, WHITE)


def icon_colour_and_opacity(s):  # 109
    s.button()
    for x in range(4, 28):
        level = (x - 4) * 10
        s.box(x, 6, x, 15, (level, 0, 0))
        s.box(x, 16, x, 25, (0, level, level))
    s.outline(3, 5, 28, 26, WHITE)


def icon_next_of_kin(s):  # 148: the tile turns into another
    s.arrow(6, 24, 24, 8, YELLOW, 3, 8)
    s.outline(2, 20, 9, 27, YELLOW)


def icon_kin_target(s):  # 149: the tile the next of kin points at
    s.ring_at(16, 16, 10, 13, YELLOW)
    s.ring_at(16, 16, 3, 5, YELLOW)


def icon_has_value(s):  # 150: the tile holds a value of this mode
    s.disc_at(25, 7, 5, BLACK)
    s.disc_at(25, 7, 4, YELLOW)
    s.outline(0, 0, 31, 31, YELLOW)


def icon_current_marker(s):  # 153: over the current choice
    s.outline(0, 0, 31, 31, YELLOW, 3)


HELPER_TAG_COLOURS = [RED, GREEN, BLUE, YELLOW, CYAN, ORANGE, PINK, (160, 80, 255), (120, 255, 160),
                      (255, 200, 120), (120, 200, 255), (200, 200, 80), (255, 80, 140), (180, 180, 180)]


def icon_helper_tag(tag):  # 160 to 173: tags 1 to 14
    def draw(s):
        colour = HELPER_TAG_COLOURS[tag - 1]
        s.tri((2, 16), (9, 6), (9, 26), colour)
        s.box(9, 6, 29, 26, colour)
        s.outline(9, 6, 29, 26, BLACK)
        s.ring_at(7, 16, 1, 2.5, BLACK)
        s.write(str(tag), 12 if tag < 10 else 10, 13, BLACK)
    return draw


def cursor_with(symbol):
    def draw(s):
        pointer(s)
        symbol(s)
    return draw


def mark_group(s):  # 176: grouping pointer
    s.ring_at(18, 22, 3, 5, CYAN)
    s.ring_at(25, 22, 3, 5, CYAN)


def resize_diagonal_down(s):  # 177: top-left or bottom-right handle
    s.arrow(19, 19, 14, 14, YELLOW, 2, 4)
    s.arrow(19, 19, 29, 29, YELLOW, 2, 4)


def resize_horizontal(s):  # 178: left or right handle
    s.arrow(21, 22, 13, 22, YELLOW, 2, 4)
    s.arrow(21, 22, 30, 22, YELLOW, 2, 4)


def resize_diagonal_up(s):  # 179: top-right or bottom-left handle
    s.arrow(21, 22, 29, 14, YELLOW, 2, 4)
    s.arrow(21, 22, 14, 29, YELLOW, 2, 4)


def resize_vertical(s):  # 180: top or bottom handle
    s.arrow(22, 21, 22, 13, YELLOW, 2, 4)
    s.arrow(22, 21, 22, 30, YELLOW, 2, 4)


def move_body(s):  # 181: the whole zone
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        s.arrow(22, 22, 22 + dx * 8, 22 + dy * 8, YELLOW, 2, 4)


def place_node_cursor(s):  # 184
    node(s, 22, 22, YELLOW, 4)
    plus(s, 28, 14, GREEN, 3)


def delete_node_cursor(s):  # 185
    node(s, 22, 22, YELLOW, 4)
    cross(s, 22, 22, RED, 5)


def kin_cursor(s):  # 188: choose the tile the next of kin points at
    s.arrow(14, 26, 28, 14, YELLOW, 2, 5)


def kin_drag_cursor(s):  # 189: while the link is dragged
    s.arrow(14, 26, 28, 14, YELLOW, 2, 5)
    s.outline(24, 10, 31, 17, YELLOW)


def icon_side(dx, dy):  # 208 to 216 without 212
    def draw(s):
        s.button()
        side_arrow(s, dx, dy)
    return draw


def icon_all_sides(s):  # 212: all sides on or off
    s.button()
    s.box(9, 9, 22, 22, RED)
    s.outline(9, 9, 22, 22, WHITE)


def icon_links(value):  # 224 to 239: a block group's links, 1 up, 2 right, 4 down, 8 left
    def draw(s):
        s.disc_at(16, 16, 4, GREEN)
        ends = {1: (16, 0), 2: (31, 16), 4: (16, 31), 8: (0, 16)}
        for bit, (x, y) in ends.items():
            if value & bit:
                s.line(16, 16, x, y, GREEN, 4)
        if value == 0:
            s.ring_at(16, 16, 4, 6, GREY)
    return draw


def icon_link_mark(s):  # 240: marked while a grouping drag runs
    for i in range(-32, 32, 6):
        s.line(i, 0, i + 31, 31, YELLOW, 2)
    s.outline(0, 0, 31, 31, YELLOW)


def icon_marker_right(s):  # 241: right of the active tool, pointing at it
    s.tri((24, 8), (24, 24), (10, 16), YELLOW)


def icon_marker_left(s):  # 242: left of the active tool, pointing at it
    s.tri((8, 8), (8, 24), (22, 16), YELLOW)


def icon_priority(level):  # 248 to 255: priority 0 to 7, as a rising stack
    def draw(s):
        colour = PRIORITY_COLOURS[level]
        for i in range(level + 1):
            s.box(24, 27 - i * 3, 29, 28 - i * 3, colour)
        s.outline(23, 2, 30, 29, colour)
    return draw


GUI_ICONS = {
    2: icon_tools, 6: icon_layer, 8: icon_tile_display, 9: icon_tileset, 10: icon_map_size,
    13: icon_delete_zone, 15: icon_zone_grid, 20: icon_drawing_tool, 23: icon_path_type, 24: icon_looped,
    25: icon_looping, 26: icon_zone_name, 27: icon_zone_type, 28: icon_wrap_x, 29: icon_wrap_y,
    30: icon_delete_spawn, 31: icon_duplicate_here, 32: icon_node_flag, 33: icon_duplicate_node,
    34: icon_connect_nodes, 35: icon_lay_out_tileset, 36: icon_vertex_colour, 47: icon_unchosen_veil, 48: icon_closed_path,
    49: icon_open_path, 50: icon_go, 60: icon_paste_all, 61: icon_paste_solid, 62: icon_paste_into_empty,
    63: icon_brush_small, 64: icon_brush_medium, 65: icon_brush_large, 67: icon_decrement,
    70: icon_increment, 73: icon_gate_tool, 74: icon_path_linear, 75: icon_path_catmull,
    76: icon_path_bezier, 77: icon_path_simple, 78: icon_no_loop, 79: icon_loop_to_start,
    80: icon_loop_on_end, 81: icon_ping_pong, 82: icon_unassign_image, 83: icon_paint,
    84: icon_grid_stamp, 85: icon_fill, 86: icon_remote_tool, 87: icon_place_spawn,
    88: icon_select_spawn, 89: icon_one_row, 90: icon_vulnerable,
    92: icon_duplicate_direction(-1, 0), 93: icon_duplicate_direction(1, 0),
    94: icon_duplicate_direction(0, 1), 95: icon_duplicate_direction(0, -1),
    96: icon_add_path_node, 97: icon_select_path_node, 98: icon_create_path, 99: icon_choose_path,
    100: icon_duplicate_linked, 101: icon_duplicate_unlinked, 102: icon_place_node,
    103: icon_select_node, 104: icon_delete_node, 105: icon_round_brush, 106: icon_square_brush,
    107: icon_colour_only, 108: icon_opacity_only, 109: icon_colour_and_opacity,
    148: icon_next_of_kin, 149: icon_kin_target, 150: icon_has_value, 153: icon_current_marker,
    176: cursor_with(mark_group), 177: cursor_with(resize_diagonal_down),
    178: cursor_with(resize_horizontal), 179: cursor_with(resize_diagonal_up),
    180: cursor_with(resize_vertical), 181: cursor_with(move_body), 183: cursor_with(lambda s: None),
    184: cursor_with(place_node_cursor), 185: cursor_with(delete_node_cursor),
    188: cursor_with(kin_cursor), 189: cursor_with(kin_drag_cursor),
    208: icon_side(-1, -1), 209: icon_side(0, -1), 210: icon_side(1, -1), 211: icon_side(-1, 0),
    212: icon_all_sides, 213: icon_side(1, 0), 214: icon_side(-1, 1), 215: icon_side(0, 1),
    216: icon_side(1, 1), 240: icon_link_mark, 241: icon_marker_right, 242: icon_marker_left,
}
for _shape in range(34):  # 112 to 145: the block shapes
    GUI_ICONS[112 + _shape] = (lambda shape: lambda s: draw_block_shape(s, shape))(_shape)
for _tag in range(1, 15):
    GUI_ICONS[159 + _tag] = icon_helper_tag(_tag)
for _value in range(16):
    GUI_ICONS[224 + _value] = icon_links(_value)
for _level in range(8):
    GUI_ICONS[248 + _level] = icon_priority(_level)


def make_gui_sheet():
    sheet = Sheet()
    for n in sorted(GUI_ICONS):
        GUI_ICONS[n](sheet.frame(n))
    return sheet


def make_sides_sheet():
    sheet = Sheet()
    for value in range(FRAMES):
        draw_solid_sides(sheet.frame(value), value)
    return sheet


def make_bitmask_sheet():
    sheet = Sheet()
    for value in range(FRAMES):
        draw_collision_mask(sheet.frame(value), value)
    return sheet


SHEETS = [
    ("editor_gui.bmp", make_gui_sheet),
    ("editor_object_sides.bmp", make_sides_sheet),
    ("editor_bitmask.bmp", make_bitmask_sheet),
]


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "game", "editor")
    os.makedirs(folder, exist_ok=True)
    for name, make in SHEETS:
        make().save_bmp(os.path.join(folder, name))


if __name__ == "__main__":
    main()
