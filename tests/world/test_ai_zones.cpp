// AI zones: gates, remote connections, the flood into rectangles and the
// gates' classification.
#include <climits>
#include <string>
#include <vector>

#include "tests/world/ai_fixture.h"

using AiZones = AiTest;

// The map's rectangles as "x,y,w,h:zone " in array order.
static std::string rects_of(int map)
{
    std::string text;
    const Tilemap &m = tilemaps[map];
    for (int i = 0; i < m.ai_zone_rect_count; i++) {
        const AiZoneRect &r = m.ai_zone_rects[i];
        text += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
                std::to_string(r.height) + ":" + std::to_string(r.zone_id) + " ";
    }
    return text;
}

// The index isn't checked, so k must be below the map's ai_zone_gate_count.
static const AiZoneGate &gate(int map, int k) { return tilemaps[map].ai_zone_gates[k]; }

TEST_F(AiZones, AMapWithoutATilesetHasNoZones)
{
    int map = add_map(10, 6, 1, false);
    // Without this rectangle the count would be 0 from the start. With it, the test shows that
    // computing clears old results even when there is no tileset to compute new ones from.
    add_ai_zone_rect(map, 0, 0, 2, 2, 0);  // left from when it had one
    compute_ai_zones(map, 0, false, false);
    EXPECT_EQ(0, tilemaps[map].ai_zone_rect_count);
    EXPECT_EQ(-1, find_free_ai_zone_id(map));
    flood_ai_zone_from_cell(map, 0, 0, 0, false, false);
    EXPECT_EQ(0, tilemaps[map].ai_zone_rect_count);
    tilemaps[map].tileset = 5;  // a tileset that is not there
    compute_ai_zones(map, 0, false, false);
    EXPECT_EQ(0, tilemaps[map].ai_zone_rect_count);
}

TEST_F(AiZones, OpenMapsSolidColumnsAndSmallRegions)
{
    int open = add_map(10, 6);
    compute_ai_zones(open, 0, false, false);
    EXPECT_EQ("0,0,10,6:0 ", rects_of(open));

    // Column 4 is solid from top to bottom, so the free cells form two regions: four columns from
    // x = 0 and five from x = 5.
    int split = add_drawn_map({"....#.....", "....#.....", "....#.....", "....#.....", "....#.....", "....#....."});
    compute_ai_zones(split, 0, false, false);
    EXPECT_EQ("0,0,4,6:0 5,0,5,6:1 ", rects_of(split));
    // Wrapping in x makes (0, y) and (9, y) neighbours, so both sides get zone 0. There are still
    // two rectangles, because neither may cover the solid column.
    compute_ai_zones(split, 0, true, false);  // joined through the side edges
    EXPECT_EQ("0,0,4,6:0 5,0,5,6:0 ", rects_of(split));

    // From (0, 0) the rectangle widens to 2, then can't grow down because (1, 1) is solid. The
    // free cell (0, 1) is left over and becomes a second rectangle of the same zone.
    int corner = add_drawn_map({"..#", ".##", "###"});
    compute_ai_zones(corner, 0, false, false);
    EXPECT_EQ("0,0,2,1:0 0,1,1,1:0 ", rects_of(corner));

    // The remote connection from (1, 1) on the left to (8, 1) on the right.
    add_ai_zone_remote(split, 1, 1);
    // A new connection ends where it starts, so it joins nothing until its end is moved.
    AiZoneRemote &r = tilemaps[split].ai_zone_remotes[0];
    EXPECT_EQ(-1, r.direction);
    EXPECT_EQ(1, r.end_x);
    EXPECT_EQ(1, r.end_y);
    r.end_x = 8;
    compute_ai_zones(split, 0, false, false);
    EXPECT_EQ("0,0,4,6:0 5,0,5,6:0 ", rects_of(split));
}

