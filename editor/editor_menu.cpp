#include "editor/editor_menu.h"

#include "core/input.h"
#include "core/run_flags.h"
#include "render/screen.h"

// The editor menu's lists and buttons come with their own work; until then
// the menu draws an empty screen, and Escape leaves the editor as it will.
void load_editor_icons() {}
void load_editor_settings() {}
void save_editor_settings() {}

unsigned char run_editor_menu(unsigned char first_call)
{
    if (first_call) return 0;
    clear_screen();
    if (is_key_pressed(KEYCODE_ESCAPE)) {
        program_mode = PROGRAM_MODE_QUIT;
        return 1;
    }
    return 0;
}
