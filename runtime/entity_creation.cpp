// Creation, families, pausing and killing. Links that entities hold may name
// dead, reused or never-set entities (a slot starts at the template's value,
// 0 unless a prefab set it), so nothing here follows a link outside the
// table, and the family walks visit each entity once whatever cycles the
// links form.
#include "runtime/entity_creation.h"

#include <cstdio>

#include "core/log.h"
#include "core/maths.h"
#include "core/word_lists.h"
#include "runtime/collision.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/logic_frame.h"
#include "runtime/script_loader.h"
#include "runtime/text_entities.h"

static inline int32_t *slots_of(int entity) { return entity_table[entity].slots; }

// Alive by its state and by its list: a state a script wrote into a free or
// limbo entity does not make it one to kill or to link beside.
bool is_living_entity(int entity) { return is_in_used_list(entity) && slots_of(entity)[STATE] > 0; }

int get_script_first_line(int script)
{
    if (script >= 0 && script < program_script_count) return scr_lookup[script];
    return program_line_count;
}

// ---- Used list

// The mode that can be honoured: one whose anchor is not in the used list
// would thread the new entity into the free or limbo list, so it goes to the
// tail instead.
static int usable_insert_mode(int mode, int creator, int other)
{
    if (mode < INSERT_AT_HEAD || mode > INSERT_AFTER_OTHER) {
        show_error_format("Unknown insert mode %i! The new entity goes at the end of the list.", mode);
        return INSERT_AT_TAIL;
    }
    if ((mode == INSERT_BEFORE_CREATOR || mode == INSERT_AFTER_CREATOR) && !is_living_entity(creator)) {
        show_error_format(
            "Insert mode %i needs a living creator, and entity %i is not alive! The new entity goes at the end of the list.",
            mode, creator);
        return INSERT_AT_TAIL;
    }
    if ((mode == INSERT_BEFORE_OTHER || mode == INSERT_AFTER_OTHER) && !is_living_entity(other)) {
        show_error_format(
            "Insert mode %i needs another living entity, and entity %i is not alive! The new entity goes at the end of the list.",
            mode, other);
        return INSERT_AT_TAIL;
    }
    return mode;
}

int link_used_entity(int entity, int insert_mode, int creator, int other)
{
    if (first_used_entity == -1) {
        link_used_entity_after(-1, entity);
        // Still report a bad mode, so that a script's mistake shows.
        return usable_insert_mode(insert_mode, creator, other) == insert_mode ? insert_mode : INSERT_AT_TAIL;
    }
    int mode = usable_insert_mode(insert_mode, creator, other);
    switch (mode) {
    case INSERT_AT_HEAD: link_used_entity_before(first_used_entity, entity); break;
    case INSERT_BEFORE_CREATOR: link_used_entity_before(creator, entity); break;
    case INSERT_AFTER_CREATOR: link_used_entity_after(creator, entity); break;
    case INSERT_BEFORE_OTHER: link_used_entity_before(other, entity); break;
    case INSERT_AFTER_OTHER: link_used_entity_after(other, entity); break;
    default: link_used_entity_after(last_used_entity, entity); break;
    }
    return mode;
}

// ---- Creation

static bool no_free_entity_logged = false;

bool allocate_or_log()
{
    if (allocate_entity()) {
        no_free_entity_logged = false;
        return true;
    }
    // A full table is a normal state of play, not a fault: nothing on the
    // screen, and one line until an allocation succeeds again, so that a game
    // at the limit does not write a line for every entity it asks for.
    if (!no_free_entity_logged) write_log_line("No free entity left: entities are not created until one is freed.");
    no_free_entity_logged = true;
    return false;
}

void forget_entity_shortage() { no_free_entity_logged = false; }

static void set_entity_script(int entity, int script)
{
    if (script < 0 || script >= program_script_count) {
        // Not naming the entity: a creator that repeats the fault every frame
        // then repeats one message, which is shown once.
        show_error_format("A new entity was given script %i, which does not exist!", script);
    }
    slots_of(entity)[SCRIPT] = script;
    slots_of(entity)[RESUME_LINE] = get_script_first_line(script);
}

