// The path editor driven through the input seam, checked on the path store
// and the saved path files.
#include <cstdio>
#include <string>

#include "editor/editor_menu.h"
#include "editor/path_editing.h"
#include "editor/path_mode.h"
#include "tests/editor/path_mode_fixture.h"
#include "world/path_baking.h"
#include "world/path_files.h"
#include "world/spawn_points.h"

namespace {

// The panel starts at x 384; its icons are 32 pixels square.
const int PANEL = PATH_MODE_VIEW_WIDTH;
const int CREATE_TOOL_X = PANEL + 90, TOOL_Y = 42;
const int NAME_BOX_X = PANEL + 60, NAME_BOX_Y = 110;

bool file_exists(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "r");
    if (f) fclose(f);
    return f != nullptr;
}

class PathMode : public PathModeTest {
protected:
    void SetUp() override
    {
        PathModeTest::SetUp();
        open_mode(run_path_mode);
    }
    // A path made in code at the origin, baked.
    static int make_path(int type, int x, int y, std::initializer_list<std::pair<int, int>> offsets)
    {
        int path = add_path(true);
        set_path_type(path, type);
        set_path_origin(path, x, y);
        for (const auto &o : offsets) add_path_node(path, o.first, o.second);
        compute_path_bounds(path);
        bake_path(path);
        return path;
    }
    const PathNode &node(int path, int k) { return paths[path].nodes[k]; }
    // The choose tool (the mode's first tool) takes the path nearest the
    // click, and a short band then selects the node under the next click.
    void choose_and_select(int x, int y)
    {
        if (path_mode_current_path < 0) click(x, y);
        click(x, y);
    }
    void type_text(const char *text)
    {
        for (const char *c = text; *c; c++) tap_key(KEYCODE_A + (*c - 'a'));
    }
};

TEST_F(PathMode, CreatesAPathAtTheSnappedMouseAddsNodesAndSavesIt)
{
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    click(CREATE_TOOL_X, TOOL_Y);
    EXPECT_EQ(PATH_TOOL_CREATE_PATH, path_mode_tool);
    click(37, 45);
    ASSERT_EQ(1, path_count);
    EXPECT_EQ(0, path_mode_current_path);
    EXPECT_EQ(PATH_TOOL_ADD_NODE, path_mode_tool);
    EXPECT_STREQ("PATH_0000", paths[0].name);
    EXPECT_EQ(32, paths[0].initial_x);
    EXPECT_EQ(40, paths[0].initial_y);
    ASSERT_EQ(1, paths[0].node_count);
    EXPECT_EQ(0, node(0, 0).x);
    EXPECT_EQ(0, paths[0].point_count);  // nothing baked until a second node

    click(101, 46);
    ASSERT_EQ(2, paths[0].node_count);
    EXPECT_EQ(64, node(0, 1).x);
    EXPECT_EQ(0, node(0, 1).y);
    EXPECT_EQ(5, paths[0].point_count);  // CATMULL, 4 segments
    EXPECT_EQ(64, paths[0].length);
    // The baked line is drawn in the current path's magenta.
    frame(200, 200);
    Rgb p = read_screen_pixel(60, 40);
    EXPECT_GT(p.r, 200);
    EXPECT_GT(p.b, 200);
    EXPECT_EQ(0, p.g);
    save_screen_png("path_mode_new_path.png");

    folder.write_file("proj/paths/swoop.txt", "");
    save_all_paths();
    std::string text = folder.read_file("proj/paths/path_0000.txt");
    EXPECT_NE(std::string::npos, text.find("#INITIAL X POSITION = 32\n#INITIAL Y POSITION = 40\n"));
    // Read back, the path is the one drawn.
    int copy = add_path(false);
    ASSERT_TRUE(read_path_text_file("path_0000.txt", copy));
    EXPECT_STREQ("PATH_0000", paths[copy].name);
    EXPECT_EQ(CATMULL, paths[copy].type);
    ASSERT_EQ(2, paths[copy].node_count);
    EXPECT_EQ(64, paths[copy].nodes[1].x);
    EXPECT_EQ(32, paths[copy].initial_x);
}

