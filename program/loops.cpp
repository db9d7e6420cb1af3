#include "program/loops.h"

#include <allegro.h>
#include <cstdio>

#include "core/demos.h"
#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "editor/tileset_editor.h"
#include "platform/window_watch.h"
#include "program/loading.h"
#include "render/entity_census_text.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/window_drawing.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/logic_frame.h"
#include "runtime/script_loader.h"
#include "runtime/windows.h"

unsigned char game_restart_pending = 1;
static bool game_could_not_start = false;

// Runs on the platform's timer thread; logic_ticks is the only value shared.
void count_logic_tick() { logic_ticks.fetch_add(1); }
END_OF_FUNCTION(count_logic_tick)

void install_logic_tick()
{
    LOCK_FUNCTION(count_logic_tick);
    install_int_ex(count_logic_tick, LOGIC_TICK_PERIOD);
}

void remove_logic_tick() { remove_int(count_logic_tick); }

void reset_logic_ticks() { logic_ticks.store(0); }

void reset_frame_counter() { frame_counter = 0; }

// --- the game loop ------------------------------------------------------------

void run_game_frame()
{
    if (game_restart_pending) {
        // The first step only starts the game: the boot entity's script first
        // runs in the next step.
        reset_entities_for_new_game();
        game_restart_pending = 0;
        // Its message is shown; without a boot entity nothing would ever
        // run, nor close the window.
        if (create_boot_entity("STARTUP", 0, 0, 1, 2, 0) == -1) game_could_not_start = true;
        return;
    }
    update_windows();
    if (update_all_entities()) {
        save_all_demos("exited_game_no_error");
        program_mode = PROGRAM_MODE_QUIT;
        game_restart_pending = 1;
    }
}

static void draw_overlay_line(int x, int y, const char *format, int value, int r, int g, int b)
{
    char text[128];
    snprintf(text, sizeof text, format, value);
    draw_text(x, y, text, r, g, b, TEXT_SCALE_ONE);
}

void draw_debug_overlay(int entities_drawn)
{
    count_entity_lists();
    draw_overlay_line(0, 0, "Total process count : %i", processed_entity_count, 255, 255, 255);
    draw_overlay_line(0, 8, "Drawn process count : %i", windowed_entity_count, 255, 255, 0);
    draw_overlay_line(0, 16, "Alive process count : %i", scripted_entity_count, 0, 255, 255);
    draw_overlay_line(0, 24, "Script line process count : %i", executed_line_count, 0, 255, 0);
    draw_overlay_line(0, 40, "Free Entities : %i", free_entity_count, 255, 255, 0);
    draw_overlay_line(0, 48, "Used Entities : %i", used_entity_count, 0, 255, 255);
    draw_overlay_line(0, 56, "Limbo'd Entities : %i", limbo_entity_count, 0, 255, 0);
    draw_overlay_line(0, 64, "Lost Entities : %i", lost_entity_count, 255, 0, 255);
    draw_overlay_line(0, 72, "Total Entities : %i", free_entity_count + used_entity_count + limbo_entity_count, 255, 0,
                      0);
    draw_overlay_line(0, 80, "Persistant Channels : %i", persistent_channel_count, 0, 255, 255);
    draw_overlay_line(0, 88, "Fader Channels : %i", fader_channel_count, 0, 255, 0);
    draw_overlay_line(0, 96, "Collision Count : %i", collision_count, 0, 255, 0);
    draw_overlay_line(0, 104, "Actual Collision Count : %i", actual_collision_count, 0, 255, 0);
    draw_overlay_line(0, 112, "Total Entities Drawn : %i", entities_drawn, 0, 255, 0);
    draw_script_census(128);
    draw_flag_values(256, 0);
    draw_overlay_line(512, 0, "Frame : %i", frame_counter, 0, 255, 0);
}

void begin_game_loop(GameLoop *loop)
{
    program_mode = PROGRAM_MODE_GAME;
    logic_ticks.store(0);  // the ticks that piled up while loading are dropped
    loop->step_done = false;
    loop->quit = false;
    loop->splash_renders = 2;
    loop->entities_drawn = 0;
    loop->steps_run = 0;
    loop->renders_run = 0;
}

