// The editor's globals as one state: its buttons, the menu, the map editor
// and the tileset editor with every mode, the picker and the dialogs.
#pragma once

// Deletes every button, frees the tile brush and puts each global of the
// editor back to the value it starts the program with.
void reset_editor_state();

// Each file's part of it, for reset_editor_state only.
void reset_ai_node_mode_state();
void reset_ai_zone_drawing_state();
void reset_ai_zone_mode_state();
void reset_block_grouping_mode_state();
void reset_editor_menu_state();
void reset_game_zone_mode_state();
void reset_helper_tag_drawing_state();
void reset_helper_tag_mode_state();
void reset_map_editor_state();
void reset_parameter_picker_state();
void reset_path_mode_state();
void reset_path_mode_drawing_state();
void reset_simple_gui_state();
void reset_spawn_point_drawing_state();
void reset_spawn_point_mode_state();
void reset_spawn_point_panel_state();
void reset_tile_mode_state();
void reset_tileset_dead_script_mode_state();
void reset_tileset_editor_state();
void reset_tileset_modes_bits_state();
void reset_tileset_modes_links_state();
void reset_tileset_modes_shape_state();
void reset_tileset_modes_statistics_state();
void reset_vertex_colour_mode_state();
void reset_zone_grid_dialog_state();