TEST_F(PathMode, PlacementFollowsTheShellsScrollAndZoom)
{
    scroll_x = 2, scroll_y = 1, zoom = 2.0f;
    click(CREATE_TOOL_X, TOOL_Y);
    click(40, 30);  // world (20 + 32, 15 + 16)
    ASSERT_EQ(1, path_count);
    EXPECT_EQ(48, paths[0].initial_x);
    EXPECT_EQ(24, paths[0].initial_y);
}

TEST_F(PathMode, AOneNodePathHasNoSegmentToMarkOrSplit)
{
    click(CREATE_TOOL_X, TOOL_Y);
    click(40, 40);
    hold_key(KEYCODE_LEFT_SHIFT, true);
    EXPECT_EQ(-1, find_nearest_path_segment(0, 40, 40, false));
    click(60, 40);
    EXPECT_EQ(1, paths[0].node_count);
    set_path_looped(0, 1);
    EXPECT_EQ(-1, find_nearest_path_segment(0, 40, 40, false));
    click(60, 40);
    EXPECT_EQ(1, paths[0].node_count);

    // With two nodes the shift click splits the segment at its midpoint.
    set_path_looped(0, 0);
    hold_key(KEYCODE_LEFT_SHIFT, false);
    click(120, 40);
    hold_key(KEYCODE_LEFT_SHIFT, true);
    click(70, 50);
    ASSERT_EQ(3, paths[0].node_count);
    EXPECT_EQ(40, node(0, 1).x);
    EXPECT_EQ(80, node(0, 2).x);
}

TEST_F(PathMode, OnALoopedPathTheClosingSegmentSplitsAtTheEnd)
{
    make_path(LINEAR, 0, 100, {{0, 0}, {40, 0}, {80, 0}});
    set_path_looped(0, 1);
    click(2, 100);               // choose the path
    frame(2, 100, MOUSE_RIGHT);  // select tool ...
    frame(2, 100);
    EXPECT_EQ(-1, path_mode_current_path);
    click(2, 100);
    ASSERT_EQ(0, path_mode_current_path);
    path_mode_tool = PATH_TOOL_ADD_NODE;
    hold_key(KEYCODE_LEFT_SHIFT, true);
    // The closing segment's midpoint: between x 80 and 0, at 40; the click
    // lies nearer to it than to the first segment's midpoint at 20.
    click(42, 102);
    ASSERT_EQ(4, paths[0].node_count);
    EXPECT_EQ(40, node(0, 3).x);
    EXPECT_EQ(5, paths[0].point_count);
}

TEST_F(PathMode, DraggingABodySnapsTheGrabbedNodeAndTheArrowsMoveOneAxis)
{
    make_path(LINEAR, 100, 100, {{0, 0}, {50, 20}});
    choose_and_select(150, 120);
    EXPECT_EQ(PATH_TOOL_SELECT, path_mode_tool);
    EXPECT_EQ(1, path_mode_selected_node);
    EXPECT_EQ(0, node(0, 0).selection_state);
    drag(150, 120, 163, 131);
    EXPECT_EQ(56, node(0, 1).x);  // 50 + 13 - 63 % 8
    EXPECT_EQ(24, node(0, 1).y);  // 20 + 11 - 31 % 8
    EXPECT_EQ(PATH_TOOL_SELECT, path_mode_tool);

    // Node 0 dragged: the path is then rebased on it, world positions kept.
    click(100, 100);
    EXPECT_EQ(0, path_mode_selected_node);
    drag(100, 100, 110, 100);
    EXPECT_EQ(108, paths[0].initial_x);
    EXPECT_EQ(0, node(0, 0).x);
    EXPECT_EQ(48, node(0, 1).x);
    EXPECT_EQ(156, paths[0].initial_x + node(0, 1).x);

    // The x arrow of node 1 (16 to 48 pixels right of it) moves along x
    // only and does not snap.
    click(156, 124);
    EXPECT_EQ(1, path_mode_selected_node);
    drag(156 + 30, 124, 156 + 35, 124 + 9);
    EXPECT_EQ(53, node(0, 1).x);
    EXPECT_EQ(24, node(0, 1).y);
    // The y arrow along y only.
    drag(156 + 5, 124 + 30, 156 + 9, 124 + 33);
    EXPECT_EQ(53, node(0, 1).x);
    EXPECT_EQ(27, node(0, 1).y);
}

