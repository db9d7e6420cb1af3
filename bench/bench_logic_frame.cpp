// Whole logic frames of 4096 active entities that move, animate, run a
// 20-line script and are queued into two windows; and, in the same run, the
// collision grid's refill and pass over 4096 moving entities.
#include <benchmark/benchmark.h>

#include "core/log.h"
#include "core/maths.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/windows.h"
#include "tests/runtime/frame_test_program.h"

using namespace frame_test;

namespace {

// Script variables above the engine's slots.
const int TIMER = 200, A = 201, B = 202, C = 203, D = 204, E = 205, F = 206, G = 207, H = 208;

ProgramArgument op(int code) { return {LIST_MATH_OPERATION, code, 0}; }
const ProgramArgument FILLER = {4, 0, 0};

// LET dest = a OP b
std::vector<ProgramArgument> let(int dest, ProgramArgument a, int code, ProgramArgument b)
{
    return {cmd(OPCODE_ASSIGN), var(dest), FILLER, a, op(code), b};
}

bool build_script(TestProgram &program)
{
    program.begin_script();
    program.line({cmd(OPCODE_SET_RESUME_LINE)});                                              // 0
    program.line(let(TIMER, var(TIMER), MATH_ADD, num(1)));                                   // 1
    program.line(let(A, var(TIMER), MATH_MULTIPLY, num(3)));                                  // 2
    program.line(let(B, var(A), MATH_DIVIDE, num(7)));                                        // 3
    program.line(let(C, var(B), MATH_SUBTRACT, var(TIMER)));                                  // 4
    program.line(let(C, var(C), MATH_AND, num(255)));                                         // 5
    program.line(let(VEL_X, var(C), MATH_SUBTRACT, num(128)));                                // 6
    program.line(let(D, var(TIMER), MATH_REMAINDER, num(60)));                                // 7
    program.line({cmd(OPCODE_ANIMATE), num(0), num(0), num(4), num(6), var(TIMER), num(0)});  // 8
    program.line({cmd(OPCODE_KEEP_INSIDE)});                                                  // 9
    program.line({cmd(OPCODE_IF), var(D), num(COMPARE_GREATER), num(30), FILLER, num(12)});   // 10
    program.line({cmd(OPCODE_ASSIGN), var(VEL_Y), FILLER, num(64)});                          // 11
    program.line({cmd(OPCODE_END_IF)});                                                       // 12
    program.line(let(E, var(A), MATH_ADD, var(B)));                                           // 13
    program.line(let(E, var(E), MATH_XOR, var(C)));                                           // 14
    program.line(let(F, var(E), MATH_OR, num(1)));                                            // 15
    program.line(let(G, var(F), MATH_SHIFT_RIGHT, num(2)));                                   // 16
    program.line(let(ROTATION_SPEED, var(G), MATH_AND, num(15)));                             // 17
    program.line(let(H, var(X), MATH_ADD, var(Y)));                                           // 18
    program.line({cmd(OPCODE_END_FRAME)});                                                    // 19
    return program.install();
}

void set_up_entities()
{
    reset_entities_for_new_game();
    for (int i = 0; i < MAX_ENTITIES; i++) {
        int e = make_active_entity();
        int32_t *s = entity_table[e].slots;
        s[SCRIPT] = 0;
        s[RESUME_LINE] = 0;
        s[FIXED_SHIFT] = 8;
        s[FIXED_X] = ((i * 37) % 640) << 8;
        s[FIXED_Y] = ((i * 53) % 480) << 8;
        s[VEL_Y] = (i % 7) - 3;
        s[ACCEL_X] = (i % 3) - 1;
        s[KEEP_LEFT] = 0;
        s[KEEP_RIGHT] = 639;
        s[KEEP_TOP] = 0;
        s[KEEP_BOTTOM] = 479;
        s[WINDOW] = i & 1;
        s[LAYER] = i % 3;
        s[CULL_MODE] = CULL_INSIDE_RECT;
        s[DRAW_MODE] = 2;
        s[TIMER] = i;
    }
    allocate_windows(2);
    set_up_window(0, 0, 0, 640, 480, 32, 3, 4);
    set_up_window(1, 0, 0, 640, 480, 32, 3, 5);
    activate_window(0);
    activate_window(1);
    update_windows();
}

// The same frame with a script of one line, to tell the frame's own passes
// from the interpretation of the script.
bool build_one_line_script(TestProgram &program)
{
    program.begin_script();
    program.line({cmd(OPCODE_END_FRAME)});
    return program.install();
}

void run_frames(benchmark::State &state, bool (*build)(TestProgram &))
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    TestProgram program;
    if (!build(program)) {
        state.SkipWithError("the script was refused");
        return;
    }
    init_command_table();
    set_up_entities();
    for (auto _ : state) {
        update_windows();  // as the game step does before the frame
        benchmark::DoNotOptimize(update_all_entities());
    }
    state.counters["scripted"] = scripted_entity_count;
    state.counters["lines"] = executed_line_count;
    state.counters["windowed"] = windowed_entity_count;
    state.counters["messages"] = (double)(get_recorded_messages().size());
    free_windows();
    free_script_data();
}
void BM_LogicFrame4096(benchmark::State &state) { run_frames(state, build_script); }
void BM_LogicFrame4096_OneLineScript(benchmark::State &state) { run_frames(state, build_one_line_script); }
BENCHMARK(BM_LogicFrame4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LogicFrame4096_OneLineScript)->Unit(benchmark::kMicrosecond);

