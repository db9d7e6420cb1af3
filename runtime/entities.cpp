// The entity table, its template and the free, used and limbo lists.
#include "runtime/entities.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/demos.h"
#include "core/log.h"
#include "core/word_lists.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"
#include "runtime/windows.h"
#include "runtime/collision.h"
#include "runtime/debug_outputs.h"
#include "world/tilesets.h"

Entity entity_store[MAX_ENTITIES + 1];

int first_free_entity = -1, last_free_entity = -1;
int first_used_entity = -1, last_used_entity = -1;
int first_limbo_entity = -1, last_limbo_entity = -1;
int next_entity_in_pass = -1;
int new_entity = -1;
unsigned char exit_game_requested = 0;
int *flag_values = nullptr;
int flag_value_count = 0;
int free_entity_count = 0, used_entity_count = 0, limbo_entity_count = 0, lost_entity_count = 0;

int32_t entity_list_prev[MAX_ENTITIES];
int32_t entity_list_next[MAX_ENTITIES];
unsigned char entity_list_of[MAX_ENTITIES];
unsigned char entity_ran_away[MAX_ENTITIES];

static int32_t *slots_of(int entity) { return entity_table[entity].slots; }

void reset_entity(int entity)
{
    std::memcpy(entity_table[entity].slots, entity_template.slots, sizeof(Entity));
    entity_table[entity].slots[INDEX] = entity;
}

// The links live in the engine's tables; the slots get a copy for scripts.
static void set_list_next(int entity, int next)
{
    entity_list_next[entity] = next;
    slots_of(entity)[LIST_NEXT] = next;
}

static void set_list_prev(int entity, int prev)
{
    entity_list_prev[entity] = prev;
    slots_of(entity)[LIST_PREV] = prev;
}

static void list_ends(unsigned char list, int **first, int **last)
{
    switch (list) {
    case ENTITY_LIST_FREE:
        *first = &first_free_entity;
        *last = &last_free_entity;
        break;
    case ENTITY_LIST_USED:
        *first = &first_used_entity;
        *last = &last_used_entity;
        break;
    default:
        *first = &first_limbo_entity;
        *last = &last_limbo_entity;
        break;
    }
}

// Takes an entity out of whatever list holds it; its links become -1.
static void unlink_from_list(int entity)
{
    unsigned char list = entity_list_of[entity];
    if (list == ENTITY_LIST_NONE) return;
    int *first, *last;
    list_ends(list, &first, &last);
    int prev = entity_list_prev[entity], next = entity_list_next[entity];
    if (prev == -1) *first = next;
    else set_list_next(prev, next);
    if (next == -1) *last = prev;
    else set_list_prev(next, prev);
    set_list_prev(entity, -1);
    set_list_next(entity, -1);
    entity_list_of[entity] = ENTITY_LIST_NONE;
}

// Links an entity that is in no list between prev and next of the list
// (-1 for its ends).
static void link_into_list(int entity, unsigned char list, int prev, int next)
{
    int *first, *last;
    list_ends(list, &first, &last);
    set_list_prev(entity, prev);
    set_list_next(entity, next);
    if (prev == -1) *first = entity;
    else set_list_next(prev, entity);
    if (next == -1) *last = entity;
    else set_list_prev(next, entity);
    entity_list_of[entity] = list;
}

static bool is_unlisted(int entity) { return is_entity_index(entity) && entity_list_of[entity] == ENTITY_LIST_NONE; }

bool take_free_entity(int entity)
{
    if (!is_entity_index(entity) || entity_list_of[entity] != ENTITY_LIST_FREE) return false;
    unlink_from_list(entity);
    return true;
}

bool allocate_entity()
{
    if (last_free_entity == -1) return false;
    int e = last_free_entity;
    take_free_entity(e);
    new_entity = e;
    reset_entity(e);
    // In no list until the creator links it; the template's link values
    // would name entities it is not linked to.
    set_list_prev(e, -1);
    set_list_next(e, -1);
    return true;
}

void push_free_entity(int entity)
{
    if (!is_unlisted(entity)) return;
    entity_ran_away[entity] = 0;
    link_into_list(entity, ENTITY_LIST_FREE, last_free_entity, -1);
}

void push_limbo_entity(int entity)
{
    if (is_unlisted(entity)) link_into_list(entity, ENTITY_LIST_LIMBO, last_limbo_entity, -1);
}

void link_used_entity_after(int anchor, int entity)
{
    if (!is_unlisted(entity)) return;
    if (!is_in_used_list(anchor)) anchor = last_used_entity;
    link_into_list(entity, ENTITY_LIST_USED, anchor, anchor == -1 ? -1 : entity_list_next[anchor]);
}

