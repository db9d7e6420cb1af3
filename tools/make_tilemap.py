#!/usr/bin/env python3
"""Writes the sample game's level, game/zentha/tilemaps/LEVEL.TXT: the play
window's 40 by 26 cells of the ROCKS tileset in two layers, with its zones,
spawn points and a pair of AI waypoints, in the tilemap text format exactly
as the program itself saves it (so a load and a save give the file back).

Regenerate with:  python3 tools/make_tilemap.py [tilemap folder]
(from the repository root; Python 3 standard library only).

Tiles of ROCKS (tools/make_images.py): 0 empty, 1 rock, 2 and 3 the right
and left slopes, 8 a ledge, 12 water, 13 a deadly tile, 14 a breakable rock.
"""

import os
import sys

WIDTH, HEIGHT, LAYERS = 40, 26, 2
MAP_UID = 0


def cell(x, y, layer):
    return x + WIDTH * (y + HEIGHT * layer)


def make_tiles():
    tiles = [0] * (WIDTH * HEIGHT * LAYERS)
    # Layer 0: a rocky floor under the player, rising into slopes at the
    # sides, with a ledge of breakable rock in the middle.
    for x in range(WIDTH):
        tiles[cell(x, HEIGHT - 1, 0)] = 1
    for x in range(6):
        for y in range(HEIGHT - 2 - x // 2, HEIGHT - 1):
            tiles[cell(x, y, 0)] = 1
            tiles[cell(WIDTH - 1 - x, y, 0)] = 1
    for x in range(6):
        top = HEIGHT - 2 - x // 2
        tiles[cell(x, top - 1, 0)] = 3 if x % 2 else 0
        tiles[cell(WIDTH - 1 - x, top - 1, 0)] = 2 if x % 2 else 0
    for x in range(17, 23):
        tiles[cell(x, HEIGHT - 8, 0)] = 14 if x in (17, 22) else 8
    # Layer 1: water pools in the floor and a deadly seam between them.
    for x in range(8, 14):
        tiles[cell(x, HEIGHT - 2, 1)] = 12
        tiles[cell(WIDTH - 1 - x, HEIGHT - 2, 1)] = 12
    for x in range(16, 24):
        tiles[cell(x, HEIGHT - 2, 1)] = 13
    return tiles


# name, x, y, width, height (cells), type, uid
ZONES = [
    ("UNSET", 0, 0, 40, 24, "PLAY_AREA", 0),
    ("UNSET", 0, 24, 40, 2, "DANGER", 1),
    ("UNSET", 17, 14, 6, 3, "BONUS", 2),
]

# Five enemy starts across the top, each the next sibling of the one before;
# a pickup start above the ledge, the child of the middle enemy start.
SPAWN_POINTS = []
for k in range(5):
    SPAWN_POINTS.append({
        "uid": k, "parent": -1, "next": k + 1 if k < 4 else -1,
        "name": "ENEMY%03d" % k, "script": "ENEMY", "x": 80 + 120 * k, "y": -20,
        "type": "ENEMY_START", "parameters": [("LAYER", "NUMBER", "1")],
    })
SPAWN_POINTS.append({
    "uid": 5, "parent": 2, "next": -1, "name": "PICKUP000", "script": "UNSET", "x": 320, "y": 232,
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
