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

static int32_t *slots_of(int entity) { return entity_table[entity].slots; }

void reset_entity(int entity) {
    std::memcpy(entity_table[entity].slots, entity_template.slots, sizeof(Entity));
    entity_table[entity].slots[INDEX] = entity;
}

bool allocate_entity() {
    if (last_free_entity == -1) return false;
    int e = last_free_entity;
    new_entity = e;
    int prev = slots_of(e)[LIST_PREV];
    last_free_entity = prev;
    if (prev == -1)
        first_free_entity = -1;
    else
        slots_of(prev)[LIST_NEXT] = -1;
    reset_entity(e);
    return true;
}

static void append_to_list(int entity, int &first, int &last) {
    int32_t *s = slots_of(entity);
    if (last == -1) {
        first = entity;
        s[LIST_PREV] = -1;
    } else {
        slots_of(last)[LIST_NEXT] = entity;
        s[LIST_PREV] = last;
    }
    s[LIST_NEXT] = -1;
    last = entity;
}

// Unlinking cases 2 to 4, shared by the used and the limbo list; case 1 (the
// only member) empties the list.
static void unlink_from_list(int entity, int &first, int &last) {
    int32_t *s = slots_of(entity);
    int prev = s[LIST_PREV], next = s[LIST_NEXT];
    if (prev == -1 && next == -1) {
        first = -1;
        last = -1;
    } else if (prev == -1) {
        first = next;
        slots_of(next)[LIST_PREV] = -1;
    } else if (next == -1) {
        last = prev;
        slots_of(prev)[LIST_NEXT] = -1;
    } else {
        slots_of(next)[LIST_PREV] = prev;
        slots_of(prev)[LIST_NEXT] = next;
    }
    s[LIST_PREV] = -1;
    s[LIST_NEXT] = -1;
}

void push_free_entity(int entity) { append_to_list(entity, first_free_entity, last_free_entity); }

void push_limbo_entity(int entity) { append_to_list(entity, first_limbo_entity, last_limbo_entity); }

void unlink_used_entity(int entity) {
    const int32_t *s = slots_of(entity);
    if (s[LIST_PREV] == -1 && s[LIST_NEXT] == -1) {
        save_all_demos("last_entity_deleted_error");
        show_error_message("Deleting last Entity! Nobody is left alive! You fooooool!");
        write_entity_dump();
    }
    unlink_from_list(entity, first_used_entity, last_used_entity);
}

void age_limbo_entities() {
    int e = first_limbo_entity;
    while (e != -1) {
        int32_t *s = slots_of(e);
        int next = s[LIST_NEXT];
        int was = s[STATE];
        s[STATE] = was + 1;
        if (was == -1) {
            unlink_from_list(e, first_limbo_entity, last_limbo_entity);
            push_free_entity(e);
        }
        e = next;
    }
}

void clear_entity_template() { std::memset(entity_template.slots, 0, sizeof(Entity)); }

// All 4096 entities reset from the template and put on the free list in
// index order, with every list emptied first.
static void rebuild_free_list() {
    first_free_entity = last_free_entity = -1;
    first_used_entity = last_used_entity = -1;
    first_limbo_entity = last_limbo_entity = -1;
    for (int e = 0; e < MAX_ENTITIES; e++) {
        reset_entity(e);
        push_free_entity(e);
    }
}

void reset_entities_for_new_game() {
    first_free_entity = last_free_entity = -1;
    first_used_entity = last_used_entity = -1;
    first_limbo_entity = last_limbo_entity = -1;
    clear_entity_template();
    rebuild_free_list();
    next_entity_in_pass = -1;
    exit_game_requested = 0;

    std::free(flag_values);
    flag_value_count = get_parameter_list_size("FLAG");
    flag_values = static_cast<int *>(std::malloc(sizeof(int) * (flag_value_count > 0 ? flag_value_count : 1)));
    if (flag_values == nullptr) flag_value_count = 0;
    for (int i = 0; i < flag_value_count; i++) flag_values[i] = -1;

    invert_tile_solid_sides();
    create_interaction_table();
}

void release_entity(int entity) {
    if (!is_entity_index(entity)) return;
    int32_t *s = slots_of(entity);
    if (s[STATE] > 0) {
        if (next_entity_in_pass == entity) next_entity_in_pass = s[LIST_NEXT];
        unlink_from_list(entity, first_used_entity, last_used_entity);
        remove_entity_collision_grid(entity);
    } else if (s[STATE] < 0) {
        unlink_from_list(entity, first_limbo_entity, last_limbo_entity);
    } else {
        return; // already free
    }
    s[STATE] = ENTITY_STATE_FREE;
    push_free_entity(entity);
}

void request_game_exit() { exit_game_requested = 1; }

// Walks one list, counting its members and marking those not yet marked.
// The walk is bounded so that a corrupt link cannot loop for ever.
static int mark_list(int first, int marker) {
    int count = 0;
    for (int e = first; is_entity_index(e) && count < MAX_ENTITIES; e = slots_of(e)[LIST_NEXT]) {
        count++;
        if (slots_of(e)[LIST_MARKER] == 0) slots_of(e)[LIST_MARKER] = marker;
    }
    return count;
}

void count_entity_lists() {
    for (int e = 0; e < MAX_ENTITIES; e++) slots_of(e)[LIST_MARKER] = 0;
    used_entity_count = mark_list(first_used_entity, 2);
    limbo_entity_count = mark_list(first_limbo_entity, 3);
    free_entity_count = mark_list(first_free_entity, 1);
    lost_entity_count = 0;
    for (int e = 0; e < MAX_ENTITIES; e++)
        if (slots_of(e)[LIST_MARKER] == 0) lost_entity_count++;
}

void restart_game(int entity, int script) {
    int x = 0, y = 0;
    if (is_entity_index(entity)) {
        x = slots_of(entity)[X];
        y = slots_of(entity)[Y];
    }
    destroy_all_entity_arrays();
    rebuild_free_list();
    for (int w = 0; w < window_count; w++)
        if (windows[w].active) clear_window_layer_lists(w);
    // The pass under way would go on with a reset, free entity: end it. The
    // new boot entity first runs in the next frame.
    next_entity_in_pass = -1;
    create_boot_entity_for_script(script, x, y, 0, 0, 0);
}