TEST_F(AiZones, GatesSplitZonesAndAreClassified)
{
    int map = add_map(8, 6);
    // The gate lies on the grid line between columns 2 and 3 and covers rows 0 to 5; its end row
    // is exclusive. That is the map's full height, so the flood can't get round it.
    add_ai_zone_gate(map, 3, 0, 3, 6);
    // Until the gates are classified, their zone and rectangle fields hold -1.
    EXPECT_EQ(-1, gate(map, 0).zone_a);
    EXPECT_EQ(-1, gate(map, 0).rect_b_end);
    compute_ai_zones(map, 0, false, false);
    classify_ai_zone_gates(map);
    EXPECT_EQ("0,0,3,6:0 3,0,5,6:1 ", rects_of(map));
    EXPECT_EQ(0, gate(map, 0).zone_a);
    EXPECT_EQ(1, gate(map, 0).zone_b);
    EXPECT_EQ(0, gate(map, 0).inside_one_zone + gate(map, 0).duplicate_pair + gate(map, 0).several_rects);

    // The map now falls into columns 0-2, 3-4 and 5-7. The new gate therefore separates zones 1
    // and 2, and zone 0 isn't involved.
    add_ai_zone_gate(map, 5, 0, 5, 6);
    compute_ai_zones(map, 0, false, false);
    classify_ai_zone_gates(map);
    EXPECT_EQ(1, gate(map, 1).zone_a);
    EXPECT_EQ(2, gate(map, 1).zone_b);

    // A gate with a passage below it divides nothing.
    int open = add_map(8, 6);
    // Rows 3 to 5 stay open, so the flood passes under the gate and the same zone lies on both of
    // its sides. That sets inside_one_zone.
    add_ai_zone_gate(open, 3, 0, 3, 3);
    compute_ai_zones(open, 0, false, false);
    classify_ai_zone_gates(open);
    EXPECT_EQ("0,0,8,6:0 ", rects_of(open));
    EXPECT_EQ(0, gate(open, 0).zone_a);
    EXPECT_EQ(0, gate(open, 0).zone_b);
    EXPECT_EQ(1, gate(open, 0).inside_one_zone);
}

TEST_F(AiZones, EachGateFlagOnItsOwnGate)
{
    // Zones 0 (columns 0-3), 1 (4-7) and 2 (8-11, in three rectangles
    // around the solid tile at (11, 3)).
    int map =
        add_drawn_map({"............", "............", "............", "...........#", "............", "............"});
    add_ai_zone_gate(map, 0, 3, 2, 3);  // in zone 0, with a way round it
    add_ai_zone_gate(map, 4, 0, 4, 3);  // two gates between zones 0 and 1
    add_ai_zone_gate(map, 4, 3, 4, 6);
    add_ai_zone_gate(map, 8, 0, 8, 6);  // zone 2's side meets two rectangles
    compute_ai_zones(map, 0, false, false);
    classify_ai_zone_gates(map);
    ASSERT_EQ("0,0,4,6:0 4,0,4,6:1 8,0,4,3:2 8,3,3,3:2 11,4,1,2:2 ", rects_of(map));
    // The rectangle numbers are indexes into the map's array, first and last inclusive. For the
    // last gate, side b runs from 2 to 3: rectangle 4 also belongs to zone 2 but starts at column
    // 11, away from the gate at column 8. Both gates between zones 0 and 1 are flagged as
    // duplicates, not just the second one.
    struct Expected {
        int zone_a, zone_b, a_start, a_end, b_start, b_end, inside, duplicate, several;
    } expected[] = {
        {0, 0, 0, 0, 0, 0, 1, 0, 0},
        {0, 1, 0, 0, 1, 1, 0, 1, 0},
        {0, 1, 0, 0, 1, 1, 0, 1, 0},
        {1, 2, 1, 1, 2, 3, 0, 0, 1},
    };
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        const AiZoneGate &g = gate(map, k);
        const Expected &e = expected[k];
        EXPECT_EQ(e.zone_a, g.zone_a);
        EXPECT_EQ(e.zone_b, g.zone_b);
        EXPECT_EQ(e.a_start, g.rect_a_start);
        EXPECT_EQ(e.a_end, g.rect_a_end);
        EXPECT_EQ(e.b_start, g.rect_b_start);
        EXPECT_EQ(e.b_end, g.rect_b_end);
        EXPECT_EQ(e.inside, g.inside_one_zone);
        EXPECT_EQ(e.duplicate, g.duplicate_pair);
        EXPECT_EQ(e.several, g.several_rects);
    }
    // A gate off the map finds no rectangle on either side, and a pair of
    // such gates is no duplicate pair.
    add_ai_zone_gate(map, 40, 0, 40, 6);
    add_ai_zone_gate(map, 50, 0, 50, 6);
    // Classifying again must also cope with the gates that already have results from the first
    // run.
    classify_ai_zone_gates(map);
    for (int k : {4, 5}) {
        EXPECT_EQ(-1, gate(map, k).zone_a);
        EXPECT_EQ(-1, gate(map, k).rect_b_end);
        EXPECT_EQ(0, gate(map, k).inside_one_zone + gate(map, k).duplicate_pair + gate(map, k).several_rects);
    }
}

