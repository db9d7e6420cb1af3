// Small hand-made maps for the tile-collision tests: a tileset of 16-pixel
// tiles whose tile n has block shape n (0..33) and stops every direction,
// a few special tiles after them, and maps drawn as rows of characters.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "runtime/block_shapes.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/runtime_state.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_mover.h"
#include "runtime/tile_probes.h"
#include "tests/support/entity_slots.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

// Tiles after the 34 shapes.
enum TestTile {
    TILE_LEDGE = 34,        // top half, stops downward movement only
    TILE_SLOPE_LEFT = 35,   // full, SLOPE_LEFT property
    TILE_SLOPE_RIGHT = 36,  // full, SLOPE_RIGHT property
    TILE_SLOW = 37,         // full, friction 50, X CONVEY 64
    TILE_STICKY = 38,       // full, friction 100, X CONVEY 128
    TILE_GHOST = 39,        // full, collision mask 2 only
    TEST_TILE_COUNT = 40
};

// The characters of a drawn map and the tiles they stand for.
inline int tile_for_char(char c)
{
    switch (c) {
    case '#': return 1;
    case '/': return 4;   // 45 degrees, rising to the right
    case 'C': return 3;   // ceiling: the upper-left half, its underside rising to the right
    case '\\': return 5;  // 45 degrees, falling to the right
    case 'a': return 12;  // half gradient falling to the right, upper tile
    case 'b': return 13;  // ... lower tile
    case 'd': return 21;  // double gradient falling to the right
    case 'q': return 27;  // quarter circle, convex, falling to the right
    case 'c': return 32;  // quarter circle, concave, falling to the right
    case 'h': return 25;  // bottom half
    case 'r': return 23;  // right half
    case '-': return TILE_LEDGE;
    case 'L': return TILE_SLOPE_LEFT;
    case 'R': return TILE_SLOPE_RIGHT;
    case 's': return TILE_SLOW;
    case 'k': return TILE_STICKY;
    case 'g': return TILE_GHOST;
    default: return 0;
    }
}

class TileMapTest : public ::testing::Test {
protected:
    int tileset = -1;

    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        // What a test before left, the touched list among it (kept until a
        // query resets it).
        reset_runtime_state();
        // The game's start inverts each tileset's solid sides once; these
        // tiles carry the sides in the collision code's meaning already (the
        // directions a cell lets pass), so a later start leaves them.
        reset_entities_for_new_game();

        tileset = create_tileset(false);
        tilesets[tileset].sides_inverted = 1;
        set_tile_count(tileset, TEST_TILE_COUNT);
        tilesets[tileset].tile_size = 16;
        for (int i = 0; i < TEST_TILE_COUNT; i++) {
            Tile &t = tilesets[tileset].tiles[i];
            t.shape = i < BLOCK_SHAPE_COUNT ? i : 1;
            t.solid_sides = 0;
            t.collision_mask = 255;
        }
        Tile *tiles = tilesets[tileset].tiles;
        tiles[0].collision_mask = 0;
        tiles[TILE_LEDGE].shape = 24;
        tiles[TILE_LEDGE].solid_sides = 255 - SIDE_DOWN;
        tiles[TILE_SLOPE_LEFT].properties = TILE_PROPERTY_SLOPE_LEFT;
        tiles[TILE_SLOPE_RIGHT].properties = TILE_PROPERTY_SLOPE_RIGHT;
        tiles[TILE_SLOW].properties = 1;
        tiles[TILE_SLOW].friction = 50;
        tiles[TILE_SLOW].convey_x = 64;
        tiles[TILE_STICKY].properties = 1 | 4;
        tiles[TILE_STICKY].friction = 100;
        tiles[TILE_STICKY].convey_x = 128;
        tiles[TILE_GHOST].collision_mask = 2;
    }

    void TearDown() override
    {
        reset_runtime_state();
        reset_world_state();
    }

    // A map of one layer per group of rows, selected with its planes built
    // and the tables at 16 pixels, as a script sets it up.
    int make_map(const std::vector<std::string> &rows, int layers = 1, bool build = true)
    {
        int map = create_tilemap(false);
        int height = (int)rows.size() / layers;
        int width = (int)(rows[0].size());
        EXPECT_TRUE(allocate_tilemap_planes(map, layers, width, height));
        tilemaps[map].tileset = tileset;
        for (int l = 0; l < layers; l++)
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++)
                    set_tile(map, l, x, y, tile_for_char(rows[(size_t)(l * height + y)][(size_t)x]));
        if (build) {
            build_all_collision_maps(true);
            select_collision_tilemap(map);
            build_shape_tables(16);
        }
        return map;
    }

    // Entity 0, active, at pixel (x, y) with the tile box (left, top, right,
    // bottom) and 8 bits of fixed point.
    int place_entity(int x, int y, int left, int top, int right, int bottom, int flags)
    {
        int e = 0;
        if (entity_list_of[e] != ENTITY_LIST_USED) {
            take_free_entity(e);
            link_used_entity(e, INSERT_AT_TAIL, -1, -1);
        }
        reset_entity(e);
        int32_t *s = entity_table[e].slots;
        s[STATE] = ENTITY_STATE_ACTIVE;
        s[FIXED_SHIFT] = 8;
        s[X] = x;
        s[Y] = y;
        s[FIXED_X] = x * 256;
        s[FIXED_Y] = y * 256;
        s[TILE_BOX_LEFT] = left;
        s[TILE_BOX_TOP] = top;
        s[TILE_BOX_RIGHT] = right;
        s[TILE_BOX_BOTTOM] = bottom;
        s[TILE_LAYER] = 0;
        s[TILE_MASK] = 1;
        s[TILE_COLLISION_FLAGS] = flags;
        return e;
    }

    // True when no pixel of the entity's tile box is solid.
    bool box_is_free(int e)
    {
        const int32_t *s = slots(e);
        for (int y = s[Y] - s[TILE_BOX_TOP]; y <= s[Y] + s[TILE_BOX_BOTTOM]; y++)
            for (int x = s[X] - s[TILE_BOX_LEFT]; x <= s[X] + s[TILE_BOX_RIGHT]; x++)
                if (get_pixel_solid(s[TILE_LAYER], x, y, s[TILE_MASK])) return false;
        return true;
    }
};
