// Each group of interpreter commands puts its handlers into command_table;
// init_command_table calls them all. Commands that touch a layer above the
// runtime live in that layer and are registered after it by the program's
// set_up_command_table (program/loading.h), e.g. register_render_commands.
#pragma once

void register_flow_commands();
void register_entity_commands();
void register_arithmetic_commands();
void register_window_commands();
void register_collision_commands();
void register_tile_commands();
void register_io_commands();
void register_data_commands();
void register_sound_commands();
void register_hiscore_commands();
void register_debug_commands();
void register_save_game_commands();

// The star count a script may ask of CREATE_STARFIELD: far above any
// backdrop, far below what a stray value would make the allocation ask for.
#define MAX_STARFIELD_STARS 65536
