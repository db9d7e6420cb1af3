// Entity creation in families and insert modes, the boot entity, pausing and
// killing (through limbo), and the operations by criterion. Every operation
// that changes the used list during a pass keeps next_entity_in_pass valid,
// or returns the entity the pass must continue with.
#pragma once

// Where a new entity enters the used list (the order of every pass).
enum InsertMode : int {
    INSERT_AT_HEAD = 0,
    INSERT_BEFORE_CREATOR = 1,
    INSERT_AFTER_CREATOR = 2,
    INSERT_AT_TAIL = 3,
    INSERT_BEFORE_OTHER = 4,
    INSERT_AFTER_OTHER = 5
};

enum EntityOp : int { ENTITY_OP_KILL = 0, ENTITY_OP_PAUSE = 1, ENTITY_OP_UNPAUSE = 2 };

enum EntityCriterion : int {
    ENTITY_CRITERION_GROUP = 1,
    ENTITY_CRITERION_THRESHOLD = 2,
    ENTITY_CRITERION_ALL_FLAGS = 3,
    ENTITY_CRITERION_FLAGS_EQUAL = 4,
    ENTITY_CRITERION_ANY_FLAG = 5,
    ENTITY_CRITERION_NO_FLAG = 6,
    ENTITY_CRITERION_ALL_BUT_SELF = 7,
    ENTITY_CRITERION_FAMILY = 8,
    ENTITY_CRITERION_WINDOW = 11,
    ENTITY_CRITERION_PAUSED = 12,
    ENTITY_CRITERION_SCRIPT = 13
};

// apply_entity_op_where: the pass's continuation is unchanged.
#define ENTITY_PASS_UNCHANGED -2

// True for an entity in the used list (state 1, 2 or 3).
bool is_living_entity(int entity);

// The first program line of a script (SCRIPTS value); the end of the
// program, where a call stops at once, for a script that does not exist.
int get_script_first_line(int script);

// allocate_entity for the creating operations: when no entity is free it
// writes one line to the log (until an allocation succeeds again) and shows
// nothing.
bool allocate_or_log();
// The next shortage is logged again.
void forget_entity_shortage();

// Links an allocated entity into the used list by insert mode (creator and
// other as create_child_entity takes them) without touching the pass
// cursor. Modes 4 and 5 without a living other entity, and unknown modes,
// show a message and link at the tail, so the entity is never lost. Returns
// the mode actually used.
int link_used_entity(int entity, int insert_mode, int creator, int other);

// A new child of creator running script, at the creator's position plus
// (dx, dy), linked by insert mode; other is the entity of modes 4 and 5 (or
// -1). Returns the new index, or -1 when no entity is free.
int create_child_entity(int creator, int script, int dx, int dy, int insert_mode, int other);

// The first entity of a game, in state 2, running the named script with the
// three start parameters. Returns its index, or -1.
int create_boot_entity(const char *script_name, int x, int y, int param1, int param2, int param3);
// The same for a SCRIPTS value (the restart command names its script so).
int create_boot_entity_for_script(int script, int x, int y, int param1, int param2, int param3);

// Kills one living entity: out of the used list and the collision grid, its
// text block and arrays freed, into limbo for ENTITY_LIMBO_FRAMES frames.
// Killing what is not alive shows a message and changes nothing.
void kill_entity(int entity);
// Kills every living entity reachable through parent, child and sibling
// links.
void kill_entity_family(int entity);
// mode 1 pauses the entity's whole family, any other value unpauses it.
void pause_entity_family(int entity, int mode);
void apply_entity_op(int entity, int op);
// Applies op to every used entity that matches criterion and value (criterion
// 8: the caller's family). Returns the entity the current pass must continue
// with, -1 for the end of the list, or ENTITY_PASS_UNCHANGED.
int apply_entity_op_where(int criterion, int value, int caller, int op);
