#!/usr/bin/env python3
"""Writes the sample game's level, game/zentha/tilemaps/LEVEL.TXT: the canyon
the play window scrolls through, 40 cells across (the window's 640 pixels in
tiles of 16 of the ROCKS tileset) and 52 down, walls of rock on both sides
whose width comes and goes, with its zones, spawn points and a pair of AI
waypoints. Rows 26 to 51 repeat rows 0 to 25, so a scroll that jumps back by
26 rows (416 pixels, the window's height) shows no seam. The file is in the
tilemap text format exactly as the program itself saves it (a load and a
save give the file back).

The zones and spawn points (the waves) are laid out with the map editor's
zone and spawn point modes: tests/editor/test_sample_game_waves.cpp loads the
level without them, places them through the editor's input and saves the
file, which must come out as the one shipped (ARCADE_WRITE_SAMPLE_LEVEL=1 makes
that test write it). The tables ZONES and SPAWN_POINTS below describe the same
layout, so that a regenerated file keeps them.

Regenerate with:  python3 tools/make_tilemap.py [tilemap folder]
(from the repository root; Python 3 standard library only).
"""

import os
import sys

WIDTH, HEIGHT, LAYERS = 40, 52, 2
REPEAT = 26
MAP_UID = 0
ROCK = 1        # solid rock
ROCK_EDGE = 9   # the dark stone facing the canyon


def cell(x, y, layer):
    return x + WIDTH * (y + HEIGHT * layer)


def wall_width(row, phase):
    """Wall width in cells at a row: 1 to 4, rising and falling over 13 rows."""
    step = (row + phase) % 13
    return 1 + (step if step < 7 else 13 - step) // 2


def make_tiles():
    tiles = [0] * (WIDTH * HEIGHT * LAYERS)
    for y in range(HEIGHT):
        row = y % REPEAT
        left, right = wall_width(row, 0), wall_width(row, 5)
        for x in range(left):
            tiles[cell(x, y, 0)] = ROCK_EDGE if x == left - 1 else ROCK
        for x in range(right):
            tiles[cell(WIDTH - 1 - x, y, 0)] = ROCK_EDGE if x == right - 1 else ROCK
    # Layer 1 stays put on screen while layer 0 scrolls past: the rocks the
    # ship, the saucers and the boulders collide with. Tiles of ROCKS: 1 rock,
    # 2 a 45-degree slope rising to the right, 3 one falling to the right,
    # 4 and 5 a slope of half that gradient rising over two tiles.
    for column, row, tile in LEVEL_ROCKS:
        tiles[cell(column, row, 1)] = tile
    return tiles


# column, row, tile
LEVEL_ROCKS = [
    # The left outcrop: a ridge of 45-degree slopes on a wider base.
    (6, 16, 2), (7, 16, 1), (8, 16, 1), (9, 16, 3),
    (6, 17, 1), (7, 17, 1), (8, 17, 1), (9, 17, 1), (10, 17, 1), (11, 17, 1),
    # The right outcrop: a gentle slope up to a shelf.
    (29, 16, 4), (30, 16, 5), (31, 16, 1), (32, 16, 1),
    (29, 17, 1), (30, 17, 1), (31, 17, 1), (32, 17, 1),
    # Boulders in the ship's lane.
    (12, 22, 1), (27, 22, 1),
]


# name, x, y, width, height (cells), type, uid
ZONES = [
    ("UNSET", 0, 0, 40, 52, "PLAY_AREA", 0),
    ("UNSET", 0, 0, 4, 52, "DANGER", 1),
    ("UNSET", 36, 0, 4, 52, "DANGER", 2),
    ("UNSET", 17, 13, 6, 3, "BONUS", 3),
]

# Five enemy starts across the top, each the next sibling of the one before,
# so a wave spawns them together; a pickup start in the bonus zone, on its
# own (it has no script yet, and a child would be spawned with its parent).
SPAWN_POINTS = []
for k in range(5):
    SPAWN_POINTS.append({
        "uid": k, "parent": -1, "next": k + 1 if k < 4 else -1,
        "name": "ENEMY%03d" % k, "script": "ENEMY", "x": 80 + 120 * k, "y": 8,
        "type": "ENEMY_START", "parameters": [("LAYER", "NUMBER", "1")],
    })
SPAWN_POINTS.append({
    "uid": 5, "parent": -1, "next": -1, "name": "PICKUP000", "script": "UNSET", "x": 320, "y": 232,
    "type": "PICKUP_START", "parameters": [("SPRITE", "SPRITES", "BULLET[SET][8][16][4][8]"),
                                           ("TIMER", "NUMBER", "0")],
})

