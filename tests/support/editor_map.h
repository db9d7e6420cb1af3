// Maps for the map editor's tests: a tileset over a small sheet of coloured
// tiles, and the input fed to the editor frame by frame.
#pragma once
#include "core/input.h"

#define TEST_TILE_SIZE 16
#define TEST_TILE_COUNT 16

// The colour tile t (1 to 15) is filled with; tile 0 is all mask.
void get_test_tile_colour(int tile, int *r, int *g, int *b);
// A tileset of 16 tiles of 16 pixels over a 64 x 64 sheet (made once per
// executable, with the screen open), returned as its index.
int make_test_tileset();
// A map of the size, its planes zeroed; with_tileset gives it the test
// tileset. Returns its index.
int make_test_map(int layers, int width, int height, bool with_tileset);

// One logic step's input: the keys held, the mouse position, buttons and
// wheel. step_editor_input feeds it and polls.
struct EditorInput {
    RawInput raw;
    EditorInput();
    void clear_keys();
    void step();
};
