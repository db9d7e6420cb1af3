// Block groups: connecting marks, and marking or deleting a group again.
#include <vector>

#include "tests/world/tilemap_fixture.h"
#include "world/block_groups.h"

using BlockGroups = TilemapTest;

static std::vector<int> layer_values(int map, int layer)
{
    std::vector<int> values;
    for (int y = 0; y < tilemaps[map].height; y++)
        for (int x = 0; x < tilemaps[map].width; x++) values.push_back(get_block_group(map, layer, x, y));
    return values;
}

TEST_F(BlockGroups, MarksBecomeLinksToTheirMarkedNeighbours)
{
    int map = make_map(4, 3, 2);
    // A pair, a 2 x 2 square, a lone mark and a diagonal neighbour, on layer 1.
    for (auto c : {std::pair<int, int>{0, 0}, {1, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}, {0, 2}})
        set_block_group(map, 1, c.first, c.second, BLOCK_GROUP_MARK);
    set_block_group(map, 0, 0, 0, BLOCK_GROUP_MARK);
    connect_block_groups(map, 1);
    EXPECT_EQ((std::vector<int>{2, 8, 0, 0,   //
                                0, 0, 6, 12,  //
                                0, 0, 3, 9}),
              layer_values(map, 1));
    EXPECT_EQ(BLOCK_GROUP_MARK, get_block_group(map, 0, 0, 0));  // other layers untouched
    EXPECT_EQ(BLOCK_GROUP_OUTSIDE, get_block_group(map, 2, 0, 0));
    EXPECT_EQ(BLOCK_GROUP_OUTSIDE, get_block_group(map, 0, 4, 0));
    connect_block_groups(map, 5);  // no such layer

    // Deleting one cell of the square clears all four; marking the pair
    // turns it back into marks.
    delete_block_group(map, 1, 3, 2);
    mark_block_group(map, 1, 1, 0);
    EXPECT_EQ((std::vector<int>{99, 99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), layer_values(map, 1));
}

TEST_F(BlockGroups, ACellOfNoGroupAndLinksPastTheEdge)
{
    int map = make_map(3, 3);
    mark_block_group(map, 0, 1, 1);
    EXPECT_EQ(BLOCK_GROUP_MARK, get_block_group(map, 0, 1, 1));
    set_block_group(map, 0, 1, 1, 0);
    delete_block_group(map, 0, 1, 1);
    EXPECT_EQ(std::vector<int>(9, 0), layer_values(map, 0));
    // A group whose links point off the map (as a shrinking resize leaves
    // it) is walked on the map only.
    set_block_group(map, 0, 0, 0, BLOCK_GROUP_LEFT | BLOCK_GROUP_UP | BLOCK_GROUP_RIGHT);
    set_block_group(map, 0, 1, 0, BLOCK_GROUP_LEFT | BLOCK_GROUP_RIGHT);
    set_block_group(map, 0, 2, 0, BLOCK_GROUP_LEFT | BLOCK_GROUP_RIGHT);
    mark_block_group(map, 0, 1, 0);
    EXPECT_EQ((std::vector<int>{99, 99, 99, 0, 0, 0, 0, 0, 0}), layer_values(map, 0));
    mark_block_group(map, 0, 9, 9);
    delete_block_group(7, 0, 0, 0);
}
