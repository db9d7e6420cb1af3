// Spawn points: names and uids, family links and their repair, the
// editor's selection, dragging and pasting, and the script accessors.
#include <string>

#include "tests/world/tilemap_fixture.h"

using SpawnPoints = TilemapTest;

// Checks the spawn point functions on small maps built afresh in each test, reading the results
// straight from the global tilemaps array through point(). Links are kept as uids, which is what
// the tests write; the indexes parent, child and prev_sibling are derived from them, so they are
// current only after link_spawn_point_family or resolve_all_spawn_points. Selecting with a band
// takes two steps, a pending mark and then a commit, while dragging, pasting and deleting act on
// the points selected.
static SpawnPoint &point(int map, int p) { return tilemaps[map].spawn_points[p]; }

TEST_F(SpawnPoints, NamesCountUpPastThoseTakenAndAlwaysFit)
{
    int map = make_map(10, 10);
    for (int i = 0; i < 3; i++) create_spawn_point(map, 0, 0, "DOOR", 16);
    EXPECT_STREQ("DOOR000", point(map, 0).name);
    EXPECT_STREQ("DOOR002", point(map, 2).name);
    int copy = duplicate_spawn_point(map, 1, 0, 16);
    EXPECT_STREQ("DOOR003", point(map, copy).name);

    char name[WORLD_NAME_SIZE];
    // The digits at the end go and a 0 stands where the space was, hence four zeros.
    make_unique_spawn_point_name(map, name, "DOOR 12");
    EXPECT_STREQ("DOOR0000", name);
    make_unique_spawn_point_name(map, name, "1234");
    EXPECT_STREQ("000", name);
    // A later point holding an earlier candidate makes another pass.
    copy_world_name(point(map, 0).name, "GATE001");
    copy_world_name(point(map, 1).name, "GATE000");
    // Point 1 holds GATE000, so the candidate becomes GATE001; point 0, already passed by then,
    // holds that one, and a single walk over the points would miss the clash.
    make_unique_spawn_point_name(map, name, "GATE");
    EXPECT_STREQ("GATE002", name);

    // The base is cut to 60 characters, which with three digits makes 63. The second call shows
    // that the cut name is the one compared with those taken.
    std::string long_base(70, 'A');
    make_unique_spawn_point_name(map, name, long_base.c_str());
    EXPECT_EQ(std::string(60, 'A') + "000", name);
    copy_world_name(point(map, 2).name, name);
    make_unique_spawn_point_name(map, name, long_base.c_str());
    EXPECT_EQ(std::string(60, 'A') + "001", name);
}

TEST_F(SpawnPoints, NewPointsAreClampedToTheMapAndStartUnlinked)
{
    int map = make_map(10, 5);
    // The limits are the map's size in pixels: -20 rises to 0, and 900 falls to 5 rows of 16,
    // which is 80.
    int p = create_spawn_point(map, -20, 900, "P", 16);
    EXPECT_EQ(0, point(map, p).x);
    EXPECT_EQ(80, point(map, p).y);
    EXPECT_EQ(0, point(map, p).uid);
    EXPECT_EQ(1, tilemaps[map].next_spawn_point_uid);
    EXPECT_STREQ("UNSET", point(map, p).type_name);
    EXPECT_EQ(-1, point(map, p).script);
    EXPECT_EQ(-1, point(map, p).parent_uid);
    EXPECT_EQ(-1, point(map, p).child);
    EXPECT_EQ(-1, point(map, p).last_spawn_frame);
    EXPECT_EQ(-1, create_spawn_point(3, 0, 0, "P", 16));
}

