/*
 * Returns the entity runtime to its start-up state by calling the release function of each store
 * and resetting the plain globals by hand. A static helper deals with the entity table first: it
 * frees what hangs off each entity, then clears the table, the list links and the flag values. The
 * public function goes on to scripts, windows, grids, prefabs, tables and save data.
 */
#include "runtime/runtime_state.h"

#include <cstdlib>
#include <cstring>

#include "runtime/block_shapes.h"
#include "runtime/collision.h"
#include "runtime/datatables.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "runtime/proximity.h"
#include "runtime/save_games.h"
#include "runtime/script_loader.h"
#include "runtime/text_entities.h"
#include "runtime/tile_collision_maps.h"
#include "runtime/tile_probes.h"
#include "runtime/windows.h"

// The table, the template and the lists as they are before the first game:
// all slots 0, every list empty, no flags.
static void reset_entity_table()
{
    // Runs over every index, used or not, so it doesn't depend on the lists being intact.
    for (int e = 0; e < MAX_ENTITIES; e++) {
        destroy_entity_arrays(e);
        free_second_table_arrays(e);
        free_text_block(e);
    }
    std::memset(entity_store, 0, sizeof entity_store);
    std::memset(entity_list_prev, 0, sizeof entity_list_prev);
    std::memset(entity_list_next, 0, sizeof entity_list_next);
    std::memset(entity_list_of, 0, sizeof entity_list_of);
    std::memset(entity_ran_away, 0, sizeof entity_ran_away);
    // The zeroed links would read as entity 0, a valid index, so it is these -1 heads that mark
    // the lists as empty.
    first_free_entity = last_free_entity = -1;
    first_used_entity = last_used_entity = -1;
    first_limbo_entity = last_limbo_entity = -1;
    next_entity_in_pass = -1;
    new_entity = -1;
    exit_game_requested = 0;
    // free accepts null, so a reset without flags works too. With the count at 0, the range checks
    // in save_games.cpp turn down every flag number.
    std::free(flag_values);
    flag_values = nullptr;
    flag_value_count = 0;
    free_entity_count = used_entity_count = limbo_entity_count = lost_entity_count = 0;
    forget_entity_shortage();
}

void reset_runtime_state()
{
    reset_entity_table();
    free_script_data();
    script_line_budget = SCRIPT_LINE_BUDGET;
    free_windows();
    forget_proximity_grid();
    free_collision_grid();
    collision_grid = CollisionGrid{};
    // The grid's links of the entities, which the table no longer holds.
    forget_collision_grid_entities();
    collision_count = actual_collision_count = 0;
    collision_map = {-1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, -1, -1};
    free_shape_tables();
    touched_tiles = TouchedTiles();
    processed_entity_count = scripted_entity_count = windowed_entity_count = executed_line_count = 0;
    outside_collision_handler = 1;
    free_prefabs();
    free_datatables();
    destroy_hiscore_tables();
    clear_save_requests();
    free_parsed_saved_entities();
    reset_debug_outputs();
}