static void run_game_step(GameLoop *loop)
{
    // A request from outside ends the loop here: the input of a window or
    // a display that is gone is not asked for.
    if (poll_quit_request()) {
        loop->quit = true;
        return;
    }
    update_input();
    trim_persistent_channels();
    update_fader_channels();
    frame_counter++;
    if (program_mode == PROGRAM_MODE_GAME) run_game_frame();
    else if (program_mode == PROGRAM_MODE_QUIT) loop->quit = true;
    loop->step_done = true;
    logic_ticks.fetch_sub(1);
    loop->steps_run++;
}

static void render_game_step(GameLoop *loop)
{
    // The whole frame is one drawing step: the window or the display going
    // away in its middle stops it where it stands.
    if (!begin_x_drawing()) {
        loop->step_done = false;
        return;
    }
    clear_screen();
    loop->entities_drawn = draw_all_windows();
    if (loop->splash_renders > 0) {
        if (loading_screen_sprite != -1 && loading_frame != -1) {
            draw_scaled_masked_frame(loading_screen_sprite, loading_frame, screen_width / 2, screen_height / 2,
                                     loading_scale, 255, 255, 255);
            draw_text(0, 0, "", 0, 0, 0, TEXT_SCALE_ONE);  // texturing back on for the windows
        }
        loop->splash_renders--;
    }
    if (show_debug_overlay == 1) draw_debug_overlay(loop->entities_drawn);
    flip_screen();
    end_x_drawing();
    loop->step_done = false;
    loop->renders_run++;
}

bool run_game_loop_pass(GameLoop *loop)
{
    if (quit_requested) loop->quit = true;
    if (logic_ticks.load() > 0 && !loop->step_done && !loop->quit) run_game_step(loop);
    // Nothing more is drawn once a request from outside came: the window
    // or the display may be gone.
    if (loop->step_done && !quit_requested) render_game_step(loop);
    return loop->quit;
}

int run_game_loop()
{
    // The messages of the failed load are shown; a game without its program
    // would be a window that nothing can close.
    if (program_line_count == 0) {
        write_log_line("No program loaded: the game cannot start.");
        return 1;
    }
    GameLoop loop;
    begin_game_loop(&loop);
    game_could_not_start = false;
    while (!run_game_loop_pass(&loop) && !game_could_not_start) {}
    return game_could_not_start ? 1 : 0;
}

// --- the editor loop ----------------------------------------------------------

void begin_editor_loop(EditorLoop *loop)
{
    program_mode = PROGRAM_MODE_EDITOR_MENU;
    logic_ticks.store(0);
    loop->step_done = false;
    loop->quit = false;
    loop->first_call = 1;
    loop->steps_run = 0;
    loop->renders_run = 0;
}

bool run_editor_loop_pass(EditorLoop *loop)
{
    if (quit_requested) return true;
    if (logic_ticks.load() > 0 && !loop->step_done) {
        if (poll_quit_request()) return true;
        update_input();
        frame_counter++;
        switch (program_mode) {
        case PROGRAM_MODE_TILEMAP_EDITOR: loop->first_call = run_map_editor(loop->first_call, -1); break;
        case PROGRAM_MODE_EDITOR_MENU: loop->first_call = run_editor_menu(loop->first_call); break;
        case PROGRAM_MODE_TILESET_EDITOR: loop->first_call = run_tileset_editor(loop->first_call, -1); break;
        case PROGRAM_MODE_QUIT: loop->quit = true; break;
        default: break;
        }
        logic_ticks.fetch_sub(1);
        loop->step_done = true;
        loop->steps_run++;
        return false;
    }
    if (loop->step_done && !quit_requested) {
        flip_screen();
        loop->step_done = false;
        loop->renders_run++;
    }
    return loop->quit;
}

int run_editor_loop()
{
    EditorLoop loop;
    begin_editor_loop(&loop);
    while (!run_editor_loop_pass(&loop)) {}
    // Left from outside: the open editor is left as its keys leave it, so
    // that what the shutdown saves is what those keys would have left.
    if (quit_requested) leave_editor_for_quit();
    return 0;
}