TEST_F(SpawnPoints, DuplicatesMoveFourPixelsAndLinkByDirection)
{
    int map = make_map(10, 10);
    int source = create_spawn_point(map, 40, 40, "SHIP", 16);
    copy_world_name(point(map, source).script_name, "SAUCER");
    add_spawn_point_parameter(map, source, "HEALTH", "NUMBER", "3");
    struct Case {
        int direction, dx, dy;
    };
    for (Case c : {Case{1, -4, 0}, Case{2, 4, 0}, Case{3, 0, 4}, Case{4, 0, -4}, Case{9, 0, 0}}) {
        // Directions 2 and 4 write their link into the source itself, so it is wiped before each
        // case; otherwise an earlier copy's uid would remain where the next case expects -1.
        point(map, source).parent_uid = point(map, source).next_sibling_uid = -1;
        int copy = duplicate_spawn_point(map, source, c.direction, 16);
        const SpawnPoint &s = point(map, source), &d = point(map, copy);
        EXPECT_EQ(40 + c.dx, d.x);
        EXPECT_EQ(40 + c.dy, d.y);
        EXPECT_STREQ("SAUCER", d.script_name);
        ASSERT_EQ(1, d.parameter_count);
        EXPECT_STREQ("HEALTH", d.parameters[0].variable_name);
        EXPECT_EQ(-1, d.parameters[0].value);
        EXPECT_EQ(c.direction == 1 ? s.uid : -1, d.next_sibling_uid);
        EXPECT_EQ(c.direction == 2 ? d.uid : -1, s.next_sibling_uid);
        EXPECT_EQ(c.direction == 3 ? s.uid : -1, d.parent_uid);
        EXPECT_EQ(c.direction == 4 ? d.uid : -1, s.parent_uid);
    }
    // Copies 1 to 5 came from directions 1, 2, 3, 4 and 9. The links written into the source were
    // wiped, so what remains is copy 1 naming it as next sibling and copy 3 naming it as parent.
    link_spawn_point_family(map);
    EXPECT_EQ(source, point(map, 3).parent);
    EXPECT_EQ(3, point(map, source).child);
    EXPECT_EQ(1, point(map, source).prev_sibling);
}

TEST_F(SpawnPoints, LinkingAndRepairBreakLostAndTwoPointLinks)
{
    int map = make_map(10, 10);
    for (int i = 0; i < 6; i++) create_spawn_point(map, 0, 0, "P", 16);
    point(map, 0).parent_uid = 1;  // 0 and 1 name each other as parent
    point(map, 1).parent_uid = 0;
    point(map, 2).parent_uid = 77;                               // names no point
    for (int p : {3, 4, 5}) point(map, p).next_sibling_uid = 0;  // three share a next sibling
    // The indexes are filled from the uids first and the bad uids cut afterwards, so the indexes
    // read next are older than the uids.
    resolve_all_spawn_points();
    EXPECT_EQ(1, point(map, 0).parent_uid);  // repaired first, it keeps its parent
    EXPECT_EQ(-1, point(map, 1).parent_uid);
    EXPECT_EQ(-1, point(map, 2).parent_uid);
    // A point has room for one prev_sibling, so just one of the three may keep its link. The
    // relinking below shows it to be 3.
    int keeping = 0;
    for (int p : {3, 4, 5}) keeping += point(map, p).next_sibling_uid == 0;
    EXPECT_EQ(1, keeping);
    // The indexes still show the links until the next linking.
    EXPECT_EQ(1, point(map, 0).parent);
    EXPECT_EQ(5, point(map, 0).prev_sibling);  // the last one naming it
    link_spawn_point_family(map);
    EXPECT_EQ(1, point(map, 0).parent);
    EXPECT_EQ(-1, point(map, 1).parent);
    EXPECT_EQ(0, point(map, 1).child);
    EXPECT_EQ(3, point(map, 0).prev_sibling);
}

TEST_F(SpawnPoints, NamesResolveAgainstTheWordLists)
{
    load_word_lists("VARIABLE:HEALTH,SPEED;SCRIPTS:SAUCER;SPAWN_POINT_TYPES:WAVE;COLOURS:RED,BLUE");
    int map = make_map(10, 10);
    int p = create_spawn_point(map, 0, 0, "P", 16);
    copy_world_name(point(map, p).script_name, "SAUCER");
    copy_world_name(point(map, p).type_name, "WAVE");
    // NUMBER reads the text itself as the value, while another list name has the word looked up in
    // that list. A variable or word that is not found ends as -1.
    add_spawn_point_parameter(map, p, "SPEED", "NUMBER", "12");
    add_spawn_point_parameter(map, p, "HEALTH", "COLOURS", "BLUE");
    add_spawn_point_parameter(map, p, "NOPE", "COLOURS", "GREEN");
    resolve_all_spawn_points();
    const SpawnPoint &s = point(map, p);
    EXPECT_EQ(get_parameter_value("SCRIPTS", "SAUCER"), s.script);
    EXPECT_EQ(get_parameter_value("SPAWN_POINT_TYPES", "WAVE"), s.type);
    EXPECT_EQ(get_parameter_value("VARIABLE", "SPEED"), s.parameters[0].variable);
    EXPECT_EQ(12, s.parameters[0].value);
    EXPECT_EQ(get_parameter_value("COLOURS", "BLUE"), s.parameters[1].value);
    EXPECT_EQ(-1, s.parameters[2].variable);
    EXPECT_EQ(-1, s.parameters[2].value);
}

