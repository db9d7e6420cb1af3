// What world data needs from the layers above it, which it must not include:
// the loading screen (drawn by the program layer), the frames of the sprite
// sets (owned by rendering) and the number of loaded scripts (owned by the
// entity runtime). The program fills these in before the world data load;
// left empty (tools, tests) nothing is drawn, every sprite set counts as
// unknown and every script value is taken as given.
#pragma once

struct WorldHooks {
    void (*draw_loading_screen)(const char *caption, int percent);
    // Frames of a sprite set, -1 when there is no such set.
    int (*sprite_frame_count)(int sprite_set);
    // Width of a frame the set holds.
    int (*sprite_frame_width)(int sprite_set, int frame);
    // Width of the set's whole image, 0 for an unknown set.
    int (*sprite_set_width)(int sprite_set);
    // Scripts of the loaded program, so that a SCRIPTS value from a word
    // list that has gone stale is not taken for a script.
    int (*script_count)();
};

extern WorldHooks world_hooks;

void show_world_loading_screen(const char *caption, int percent);