TEST_F(PathMode, AShortBandTakesOneNodeALongOneEveryNodeItTouches)
{
    make_path(LINEAR, 100, 100, {{0, 0}, {4, 0}, {200, 0}});
    choose_and_select(102, 100);
    EXPECT_EQ(0, path_mode_selected_node);
    EXPECT_EQ(0, node(0, 1).selection_state);
    // The band starts away from the selected node's grab parts.
    drag(330, 110, 90, 90, 8);
    EXPECT_EQ(-2, path_mode_selected_node);
    for (int k = 0; k < 3; k++) EXPECT_EQ(1, node(0, k).selection_state);
    // Ctrl removes, shift adds.
    hold_key(KEYCODE_LEFT_CONTROL, true);
    drag(330, 110, 290, 90, 8);
    hold_key(KEYCODE_LEFT_CONTROL, false);
    EXPECT_EQ(0, node(0, 2).selection_state);
    EXPECT_EQ(-2, path_mode_selected_node);
}

TEST_F(PathMode, PanelSetsTypeLoopingAndLoopedAndKeysChangeSegmentsAndSpeed)
{
    make_path(LINEAR, 100, 100, {{0, 0}, {100, 0}});
    click(100, 100);
    EXPECT_EQ(2, paths[0].point_count);
    click(PANEL + 80 + 64 + 5, 170);  // BEZIER
    EXPECT_EQ(BEZIER, paths[0].type);
    EXPECT_EQ(5, paths[0].point_count);
    click(PANEL + 80 + 96 + 5, 200);  // PING_PONG
    EXPECT_EQ(PING_PONG, paths[0].looping_type);
    click(PANEL + 85, 230);  // looped
    EXPECT_EQ(1, paths[0].looped);
    EXPECT_EQ(9, paths[0].point_count);
    click(PANEL + 181, 230);  // open
    EXPECT_EQ(0, paths[0].looped);
    EXPECT_EQ(5, paths[0].point_count);

    click(100, 100);  // node 0 alone
    ASSERT_EQ(0, path_mode_selected_node);
    tap_key(KEYCODE_W);
    EXPECT_EQ(5, node(0, 0).segments);
    EXPECT_EQ(6, paths[0].point_count);
    hold_key(KEYCODE_LEFT_SHIFT, true);
    set_path_node_selection(0, 1, 1);
    paths[0].nodes[1].speed = 95;
    tap_key(KEYCODE_W);
    EXPECT_EQ(110, node(0, 0).speed);
    EXPECT_EQ(105, node(0, 1).speed);
    hold_key(KEYCODE_LEFT_SHIFT, false);
    paths[0].nodes[0].segments = 1;
    tap_key(KEYCODE_S);
    EXPECT_EQ(1, node(0, 0).segments);
    EXPECT_EQ(3, node(0, 1).segments);
}

