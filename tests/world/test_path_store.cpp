// The path store and its node operations.
#include <cstring>
#include <string>

#include "tests/world/path_fixture.h"

using PathStore = PathTest;

// Whether add_path makes up a name is its argument: false leaves both names at "UNSET", true finds
// a free PATH_ number and writes it to the name and the disk name alike. Emptying the store
// between the cases makes the numbering start over.
TEST_F(PathStore, NewPathsAndMadeUpNames)
{
    int loaded = add_path(false);
    EXPECT_STREQ("UNSET", paths[loaded].name);
    EXPECT_STREQ("UNSET", paths[loaded].disk_name);
    EXPECT_EQ(CATMULL, paths[loaded].type);
    EXPECT_EQ(LOOP_TO_START, paths[loaded].looping_type);
    EXPECT_EQ(0, paths[loaded].looped);
    EXPECT_EQ(0, paths[loaded].node_count);

    free_all_paths();
    for (const char *name : {"PATH_0000", "PATH_0001"}) set_path_name(add_path(false), name);
    int made = add_path(true);
    EXPECT_STREQ("PATH_0002", paths[made].name);
    EXPECT_STREQ("PATH_0002", paths[made].disk_name);

    free_all_paths();
    // Only the second number is taken here, so the search must return the gap at 0000. A number
    // taken from the path count would give PATH_0001 and clash.
    set_path_name(add_path(false), "PATH_0001");
    made = add_path(true);  // before paths is read: adding moves the store
    EXPECT_STREQ("PATH_0000", paths[made].name);

    // A later path taking the candidate makes the search pass again.
    free_all_paths();
    // Candidate 0000 gets past path 0 and clashes with path 1. The next one, 0001, belongs to path
    // 0, which that pass has already gone by, so a single pass would return a duplicate.
    for (const char *name : {"PATH_0001", "PATH_0000"}) set_path_name(add_path(false), name);
    char name[PATH_NAME_SIZE];
    make_unique_path_name(name);
    EXPECT_STREQ("PATH_0002", name);

    free_all_paths();
    for (int i = 0; i < 3; i++) add_path(true);
    EXPECT_STREQ("PATH_0002", paths[2].name);
}

TEST_F(PathStore, NodesStartWithTheirDefaults)
{
    int path = add_path(true);
    set_path_origin(path, 100, 50);
    // The position is in world coordinates and is stored relative to the origin: 130 - 100 = 30
    // and 40 - 50 = -10. The result is the index of the new node.
    ASSERT_EQ(0, add_path_node_at_position(path, 130, 40));
    const PathNode &n = paths[path].nodes[0];
    EXPECT_EQ(30, n.x);
    EXPECT_EQ(-10, n.y);
    EXPECT_EQ(30, n.drag_origin_x);
    EXPECT_EQ(-10, n.drag_origin_y);
    EXPECT_STREQ("UNSET", n.flag_name);
    EXPECT_EQ(0, n.flag_on);
    EXPECT_EQ(-1, n.flag_value);
    EXPECT_EQ(-16, n.pre_handle_x);
    EXPECT_EQ(-16, n.pre_handle_y);
    EXPECT_EQ(16, n.aft_handle_x);
    EXPECT_EQ(16, n.aft_handle_y);
    EXPECT_EQ(0, n.selection_state);
    EXPECT_EQ(4, n.segments);
    EXPECT_EQ(100, n.speed);
}