TEST_F(SpawnPoints, RubberBandClicksTakeOnePointAndDragsTakeAll)
{
    int map = make_map(20, 20);
    create_spawn_point(map, 50, 50, "P", 16);
    create_spawn_point(map, 52, 50, "P", 16);
    // The last argument, not the size of the band, tells a click from a drag: 1 takes a single
    // point though the other is two pixels away, while 10 below takes both, even with a band of no
    // size.
    select_spawn_points_in_rect(map, 50, 50, 50, 50, 1.0f, 0, 1);
    // The commit returns the index of a sole selected point, -2 for several and -1 for none.
    EXPECT_EQ(0, commit_spawn_point_selection(map));
    EXPECT_EQ(0, point(map, 1).selection);
    select_spawn_points_in_rect(map, 60, 60, 30, 30, 1.0f, 0, 10);
    EXPECT_EQ(-2, commit_spawn_point_selection(map));
    // Removing with a band, previewed then undone by the next frame's band.
    select_spawn_points_in_rect(map, 52, 50, 52, 50, 1.0f, 2, 10);
    EXPECT_EQ(SPAWN_POINT_PENDING_DESELECTION, point(map, 0).selection);
    select_spawn_points_in_rect(map, 200, 200, 210, 210, 1.0f, 2, 10);
    EXPECT_EQ(-2, commit_spawn_point_selection(map));
    clear_spawn_point_selection(map);
    EXPECT_EQ(-1, commit_spawn_point_selection(map));
}

TEST_F(SpawnPoints, HandlesPreferTheYArrow)
{
    int map = make_map(20, 20);
    int p = create_spawn_point(map, 100, 100, "P", 16);
    int kind = -1, found = -1;
    EXPECT_FALSE(find_spawn_point_handle_at(map, 100, 100, 1.0f, &kind, &found));  // not selected
    select_spawn_point(map, p);
    EXPECT_TRUE(find_spawn_point_handle_at(map, 100, 116, 1.0f, &kind, &found));
    EXPECT_EQ(2, kind);
    EXPECT_EQ(p, found);
    EXPECT_TRUE(find_spawn_point_handle_at(map, 140, 104, 1.0f, &kind, &found));
    EXPECT_EQ(1, kind);
    EXPECT_TRUE(find_spawn_point_handle_at(map, 90, 90, 1.0f, &kind, &found));
    EXPECT_EQ(0, kind);
    // The reach on the map shrinks as the scale grows: 40 pixels to the right is on the arrow at
    // 1.0 but past its end at 2.0.
    EXPECT_FALSE(find_spawn_point_handle_at(map, 140, 104, 2.0f, &kind, &found));  // arrow ends at 24
}

TEST_F(SpawnPoints, DraggingSnapsTheReferencePointToTheGrid)
{
    int map = make_map(40, 40);
    int a = create_spawn_point(map, 10, 10, "P", 16);
    int b = create_spawn_point(map, 30, 15, "P", 16);
    select_spawn_point(map, a);
    select_spawn_point(map, b);
    store_spawn_point_drag_origins(map);
    // Only the reference point is snapped: it would land on (15, 19), whose remainders by 16 are
    // 15 and 3, and b gets the same correction. So b ends at (30 + 5 - 15, 15 + 9 - 3) and keeps
    // its distance from a.
    move_selected_spawn_points(map, 5, 9, a, 16, true);
    EXPECT_EQ(0, point(map, a).x);   // 15 - 15
    EXPECT_EQ(16, point(map, a).y);  // 19 - 3
    EXPECT_EQ(20, point(map, b).x);
    EXPECT_EQ(21, point(map, b).y);
    // 10 - 15 is -5, whose remainder is -5 too, so the point snaps to 0 and not to -16.
    move_selected_spawn_points(map, -15, 0, a, 16, true);  // the remainder keeps the sign
    EXPECT_EQ(0, point(map, a).x);
    // A grid of zero or less turns snapping off. The 15 also shows that a move counts from the
    // stored origin 10, not from where the last move left the point.
    for (int grid : {0, -8}) {
        move_selected_spawn_points(map, 5, 9, a, grid, true);
        EXPECT_EQ(15, point(map, a).x);
        EXPECT_EQ(19, point(map, a).y);
    }
}

