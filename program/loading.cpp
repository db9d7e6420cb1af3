/*
 * Loads a run's resources as a sequence of logged steps and draws the loading screen along the
 * way. load_resources goes through the script, texts, graphics, sound and tables and ends in
 * load_project_data, which reads the tilesets and tilemaps and runs WORLD_STEPS over them. The
 * order matters, since later steps look up what earlier ones loaded. load_world_data_to_pack runs
 * the marked rows of the same table, so the two ways cannot drift apart in how they link the
 * records. Both install world_hooks before world data is read.
 */
#include "program/loading.h"

#include <climits>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/simple_gui.h"
#include "platform/window_watch.h"
#include "render/primitives.h"
#include "render/render_commands.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "runtime/datatables.h"
#include "runtime/entity_arrays.h"
#include "runtime/interpreter.h"
#include "runtime/prefabs.h"
#include "runtime/script_loader.h"
#include "world/ai_nodes.h"
#include "world/paths.h"
#include "world/program_hooks.h"
#include "world/report.h"
#include "world/spawn_points.h"
#include "world/tilemap_files.h"
#include "world/tileset_files.h"
#include "world/zones.h"

// draw_loading_screen looks this up again by name on its calls. At -1 neither it nor the game
// loop's first renders draw the image.
int loading_screen_sprite = -1;

static void load_script_step()
{
    // A nonzero result is the failure. Loading goes on after the message; run_game_loop later
    // refuses to start if there are no program lines.
    if (load_script_file("SCRIPTFILE.TSL"))
        show_error_message("'SCRIPTFILE.TSL' or 'SCRIPTS.TXT' not present! Where the hell is it? Eh?! EH!?!");
}

static void create_trig_step() { create_trig_tables(10000, 36000); }

static void zone_shortcut_step()
{
    // Zones are laid out in cells, so their pixel rectangles are worked out before the lists are
    // made.
    compute_zone_pixel_rects();
    list_spawn_points_in_zones();
    list_ai_nodes_in_zones();
}

static void cross_reference_step()
{
    cross_reference_resources();  // what it could not resolve is in the report
}

void load_game_descriptor() {}

// World data sits below the screen and the sprite sets: it reaches them
// through these hooks.
static int checked_sprite_frame_count(int set)
{
    // A set number out of range gives -1 instead of a lookup: with 3 sets loaded, 0 to 2 are
    // looked up, while -1 and 3 both give -1.
    return set >= 0 && set < sprite_set_count ? get_sprite_set_frame_count(set) : -1;
}

// A function rather than a stored number, because the hooks are installed before
// load_world_data_to_pack loads the script: the count is read when asked for.
static int loaded_script_count() { return program_script_count; }

static void install_world_hooks()
{
    world_hooks.draw_loading_screen = draw_loading_screen;
    world_hooks.sprite_frame_count = checked_sprite_frame_count;
    world_hooks.sprite_frame_width = get_frame_width;
    world_hooks.sprite_set_width = get_sprite_set_width;
    world_hooks.script_count = loaded_script_count;
}

void set_up_command_table()
{
    init_command_table();
    register_render_commands();
}

// A quit request while loading (a signal, the close button, the window or
// the display gone): the steps left are skipped, their screens not drawn,
// and the run goes to its shutdown (program/startup.cpp).
static void loading_step(const char *text, void (*step)(), const char *closing = "\tOK!")
{
    // The request is polled only between steps: a step already running finishes, and the ones
    // after it are skipped.
    if (!poll_quit_request()) run_logged_step(text, step, closing);
}