int create_child_entity(int creator, int script, int dx, int dy, int insert_mode, int other)
{
    // A free creator could be handed out as its own child.
    if (!is_entity_index(creator) || slots_of(creator)[STATE] == ENTITY_STATE_FREE) {
        show_error_format("Entity %i cannot create a child!", creator);
        return -1;
    }
    if (!allocate_or_log()) return -1;
    int n = new_entity;
    int32_t *ns = slots_of(n);
    int32_t *cs = slots_of(creator);

    // Any value but -1 counts as a last child, the template's 0 included;
    // only one outside the table is not written into.
    int last_child = cs[LAST_CHILD];
    if (last_child != -1) {
        ns[PREV_SIBLING] = last_child;
        if (is_entity_index(last_child)) slots_of(last_child)[NEXT_SIBLING] = n;
    }

    int mode = link_used_entity(n, insert_mode, creator, other);
    if (mode == INSERT_AFTER_CREATOR) next_entity_in_pass = n;
    if (mode == INSERT_BEFORE_OTHER && next_listed_entity(creator) == n) next_entity_in_pass = n;
    if (mode == INSERT_AFTER_OTHER && other == creator) next_entity_in_pass = n;

    // The child's own NEXT_SIBLING, FIRST_CHILD and LAST_CHILD keep the
    // template's values: a game that wants -1 there puts it in the template.
    if (cs[FIRST_CHILD] == -1) cs[FIRST_CHILD] = n;
    cs[LAST_CHILD] = n;
    ns[PARENT] = creator;

    ns[GROUP] = cs[GROUP];
    ns[WINDOW] = cs[WINDOW];
    ns[LAYER] = cs[LAYER];
    ns[X] = wrap_int32((long long)cs[X] + dx);
    ns[Y] = wrap_int32((long long)cs[Y] + dy);
    set_entity_script(n, script);
    ns[STATE] = (mode == INSERT_AFTER_CREATOR && outside_collision_handler) ? ENTITY_STATE_ACTIVE : ENTITY_STATE_NEW;
    return n;
}

int create_boot_entity_for_script(int script, int x, int y, int param1, int param2, int param3)
{
    if (script < 0 || script >= program_script_count) {
        show_error_format("The game cannot start: script %i does not exist!", script);
        return -1;
    }
    if (!allocate_or_log()) return -1;
    int n = new_entity;
    int32_t *ns = slots_of(n);
    link_used_entity_after(last_used_entity, n);
    ns[STATE] = ENTITY_STATE_ACTIVE;
    set_entity_script(n, script);
    ns[BOOT_PARAM_1] = param1;
    ns[BOOT_PARAM_2] = param2;
    ns[BOOT_PARAM_3] = param3;
    ns[LAYER] = 0;
    ns[X] = x;
    ns[Y] = y;
    return n;
}

int create_boot_entity(const char *script_name, int x, int y, int param1, int param2, int param3)
{
    int script = get_parameter_value("SCRIPTS", script_name);
    if (script < 0 || script >= program_script_count) {
        show_error_format("The game cannot start: there is no script \"%s\"!", script_name);
        return -1;
    }
    return create_boot_entity_for_script(script, x, y, param1, param2, param3);
}

// ---- Killing and pausing

void kill_entity(int entity)
{
    if (!is_living_entity(entity)) {
        show_error_message("You cannot kill what does not live!!!");
        return;
    }
    int32_t *s = slots_of(entity);
    // A pass about to visit the entity would otherwise walk on into limbo.
    if (next_entity_in_pass == entity) next_entity_in_pass = next_listed_entity(entity);
    unlink_used_entity(entity);
    remove_entity_collision_grid(entity);
    free_text_block(entity);
    destroy_entity_arrays(entity);
    s[STATE] = -ENTITY_LIMBO_FRAMES;
    push_limbo_entity(entity);
}

// Family walks mark what they reached with the walk's number, so links that
// form a cycle are followed once.
static unsigned int family_walk_mark[MAX_ENTITIES];
static unsigned int family_walk_number = 0;

static void start_family_walk()
{
    if (++family_walk_number == 0) {
        for (unsigned int &m : family_walk_mark) m = 0;
        family_walk_number = 1;
    }
}

static bool reached(int entity) { return family_walk_mark[entity] == family_walk_number; }

// The relative through link, and the link of that relative that points back.
struct FamilyLink {
    int link;
    int back_link;
};
static const FamilyLink FAMILY_LINKS[4] = {
    {NEXT_SIBLING, PREV_SIBLING}, {PREV_SIBLING, NEXT_SIBLING}, {PARENT, FIRST_CHILD}, {FIRST_CHILD, PARENT}};

static void kill_family_from(int entity)
{
    family_walk_mark[entity] = family_walk_number;
    int32_t *s = slots_of(entity);
    if (next_entity_in_pass == entity) next_entity_in_pass = next_listed_entity(entity);
    for (const FamilyLink &l : FAMILY_LINKS) {
        int relative = s[l.link];
        if (!is_living_entity(relative) || reached(relative)) continue;
        slots_of(relative)[l.back_link] = -1;
        kill_family_from(relative);
    }
    if (s[STATE] > 0) kill_entity(entity);
}