TEST_F(AiZones, ALayoutWithAGateARemoteAndWrapping)
{
    //   x 01234567
    // y0  ..#..#..   L = columns 0-1 and (0, 2), P = (1, 3),
    // y1  ..#..#..   M1 = column 3, M2 = column 4 (the gate on grid
    // y2  .##..#.#   column 4, rows 0-3, parts them), R = columns 6-7.
    // y3  #.##.###
    int map = add_drawn_map({"..#..#..", "..#..#..", ".##..#.#", "#.##.###"});
    add_ai_zone_gate(map, 4, 0, 4, 3);
    add_ai_zone_remote(map, 3, 1);  // M1 to R
    tilemaps[map].ai_zone_remotes[0].end_x = 6;

    // Without wrapping: L, P alone, M1 with R through the remote, M2.
    compute_ai_zones(map, 0, false, false);
    // Zones are numbered by their first free cell, going down each column from the left: (0, 0),
    // (1, 3), (3, 0), (4, 0). Within a zone the rectangles are listed row by row, so R's (6, 0)
    // comes before (6, 2).
    EXPECT_EQ("0,0,2,2:0 0,2,1,1:0 1,3,1,1:1 3,0,1,3:2 6,0,2,2:2 6,2,1,1:2 4,0,1,4:3 ", rects_of(map));

    // Wrapping in x joins L and R along rows 0 and 1, in y P to L above it
    // and M2's (4, 3) to its own (4, 0); M2 stays alone behind the gate.
    compute_ai_zones(map, 0, true, true);
    // All of zone 0 is scanned as one region, so the rectangles of L, M1, R and P are mixed in row
    // order instead of being grouped by their former zones.
    EXPECT_EQ("0,0,2,2:0 3,0,1,3:0 6,0,2,2:0 0,2,1,1:0 6,2,1,1:0 1,3,1,1:0 4,0,1,4:1 ", rects_of(map));
    classify_ai_zone_gates(map);
    EXPECT_EQ(0, gate(map, 0).zone_a);
    EXPECT_EQ(1, gate(map, 0).zone_b);
    // Rectangle 1 is M1 at (3, 0) and rectangle 6 is M2 at (4, 0), the two cells columns that meet
    // at the gate.
    EXPECT_EQ(1, gate(map, 0).rect_a_start);
    EXPECT_EQ(6, gate(map, 0).rect_b_end);

    // Wrapping in y alone: P joins L, L and R stay apart.
    compute_ai_zones(map, 0, false, true);
    // With P merged into L, the numbers after it move down by one: M1 with R becomes 1 and M2
    // becomes 2.
    EXPECT_EQ("0,0,2,2:0 0,2,1,1:0 1,3,1,1:0 3,0,1,3:1 6,0,2,2:1 6,2,1,1:1 4,0,1,4:2 ", rects_of(map));
}

