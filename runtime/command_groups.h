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
void register_sound_commands();