void kill_entity_family(int entity)
{
    if (!is_entity_index(entity)) return;
    start_family_walk();
    kill_family_from(entity);
}

static void pause_one(int entity)
{
    int32_t *s = slots_of(entity);
    if (s[STATE] == ENTITY_STATE_PAUSED) return;  // keeps the state saved at the first pause
    s[SAVED_STATE] = s[STATE];
    s[STATE] = ENTITY_STATE_PAUSED;
}

// A saved state that is not a living one (never paused: the template's 0)
// must not put a used entity into the free state.
static void unpause_one(int entity)
{
    int32_t *s = slots_of(entity);
    if (s[STATE] != ENTITY_STATE_PAUSED) return;
    int saved = s[SAVED_STATE];
    s[STATE] = (saved == ENTITY_STATE_NEW || saved == ENTITY_STATE_ACTIVE) ? saved : ENTITY_STATE_ACTIVE;
}

static void pause_family_from(int entity, int mode)
{
    family_walk_mark[entity] = family_walk_number;
    if (mode == 1) pause_one(entity);
    else unpause_one(entity);
    int32_t *s = slots_of(entity);
    for (const FamilyLink &l : FAMILY_LINKS) {
        int relative = s[l.link];
        if (!is_living_entity(relative) || reached(relative)) continue;
        if (slots_of(relative)[STATE] == s[STATE]) continue;
        pause_family_from(relative, mode);
    }
}

void pause_entity_family(int entity, int mode)
{
    if (!is_living_entity(entity)) return;
    start_family_walk();
    pause_family_from(entity, mode);
}

void apply_entity_op(int entity, int op)
{
    switch (op) {
    case ENTITY_OP_KILL: kill_entity(entity); break;
    case ENTITY_OP_PAUSE:
        if (is_living_entity(entity)) pause_one(entity);
        break;
    case ENTITY_OP_UNPAUSE:
        if (is_living_entity(entity)) unpause_one(entity);
        break;
    default: break;
    }
}

static bool matches_criterion(int entity, int criterion, int value, int caller)
{
    const int32_t *s = slots_of(entity);
    switch (criterion) {
    case ENTITY_CRITERION_GROUP: return s[GROUP] == value;
    case ENTITY_CRITERION_THRESHOLD: return s[THRESHOLD] <= value;
    case ENTITY_CRITERION_ALL_FLAGS: return (s[FLAGS] & value) == value;
    case ENTITY_CRITERION_FLAGS_EQUAL: return s[FLAGS] == value;
    case ENTITY_CRITERION_ANY_FLAG: return (s[FLAGS] & value) != 0;
    case ENTITY_CRITERION_NO_FLAG: return (s[FLAGS] & value) == 0;
    case ENTITY_CRITERION_ALL_BUT_SELF: return entity != caller;
    case ENTITY_CRITERION_WINDOW: return s[WINDOW] == value;
    case ENTITY_CRITERION_PAUSED: return s[STATE] == ENTITY_STATE_PAUSED;
    case ENTITY_CRITERION_SCRIPT: return s[SCRIPT] == value;
    default: return false;
    }
}

static bool is_list_criterion(int criterion)
{
    return (criterion >= ENTITY_CRITERION_GROUP && criterion <= ENTITY_CRITERION_ALL_BUT_SELF) ||
           (criterion >= ENTITY_CRITERION_WINDOW && criterion <= ENTITY_CRITERION_SCRIPT);
}

int apply_entity_op_where(int criterion, int value, int caller, int op)
{
    if (criterion == ENTITY_CRITERION_FAMILY) {
        if (op == ENTITY_OP_KILL) kill_entity_family(caller);
        else if (op == ENTITY_OP_PAUSE || op == ENTITY_OP_UNPAUSE) pause_entity_family(caller, op);
        return ENTITY_PASS_UNCHANGED;
    }
    if (!is_list_criterion(criterion)) return ENTITY_PASS_UNCHANGED;

    int successor = next_listed_entity(caller);
    int result = ENTITY_PASS_UNCHANGED;
    bool successor_killed = false;
    bool in_killed_run = false;
    int walked = 0;
    for (int e = first_used_entity; is_entity_index(e) && walked < MAX_ENTITIES; walked++) {
        int next = next_listed_entity(e);
        bool match = matches_criterion(e, criterion, value, caller);
        if (match) {
            apply_entity_op(e, op);
            if (op == ENTITY_OP_KILL && e == successor) {
                in_killed_run = true;
                successor_killed = true;
            }
        } else if (in_killed_run) {
            result = e;
            in_killed_run = false;
        }
        e = next;
    }
    if (in_killed_run) result = -1;
    return successor_killed ? result : ENTITY_PASS_UNCHANGED;
}
