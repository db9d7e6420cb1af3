#include "runtime/logic_frame.h"

#include "core/demos.h"
#include "core/log.h"
#include "runtime/collision.h"
#include "runtime/command_helpers.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/proximity.h"
#include "runtime/tile_mover.h"
#include "runtime/windows.h"

int processed_entity_count = 0;
int scripted_entity_count = 0;
int windowed_entity_count = 0;
int executed_line_count = 0;
unsigned char outside_collision_handler = 1;

// Script values add in 32 bits and wrap, as the machine does.
static inline int32_t add_wrapped(int32_t a, int32_t b, int32_t c)
{
    return (int32_t)((uint32_t)a + (uint32_t)b + (uint32_t)c);
}

void move_entity(int entity)
{
    int32_t *e = entity_table[entity].slots;
    if (e[TILE_COLLISION_FLAGS] != 0) {
        move_entity_with_tile_collision(entity);
    } else {
        // The position moves with the velocity of the previous frame.
        int shift = e[FIXED_SHIFT];
        e[FIXED_X] = add_wrapped(e[FIXED_X], e[VEL_X], e[CONVEYOR_X]);
        e[FIXED_Y] = add_wrapped(e[FIXED_Y], e[VEL_Y], e[CONVEYOR_Y]);
        e[X] = fixed_to_pixels(e[FIXED_X], shift);
        e[Y] = fixed_to_pixels(e[FIXED_Y], shift);
    }
    e[VEL_X] = add_wrapped(e[VEL_X], e[ACCEL_X], e[TILE_ACCEL_X]);
    e[VEL_Y] = add_wrapped(e[VEL_Y], e[ACCEL_Y], e[TILE_ACCEL_Y]);
    e[ROTATION] = add_wrapped(e[ROTATION], e[ROTATION_SPEED], 0);
}

// The entity a pass goes on with. Creation and kill operations move the
// cursor; an index outside the table (a broken link) ends the pass rather
// than reading past it.
static int next_in_pass()
{
    int next = next_entity_in_pass;
    if (next != -1 && !is_entity_index(next)) {
        show_error_message("Entity pass met an entity index outside the table!");
        return -1;
    }
    return next;
}

static void run_movement_pass()
{
    int entity = is_entity_index(first_used_entity) ? first_used_entity : -1;
    while (entity != -1) {
        int32_t *e = entity_table[entity].slots;
        next_entity_in_pass = next_listed_entity(entity);
        int state = e[STATE];
        if (state == ENTITY_STATE_ACTIVE) move_entity(entity);
        else if (state == ENTITY_STATE_NEW) e[STATE] = ENTITY_STATE_ACTIVE;
        entity = next_in_pass();
    }
}

static void run_script_pass()
{
    int entity = is_entity_index(first_used_entity) ? first_used_entity : -1;
    bool frame_budget_told = false;
    while (entity != -1) {
        int32_t *e = entity_table[entity].slots;
        next_entity_in_pass = next_listed_entity(entity);
        int state = e[STATE];
        if (state == ENTITY_STATE_ACTIVE && may_run_entity_script(entity)) {
            // Every entity stuck in a loop spends a call's whole budget once
            // (and is left out after), and 4096 of them would hold one frame
            // for hours: once the frame has run a call's budget, the scripts
            // left wait for the next.
            if (executed_line_count < script_line_budget) {
                scripted_entity_count++;
                executed_line_count += run_entity_script(entity, -1);
            } else if (!frame_budget_told) {
                show_error_message(
                    "The scripts ran too many lines in one frame! The entities left wait for the next frame.");
                frame_budget_told = true;
            }
        } else if (state < 1) {
            save_all_demos("limbo_error");
            show_error_message("LIMBOED ENTITY IN SCRIPT PROCESSING LOOP!");
        }
        // Queued with the values the script left: an entity that killed
        // itself (or restarted the game) is not drawn.
        if (e[DRAW_MODE] > 0 && e[STATE] > 1) {
            windowed_entity_count++;
            int window = e[WINDOW];
            if (is_window_number_valid(window) && windows[window].active == 1) add_entity_to_window(entity);
        }
        processed_entity_count++;
        entity = next_in_pass();
    }
    next_entity_in_pass = -1;
}

static void fill_collision_grid()
{
    deactivate_collision_area();
    adopt_collision_area();
    update_collision_grid_size();
    activate_collision_area();
    // New and active entities are re-entered into the proximity grid (which
    // nothing enables, so that upkeep returns at once); every used entity is
    // offered to the collision grid.
    int entity = is_entity_index(first_used_entity) ? first_used_entity : -1;
    while (entity != -1) {
        int next = next_listed_entity(entity);
        int state = entity_table[entity].slots[STATE];
        if (state == ENTITY_STATE_NEW || state == ENTITY_STATE_ACTIVE) {
            remove_entity_proximity_grid(entity);
            insert_entity_proximity_grid(entity);
        }
        insert_entity_collision_grid(entity);
        entity = is_entity_index(next) ? next : -1;
    }
}

unsigned char update_all_entities()
{
    age_limbo_entities();
    processed_entity_count = 0;
    scripted_entity_count = 0;
    windowed_entity_count = 0;
    executed_line_count = 0;
    apply_window_activation();

    run_movement_pass();
    run_script_pass();

    for (int i = 0; i < window_count; i++)
        if (windows[i].active != 0) sort_window_layers(i);
    update_windows();

    fill_collision_grid();
    outside_collision_handler = 0;
    run_collision_pass();
    outside_collision_handler = 1;
    return exit_game_requested;
}