void load_resources()
{
    set_up_command_table();
    loading_step("Loading tokenised script file...", load_script_step);
    if (load_from_datfiles) loading_step("Loading compiled text files from datafile...", read_compiled_texts_packed);
    else loading_step("Loading text files...", load_text_files);
    loading_step("Loading graphics...", load_sprites_from_parameter_list);
    // The loading screen's image is itself a sprite, so the first screen waits for the graphics
    // step. At 0 percent the bar is an empty box.
    draw_loading_screen("", 0);
    loading_step("Setting up sound...", init_sound);
    loading_step("Loading sound effects...", load_sound_effects);
    loading_step("Opening sound streams...", load_streams);
    // Only a run that parses scripts is offered the editor, so the others do without its icons.
    if (parse_scripts) loading_step("Loading editor icons...", load_editor_icons, "\tOK!\n");
    loading_step("Blanking entity data tables...", blank_second_array_table, "\tOK!\n");
    loading_step("Creating trigonometry tables...", create_trig_step, "\tOK!\n");
    if (load_from_datfiles) loading_step("Loading compiled prefabs...", read_prefabs_dat, "\tOK!\n");
    else loading_step("Loading prefabs...", load_prefab_sources, "\tOK!\n");
    loading_step("Loading datatables...", read_datatables, "\tOK!\n");
    load_project_data();
}

// The world data's steps after its files are read, in load order. Those
// that fill the records (the links, the report's resolutions, the zone
// lists and grids, the AI node tables) decide what the packed files hold of
// them; the others write the run's outputs or reset the editor's buttons.
struct WorldStep {
    const char *caption;  // on the loading screen; nullptr for none
    int percent;
    const char *text;  // logged
    void (*run)();
    bool fills_records;
};

// Rows run from top to bottom, so a new step goes below those whose results it reads. The report,
// for one, is written after cross-referencing has added what it could not resolve. A row without a
// caption leaves the last screen standing, and its percent is not used.
static const WorldStep WORLD_STEPS[] = {
    {"LINKING ZONE TYPE INDEXES", 30, "Linking zone type indexes to names...", resolve_zone_types, true},
    {"LINKING WAYPOINT INDEXES", 40, "Linking waypoint indexes to names...", link_waypoint_indexes_to_names, true},
    {"LINKING SPAWN POINTS", 50, "Linking spawn points together...", resolve_all_spawn_points, true},
    {"LOADING PATHS", 60, "Loading paths...", load_all_paths, false},
    {"CROSS-REFERENCING RESOURCES", 70, "Cross referencing resources...", cross_reference_step, true},
    {nullptr, 0, "Outputting report...", write_report, false},
    {nullptr, 0, "Setting up Simple GUI code...", delete_all_buttons, false},
    {"SETTING UP ZONE SHORTCUT LISTS", 80, "Setting up zone shortcut lists...", zone_shortcut_step, true},
    {"SETTING UP LOCALISED ZONE LISTS", 90, "Setting up localised zone lists...", build_zone_grids, true},
    {"GENERATING AI NODE LOOKUP TABLES", 100, "Generating AI node lookup tables...", generate_ai_node_lookup_tables,
     true},
    {nullptr, 0, "Outputting AI node lookup tables...", write_waypoint_lookup_tables, false},
};

void load_project_data()
{
    install_world_hooks();
    loading_step("Loading game descriptor file...", load_game_descriptor);
    loading_step("Loading editor settings file...", load_editor_settings);
    if (load_from_datfiles) {
        loading_step("Loading tilesets from data files...", load_tilesets_dat);
        loading_step("Loading tilemaps from data files...", load_tilemaps_dat);
    } else {
        loading_step("Loading tilesets from verbose files...", load_all_tilesets);
        loading_step("Loading tilemaps from verbose files...", load_all_tilemaps);
    }
    // Called directly, so it runs even when a quit request made the tilemap step be skipped.
    raise_next_map_uid_past_loaded_maps();
    for (const WorldStep &step : WORLD_STEPS) {
        // Drawn before the step runs, so the bar shows 100 while the AI node tables are still
        // being generated.
        if (step.caption) draw_loading_screen(step.caption, step.percent);
        loading_step(step.text, step.run);
    }
}

void load_world_data_to_pack()
{
    install_world_hooks();
    world_hooks.draw_loading_screen = nullptr;  // a tool has no screen
    // Called without loading_step, so no quit request is polled between the steps.
    load_script_step();
    load_sprites_from_parameter_list();
    load_all_tilesets();
    load_all_tilemaps();
    for (const WorldStep &step : WORLD_STEPS)
        if (step.fills_records) step.run();
}

