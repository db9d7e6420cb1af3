/*
 * Brings the whole editor back to its start values by calling one reset function per part. Parts
 * such as the game zone mode hold static variables that only their own file can reach, so a
 * variable added there has to be put back in that file's reset function.
 */
#include "editor/editor_state.h"

void reset_editor_state()
{
    // First: the buttons point at the modes' variables.
    reset_simple_gui_state();
    reset_ai_node_mode_state();
    reset_ai_zone_drawing_state();
    reset_ai_zone_mode_state();
    reset_block_grouping_mode_state();
    reset_editor_menu_state();
    reset_game_zone_mode_state();
    reset_helper_tag_drawing_state();
    reset_helper_tag_mode_state();
    reset_map_editor_state();
    reset_parameter_picker_state();
    reset_path_mode_state();
    reset_path_mode_drawing_state();
    reset_spawn_point_drawing_state();
    reset_spawn_point_mode_state();
    reset_spawn_point_panel_state();
    reset_tile_mode_state();
    reset_tileset_dead_script_mode_state();
    reset_tileset_editor_state();
    reset_tileset_modes_bits_state();
    reset_tileset_modes_links_state();
    reset_tileset_modes_shape_state();
    reset_tileset_modes_statistics_state();
    reset_vertex_colour_mode_state();
    reset_zone_grid_dialog_state();
}