TEST_F(PathStore, RebaseKeepsWorldPositions)
{
    int path = make_path(LINEAR, {{8, -4}, {20, 6}});
    set_path_origin(path, 100, 50);
    // The first node's offset moves into the origin and is taken off every node: 100 + 8 = 108,
    // and node 1 becomes 20 - 8 = 12. Node 1 stays at world x 120 throughout.
    rebase_path_on_first_node(path);
    int x, y;
    get_path_origin(path, &x, &y);
    EXPECT_EQ(108, x);
    EXPECT_EQ(46, y);
    get_path_node_offset(path, 0, &x, &y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    get_path_node_offset(path, 1, &x, &y);
    EXPECT_EQ(12, x);
    EXPECT_EQ(10, y);

    // Inserting a new first node rebases on it.
    EXPECT_EQ(0, insert_path_node(path, -8, 4, 0));
    // The origin moves back by the new node's offset, 108 - 8 = 100 and 46 + 4 = 50. The old first
    // node, now at index 1, gets (8, -4) and so stays at world (108, 46).
    get_path_origin(path, &x, &y);
    EXPECT_EQ(100, x);
    EXPECT_EQ(50, y);
    get_path_node_offset(path, 1, &x, &y);
    EXPECT_EQ(8, x);
    EXPECT_EQ(-4, y);
}

TEST_F(PathStore, SelectedNodesChangeWithinTheirLimits)
{
    int path = make_path(LINEAR, {{0, 0}, {10, 0}});
    paths[path].nodes[0].segments = 3;
    set_path_node_selection(path, 0, 1);
    set_path_node_selection(path, 1, 2);  // leaving a band: not selected
    // 3 - 5 is held at the minimum of 1 segment, and the speed 100 - 300 at 0. Node 1 keeps its
    // defaults because only selection state 1 counts as selected.
    change_selected_path_node_segments(path, -5);
    change_selected_path_node_speed(path, -300);
    EXPECT_EQ(1, paths[path].nodes[0].segments);
    EXPECT_EQ(0, paths[path].nodes[0].speed);
    EXPECT_EQ(4, paths[path].nodes[1].segments);
    EXPECT_EQ(100, paths[path].nodes[1].speed);
    // The count is already 1, so even the first call would overflow a plain int sum. The result
    // has to stop at the largest int, and the second call must leave it there.
    change_selected_path_node_segments(path, 0x7FFFFFFF);
    change_selected_path_node_segments(path, 0x7FFFFFFF);
    EXPECT_EQ(0x7FFFFFFF, paths[path].nodes[0].segments);
}

TEST_F(PathStore, SplittingSegments)
{
    int path = make_path(LINEAR, {{0, 0}, {40, 0}, {80, 0}}, true);
    EXPECT_EQ(3, split_path_segment(path, 2));  // the closing segment: after the last node
    EXPECT_EQ(40, paths[path].nodes[3].x);
    // The new node goes in at index 2, halfway between 40 and 80, and pushes the old node 2 up to
    // index 3.
    EXPECT_EQ(2, split_path_segment(path, 1));
    EXPECT_EQ(60, paths[path].nodes[2].x);
    EXPECT_EQ(80, paths[path].nodes[3].x);

    int odd = make_path(LINEAR, {{0, 0}, {-5, 3}});
    EXPECT_EQ(1, split_path_segment(odd, 0));
    EXPECT_EQ(-2, paths[odd].nodes[1].x);  // truncated toward zero
    EXPECT_EQ(1, paths[odd].nodes[1].y);
    EXPECT_EQ(-1, split_path_segment(odd, 2));  // an open path has no segment after its last node
    EXPECT_EQ(3, paths[odd].node_count);
}

TEST_F(PathStore, DeletingNodesAndPaths)
{
    int path = make_path(LINEAR, {{5, 5}});
    // True means nothing was deleted: a path keeps its last node, and an index outside the nodes
    // is refused the same way.
    EXPECT_TRUE(delete_path_node(path, 0));
    EXPECT_EQ(1, paths[path].node_count);
    add_path_node(path, 15, 25);
    add_path_node(path, 25, 35);
    set_path_origin(path, 1, 1);
    EXPECT_FALSE(delete_path_node(path, 0));
    ASSERT_EQ(2, paths[path].node_count);
    EXPECT_EQ(0, paths[path].nodes[0].x);  // rebased on the new first node
    EXPECT_EQ(10, paths[path].nodes[1].x);
    EXPECT_EQ(16, paths[path].initial_x);
    EXPECT_TRUE(delete_path_node(path, 7));

    make_path(LINEAR, {{1, 1}});
    make_path(LINEAR, {{2, 2}});
    // The result is the number of paths left. Later paths move down one index with their names and
    // nodes, so indexes held from before a delete no longer fit.
    EXPECT_EQ(2, delete_path(0));
    EXPECT_STREQ("PATH_0001", paths[0].name);
    EXPECT_STREQ("PATH_0002", paths[1].name);
    EXPECT_EQ(2, paths[1].nodes[0].x);
    EXPECT_EQ(1, delete_path(0));
    EXPECT_EQ(0, delete_path(0));
    // Deleting the last path also releases the array, and a further delete on the empty store
    // still returns 0.
    EXPECT_EQ(nullptr, paths);
    EXPECT_EQ(0, delete_path(0));
}

TEST_F(PathStore, RenamesAndTheDiskName)
{
    int a = add_path(false), b = add_path(false);
    set_path_name(a, "SPIRAL");
    strcpy(paths[a].disk_name, "UNSET");
    set_path_name(b, "LOOP");
    strcpy(paths[b].disk_name, "LOOP");
    // The first rename keeps the old name as the disk name, since "UNSET" says none is recorded
    // yet. A disk name already recorded, like LOOP below, survives later renames.
    rename_path("SPIRAL", "COIL");
    EXPECT_STREQ("COIL", paths[a].name);
    EXPECT_STREQ("SPIRAL", paths[a].disk_name);
    rename_path("COIL", "SPIRAL");  // back to the file's own name
    EXPECT_STREQ("UNSET", paths[a].disk_name);
    rename_path("LOOP", "RING");
    EXPECT_STREQ("LOOP", paths[b].disk_name);

    // The path passed in is left out of the search, so b does not clash with its own name.
    EXPECT_TRUE(is_path_name_taken(a, "RING"));
    EXPECT_FALSE(is_path_name_taken(b, "RING"));
    rename_paths_named("RING", "HOOP");
    EXPECT_STREQ("HOOP", paths[b].name);
    EXPECT_STREQ("LOOP", paths[b].disk_name);
}

TEST_F(PathStore, BoundsAlwaysHoldTheOrigin)
{
    int path = make_path(LINEAR, {{10, 20}, {-30, 5}, {40, -7}});
    compute_path_bounds(path);
    // This reference is good only until the next make_path, which adds to the store and can move
    // it.
    const Path &p = paths[path];
    EXPECT_EQ(-30, p.bounds_min_x);
    EXPECT_EQ(-7, p.bounds_min_y);
    EXPECT_EQ(40, p.bounds_max_x);
    EXPECT_EQ(20, p.bounds_max_y);
    int right = make_path(LINEAR, {{10, 10}});
    compute_path_bounds(right);
    // The only node lies at x 10, yet the minimum is 0 because the origin counts as a point of the
    // bounds.
    EXPECT_EQ(0, paths[right].bounds_min_x);
    EXPECT_EQ(10, paths[right].bounds_max_x);
}

TEST_F(PathStore, AccessorsOutOfRangeDoNothing)
{
    int path = make_path(LINEAR, {{1, 2}});
    int x = 5, y = 5;
    // A failed read still writes its outputs, so the 5 is replaced by 0 rather than left for the
    // caller to mistake for a result.
    get_path_node_offset(path, 3, &x, &y);
    EXPECT_EQ(0, x);
    set_path_node_offset(path, -1, 9, 9);
    set_path_type(7, BEZIER);
    EXPECT_STREQ("UNSET", get_path_node_flag_name(path, 1));
    EXPECT_STREQ("UNSET", get_path_name(-1));
    EXPECT_EQ(0, get_path_length(4));
    // Only path 0 exists, so index 2 is refused with -1 instead of a node index.
    EXPECT_EQ(-1, add_path_node(2, 0, 0));
    EXPECT_EQ(1, paths[path].nodes[0].x);
    // The name is cut to 63 characters plus the terminator, and the flag is still switched on.
    set_path_node_flag(path, 0, "A_NAME_LONGER_THAN_SIXTY_THREE_CHARACTERS_IS_CUT_TO_FIT_THE_FIELD_OF_IT", 1);
    EXPECT_EQ(63u, strlen(get_path_node_flag_name(path, 0)));
    EXPECT_EQ(1, get_path_node_flag_on(path, 0));
}
