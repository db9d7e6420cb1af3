// The entity table: 4096 fixed records of 256 script variables, the template
// that sits directly before them, and the free, used and limbo lists threaded
// through the records.
#pragma once
#include <cstdint>

#define ENTITY_SLOT_COUNT 256
#define MAX_ENTITIES 4096
#define ENTITY_LIMBO_FRAMES 10

struct Entity {
    int32_t slots[ENTITY_SLOT_COUNT];
};

// Slots the engine itself reads or writes by number. Every other slot is a
// plain script variable; the language file's VARIABLE list names them all
// for the scripts, but the engine relies on these numbers alone.
enum EntitySlot : int {
    SPAWN_POINT = 0,
    SPAWN_TILEMAP = 1,
    GROUP = 2,
    PARENT = 3,
    FIRST_CHILD = 4,
    LAST_CHILD = 5,
    PREV_SIBLING = 6,
    NEXT_SIBLING = 7,
    INDEX = 8,
    WINDOW_PREV = 11,
    WINDOW_NEXT = 12,
    CELL_PREV = 13,
    CELL_NEXT = 14,
    LIST_PREV = 15,
    LIST_NEXT = 16,
    PROXIMITY_PREV = 17,
    PROXIMITY_NEXT = 18,
    PROXIMITY_CELL = 19,
    PROXIMITY_FRAME = 20,
    QUERY_PREV = 21,
    QUERY_NEXT = 22,
    STATE = 23,
    SAVED_STATE = 24,
    X = 25,
    Y = 26,
    LAYER = 29,
    CULL_MODE = 30,
    FIXED_SHIFT = 31,
    SCRIPT = 34,
    FLAGS = 35,
    DEPTH_X = 36,
    DEPTH_Y = 37,
    DEPTH_Z = 38,
    FIXED_X = 39,
    FIXED_Y = 40,
    VEL_X = 41,
    VEL_Y = 42,
    ACCEL_X = 43,
    ACCEL_Y = 44,
    COLLISION_SHAPE = 45,
    BOX_LEFT = 46,
    BOX_TOP = 47,
    BOX_RIGHT = 48,
    BOX_BOTTOM = 49,
    TILE_BOX_LEFT = 50,
    TILE_BOX_TOP = 51,
    TILE_BOX_RIGHT = 52,
    TILE_BOX_BOTTOM = 53,
    RADIUS = 54,
    DRAW_MODE = 55,
    ROTATION_SPEED = 56,
    DAMAGE_CATEGORY = 58,
    IMMUNE_TO = 59,
    WEAK_TO = 60,
    SPRITE = 63,
    SPRITE_2 = 64,
    FRAME = 65,
    FRAME_2 = 66,
    INTERP_FRAME = 67,
    INTERP_U = 68,
    INTERP_V = 69,
    BASE_FRAME = 70,
    FRAME_COUNT = 71,
    FRAME_DELAY = 72,
    FRAME_END_DELAY = 73,
    RESUME_LINE = 74,
    COLLISION_TYPE = 75,
    COLLIDES_WITH = 76,
    LAST_COLLIDER = 77,
    TILE_LAYER = 79,
    TILE_COLLISION_FLAGS = 80,
    BOUNCE_X = 81,
    BOUNCE_Y = 82,
    TILE_MASK = 84,
    TILE_MOVE_OFF = 85,
    PATH_NUMBER = 86,
    PATH_ANGLE = 87,
    PATH_BASE_SPEED = 89,
    DRAW_FLAGS = 92,
    DRAW_FLAGS_2 = 94,
    COLOUR_RED = 95,
    COLOUR_GREEN = 96,
    COLOUR_BLUE = 97,
    COLOUR_ALPHA = 98,
    SCALE_X = 99,
    SCALE_Y = 100,
    EXTRA_SCALE_X = 101,
    EXTRA_SCALE_Y = 102,
    EXTRA_ROTATION = 103,
    ROTATION = 104,
    WAIT = 105,
    WAIT_RESUME_LINE = 106,
    SWITCH_LINE = 107,
    STORED_VALUE = 108,
    COLLISION_LINE = 109,
    TILE_COLLISION_LINE = 111,
    TILE_HIT_SIDE = 112,
    TILE_HIT_AXIS = 113,
    WINDOW = 124,
    COLLISION_CELL = 125,
    TILEMAP_SCROLL_X = 126,
    TILEMAP_SCROLL_Y = 127,
    TILEMAP_LAYER = 128,
    TILEMAP = 129,
    CONVEYOR_X = 130,
    CONVEYOR_Y = 131,
    TILE_ACCEL_X = 132,
    TILE_ACCEL_Y = 133,
    THRESHOLD = 134,
    QUERY_DISTANCE = 135,
    STARFIELD = 139,
    BOOT_PARAM_1 = 140,
    BOOT_PARAM_2 = 141,
    BOOT_PARAM_3 = 142,
    KEEP_LEFT = 190,
    KEEP_RIGHT = 191,
    KEEP_TOP = 192,
    KEEP_BOTTOM = 193,
    CHILD_PARAM_1 = 196,
    CHILD_PARAM_2 = 197,
    CHILD_PARAM_3 = 198,
    DAMAGE = 213,
    DAMAGE_TAKEN = 214,
    LIST_MARKER = 235,
    PIVOT_X = 238,
    PIVOT_Y = 239
};

