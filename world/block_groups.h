// Block groups: neighbouring cells of one tilemap layer joined into groups,
// kept in the map's block_groups plane. Only the editor uses them.
#pragma once
#include <cstdint>

// Link bits of a cell to its neighbours in the same group (values 1 to 15).
#define BLOCK_GROUP_UP 1
#define BLOCK_GROUP_RIGHT 2
#define BLOCK_GROUP_DOWN 4
#define BLOCK_GROUP_LEFT 8
// A cell marked and not yet connected.
#define BLOCK_GROUP_MARK 99
// get_block_group outside the map.
#define BLOCK_GROUP_OUTSIDE 0xFF

int get_block_group(int map, int layer, int x, int y);
void set_block_group(int map, int layer, int x, int y, int value);
void connect_block_groups(int map, int layer);
void fill_block_group(int map, int layer, int x, int y, bool clear);
void mark_block_group(int map, int layer, int x, int y);
void delete_block_group(int map, int layer, int x, int y);
