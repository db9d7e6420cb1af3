#include "editor/tileset_editor.h"

#include "core/input.h"
#include "core/run_flags.h"
#include "render/screen.h"

// The tileset being edited, from the menu's opening call.
static int edited_tileset = -1;

// The tileset editor's modes come with their own work; until then it shows
// an empty screen and Escape hands back to the menu.
unsigned char run_tileset_editor(unsigned char first_call, int tileset)
{
    if (first_call) {
        edited_tileset = tileset;
        return 0;
    }
    clear_screen();
    if (is_key_pressed(KEYCODE_ESCAPE)) {
        edited_tileset = -1;
        program_mode = PROGRAM_MODE_EDITOR_MENU;
    }
    return 0;
}