TEST_F(PathMode, BezierHandlesTurnOrMirrorTheOtherOne)
{
    make_path(BEZIER, 200, 200, {{0, 0}, {100, 0}});
    choose_and_select(200, 200);
    ASSERT_EQ(0, path_mode_selected_node);
    // The aft handle's end at (216, 216): with shift the pre handle keeps
    // its length (22) and points the other way.
    frame(216, 216, MOUSE_LEFT);
    EXPECT_EQ(PATH_GRAB_AFT_HANDLE, path_mode_grab_part);
    hold_key(KEYCODE_LEFT_SHIFT, true);
    frame(230, 200, MOUSE_LEFT);
    frame(230, 200, 0);
    hold_key(KEYCODE_LEFT_SHIFT, false);
    EXPECT_EQ(30, node(0, 0).aft_handle_x);
    EXPECT_EQ(0, node(0, 0).aft_handle_y);
    EXPECT_EQ(-22, node(0, 0).pre_handle_x);
    EXPECT_EQ(0, node(0, 0).pre_handle_y);
    // The pre handle's end now at (178, 200): with ctrl the aft handle
    // becomes its mirror.
    frame(178, 200, MOUSE_LEFT);
    EXPECT_EQ(PATH_GRAB_PRE_HANDLE, path_mode_grab_part);
    hold_key(KEYCODE_LEFT_CONTROL, true);
    frame(180, 190, MOUSE_LEFT);
    frame(180, 190, 0);
    hold_key(KEYCODE_LEFT_CONTROL, false);
    EXPECT_EQ(-20, node(0, 0).pre_handle_x);
    EXPECT_EQ(-10, node(0, 0).pre_handle_y);
    EXPECT_EQ(20, node(0, 0).aft_handle_x);
    EXPECT_EQ(10, node(0, 0).aft_handle_y);
}

TEST_F(PathMode, RightPressesStepBackAndChoosingWithoutPathsDoesNothing)
{
    click(100, 100);
    EXPECT_EQ(-1, path_mode_current_path);
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    click(CREATE_TOOL_X, TOOL_Y);
    click(100, 100, MOUSE_RIGHT);
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    EXPECT_EQ(0, path_count);
    click(CREATE_TOOL_X, TOOL_Y);
    click(100, 100);
    EXPECT_EQ(PATH_TOOL_ADD_NODE, path_mode_tool);
    click(100, 100, MOUSE_RIGHT);
    EXPECT_EQ(PATH_TOOL_SELECT, path_mode_tool);
    click(100, 100, MOUSE_RIGHT);
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    EXPECT_EQ(-1, path_mode_current_path);
    EXPECT_EQ(1, path_count);
}

