// Game zones: filling, deleting, the derived rectangles and lists, the
// zone lookup grid and the accessors the scripts use.
#include <vector>

#include "tests/world/tilemap_fixture.h"

using Zones = TilemapTest;

// A zone's place and size in map cells, comparable so that whole lists can be checked at once.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

// Copies the zones' rectangles in the order they are stored; the fill test depends on that order
// as well as on the values.
static std::vector<Rect> zone_rects(int map)
{
    std::vector<Rect> rects;
    for (int z = 0; z < tilemaps[map].zone_count; z++) {
        const Zone &zone = tilemaps[map].zones[z];
        rects.push_back({zone.x, zone.y, zone.width, zone.height});
    }
    return rects;
}

TEST_F(Zones, FillLaysWholeZonesColumnByColumnThenTheCutOffEdge)
{
    int map = make_map(40, 30);
    // The two flags are erase and keep cut-off zones; then come the start cell, the zone size, the
    // gaps between zones and the type. On 40 by 30 cells, zones of 8 by 8 make 5 columns of 3
    // whole rows, 15 in all, with 6 rows of cells left over.
    fill_tilemap_with_zones(map, true, false, 0, 0, 8, 8, 0, 0, -1);
    std::vector<Rect> whole = zone_rects(map);
    ASSERT_EQ(15u, whole.size());
    EXPECT_EQ((Rect{0, 16, 8, 8}), whole[2]);
    EXPECT_EQ((Rect{8, 0, 8, 8}), whole[3]);
    fill_tilemap_with_zones(map, true, true, 0, 0, 8, 8, 0, 0, -1);
    std::vector<Rect> partial = zone_rects(map);
    ASSERT_EQ(20u, partial.size());
    // The cut-off zones come after all the whole ones: five at y 24, only 6 high because the map
    // ends at 30.
    for (int i = 0; i < 5; i++) EXPECT_EQ((Rect{8 * i, 24, 8, 6}), partial[15 + i]);

    // The step is size plus gap, 10 across and 12 down. Columns start at 2, 12, 22 and 32, the
    // last ending exactly at 40 and so whole; the row at 24 has 6 of its 10 cells left.
    fill_tilemap_with_zones(map, true, true, 2, 0, 8, 10, 2, 2, -1);
    std::vector<Rect> gaps = zone_rects(map);
    std::vector<Rect> want = {{2, 0, 8, 10},  {2, 12, 8, 10},  {12, 0, 8, 10}, {12, 12, 8, 10},
                              {22, 0, 8, 10}, {22, 12, 8, 10}, {32, 0, 8, 10}, {32, 12, 8, 10},
                              {2, 24, 8, 6},  {12, 24, 8, 6},  {22, 24, 8, 6}, {32, 24, 8, 6}};
    EXPECT_EQ(want, gaps);

    // Without erase the zones are added to those there; the uids go on.
    fill_tilemap_with_zones(map, false, false, 0, 0, 40, 30, 0, 0, -1);
    EXPECT_EQ(13, tilemaps[map].zone_count);
    EXPECT_EQ(tilemaps[map].zones[11].uid + 1, tilemaps[map].zones[12].uid);
    // A step below one cell adds nothing (and must end).
    for (int size : {0, -3}) fill_tilemap_with_zones(map, false, true, 0, 0, size, 8, 0, 0, -1);
    // The size is valid here, but 4 plus a gap of -4 is a step of 0, so checking the size alone
    // would not end the loop.
    fill_tilemap_with_zones(map, false, true, 0, 0, 4, 4, -4, 0, -1);
    EXPECT_EQ(13, tilemaps[map].zone_count);
}

