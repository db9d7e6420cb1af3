// The editor menu, the editor icons and the editor settings.
#pragma once

void load_editor_icons();
void load_editor_settings();
void save_editor_settings();
unsigned char run_editor_menu(unsigned char first_call);
