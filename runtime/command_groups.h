// Each group of interpreter commands puts its handlers into command_table;
// init_command_table calls them all.
#pragma once

void register_flow_commands();
void register_entity_commands();
void register_arithmetic_commands();
void register_window_commands();
void register_collision_commands();
void register_io_commands();
void register_data_commands();

// The star count a script may ask of CREATE_STARFIELD: far above any
// backdrop, far below what a stray value would make the allocation ask for.
#define MAX_STARFIELD_STARS 65536