# uid, x, y, type, location, connections (uid, value)
AI_NODES = [
    (0, 96, 200, "PATROL", "OPEN_SPACE", [(1, 0)]),
    (1, 544, 200, "AMBUSH", "OPEN_SPACE", [(0, 0)]),
]


def plane_lines(values):
    """The comma-separated writer's lines: a break before a value that would
    bring the line to 1024 characters or more."""
    lines, line = [], ""
    for value in values:
        text = "%d" % value
        if len(text) + len(line) + 2 >= 1024:
            lines.append(line)
            line = ""
        line = line + "," + text if line else text
    lines.append(line)
    return "".join(l + "\n" for l in lines)


def write_level(folder):
    tiles = make_tiles()
    cells = WIDTH * HEIGHT * LAYERS
    out = []
    out.append("#DEFAULT TILE SET = ROCKS\n\n")
    out.append("#MAP WIDTH = %d\n#MAP HEIGHT = %d\n#MAP LAYERS = %d\n" % (WIDTH, HEIGHT, LAYERS))
    out.append("#MAP UID = %d\n" % MAP_UID)
    out.append("#MAP SPAWN POINT NEXT UID = %d\n" % len(SPAWN_POINTS))
    out.append("#MAP WAYPOINT NEXT UID = %d\n" % len(AI_NODES))
    out.append("#MAP ZONE NEXT UID = %d\n" % len(ZONES))
    out.append("#RLE MAP = FALSE\n\n")
    out.append("#VERTEX_MODE_NONE")
    out.append("#MAP TILE DATA\n" + plane_lines(tiles) + "\n")
    out.append("#MAP GROUP DATA\n" + plane_lines([0] * cells) + "\n")
    out.append("#MAP HELPER TAG DATA\n" + plane_lines([0] * (3 * cells)) + "\n")
    out.append("#ZONE DATA = %d\n\n" % len(ZONES))
    for k, (name, x, y, w, h, zone_type, uid) in enumerate(ZONES):
        out.append("\t#ZONE NUMBER = %d\n\t\t#NAME = %s\n\t\t#X POS = %d\n\t\t#Y POS = %d\n"
                   "\t\t#WIDTH = %d\n\t\t#HEIGHT = %d\n\t\t#ID TYPE = %s\n\t\t#UID = %d\n\n"
                   % (k, name, x, y, w, h, zone_type, uid))
    out.append("#END OF ZONE DATA\n\n")
    out.append("#SPAWN POINT DATA = %d\n" % len(SPAWN_POINTS))
    for k, p in enumerate(SPAWN_POINTS):
        out.append("\t#SPAWN POINT NUMBER = %d\n\t#UNIQUE IDENTIFIER NUMBER = %d\n\t#PARENT UID = %d\n"
                   "\t#NEXT SIBLING UID = %d\n\t\t#NAME = %s\n\t\t#SCRIPT = %s\n\t\t#X POS = %d\n"
                   "\t\t#Y POS = %d\n\t\t#ID TYPE = %s\n\t\t#PARAMETERS = %d\n"
                   % (k, p["uid"], p["parent"], p["next"], p["name"], p["script"], p["x"], p["y"],
                      p["type"], len(p["parameters"])))
        for variable, word_list, value in p["parameters"]:
            out.append("\t\t\t#PARAMETER %s=%s:%s\n" % (variable, word_list, value))
        out.append("\n")
    out.append("#END OF SPAWN POINT DATA\n\n")
    out.append("#AI ZONE GATE DATA = 0\n\n#END OF AI ZONE GATE DATA\n\n")
    out.append("#AI ZONE REMOTE DATA = 0\n\n#END OF AI ZONE REMOTE DATA\n\n")
    out.append("#AI NODE DATA = %d\n\n" % len(AI_NODES))
    for k, (uid, x, y, node_type, location, connections) in enumerate(AI_NODES):
        out.append("\t#WAYPOINT NUMBER = %d\n\t\t#UNIQUE IDENTIFIER NUMBER = %d\n\t\t#X POS = %d\n"
                   "\t\t#Y POS = %d\n\t\t#ID TYPE: %s\n\t\t#LOCATION TYPE: %s\n\t\t#CONNECTIONS = %d\n"
                   % (k, uid, x, y, node_type, location, len(connections)))
        for j, (other, value) in enumerate(connections):
            out.append("\t\t\t#CONNECTION (%d) = %d(%d)\n" % (j, other, value))
        out.append("\n")
    out.append("#END OF AI NODE DATA\n\n")
    out.append("#END OF FILE\n")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "LEVEL.TXT"), "w", newline="\n") as f:
        f.write("".join(out))


if __name__ == "__main__":
    write_level(sys.argv[1] if len(sys.argv) > 1 else os.path.join("game", "zentha", "tilemaps"))
