// The 60 Hz tick and the two main loops. A loop runs exactly one logic step
// for every pending tick and one render after every step. Each loop's state
// is a record so that one pass can be run by hand with ticks pended.
#pragma once

#define LOGIC_TICK_PERIOD 19886  // platform timer units (1,193,181 a second)

extern unsigned char game_restart_pending;

void count_logic_tick();
void install_logic_tick();
void remove_logic_tick();
void reset_logic_ticks();
void reset_frame_counter();

struct GameLoop {
    bool step_done;
    bool quit;
    int splash_renders;
    int entities_drawn;  // the last render's draw_all_windows result
    int steps_run;
    int renders_run;
};

void begin_game_loop(GameLoop *loop);
// One pass: a step when a tick is pending, a render when a step waits for
// it. Returns true when the loop has ended.
bool run_game_loop_pass(GameLoop *loop);
int run_game_loop();
void run_game_frame();
void draw_debug_overlay(int entities_drawn);

struct EditorLoop {
    bool step_done;
    bool quit;
    unsigned char first_call;
    int steps_run;
    int renders_run;
};

void begin_editor_loop(EditorLoop *loop);
bool run_editor_loop_pass(EditorLoop *loop);
int run_editor_loop();
