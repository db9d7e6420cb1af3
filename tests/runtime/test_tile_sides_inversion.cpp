// The game's start turns every tile's solid sides into the directions the
// tile lets pass, once in a run: a second game must not turn them back. On
// its own so that no other test has started a game in this process first.
#include <gtest/gtest.h>

#include "runtime/entities.h"
#include "world/tilesets.h"

TEST(TileSidesInversion, HappensAtTheFirstGameStartOnly)
{
    int t = create_tileset(false);
    set_tile_count(t, 2);
    tilesets[t].tiles[0].solid_sides = SIDE_DOWN;
    tilesets[t].tiles[1].solid_sides = 255;
    for (int start = 0; start < 3; start++) {
        reset_entities_for_new_game();
        EXPECT_EQ(239, tilesets[t].tiles[0].solid_sides) << start;
        EXPECT_EQ(0, tilesets[t].tiles[1].solid_sides) << start;
    }
    destroy_all_tilesets();
}