void link_used_entity_before(int anchor, int entity)
{
    if (!is_unlisted(entity)) return;
    if (!is_in_used_list(anchor)) anchor = first_used_entity;
    link_into_list(entity, ENTITY_LIST_USED, anchor == -1 ? -1 : entity_list_prev[anchor], anchor);
}

void unlink_used_entity(int entity)
{
    if (!is_in_used_list(entity)) return;
    if (entity_list_prev[entity] == -1 && entity_list_next[entity] == -1) {
        save_all_demos("last_entity_deleted_error");
        show_error_message("Deleting last Entity! Nobody is left alive! You fooooool!");
        write_entity_dump();
    }
    unlink_from_list(entity);
}

void age_limbo_entities()
{
    int e = first_limbo_entity;
    while (e != -1) {
        int32_t *s = slots_of(e);
        int next = entity_list_next[e];
        int32_t was = s[STATE];
        // A state a script wrote at or above 0 ends the countdown too, so
        // the entity cannot stay in limbo for ever.
        if (was >= -1) {
            s[STATE] = ENTITY_STATE_FREE;
            unlink_from_list(e);
            push_free_entity(e);
        } else {
            s[STATE] = was + 1;
        }
        e = next;
    }
}

void clear_entity_template() { std::memset(entity_template.slots, 0, sizeof(Entity)); }

// All 4096 entities reset from the template and put on the free list in
// index order, with every list emptied first.
static void rebuild_free_list()
{
    first_free_entity = last_free_entity = -1;
    first_used_entity = last_used_entity = -1;
    first_limbo_entity = last_limbo_entity = -1;
    for (int e = 0; e < MAX_ENTITIES; e++) {
        reset_entity(e);
        entity_list_of[e] = ENTITY_LIST_NONE;
        push_free_entity(e);
    }
}

void reset_entities_for_new_game()
{
    clear_entity_template();
    // A game before this one (a test, a second start) may have left arrays.
    destroy_all_entity_arrays();
    rebuild_free_list();
    next_entity_in_pass = -1;
    exit_game_requested = 0;

    std::free(flag_values);
    flag_value_count = get_parameter_list_size("FLAG");
    flag_values = (int *)(std::malloc(sizeof(int) * (flag_value_count > 0 ? flag_value_count : 1)));
    if (flag_values == nullptr) flag_value_count = 0;
    for (int i = 0; i < flag_value_count; i++) flag_values[i] = -1;

    forget_collision_grid_entities();
    // Each tileset is inverted once per load: a second game keeps its tiles.
    invert_tile_solid_sides();
    create_interaction_table();
}

void release_entity(int entity)
{
    if (!is_entity_index(entity)) return;
    int32_t *s = slots_of(entity);
    switch (entity_list_of[entity]) {
    case ENTITY_LIST_FREE: return;
    case ENTITY_LIST_USED:
        if (next_entity_in_pass == entity) next_entity_in_pass = entity_list_next[entity];
        unlink_from_list(entity);
        remove_entity_collision_grid(entity);
        break;
    default: unlink_from_list(entity); break;
    }
    s[STATE] = ENTITY_STATE_FREE;
    push_free_entity(entity);
}

void request_game_exit() { exit_game_requested = 1; }

// Walks one list, counting its members and marking those not yet marked.
static int mark_list(int first, int marker)
{
    int count = 0;
    for (int e = first; is_entity_index(e) && count < MAX_ENTITIES; e = entity_list_next[e]) {
        count++;
        if (slots_of(e)[LIST_MARKER] == 0) slots_of(e)[LIST_MARKER] = marker;
    }
    return count;
}

void count_entity_lists()
{
    for (int e = 0; e < MAX_ENTITIES; e++) slots_of(e)[LIST_MARKER] = 0;
    used_entity_count = mark_list(first_used_entity, 2);
    limbo_entity_count = mark_list(first_limbo_entity, 3);
    free_entity_count = mark_list(first_free_entity, 1);
    lost_entity_count = 0;
    for (int e = 0; e < MAX_ENTITIES; e++)
        if (slots_of(e)[LIST_MARKER] == 0) lost_entity_count++;
}

void restart_game(int entity, int script)
{
    int x = 0, y = 0;
    if (is_entity_index(entity)) {
        x = slots_of(entity)[X];
        y = slots_of(entity)[Y];
    }
    destroy_all_entity_arrays();
    rebuild_free_list();
    // The grid's lists name reset entities; a collision pass under way ends.
    forget_collision_grid_entities();
    for (int w = 0; w < window_count; w++) empty_window_queues(w);
    // The pass under way would go on with a reset, free entity: end it. The
    // new boot entity first runs in the next frame.
    next_entity_in_pass = -1;
    create_boot_entity_for_script(script, x, y, 0, 0, 0);
}