TEST_F(Zones, NewZonesTakeTheirTypeNamesAndDeletingKeepsTheOrder)
{
    load_word_lists("ZONE_TYPES:DOCK,HIVE");
    int map = make_map(10, 10);
    // Type 1 is the second word of the list, HIVE; -1 stands for no type and is named UNSET.
    add_zone(map, 0, 0, 1, 1, 1);
    add_zone(map, 1, 0, 1, 1, -1);
    add_zone(map, 2, 0, 1, 1, 0);
    const Zone &first = tilemaps[map].zones[0];
    EXPECT_STREQ("HIVE", first.type_name);
    EXPECT_STREQ("UNSET", first.name);
    EXPECT_EQ(-1, first.name_index);
    EXPECT_STREQ("UNSET", tilemaps[map].zones[1].type_name);
    EXPECT_EQ(3, tilemaps[map].next_zone_uid);

    // The stored number is made wrong on purpose: resolving goes by the type's name, so HIVE gets
    // its number back and an unknown name gives -1.
    tilemaps[map].zones[0].type = 7;
    copy_world_name(tilemaps[map].zones[1].type_name, "NOT_A_TYPE");
    resolve_zone_types();
    EXPECT_EQ(get_parameter_value("ZONE_TYPES", "HIVE"), tilemaps[map].zones[0].type);
    EXPECT_EQ(-1, tilemaps[map].zones[1].type);

    delete_zone(map, 0);
    ASSERT_EQ(2, tilemaps[map].zone_count);
    EXPECT_EQ(1, tilemaps[map].zones[0].x);
    EXPECT_EQ(2, tilemaps[map].zones[1].x);
    // Indexes outside the list are ignored.
    delete_zone(map, 5);
    delete_zone(map, -1);
    EXPECT_EQ(2, tilemaps[map].zone_count);
}

TEST_F(Zones, MemberListsIncludeTheEdges)
{
    int map = make_map(10, 10);
    give_tileset(map, 16);
    add_zone(map, 1, 1, 2, 2, -1);  // pixels 16 .. 48
    // Two points lie exactly on the far and near corners and two lie one pixel outside, so only
    // points 0 and 2 belong to the zone.
    for (auto p : {std::pair<int, int>{48, 48}, {49, 20}, {16, 16}, {15, 20}}) {
        int point = create_spawn_point(map, 0, 0, "P", 16);
        tilemaps[map].spawn_points[point].x = p.first;
        tilemaps[map].spawn_points[point].y = p.second;
    }
    // The pixel rectangles must be up to date before the lists are built, as the points' places
    // are in pixels.
    compute_zone_pixel_rects();
    list_spawn_points_in_zones();
    list_ai_nodes_in_zones();
    const Zone &zone = tilemaps[map].zones[0];
    EXPECT_EQ(16, zone.pixel_x);
    EXPECT_EQ(32, zone.pixel_width);
    ASSERT_EQ(2, zone.spawn_point_list_count);
    EXPECT_EQ(0, zone.spawn_point_list[0]);
    EXPECT_EQ(2, zone.spawn_point_list[1]);
    EXPECT_EQ(0, zone.ai_node_list_count);
    // Rebuilding does not add the points twice.
    list_spawn_points_in_zones();
    EXPECT_EQ(2, tilemaps[map].zones[0].spawn_point_list_count);
}

TEST_F(Zones, TheGridListsEveryZoneOverlappingACellItsEdgesIncluded)
{
    int map = make_map(125, 10);  // 1000 pixels wide in tiles of 8
    give_tileset(map, 8);
    // This zone ends at pixel 512, which is already the first pixel of column 1, so it is listed
    // in both columns.
    add_zone(map, 0, 0, 64, 1, -1);   // pixels 0 .. 512: columns 0 and 1
    add_zone(map, 70, 0, 10, 1, -1);  // 560 .. 640: column 1 only
    add_zone(map, 0, 5, 1, 1, -1);    // row 0 only
    compute_zone_pixel_rects();
    build_zone_grids();
    const Tilemap &m = tilemaps[map];
    // 1000 / 512 + 1 gives 2 columns; 80 pixels of height give a single row, hence 2 cells in all.
    EXPECT_EQ(2, m.zone_grid_columns);
    EXPECT_EQ(2, m.zone_grid_cell_count);
    ZoneGridCell *cell = get_zone_grid_cell(map, 1000, 0);
    ASSERT_EQ(&m.zone_grid[1], cell);
    ASSERT_EQ(2, cell->zone_index_count);
    EXPECT_EQ(0, cell->zone_indexes[0]);
    EXPECT_EQ(1, cell->zone_indexes[1]);
    cell = get_zone_grid_cell(map, 0, 79);
    ASSERT_EQ(2, cell->zone_index_count);
    EXPECT_EQ(2, cell->zone_indexes[1]);
    // Points just left of or above the map fall into the first column or
    // row; points past the grid have no cell.
    EXPECT_EQ(&m.zone_grid[0], get_zone_grid_cell(map, -511, -1));
    EXPECT_EQ(nullptr, get_zone_grid_cell(map, 1024, 0));
    EXPECT_EQ(nullptr, get_zone_grid_cell(map, -512, 0));
    EXPECT_EQ(nullptr, get_zone_grid_cell(map, 0, 512));
    EXPECT_EQ(nullptr, get_zone_grid_cell(9, 0, 0));

    // A map without a tileset works in tiles of 16; building again
    // replaces the grid.
    tilemaps[map].tileset = -1;
    compute_zone_pixel_rects();
    build_zone_grids();
    EXPECT_EQ(2000 / 512 + 1, tilemaps[map].zone_grid_columns);
    // A size of 0 does not take effect, as positions are divided by the cell size.
    set_zone_grid_cell_size(0);
    EXPECT_EQ(512, zone_grid_cell_size);
}