TEST_F(PathMode, RenamesAreRefusedForNamesAnotherFileSharesAndFollowedBySpawnPoints)
{
    folder.write_file("proj/paths/swoop.txt", "#PATH TYPE = LINEAR\n#LOOPING TYPE = NO_LOOP\n#LOOPED = FALSE\n"
                                              "#INITIAL X POSITION = 300\n#INITIAL Y POSITION = 300\n#NODE DATA = 1\n"
                                              "\t#NODE NUMBER = 0\n#END OF NODE DATA\n");
    ASSERT_TRUE(read_path_text_file("swoop.txt", add_path(false)));
    ASSERT_STREQ("SWOOP", paths[0].name);
    int path = make_path(LINEAR, 100, 100, {{0, 0}, {50, 0}});
    save_all_paths();
    ASSERT_TRUE(file_exists("proj/paths/path_0000.txt"));
    int point = create_spawn_point(map, 10, 10, "SPAWN", 16);
    add_spawn_point_parameter(map, point, "PATH_NUMBER", "PATHS", "PATH_0000");

    click(102, 100);
    ASSERT_EQ(path, path_mode_current_path);
    frame(NAME_BOX_X, NAME_BOX_Y, MOUSE_LEFT);
    EXPECT_EQ(1, path_renaming);
    EXPECT_EQ(1, frame(NAME_BOX_X, NAME_BOX_Y, 0));  // the shell's keys are held
    tap_key(KEYCODE_DELETE);
    type_text("swoop");
    EXPECT_STREQ("swoop", path_edit_text);
    tap_key(KEYCODE_ENTER);
    // SWOOP's file would be this one too: the field stays open.
    EXPECT_EQ(1, path_renaming);
    EXPECT_STREQ("PATH_0000", paths[path].name);
    tap_key(KEYCODE_DELETE);
    tap_key(KEYCODE_ENTER);  // an empty name names no file
    EXPECT_EQ(1, path_renaming);
    type_text("loop");
    tap_key(KEYCODE_ENTER);
    EXPECT_EQ(0, path_renaming);
    EXPECT_EQ(0, frame(100, 100));
    click(100, 100, MOUSE_RIGHT);
    click(100, 100);  // the first click after the field is not eaten
    EXPECT_EQ(path, path_mode_current_path);
    EXPECT_STREQ("LOOP", paths[path].name);
    EXPECT_STREQ("PATH_0000", paths[path].disk_name);
    EXPECT_STREQ("LOOP", tilemaps[map].spawn_points[point].parameters[0].value_name);

    save_all_paths();
    EXPECT_FALSE(file_exists("proj/paths/path_0000.txt"));
    EXPECT_TRUE(file_exists("proj/paths/loop.txt"));
    EXPECT_TRUE(file_exists("proj/paths/swoop.txt"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

// Every record of a path that an edit or a save could change, as text, so
// that a failure shows what changed.
std::string describe_path(int path)
{
    const Path &p = paths[path];
    char text[256];
    snprintf(text, sizeof text, "%s/%s at %d,%d type %d looping %d looped %d length %d points %d nodes %d:", p.name,
             p.disk_name, p.initial_x, p.initial_y, p.type, p.looping_type, p.looped, p.length, p.point_count,
             p.node_count);
    std::string all = text;
    for (int k = 0; k < p.node_count; k++) {
        const PathNode &n = p.nodes[k];
        snprintf(text, sizeof text, " (%d,%d pre %d,%d aft %d,%d state %d segments %d speed %d)", n.x, n.y,
                 n.pre_handle_x, n.pre_handle_y, n.aft_handle_x, n.aft_handle_y, n.selection_state, n.segments,
                 n.speed);
        all += text;
    }
    return all;
}

TEST_F(PathMode, ADamagedPathIsDrawnButEveryEditOfItIsRefusedWithOneBox)
{
    // Whole but for a node line that holds no key.
    const std::string cut = "#PATH TYPE = LINEAR\n#LOOPING TYPE = NO_LOOP\n#LOOPED = FALSE\n"
                            "#INITIAL X POSITION = 100\n#INITIAL Y POSITION = 100\n#NODE DATA = 2\n"
                            "\t#NODE NUMBER = 0\n\t#X POS = 0\n\t#Y POS = 0\n"
                            "\t#NODE NUMBER = 1\n\t#X POS = 100\n\t#Y POS = 0\n\tjunk\n#END OF NODE DATA\n";
    folder.write_file("proj/paths/cut.txt", cut);
    int damaged = add_path(false);
    ASSERT_TRUE(read_path_text_file("cut.txt", damaged));
    ASSERT_EQ(1, paths[damaged].file_damaged);
    compute_path_bounds(damaged);
    bake_path(damaged);
    int whole = make_path(LINEAR, 100, 300, {{0, 0}, {100, 0}});
    clear_recorded_messages();
    const long told = count_shown_messages();
    const std::string before = describe_path(damaged);

    // It is drawn as read, and taken as the nearest path like any other.
    frame(150, 130);
    Rgb line = read_screen_pixel(130, 100);
    EXPECT_GT(line.r, 200);
    EXPECT_EQ(0, line.g);
    EXPECT_EQ(0, line.b);

    // Choosing it, then what would select, drag and change its nodes and
    // set its type or open its name box, were it current.
    click(150, 100);
    EXPECT_EQ(-1, path_mode_current_path);
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    click(200, 100);
    drag(200, 100, 230, 124);
    tap_key(KEYCODE_W, 200, 100);
    click(PANEL + 80 + 64 + 5, 170);
    click(NAME_BOX_X, NAME_BOX_Y);
    EXPECT_EQ(-1, path_mode_current_path);
    EXPECT_EQ(0, path_renaming);
    EXPECT_EQ(before, describe_path(damaged));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Path 'CUT' cannot be edited: its file in 'paths' was damaged when it was loaded and is left as it is. "
              "The fault and its line are in logfile.txt of the working folder (build modes 1 and 2 write it). Mend "
              "the file and start the editor again.",
              get_recorded_messages()[0]);
    // The three presses on it were each told; the repeats went to the log.
    EXPECT_EQ(3, count_shown_messages() - told);

    // A whole path still edits, and cannot take the damaged path's name,
    // which would be its file.
    click(150, 300);
    ASSERT_EQ(whole, path_mode_current_path);
    click(200, 300);
    ASSERT_EQ(1, path_mode_selected_node);
    tap_key(KEYCODE_W, 200, 300);
    EXPECT_EQ(5, node(whole, 1).segments);
    click(NAME_BOX_X, NAME_BOX_Y);
    ASSERT_EQ(1, path_renaming);
    tap_key(KEYCODE_DELETE);
    type_text("cut");
    tap_key(KEYCODE_ENTER);
    EXPECT_EQ(1, path_renaming);
    EXPECT_STREQ("PATH_0000", paths[whole].name);

    save_all_paths();
    EXPECT_EQ(cut, folder.read_file("proj/paths/cut.txt"));
    EXPECT_TRUE(file_exists("proj/paths/path_0000.txt"));
    EXPECT_EQ(before, describe_path(damaged));
}

TEST_F(PathMode, TheEscapeThatEndsTheRenameFieldDoesNotLeaveTheMapEditor)
{
    make_path(LINEAR, 100, 100, {{0, 0}, {50, 0}});
    program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
    dialogues_shown = 1;
    run_map_editor(1, map);
    auto shell_frame = [&](int x, int y, int mouse) {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = mouse;
        update_input();
        run_map_editor(0, -1);
    };
    feed.key_down[KEYCODE_F6] = 1;
    shell_frame(0, 0, 0);
    feed.key_down[KEYCODE_F6] = 0;
    EXPECT_EQ(MAP_MODE_PATH, map_editing_mode);
    shell_frame(102, 100, MOUSE_LEFT);
    shell_frame(102, 100, 0);
    ASSERT_EQ(0, path_mode_current_path);
    shell_frame(NAME_BOX_X, NAME_BOX_Y, MOUSE_LEFT);
    shell_frame(NAME_BOX_X, NAME_BOX_Y, 0);
    ASSERT_EQ(1, path_renaming);
    feed.key_down[KEYCODE_ESCAPE] = 1;
    shell_frame(0, 0, 0);
    feed.key_down[KEYCODE_ESCAPE] = 0;
    shell_frame(0, 0, 0);
    EXPECT_EQ(0, path_renaming);
    EXPECT_EQ(PROGRAM_MODE_TILEMAP_EDITOR, program_mode);
    // The next Escape is the shell's.
    feed.key_down[KEYCODE_ESCAPE] = 1;
    shell_frame(0, 0, 0);
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    handler = nullptr;  // the shell has sent the shutdown
}

TEST_F(PathMode, InitResetsTheModeAndHiddenPanelsGiveTheViewTheScreen)
{
    make_path(LINEAR, 100, 100, {{0, 0}, {50, 0}});
    click(100, 100);
    EXPECT_EQ(0, path_mode_current_path);
    EXPECT_EQ(PATH_MODE_VIEW_WIDTH, editor_view_width);
    shown = 0;
    frame(500, 100);
    EXPECT_EQ(640, editor_view_width);
    click(500, 100, MOUSE_RIGHT);  // the view reaches the whole screen
    EXPECT_EQ(-1, path_mode_current_path);
    open_mode(run_path_mode);
    EXPECT_EQ(PATH_TOOL_CHOOSE_PATH, path_mode_tool);
    EXPECT_EQ(-1, path_mode_selected_node);
}

}  // namespace
