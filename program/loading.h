// The loading sequence and the loading screen shown while the world data
// load. The screen's settings (image, frame, scale, bar) are read from
// "project_settings.txt" (core/settings.h).
#pragma once

extern int loading_screen_sprite;

// The interpreter's command table: the runtime's own commands, then those
// of the layers above it (rendering's). A layer above the runtime that adds
// script commands registers them here. load_resources calls it first.
void set_up_command_table();
void load_resources();
void load_project_data();
// The world records as the source configuration's loading leaves them, for
// a tool that packs them without running the program (arcade_prepare): the
// program and the sprite sets that the links look up, the tilesets and
// tilemaps from their text files, and every step of load_project_data that
// fills their records (nothing drawn, logged or written). So a prepare packs
// what an editor's exit packs from the same files. The images need the
// platform installed and its colour depth set.
void load_world_data_to_pack();
// Frees what load_world_data_to_pack loaded.
void free_world_data_to_pack();
void load_game_descriptor();
void draw_loading_screen(const char *caption, int percent);
// Closes the bar towards its centre, one drawn frame per pass.
void close_loading_bar();

// Where one loading-screen frame puts its bar, in screen pixels.
struct LoadingBarLayout {
    bool bar_shown;
    int box_x, box_y, box_width, box_height;
    bool fill_shown;
    int fill_x, fill_y, fill_width, fill_height;
    int fill_r, fill_g, fill_b;
    int caption_x, caption_y;
};
void compute_loading_bar_layout(int percent, LoadingBarLayout *layout);