TEST_F(Zones, CornerHandlesShrinkWithTheZoom)
{
    int map = make_map(20, 20);
    add_zone(map, 2, 2, 4, 4, -1);  // corner at pixel 32 without a tileset
    // The handle reaches 32 / zoom pixels from the zone's corner, its end included: 32 to 48 at
    // zoom 2 and 32 to 64 at zoom 1. A zoom of 0 finds nothing.
    EXPECT_EQ(0, find_zone_at_corner_handle(map, 48, 48, 2.0f));
    EXPECT_EQ(-1, find_zone_at_corner_handle(map, 49, 40, 2.0f));
    EXPECT_EQ(0, find_zone_at_corner_handle(map, 64, 40, 1.0f));
    EXPECT_EQ(-1, find_zone_at_corner_handle(map, 31, 40, 1.0f));
    EXPECT_EQ(-1, find_zone_at_corner_handle(map, 40, 40, 0.0f));
}

TEST_F(Zones, ScriptAccessorsCheckTheZoneAndTheMap)
{
    // Start at 5 so that the zeros checked below prove the outputs were written even with no map.
    int x1 = 5, x2 = 5, y1 = 5, y2 = 5;
    // No map at all: nothing to read.
    get_zone_pixel_x_span(0, &x1, &x2);
    set_zone_flag(0, 3);
    EXPECT_EQ(0, get_zone_flag(0));
    EXPECT_EQ(0, x1 + x2);
    EXPECT_EQ(-1, find_zone_by_type(-1));

    make_map(10, 10);
    int map = make_map(10, 10);
    give_tileset(map, 16);
    next_map_uid = 0;
    add_zone(map, 1, 2, 3, 4, -1);
    add_zone(map, 0, 0, 1, 1, -1);
    compute_zone_pixel_rects();
    // The accessors without a map argument work on the current map, here the second one, so a
    // mix-up with map 0 would show.
    current_tilemap = map;
    get_zone_pixel_x_span(0, &x1, &x2);
    get_zone_pixel_y_span(0, &y1, &y2);
    EXPECT_EQ(16, x1);
    // Spans give start and end, not a width: (1 + 3) * 16 = 64.
    EXPECT_EQ(64, x2);
    EXPECT_EQ(32, y1);
    EXPECT_EQ(96, y2);
    get_zone_pixel_position(1, &x1, &y1);
    EXPECT_EQ(0, x1 + y1);
    get_zone_cell_x_span(0, &x1, &x2);
    EXPECT_EQ(4, x2);
    EXPECT_EQ(1, find_next_zone_of_same_type(0));
    // Both zones have type -1. The search runs on from the given zone and does not wrap, so the
    // last one finds nothing.
    EXPECT_EQ(-1, find_next_zone_of_same_type(1));
    // One below the first zone, one past the last of the two, and an index far outside the list:
    // writes are dropped and reads give 0.
    for (int zone : {-1, 2, 1 << 30}) {
        set_zone_flag(zone, 9);
        EXPECT_EQ(0, get_zone_flag(zone));
        get_zone_pixel_position(zone, &x1, &y1);
        EXPECT_EQ(0, x1 + y1);
    }
    set_zone_flag(1, 9);
    EXPECT_EQ(9, get_zone_flag(1));
    set_zone_flag_by_uid(tilemaps[map].uid, 0, 4);
    EXPECT_EQ(4, get_zone_flag(0));
    // No map has this uid, so the flag keeps its 4.
    set_zone_flag_by_uid(99, 0, 5);
    EXPECT_EQ(4, get_zone_flag(0));
    // With a current map that does not exist, the flag reads as 0, although zone 1 still holds 9
    // in its own map.
    current_tilemap = 7;
    EXPECT_EQ(0, get_zone_flag(1));
}
