// Drawing of a window's queued entities, layer after layer, by draw mode and
// draw flags; the multitexture variant adds the two-texture sprites.
#pragma once

enum DrawMode {
    DRAW_MODE_TILEMAP = 1,
    DRAW_MODE_SPRITE = 2,
    DRAW_MODE_MULTI_SPRITE = 3,
    DRAW_MODE_INTERP_SPRITE = 4,
    DRAW_MODE_MULTI_INTERP_SPRITE = 5,
    DRAW_MODE_TILEMAP_LINE = 6,
    DRAW_MODE_STARFIELD = 7,
    DRAW_MODE_SOLID_RECTANGLE = 8,
    DRAW_MODE_STARFIELD_LINES = 9,
    DRAW_MODE_STARFIELD_COLOUR = 10,
    DRAW_MODE_STARFIELD_COLOUR_LINES = 11,
    DRAW_MODE_SPRITE_EXTRA_TRANSFORMS = 12,
    DRAW_MODE_DOUBLE_MASKED_SPRITE = 16,
    DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE = 17
};

enum DrawFlag {
    DRAW_FLAG_MASKED = 0x1,
    DRAW_FLAG_ADDITIVE = 0x2,
    DRAW_FLAG_MULTIPLICATIVE = 0x4,
    DRAW_FLAG_SCALED = 0x8,
    DRAW_FLAG_ROTATED = 0x10,
    DRAW_FLAG_COLOUR = 0x20,
    DRAW_FLAG_COLOUR_ALPHA = 0x40,
    DRAW_FLAG_FILTERED = 0x80,
    DRAW_FLAG_FLIP_VERTICAL = 0x100,
    DRAW_FLAG_FLIP_HORIZONTAL = 0x200,
    DRAW_FLAG_QUARTER_TURN = 0x400,
    DRAW_FLAG_SECONDARY_COLOUR = 0x1000,
    DRAW_FLAG_EXTRA_SCALED = 0x2000,
    DRAW_FLAG_EXTRA_ROTATED = 0x4000,
    DRAW_FLAG_SUBTRACTIVE = 0x8000,
    DRAW_FLAG_OWN_HANDLE = 0x10000
};

// Draws the window's layer lists and empties them; returns the number of
// entities visited (0 for a skipped window or a window that does not exist).
int draw_window_contents(int window);
int draw_window_contents_multitexture(int window);
// Sets the bound texture's filters when the filter bit changes between the
// old and the new flags.
void switch_texture_filtering(int new_flags, int old_flags);
// Entities in the layer lists of all active windows running this script.
int count_queued_entities_with_script(int script);
// Hands each active window, in number order, to window drawing; returns
// the number of entities drawn.
int draw_all_windows();