void free_world_data_to_pack()
{
    destroy_all_tilemaps();
    destroy_all_tilesets();
    free_report_lines();
    reset_sprite_sets();
    free_script_data();
    // Drops the pointers into rendering and the runtime that install_world_hooks set.
    world_hooks = WorldHooks();
}

static int clamp_to_int(long long value) { return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : (int)value; }

// With the bar at x 100, y 400, 203 wide and 20 high, 50 percent gives a fill at 102, 402 that is
// (203 - 3) * 0.5 = 100 wide and 16 high, with red 127, and a caption at 201, 404.
void compute_loading_bar_layout(int percent, LoadingBarLayout *layout)
{
    *layout = LoadingBarLayout();
    // close_loading_bar brings the width to zero or below; the layout then stays all zero and
    // false.
    layout->bar_shown = loading_bar_width > 0;
    if (!layout->bar_shown) return;
    layout->box_x = loading_bar_x;
    layout->box_y = loading_bar_y;
    layout->box_width = loading_bar_width;
    layout->box_height = loading_bar_height;
    float p = percent / 100.0f;
    layout->fill_shown = p > 0;
    // The settings reader keeps the bar on the screen; values set otherwise
    // are summed wide and kept in int's range.
    long long x = loading_bar_x, y = loading_bar_y, width = loading_bar_width, height = loading_bar_height;
    layout->fill_x = clamp_to_int(x + 2);
    layout->fill_y = clamp_to_int(y + 2);
    layout->fill_width = clamp_to_int((long long)(p * (double)(width - 3)));
    layout->fill_height = clamp_to_int(height - 4);
    // Red grows with the percentage while blue stays full: the fill turns from blue to magenta.
    layout->fill_r = (int)(p * 255);
    layout->fill_g = 0;
    layout->fill_b = 255;
    layout->caption_x = clamp_to_int(x + width / 2);
    layout->caption_y = clamp_to_int(y + 4);
}

static void draw_loading_frame(const char *caption, int percent);

void draw_loading_screen(const char *caption, int percent)
{
    if (quit_requested) return;
    loading_screen_sprite = get_parameter_value("SPRITES", loading_screen_name);
    // Without the image there is no bar or caption either.
    if (loading_screen_sprite == -1 || loading_frame == -1) return;
    // end_x_drawing is called only after a begin that succeeded, so the frame must not return past
    // it.
    if (!begin_x_drawing()) return;
    draw_loading_frame(caption, percent);
    end_x_drawing();
}

static void draw_loading_frame(const char *caption, int percent)
{
    clear_screen();
    draw_scaled_masked_frame(loading_screen_sprite, loading_frame, screen_width / 2, screen_height / 2, loading_scale,
                             255, 255, 255);
    LoadingBarLayout layout;
    compute_loading_bar_layout(percent, &layout);
    if (layout.bar_shown) {
        fill_rect_sized(layout.box_x, layout.box_y, layout.box_width, layout.box_height, 0, 0, 0);
        draw_rect_sized(layout.box_x, layout.box_y, layout.box_width, layout.box_height, 255, 255, 255);
        if (layout.fill_shown)
            fill_rect_sized(layout.fill_x, layout.fill_y, layout.fill_width, layout.fill_height, layout.fill_r,
                            layout.fill_g, layout.fill_b);
        // Drawn last, so that the fill does not cover it.
        if (caption && caption[0]) draw_text_centred(layout.caption_x, layout.caption_y, caption, 255, 255, 255);
    }
    flip_screen();
}

// Each pass moves the left edge by 2 and takes 4 off the width, which keeps the centre: x 100 and
// width 200 become 102 and 196, both centred on 200, and 50 passes close it. It changes the
// settings' own values, so loading screens drawn later have no bar.
void close_loading_bar()
{
    while (loading_bar_width > 0 && !poll_quit_request()) {
        draw_loading_screen("", 100);
        if (loading_bar_width > 0) {
            loading_bar_x += 2;
            loading_bar_width -= 4;
        }
    }
}
