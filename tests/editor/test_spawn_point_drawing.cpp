// The spawn point preview: the animation read from a script's opening
// constant assignments and from the parameters, the frame it shows at a
// counter value, and where the points, their relations and paths land.
#include <vector>

#include "editor/spawn_point_drawing.h"
#include "render/primitives.h"
#include "render/render_state.h"
#include "render/sprite_sets.h"
#include "runtime/runtime_state.h"
#include "runtime/script_loader.h"
#include "tests/editor/map_mode_fixture.h"
#include "world/path_baking.h"
#include "world/paths.h"

namespace {

// A tokenised program built in memory: one line a vector of (T, V, B).
class Program {
public:
    std::vector<std::vector<ProgramArgument>> lines;
    std::vector<int> starts;
    void script() { starts.push_back((int)lines.size()); }
    void line(std::vector<ProgramArgument> arguments) { lines.push_back(arguments); }
    // LET <slot> = <value>: the command, the slot, the operator, the value.
    void assign(int slot, int value, int value_list = 0, int flags = 0)
    {
        line({{LIST_COMMAND, OPCODE_ASSIGN, 0}, {LIST_VARIABLE, slot, 0}, {-96, 0, 0}, {value_list, value, flags}});
    }
    void resume_line() { line({{LIST_COMMAND, OPCODE_SET_RESUME_LINE, 0}}); }
    void install()
    {
        free_script_data();
        program_line_count = (int)lines.size();
        program_script_count = (int)starts.size();
        scr = (ProgramLine *)calloc(lines.size() + 1, sizeof(ProgramLine));
        scr_lookup = (int32_t *)calloc(starts.size() + 1, sizeof(int32_t));
        for (size_t k = 0; k < lines.size(); k++) {
            scr[k].arguments = lines[k].data();
            scr[k].argument_count = (int)lines[k].size();
            scr[k].command_index = 0;
        }
        for (size_t s = 0; s < starts.size(); s++) scr_lookup[s] = starts[s];
        scr_lookup[starts.size()] = program_line_count;
    }
};

class SpawnPreviewTest : public MapModeTest {
protected:
    Program program;
    int sprites = -1;
    void SetUp() override
    {
        MapModeTest::SetUp();
        // A sprite set of eight frames (its image need not exist).
        sprites = add_sprite_set("no_such_image_for_the_preview");
        allocate_sprite_frames(sprites, 8);
        for (int f = 0; f < 8; f++) set_sprite_frame(sprites, f, "F", 8 * f, 0, 8, 8, 4, 4);
    }
    void TearDown() override
    {
        reset_runtime_state();
        reset_render_state();
        MapModeTest::TearDown();
    }
    SpawnPreview preview_of(int point, bool *script_found, bool *parameters_found)
    {
        SpawnPreview p;
        reset_spawn_point_preview(&p);
        *script_found = read_spawn_point_script_preview(map, point, &p);
        *parameters_found = read_spawn_point_parameter_preview(map, point, &p);
        return p;
    }
};

TEST_F(SpawnPreviewTest, FramesRunTheirDelaysThenHoldTheLastForTheEndDelay)
{
    SpawnPreview p;
    reset_spawn_point_preview(&p);
    p.sprite = sprites, p.base_frame = 2, p.frame_count = 4, p.frame_delay = 10, p.end_delay = 20;
    struct {
        int counter, frame;
    } cases[] = {{0, 2}, {9, 2}, {10, 3}, {39, 5}, {40, 5}, {59, 5}, {60, 2}};
    for (const auto &c : cases) EXPECT_EQ(c.frame, get_spawn_preview_frame(&p, c.counter)) << c.counter;
    // A base frame of 6 in a set of 8 cuts the count to 2.
    p.base_frame = 6, p.end_delay = 0;
    EXPECT_EQ(7, get_spawn_preview_frame(&p, 15));
    EXPECT_EQ(6, get_spawn_preview_frame(&p, 20));
    // Delays and counts of 0 are 1; what does not exist shows nothing.
    p.base_frame = 0, p.frame_delay = 0, p.frame_count = 0;
    EXPECT_EQ(0, get_spawn_preview_frame(&p, 5));
    p.base_frame = 8;
    EXPECT_EQ(-1, get_spawn_preview_frame(&p, 0));
    p.base_frame = -1;
    EXPECT_EQ(-1, get_spawn_preview_frame(&p, 0));
    p.base_frame = 0, p.sprite = sprites + 1;
    EXPECT_EQ(-1, get_spawn_preview_frame(&p, 0));
    p.sprite = sprites, p.frame_count = 2, p.frame_delay = -10, p.end_delay = 0;
    EXPECT_EQ(-1, get_spawn_preview_frame(&p, 3));  // no cycle above 0
}

TEST_F(SpawnPreviewTest, TheScriptsOpeningConstantsUpToItsResumeLineAreRead)
{
    program.script();  // 0: a sprite from a variable
    program.assign(63, 12, LIST_VARIABLE);
    program.assign(70, 1);
    program.resume_line();
    program.script();  // 1: constants, then an assignment after the resume line
    program.assign(63, sprites);
    program.assign(70, 3);
    program.assign(72, 7);
    program.assign(86, 2);
    program.line({{LIST_COMMAND, OPCODE_ASSIGN, 0}, {LIST_VARIABLE, 71, 0}, {-96, 0, 0}});  // short: skipped
    program.resume_line();
    program.assign(70, 5);
    program.script();  // 2: a dotted value is no constant
    program.assign(63, 0, 4, ARG_DOTTED);
    program.assign(70, 0);
    program.install();
    for (int s = 0; s < 4; s++) {
        int p = create_spawn_point(map, 10 * s, 10, "P", 16);
        tilemaps[map].spawn_points[p].script = s;
    }
    bool script = false, parameters = false;
    SpawnPreview p = preview_of(1, &script, &parameters);
    EXPECT_TRUE(script);
    EXPECT_FALSE(parameters);
    EXPECT_EQ(sprites, p.sprite);
    EXPECT_EQ(3, p.base_frame);
    EXPECT_EQ(7, p.frame_delay);
    EXPECT_EQ(1, p.frame_count);
    EXPECT_EQ(2, p.path);
    preview_of(0, &script, &parameters);
    EXPECT_FALSE(script);
    preview_of(2, &script, &parameters);
    EXPECT_FALSE(script);
    preview_of(3, &script, &parameters);  // no such script
    EXPECT_FALSE(script);
    // A lookup table whose next start lies past the program stops at its end.
    scr_lookup[2] = program_line_count + 50;
    preview_of(1, &script, &parameters);
    EXPECT_TRUE(script);
}

TEST_F(SpawnPreviewTest, ParametersShowAPreviewAndOverrideTheScript)
{
    int a = create_spawn_point(map, 10, 10, "P", 16);
    add_spawn_point_parameter(map, a, "SPRITE", "SPRITES", "SAUCER");
    add_spawn_point_parameter(map, a, "BASE_FRAME", "NUMBER", "4");
    add_spawn_point_parameter(map, a, "FRAME_COUNT", "NUMBER", "2");
    resolve_spawn_point_names(map, a);
    bool script = false, parameters = false;
    SpawnPreview p = preview_of(a, &script, &parameters);
    EXPECT_FALSE(script);
    EXPECT_TRUE(parameters);
    EXPECT_EQ(1, p.sprite);
    EXPECT_EQ(4, p.base_frame);
    EXPECT_EQ(2, p.frame_count);

    int b = create_spawn_point(map, 10, 10, "P", 16);
    add_spawn_point_parameter(map, b, "BASE_FRAME", "NUMBER", "-1");
    resolve_spawn_point_names(map, b);
    preview_of(b, &script, &parameters);
    EXPECT_FALSE(parameters);
    int c = create_spawn_point(map, 10, 10, "P", 16);
    add_spawn_point_parameter(map, c, "SPRITE", "NUMBER", "1");  // not of the SPRITES list
    add_spawn_point_parameter(map, c, "BASE_FRAME", "NUMBER", "1");
    resolve_spawn_point_names(map, c);
    preview_of(c, &script, &parameters);
    EXPECT_FALSE(parameters);
}

TEST_F(SpawnPreviewTest, PointsLandAtTheZoomedPositionAndOffViewPointsDrawNothing)
{
    int a = create_spawn_point(map, 100, 50, "P", 16);
    int b = create_spawn_point(map, 300, 50, "P", 16);
    tilemaps[map].spawn_points[a].next_sibling_uid = tilemaps[map].spawn_points[b].uid;
    link_spawn_point_family(map);
    clear_screen();
    draw_spawn_points(map, 0, 0, 640, 480, 2.0f, -1, 0, 0);
    EXPECT_EQ(1, spawn_preview_counter);
    // a at (200, 100); b (at 600, 100) falls outside a 500-pixel view.
    clear_screen();
    draw_spawn_points(map, 0, 0, 500, 480, 2.0f, -1, 0, 0);
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &left, &top, &right, &bottom));
    // a's circle and its arrow to b; nothing of b itself past x 600.
    EXPECT_EQ(184, left);
    EXPECT_EQ(84, top);
    EXPECT_EQ(116, bottom);
    EXPECT_LE(right, 600);
    Rgb circle = read_screen_pixel(216, 100);
    EXPECT_EQ(255, circle.r);
    EXPECT_EQ(0, circle.g);
    EXPECT_EQ(255, circle.b);
    // a scrolled off: its arrow to b (a shaft along y 50) is not drawn; b
    // draws its own circle and the head of its arrow back to a.
    clear_screen();
    draw_spawn_points(map, 10, 0, 640, 480, 1.0f, -1, 0, 0);
    EXPECT_EQ(0, read_screen_pixel(70, 50).r);
    EXPECT_EQ(255, read_screen_pixel(140 + 16, 50).b);
    // Ghosts show only their preview: no circle.
    clear_screen();
    draw_spawn_points(map, 0, 0, 640, 480, 1.0f, -1, 0, 1);
    EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &left, &top, &right, &bottom));
}