// Values of STATE. -10 to -1 count down the limbo frames of a killed entity.
enum EntityState : int {
    ENTITY_STATE_FREE = 0,
    ENTITY_STATE_NEW = 1,
    ENTITY_STATE_ACTIVE = 2,
    ENTITY_STATE_PAUSED = 3
};

// Values of CULL_MODE.
enum CullMode : int { CULL_INSIDE_RECT = 0, CULL_BETWEEN_TOP_BOTTOM = 1, CULL_NONE = 2 };

// Values of COLLISION_SHAPE; any other value takes part in no test.
enum CollisionShape : int {
    COLLISION_SHAPE_POINT = 1,
    COLLISION_SHAPE_CIRCLE = 2,
    COLLISION_SHAPE_BOX = 3,
    COLLISION_SHAPE_ROTATED_BOX = 4
};

// The template and the table are one store: entity_store[0] is the template
// and entity_store[1 + i] is entity i, so entity index -1 addresses the
// template. Slots are addressed as entity_table[e].slots[slot].
extern Entity entity_store[MAX_ENTITIES + 1];
inline constexpr Entity &entity_template = entity_store[0];
inline constexpr Entity *entity_table = &entity_store[1];

// The three lists: each a pair of ends, -1 for an empty list, linked through
// LIST_PREV and LIST_NEXT.
//
// Scripts can write every slot, LIST_PREV, LIST_NEXT and STATE included, so
// the engine keeps the links and each entity's list in tables of its own and
// copies the links into the two slots whenever they change: a script reads
// the links as last set, and what it writes there changes no list.
enum EntityList : unsigned char {
    ENTITY_LIST_NONE = 0,  // allocated and not yet linked, or lost
    ENTITY_LIST_FREE = 1,
    ENTITY_LIST_USED = 2,
    ENTITY_LIST_LIMBO = 3
};
extern int32_t entity_list_prev[MAX_ENTITIES];
extern int32_t entity_list_next[MAX_ENTITIES];
extern unsigned char entity_list_of[MAX_ENTITIES];
// 1 for an entity whose script ran a call's whole line budget without ending
// its frame. The runtime's own mark, out of the scripts' reach: the passes
// run no script of a marked entity again, so that one loop that never ends
// costs one budget, not one every frame. Freeing the entity (and so a new
// game) clears it.
extern unsigned char entity_ran_away[MAX_ENTITIES];
// Whether entity's script may run: the one question every caller of
// run_entity_script asks first (the script pass, the collision pass, the
// tile-collision mover). The entity must be a valid index.
inline bool may_run_entity_script(int entity) { return !entity_ran_away[entity]; }
extern int first_free_entity, last_free_entity;
extern int first_used_entity, last_used_entity;
extern int first_limbo_entity, last_limbo_entity;

// The entity the current pass over the used list visits next; -1 outside the
// passes. Creation and kill operations move it.
extern int next_entity_in_pass;
// The index allocate_entity took last.
extern int new_entity;
// Set by the exit command, read at the end of the logic frame.
extern unsigned char exit_game_requested;
// One value per FLAG word-list entry; every one -1 at game start.
extern int *flag_values;
extern int flag_value_count;

// Figures of the debug overlay, filled by count_entity_lists.
extern int free_entity_count, used_entity_count, limbo_entity_count, lost_entity_count;

// True for an index that names a record of the table (0 to 4095).
inline bool is_entity_index(int entity) { return (unsigned)entity < (unsigned)MAX_ENTITIES; }

// The entity after this one in its list, -1 at the end (or for an index
// outside the table). The passes walk the lists with it.
inline int next_listed_entity(int entity) { return is_entity_index(entity) ? entity_list_next[entity] : -1; }
inline bool is_in_used_list(int entity)
{
    return is_entity_index(entity) && entity_list_of[entity] == ENTITY_LIST_USED;
}

// Copies the template into the entity and writes its index into INDEX.
void reset_entity(int entity);
// Takes the tail of the free list into new_entity and resets it; false when
// no entity is free (nothing changes then).
bool allocate_entity();
// Takes this entity out of the free list (allocate_entity takes the tail),
// unreset and in no list; false when it is not in the free list.
bool take_free_entity(int entity);
// Appends an entity that is in no list; one already listed is left alone.
void push_free_entity(int entity);
// Takes the entity out of the used list and sets both its links to -1; an
// entity that is not in the used list is left alone.
void unlink_used_entity(int entity);
void push_limbo_entity(int entity);
// Links an entity that is in no list into the used list: as the only one,
// or after / before a member (-1 for the tail / the head).
void link_used_entity_after(int anchor, int entity);
void link_used_entity_before(int anchor, int entity);
// One frame of limbo ageing: first step of every logic frame.
void age_limbo_entities();
void clear_entity_template();
// The start-of-game reset of the first game step.
void reset_entities_for_new_game();
// A new game under the named script (SCRIPTS value), started by a script.
void restart_game(int entity, int script);
// Frees an entity at once: state 0, out of the used list and the collision
// grid, onto the free list.
void release_entity(int entity);
void request_game_exit();
// Fills the overlay counts and overwrites every LIST_MARKER.
void count_entity_lists();