TEST_F(AiZones, StepsBlockedByGates)
{
    int map = add_map(8, 8);
    add_ai_zone_gate(map, 3, 1, 3, 4);  // vertical
    add_ai_zone_gate(map, 1, 2, 4, 2);  // horizontal
    add_ai_zone_gate(map, 6, 6, 6, 6);  // a point
    add_ai_zone_gate(map, 5, 4, 5, 1);  // ends the wrong way round
    struct Case {
        int x1, y1, x2, y2;
        bool blocked;
    } cases[] = {
        {2, 1, 3, 1, true},  {2, 3, 3, 3, true},  {2, 4, 3, 4, false},
        {2, 0, 3, 0, false}, {3, 1, 2, 1, false},  // decreasing order is no step
        {1, 1, 1, 2, true},  {3, 1, 3, 2, true},  {4, 1, 4, 2, false},
        {0, 1, 0, 2, false}, {5, 6, 6, 6, false}, {6, 5, 6, 6, false},
        {4, 2, 5, 2, false}, {2, 1, 3, 2, false}, {INT_MAX, 0, INT_MIN, 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.blocked, is_move_blocked_by_gate(map, c.x1, c.y1, c.x2, c.y2))
            << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
}

TEST_F(AiZones, FreeIdsDeletionsMemoryAndColours)
{
    int map = add_map(4, 4);
    EXPECT_EQ(0, find_free_ai_zone_id(map));
    // The ids go in descending order, so a search that walks the list only once, raising its
    // candidate on a match, would stop at 1 instead of 3.
    for (int id : {2, 1, 0}) add_ai_zone_rect(map, id, 0, 1, 1, id);
    EXPECT_EQ(3, find_free_ai_zone_id(map));
    // The index is a position in the array, not a zone id; here position 1 happens to hold zone 1.
    // The rectangles behind it move up in order, and its id becomes the lowest free one.
    delete_ai_zone_rect(map, 1);
    EXPECT_EQ("2,0,1,1:2 0,0,1,1:0 ", rects_of(map));
    EXPECT_EQ(1, find_free_ai_zone_id(map));

    free_ai_zone_rects(map);
    add_ai_zone_rect(map, 0, 0, 2, 2, 0);
    add_ai_zone_rect(map, 2, 0, 2, 2, 0);
    add_ai_zone_rect(map, 0, 2, 4, 2, 1);
    EXPECT_EQ(32, estimate_ai_zone_table_memory(map));
    delete_ai_zone_at(map, 9, 9);  // in no rectangle
    EXPECT_EQ(3, tilemaps[map].ai_zone_rect_count);
    // The point (3, 1) lies in the second rectangle, but the whole of zone 0 goes, including the
    // first rectangle. Zone 1 keeps its number.
    delete_ai_zone_at(map, 3, 1);
    EXPECT_EQ("0,2,4,2:1 ", rects_of(map));

    add_ai_zone_gate(map, 0, 0, 0, 1);
    add_ai_zone_gate(map, 1, 0, 1, 1);
    add_ai_zone_gate(map, 2, 0, 2, 1);
    // Deleting the first gate must keep the order of the rest, so the gates at x = 1 and x = 2
    // move to positions 0 and 1.
    delete_ai_zone_gate(map, 0);
    EXPECT_EQ(2, tilemaps[map].ai_zone_gate_count);
    EXPECT_EQ(1, gate(map, 0).start_x);
    EXPECT_EQ(2, gate(map, 1).start_x);
    add_ai_zone_remote(map, 1, 1);
    add_ai_zone_remote(map, 2, 2);
    delete_ai_zone_remote(map, 0);
    ASSERT_EQ(1, tilemaps[map].ai_zone_remote_count);
    EXPECT_EQ(2, tilemaps[map].ai_zone_remotes[0].start_x);
    EXPECT_EQ(-1, tilemaps[map].ai_zone_remotes[0].reserved_1);

    // Zones 0, 4 and 8 are pure red, green and blue, zone 2 is the yellow between red and green,
    // and zone 12 starts again at red.
    struct Colour {
        int zone, r, g, b;
    } colours[] = {{0, 255, 0, 0}, {4, 0, 255, 0}, {8, 0, 0, 255}, {12, 255, 0, 0}, {2, 255, 255, 0}};
    for (const Colour &c : colours) {
        int r, g, b;
        get_ai_zone_colour(c.zone, r, g, b);
        EXPECT_EQ(c.r, r) << c.zone;
        EXPECT_EQ(c.g, g) << c.zone;
        EXPECT_EQ(c.b, b) << c.zone;
    }
}

TEST_F(AiZones, BadIndexesAndOutsideValuesDoNothing)
{
    int map = add_map(6, 4);
    add_ai_zone_gate(map, 1, 0, 1, 4);
    add_ai_zone_remote(map, 0, 0);
    add_ai_zone_rect(map, 0, 0, 1, 1, 0);
    // Each list holds one entry, so index 1 is the first one past the end. The swaps pair a bad
    // index with the valid index 0, which must leave entry 0 alone too.
    for (int bad : {-1, 1, INT_MAX, INT_MIN}) {
        delete_ai_zone_gate(map, bad);
        delete_ai_zone_remote(map, bad);
        delete_ai_zone_rect(map, bad);
        swap_ai_zone_gates(map, 0, bad);
        swap_ai_zone_rects(map, bad, 0);
        swap_ai_zone_remotes(map, 0, bad);
    }
    for (int bad_map : {-1, 1, INT_MAX}) {
        add_ai_zone_gate(bad_map, 0, 0, 0, 1);
        add_ai_zone_remote(bad_map, 0, 0);
        add_ai_zone_rect(bad_map, 0, 0, 1, 1, 0);
        delete_ai_zone_gate(bad_map, 0);
        compute_ai_zones(bad_map, 0, true, true);
        classify_ai_zone_gates(bad_map);
        EXPECT_EQ(-1, find_free_ai_zone_id(bad_map));
        EXPECT_FALSE(is_move_blocked_by_gate(bad_map, 0, 0, 1, 0));
        EXPECT_EQ(0, estimate_ai_zone_table_memory(bad_map));
        delete_ai_zone_at(bad_map, 0, 0);
    }
    // The counts are still 1: no bad index deleted an entry, and no bad map number added one here.
    EXPECT_EQ(1, tilemaps[map].ai_zone_gate_count);
    EXPECT_EQ(1, tilemaps[map].ai_zone_remote_count);
    EXPECT_EQ(1, tilemaps[map].ai_zone_rect_count);

    // A remote connection that ends off the map joins nothing; gates far
    // outside block nothing; tile numbers the tileset lacks are free; a
    // layer the map lacks reads as empty tiles.
    AiZoneRemote &r = tilemaps[map].ai_zone_remotes[0];
    r.end_x = 100;
    r.end_y = -7;
    add_ai_zone_gate(map, INT_MAX, INT_MIN, INT_MAX, INT_MAX);
    // This gate lies along the top of row 2 and spans the whole map, while the earlier one stands
    // between columns 0 and 1. Together they cut the map into four zones.
    add_ai_zone_gate(map, INT_MIN, 2, INT_MAX, 2);
    set_cell(map, 3, 1, 30000);
    set_cell(map, 4, 1, -5);
    compute_ai_zones(map, 0, false, false);
    classify_ai_zone_gates(map);
    EXPECT_EQ("0,0,1,2:0 0,2,1,2:1 1,0,5,2:2 1,2,5,2:3 ", rects_of(map));
    // Steps across the edges are taken whatever the gates say.
    compute_ai_zones(map, 7, true, false);
    // Column 0 reaches column 5 over the edge, so the vertical gate no longer parts anything and
    // only the horizontal one does. The rectangles then cross the vertical gate's line, because
    // they are grown over flooded cells without looking at gates.
    EXPECT_EQ("0,0,6,2:0 0,2,6,2:1 ", rects_of(map));
    // With a width of 0 there are no cells, yet the rectangles of the previous run must still be
    // removed.
    tilemaps[map].width = 0;
    compute_ai_zones(map, 0, false, false);
    EXPECT_EQ(0, tilemaps[map].ai_zone_rect_count);
    EXPECT_EQ(0, estimate_ai_zone_table_memory(map));
}

// ---- The zones as the literal algorithm finds them, for comparison: a
// fresh grid per zone, every gate tested at every step, rectangles grown by
// testing them whole.

static bool literal_blocked(const Tilemap &m, int x1, int y1, int x2, int y2)
{
    // Only steps to the right or down can match, so callers must pass the cell with the smaller
    // coordinate first. A gate belongs to the near edge of its cells: start_x = 3 parts columns 2
    // and 3.
    for (int i = 0; i < m.ai_zone_gate_count; i++) {
        const AiZoneGate &g = m.ai_zone_gates[i];
        if (y1 == y2 && x2 == x1 + 1 && g.start_x == g.end_x && g.start_x == x2 && y1 >= g.start_y && y1 < g.end_y)
            return true;
        if (x1 == x2 && y2 == y1 + 1 && g.start_y == g.end_y && g.start_y == y2 && x1 >= g.start_x && x1 < g.end_x)
            return true;
    }
    return false;
}

static std::vector<AiZoneRect> literal_zones(int map, int layer, bool wrap_x, bool wrap_y)
{
    const Tilemap &m = tilemaps[map];
    int w = m.width, h = m.height;
    // Reads tileset 0 whatever the map's own tileset number is, so it suits only maps that use
    // that one. Tile numbers outside the tileset count as free.
    auto solid = [&](int x, int y) {
        int tile = layer < m.layers ? (int)m.tiles[x + w * (y + h * layer)] : 0;
        return tile >= 0 && tile < tilesets[0].tile_count && tilesets[0].tiles[tile].solid_sides > 0;
    };
    std::vector<AiZoneRect> rects;
    // In this grid 1 is solid, 2 is free and not yet in a zone, and 0 is already covered by a
    // zone's rectangles.
    std::vector<int> main((size_t)(w * h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) main[(size_t)(x + w * y)] = solid(x, y) ? 1 : 2;
    // Columns form the outer loop, which decides the zone numbers. Scanning by rows would find the
    // same regions but could number them differently.
    for (int x = 0; x < w; x++) {
        for (int y = 0; y < h; y++) {
            if (main[(size_t)(x + w * y)] != 2) continue;
            // This grid uses other values than the one above: 0 is free and not reached, 1 is
            // solid and 2 is flooded.
            std::vector<int> grid((size_t)(w * h));
            for (int j = 0; j < h; j++)
                for (int i = 0; i < w; i++) grid[(size_t)(i + w * j)] = solid(i, j) ? 1 : 0;
            int id = 0;
            // Finds the lowest unused id, repeating the pass until nothing raises it. With ids
            // stored as 2, 1, 0 the candidate goes 0, 1, 2, 3, one step per pass, since each match
            // lies before the previous one.
            for (bool raised = true; raised;) {
                raised = false;
                for (const AiZoneRect &r : rects)
                    if (r.zone_id == id) id++, raised = true;
            }
            std::vector<std::pair<int, int>> queue{{x, y}};
            grid[(size_t)(x + w * y)] = 2;
            // Cells are marked when they are queued, not when they are visited, so no cell is
            // queued twice and the flood ends.
            auto reach = [&](int cx, int cy) {
                if (cx < 0 || cy < 0 || cx >= w || cy >= h || grid[(size_t)(cx + w * cy)] != 0) return;
                grid[(size_t)(cx + w * cy)] = 2;
                queue.push_back({cx, cy});
            };
            for (size_t q = 0; q < queue.size(); q++) {
                // The coordinates are copied out because reach appends to the queue, which can
                // move its storage.
                int cx = queue[q].first, cy = queue[q].second;
                if (cx > 0) {
                    // The step goes left, but it is tested from the left cell to this one, as the
                    // gate test knows only increasing steps.
                    if (!literal_blocked(m, cx - 1, cy, cx, cy)) reach(cx - 1, cy);
                } else if (wrap_x) {
                    // Steps across an edge skip the gate test, so even a gate along the map's
                    // border doesn't stop them.
                    reach(w - 1, cy);
                }
                if (cx < w - 1) {
                    if (!literal_blocked(m, cx, cy, cx + 1, cy)) reach(cx + 1, cy);
                } else if (wrap_x) {
                    reach(0, cy);
                }
                if (cy > 0) {
                    if (!literal_blocked(m, cx, cy - 1, cx, cy)) reach(cx, cy - 1);
                } else if (wrap_y) {
                    reach(cx, h - 1);
                }
                if (cy < h - 1) {
                    if (!literal_blocked(m, cx, cy, cx, cy + 1)) reach(cx, cy + 1);
                } else if (wrap_y) {
                    reach(cx, 0);
                }
                // Connections work in both directions and ignore gates. If one end is off the map,
                // reach drops it.
                for (int i = 0; i < m.ai_zone_remote_count; i++) {
                    const AiZoneRemote &r = m.ai_zone_remotes[i];
                    if (cx == r.start_x && cy == r.start_y) reach(r.end_x, r.end_y);
                    if (cx == r.end_x && cy == r.end_y) reach(r.start_x, r.start_y);
                }
            }
            auto flooded = [&](int rx, int ry, int rw, int rh) {
                for (int j = ry; j < ry + rh; j++)
                    for (int i = rx; i < rx + rw; i++)
                        if (grid[(size_t)(i + w * j)] != 2) return false;
                return true;
            };
            for (int ry = 0; ry < h; ry++) {
                for (int rx = 0; rx < w; rx++) {
                    if (grid[(size_t)(rx + w * ry)] != 2) continue;
                    int rw = 1, rh = 1;
                    // Width and height take turns, at most one column and one row per pass, until
                    // neither can grow. Growing to full width first could give other rectangles
                    // for the same region.
                    for (bool grew = true; grew;) {
                        grew = false;
                        if (rx + rw < w && flooded(rx, ry, rw + 1, rh)) rw++, grew = true;
                        if (ry + rh < h && flooded(rx, ry, rw, rh + 1)) rh++, grew = true;
                    }
                    // Clearing the cells keeps later rectangles from overlapping this one and
                    // makes the scan skip them.
                    for (int j = ry; j < ry + rh; j++)
                        for (int i = rx; i < rx + rw; i++) grid[(size_t)(i + w * j)] = 0;
                    rects.push_back(AiZoneRect{rx, ry, rw, rh, id});
                }
            }
            // Marks the new zone's cells as taken so that they don't start another zone. Going
            // over earlier zones' rectangles again changes nothing.
            for (const AiZoneRect &r : rects)
                for (int j = r.y; j < r.y + r.height; j++)
                    for (int i = r.x; i < r.x + r.width; i++) main[(size_t)(i + w * j)] = 0;
        }
    }
    return rects;
}

// The fixed seed makes each run of the test produce the same sequence, so a failing round can be
// repeated. Adding or removing a call changes all later layouts.
static unsigned random_state = 12345;
static int random_below(int n)
{
    random_state = random_state * 1103515245u + 12345u;
    // The low 8 bits are dropped because the low bits of such a generator repeat after very short
    // cycles. n must be above 0.
    return (int)((random_state >> 8) % (unsigned)n);
}

TEST_F(AiZones, RandomLayoutsGiveTheLiteralAlgorithmsRectangles)
{
    for (int round = 0; round < 300; round++) {
        free_test_maps();
        int w = 1 + random_below(24), h = 1 + random_below(24);
        int map = add_map(w, h, 2);
        // The chance of a solid candidate is 0 to 59 per cent per cell, so layouts range from
        // fully open to heavily broken up.
        int density = random_below(60);
        for (int l = 0; l < 2; l++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    if (random_below(100) < density) set_cell(map, x, y, 1 + random_below(3), l);
        for (int g = random_below(30); g > 0; g--) {
            // Positions run from -1 to one past the far grid line and lengths from -2 to 9, so
            // some gates lie off the map and some are empty or reversed.
            int x = random_below(w + 3) - 1, y = random_below(h + 3) - 1, length = random_below(12) - 2;
            if (random_below(2)) add_ai_zone_gate(map, x, y, x, y + length);
            else add_ai_zone_gate(map, x, y, x + length, y);
        }
        for (int r = random_below(6); r > 0; r--) {
            add_ai_zone_remote(map, random_below(w + 2) - 1, random_below(h));
            // The connection just added is the last in the array. Its start x and end y can fall
            // one cell outside the map.
            AiZoneRemote &remote = tilemaps[map].ai_zone_remotes[tilemaps[map].ai_zone_remote_count - 1];
            remote.end_x = random_below(w);
            remote.end_y = random_below(h + 2) - 1;
        }
        int layer = random_below(2);
        bool wrap_x = random_below(2), wrap_y = random_below(2);
        std::vector<AiZoneRect> expected = literal_zones(map, layer, wrap_x, wrap_y);
        compute_ai_zones(map, layer, wrap_x, wrap_y);
        std::string want;
        for (const AiZoneRect &r : expected)
            want += std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
                    std::to_string(r.height) + ":" + std::to_string(r.zone_id) + " ";
        ASSERT_EQ(want, rects_of(map)) << "round " << round;

        // Zone by zone through the public flood gives the same.
        free_ai_zone_rects(map);
        std::vector<char> claimed((size_t)(w * h), 0);
        for (int x = 0; x < w; x++)
            for (int y = 0; y < h; y++) {
                int tile = (int)tilemaps[map].tiles[x + w * (y + h * layer)];
                bool solid = tile >= 0 && tile < tilesets[0].tile_count && tilesets[0].tiles[tile].solid_sides > 0;
                // Flooding from a cell that already has a zone would add that region a second time
                // under a new id.
                if (solid || claimed[(size_t)(x + w * y)]) continue;
                flood_ai_zone_from_cell(map, layer, x, y, wrap_x, wrap_y);
                const Tilemap &m = tilemaps[map];
                for (int i = 0; i < m.ai_zone_rect_count; i++)
                    for (int j = m.ai_zone_rects[i].y; j < m.ai_zone_rects[i].y + m.ai_zone_rects[i].height; j++)
                        for (int k = m.ai_zone_rects[i].x; k < m.ai_zone_rects[i].x + m.ai_zone_rects[i].width; k++)
                            claimed[(size_t)(k + w * j)] = 1;
            }
        // The text includes order and ids, so this also checks that each flood picks the same next
        // id as the full computation.
        ASSERT_EQ(want, rects_of(map)) << "round " << round << ", zone by zone";
    }
}