TEST_F(SpawnPoints, PastingCopiesTheLinksWithinTheSelection)
{
    int map = make_map(40, 40);
    int parent = create_spawn_point(map, 100, 100, "P", 16);
    int child = create_spawn_point(map, 120, 140, "P", 16);
    int outside = create_spawn_point(map, 10, 10, "P", 16);
    point(map, child).parent_uid = point(map, parent).uid;
    point(map, parent).next_sibling_uid = point(map, outside).uid;
    link_spawn_point_family(map);
    select_spawn_point(map, parent);
    select_spawn_point(map, child);
    // The selection spans (100, 100) to (120, 140), so its middle (110, 120) has to move by (190,
    // 180).
    EXPECT_EQ(-2, paste_spawn_points(map, 300, 300, 16));
    ASSERT_EQ(5, tilemaps[map].spawn_point_count);
    const SpawnPoint &new_parent = point(map, 3), &new_child = point(map, 4);
    EXPECT_EQ(290, new_parent.x);  // centred on (300, 300)
    EXPECT_EQ(280, new_parent.y);
    EXPECT_EQ(310, new_child.x);
    EXPECT_EQ(new_parent.uid, new_child.parent_uid);
    EXPECT_EQ(3, new_child.parent);
    EXPECT_EQ(4, new_parent.child);
    // The original's next sibling was not selected, so the copy drops that link instead of
    // pointing at the outside point.
    EXPECT_EQ(-1, new_parent.next_sibling_uid);
    EXPECT_EQ(SPAWN_POINT_NOT_SELECTED, point(map, parent).selection);
    EXPECT_EQ(SPAWN_POINT_SELECTED, new_child.selection);
}

TEST_F(SpawnPoints, FamiliesAreSelectedWholeAndSelectedPointsDeleted)
{
    int map = make_map(40, 40);
    for (int i = 0; i < 5; i++) create_spawn_point(map, 10 * i, 0, "P", 16);
    point(map, 1).parent_uid = point(map, 0).uid;
    point(map, 2).next_sibling_uid = point(map, 1).uid;
    link_spawn_point_family(map);
    select_spawn_point(map, 2);
    // The selection spreads over more than one step: 2 leads to its sibling 1, and 1 to its parent
    // 0.
    select_spawn_point_families(map);
    for (int p = 0; p < 5; p++) EXPECT_EQ(p < 3 ? 1 : 0, point(map, p).selection) << p;
    delete_selected_spawn_points(map);
    ASSERT_EQ(2, tilemaps[map].spawn_point_count);
    EXPECT_EQ(30, point(map, 0).x);
    EXPECT_EQ(40, point(map, 1).x);
    // The last argument is an index to pass over, -1 for none. From 36, point 1 is 4 pixels away
    // and point 0 is 6.
    EXPECT_EQ(1, find_nearest_spawn_point(map, 36, 0, -1));
    EXPECT_EQ(0, find_nearest_spawn_point(map, 36, 0, 1));
    EXPECT_EQ(0, find_nearest_spawn_point(map, 35, 0, -1));  // a tie: the first wins
    EXPECT_TRUE(is_spawn_point_name_used(map, 0, point(map, 1).name));
    EXPECT_FALSE(is_spawn_point_name_used(map, 1, point(map, 1).name));
}

TEST_F(SpawnPoints, FlagAccessorsReadTheCurrentMapOnly)
{
    set_spawn_point_flag(0, 4);
    EXPECT_EQ(0, get_spawn_point_flag(0));
    int map = make_map(10, 10);
    create_spawn_point(map, 0, 0, "P", 16);
    current_tilemap = map;
    set_spawn_point_flag(0, 4);
    EXPECT_EQ(4, get_spawn_point_flag(0));
    for (int p : {-1, 1, 1 << 30}) {
        set_spawn_point_flag(p, 8);
        EXPECT_EQ(0, get_spawn_point_flag(p));
    }
    // Point 0 still holds flag 4, so the 0 read here comes from the check of the map's number.
    current_tilemap = -3;
    EXPECT_EQ(0, get_spawn_point_flag(0));
}

TEST_F(SpawnPoints, UidHelpers)
{
    int map = make_map(10, 10);
    for (int i = 0; i < 4; i++) create_spawn_point(map, 0, 0, "P", 16);
    // The uids are now 0, 1, 2 and 9, so the run from 0 ends at 2 and the next one above is 9.
    point(map, 3).uid = 9;
    point(map, 0).parent_uid = 1;
    EXPECT_EQ(2, find_end_of_spawn_point_uid_run(map, 0));
    EXPECT_EQ(9, find_next_spawn_point_uid_above(map, 2));
    EXPECT_EQ(-1, find_next_spawn_point_uid_above(map, 9));
    replace_spawn_point_uid(map, 1, 20);
    EXPECT_EQ(20, point(map, 1).uid);
    EXPECT_EQ(20, point(map, 0).parent_uid);
}
