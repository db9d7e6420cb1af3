#include "editor/editor_menu.h"

// The editor menu comes with its own work; until then it draws nothing.
void load_editor_icons() {}
void load_editor_settings() {}
void save_editor_settings() {}
unsigned char run_editor_menu(unsigned char first_call)
{
    (void)first_call;
    return 0;
}