TEST_F(SpawnPreviewTest, ThePathPreviewStartsAtThePointAtTheZoom)
{
    int path = add_path(true);
    set_path_type(path, LINEAR);
    set_path_origin(path, 0, 0);
    add_path_node(path, 0, 0);
    add_path_node(path, 40, 0);
    compute_path_bounds(path);
    bake_path(path);
    int a = create_spawn_point(map, 100, 50, "P", 16);
    add_spawn_point_parameter(map, a, "PATH_NUMBER", "NUMBER", "0");
    resolve_spawn_point_names(map, a);
    tilemaps[map].spawn_points[a].parameters[0].value = path;
    clear_screen();
    draw_spawn_points(map, 0, 0, 640, 480, 2.0f, -1, 0, 0);
    // The path's yellow line from (200, 100) to the right, past the circle.
    Rgb on_path = read_screen_pixel(240, 100);
    EXPECT_EQ(255, on_path.r);
    EXPECT_EQ(255, on_path.g);
    EXPECT_EQ(0, on_path.b);
    // A path that does not exist is not drawn.
    tilemaps[map].spawn_points[a].parameters[0].value = path + 5;
    clear_screen();
    draw_spawn_points(map, 0, 0, 640, 480, 2.0f, -1, 0, 0);
    EXPECT_EQ(0, read_screen_pixel(240, 100).g);
}

}  // namespace