// 4096 entities of the four shapes, 8 to 16 pixels across, spread over a
// world of 4096 pixels square in 64-pixel cells, all of it active; one in
// ten looks for collisions. Each frame every entity moves (bouncing off the
// world's edges), the grid is refilled and the pass runs. No collision
// script is set, so the figure is the grid's and the shape tests' own.
const int COLLISION_WORLD = 4096;

void set_up_colliding_entities()
{
    reset_entities_for_new_game();
    seed_random(7);
    for (int i = 0; i < MAX_ENTITIES; i++) {
        int e = make_active_entity();
        int32_t *s = entity_table[e].slots;
        s[X] = random_in_range(0, COLLISION_WORLD - 1);
        s[Y] = random_in_range(0, COLLISION_WORLD - 1);
        s[VEL_X] = random_in_range(-3, 3);
        s[VEL_Y] = random_in_range(-3, 3);
        s[COLLISION_SHAPE] = 1 + i % 4;
        s[RADIUS] = random_in_range(4, 8);
        s[BOX_LEFT] = s[BOX_RIGHT] = random_in_range(4, 8);
        s[BOX_TOP] = s[BOX_BOTTOM] = random_in_range(4, 8);
        s[ROTATION] = random_in_range(0, 35999);
        s[COLLISION_TYPE] = 1 << (i % 3);
        s[COLLIDES_WITH] = i % 10 == 0 ? 1 | 2 | 4 : -1;
        s[COLLISION_LINE] = 0;
        s[DAMAGE] = 1;
    }
}

void move_colliding_entities()
{
    for (int e = first_used_entity; e != -1; e = next_listed_entity(e)) {
        int32_t *s = entity_table[e].slots;
        s[X] += s[VEL_X];
        s[Y] += s[VEL_Y];
        if (s[X] < 0 || s[X] >= COLLISION_WORLD) s[VEL_X] = -s[VEL_X];
        if (s[Y] < 0 || s[Y] >= COLLISION_WORLD) s[VEL_Y] = -s[VEL_Y];
    }
}

void BM_CollisionPass4096(benchmark::State &state)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
    init_command_table();
    set_up_colliding_entities();
    // As at start: a freed grid of the same size would stay off.
    collision_grid = CollisionGrid{};
    request_collision_world_size(COLLISION_WORLD, COLLISION_WORLD, 6);
    request_collision_area(0, 0, COLLISION_WORLD, COLLISION_WORLD);
    long long pairs = 0, hits = 0, frames = 0;
    for (auto _ : state) {
        move_colliding_entities();
        deactivate_collision_area();
        adopt_collision_area();
        update_collision_grid_size();
        activate_collision_area();
        for (int e = first_used_entity; e != -1; e = next_listed_entity(e)) insert_entity_collision_grid(e);
        outside_collision_handler = 0;
        run_collision_pass();
        outside_collision_handler = 1;
        pairs += actual_collision_count;
        frames++;
    }
    for (int e = first_used_entity; e != -1; e = next_listed_entity(e))
        if (entity_table[e].slots[LAST_COLLIDER] != 0) hits++;
    state.counters["pairs_per_frame"] = frames ? (double)pairs / frames : 0;
    state.counters["entities_hit"] = (double)hits;
    state.counters["messages"] = (double)(get_recorded_messages().size());
    free_collision_grid();
}
BENCHMARK(BM_CollisionPass4096)->Unit(benchmark::kMicrosecond);

}  // namespace
