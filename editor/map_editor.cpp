#include "editor/map_editor.h"

#include "core/input.h"
#include "core/run_flags.h"
#include "render/screen.h"

// The map being edited, from the menu's opening call.
static int edited_tilemap = -1;

// The map editor's modes come with their own work; until then the shell
// shows an empty view and Escape hands back to the menu.
unsigned char run_map_editor(unsigned char first_call, int tilemap)
{
    if (first_call) {
        edited_tilemap = tilemap;
        return 0;
    }
    clear_screen();
    if (is_key_pressed(KEYCODE_ESCAPE)) {
        edited_tilemap = -1;
        program_mode = PROGRAM_MODE_EDITOR_MENU;
    }
    return 0;
}
