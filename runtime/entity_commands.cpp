// The entity commands: creation and killing, pausing by criteria, families,
// the restart, collision entry lines, prefabs, fixed-point conversions,
// keep-inside boxes, placement and animation. Boxes and pivots taken from
// sprite frames are rendering's commands (render/render_commands.cpp).
#include <cstdio>

#include "core/log.h"
#include "core/maths.h"
#include "runtime/command_groups.h"
#include "runtime/command_helpers.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/prefabs.h"

static inline int32_t *own_slots(const ScriptCall &call) { return entity_table[call.entity].slots; }

// An entity index taken from a script: 0 to 4095, or -1 (the template) where
// the command reads another entity's values. Anything else is reported and
// the command does nothing.
static bool check_script_entity(int entity, bool template_allowed, const char *command)
{
    if (is_entity_index(entity) || (template_allowed && entity == -1)) return true;
    show_error_format("%s: entity index %d outside of range!", command, entity);
    return false;
}

static void create_child(ScriptCall &call)
{
    // The values are the script, the x and y offsets from the creator, and the insert mode. The
    // final -1 means that no other entity is named, so the modes that insert beside another entity
    // report an error and put the child at the tail.
    create_child_entity(call.entity, read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                        read_call_value(call, 4), -1);
}

static void create_child_with_params(ScriptCall &call)
{
    int child = create_child_entity(call.entity, read_call_value(call, 1), read_call_value(call, 2),
                                    read_call_value(call, 3), read_call_value(call, 4), -1);
    // No entity was free: LAST_CHILD still names an older child (or none),
    // which must not receive the parameters.
    if (child < 0) return;
    // argument_count includes entry 0, and entries 1 to 4 went into the creation. A count of 8
    // leaves 3 parameters, entries 5 to 7, which go to slots 196 to 198.
    int extra = call.argument_count - 5;
    if (CHILD_PARAM_1 + extra > ENTITY_SLOT_COUNT) {
        show_error_message("Too many parameters for a new entity!");
        // Slots 196 to 255 hold 60 parameters; those beyond are dropped, and the child keeps the
        // first 60.
        extra = ENTITY_SLOT_COUNT - CHILD_PARAM_1;
    }
    int32_t *slots = entity_table[child].slots;
    for (int i = 0; i < extra; i++) slots[CHILD_PARAM_1 + i] = read_call_value(call, 5 + i);
}

static void kill(ScriptCall &call)
{
    int target = read_call_value(call, 1);
    // -1 names the template, which does not live: kill_entity says so.
    if (!check_script_entity(target, true, "KILL")) return;
    if (target != call.entity && target != -1) mark_interaction(call.entity, target, INTERACTION_KILL);
    if (target == call.entity) {
        // The caller's record is about to enter limbo, so its script must not go on with the
        // commands that follow.
        call.stop = true;
    } else if (is_living_entity(target)) {
        // Only a living target is unlinked, so only then does the pass need
        // to step over it.
        if (target == next_listed_entity(call.entity) || target == next_entity_in_pass)
            next_entity_in_pass = next_listed_entity(target);
    }
    kill_entity(target);
}

// Shared body of the three commands that act on entities by criterion. Without a second argument
// the value compared is -1.
static void apply_op_where(ScriptCall &call, int op, bool stop_when_gone)
{
    int criterion = read_call_value(call, 1);
    int value = call.argument_count == 3 ? read_call_value(call, 2) : -1;
    int next = apply_entity_op_where(criterion, value, call.entity, op);
    // ENTITY_PASS_UNCHANGED and -1 differ: -1 is a real answer, the end of the pass. With a used
    // list of 5, 9, 12 and caller 5, killing 9 alone gives 12, and killing 9 and 12 gives -1.
    if (next != ENTITY_PASS_UNCHANGED) next_entity_in_pass = next;
    // A caller that was killed along with the rest holds -10 here and stops. One that was paused
    // holds 3 and is not stopped by this test.
    if (stop_when_gone && own_slots(call)[STATE] <= 0) call.stop = true;
}

static void kill_where(ScriptCall &call) { apply_op_where(call, ENTITY_OP_KILL, true); }
static void pause_where(ScriptCall &call) { apply_op_where(call, ENTITY_OP_PAUSE, true); }
// Unpausing gives an entity state 1 or 2, so the test for a caller that is gone is not needed.
static void unpause_where(ScriptCall &call) { apply_op_where(call, ENTITY_OP_UNPAUSE, false); }

// Clears the caller's side only. A family walk that starts here finds no relatives, but a parent
// or sibling that still links to the caller can reach it. Children created later inherit the group
// -1, and the first of them becomes FIRST_CHILD again.
static void detach_from_family(ScriptCall &call)
{
    int32_t *own = own_slots(call);
    own[PARENT] = own[FIRST_CHILD] = own[LAST_CHILD] = -1;
    own[PREV_SIBLING] = own[NEXT_SIBLING] = own[GROUP] = -1;
}

static void restart(ScriptCall &call)
{
    restart_game(call.entity, read_call_value(call, 1));
    // The rest of this script belongs to the game that was just replaced, so the call ends here.
    call.stop = true;
}

static void store_value(ScriptCall &call) { own_slots(call)[STORED_VALUE] = read_call_value(call, 1); }

static void set_collision_line(ScriptCall &call)
{
    // Stores the argument plus one, so 40 becomes 41. The sum is made in 64 bits because adding 1
    // to the largest int would be signed overflow.
    own_slots(call)[COLLISION_LINE] = wrap_int32((long long)read_call_value(call, 2) + 1);
}

static void set_tile_collision_line(ScriptCall &call)
{
    own_slots(call)[TILE_COLLISION_LINE] = wrap_int32((long long)read_call_value(call, 2) + 1);
}

// New entities start as a copy of the template, so this shapes the ones created afterwards and
// leaves those already in the table as they are. apply_prefab changes the caller alone.
static void prefab_to_template(ScriptCall &call) { apply_prefab_to_template(read_call_value(call, 1)); }
static void apply_prefab(ScriptCall &call) { apply_prefab_to_entity(read_call_value(call, 1), call.entity); }

static void keep_inside(ScriptCall &call) { keep_inside_box(call.entity); }

static void place_at_angle_command(ScriptCall &call)
{
    place_at_angle(call.entity, read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                   read_call_value(call, 4));
}

static void animate(ScriptCall &call)
{
    int mode = read_call_value(call, 1);
    int base = read_call_value(call, 2);
    int count = read_call_value(call, 3);
    int ticks = read_call_value(call, 4);
    int counter = read_call_value(call, 5);
    int hold = read_call_condition(call, 6) ? 1 : 0;
    int end_delay = 0, extra_delay = 0;
    // Entry 0 counts here too: 8 means that the end delay was given, 9 that both delays were, and
    // with any other count both stay 0.
    if (call.argument_count == 8 || call.argument_count == 9) end_delay = read_call_value(call, 7);
    if (call.argument_count == 9) extra_delay = read_call_value(call, 8);
    compute_animation_frame(call.entity, mode, base, count, ticks, counter, hold, end_delay, extra_delay);
}

// Goes one way only: later changes to X, Y or FIXED_SHIFT do not reach the fixed-point position
// until the command runs again.
static void pixels_to_fixed_command(ScriptCall &call)
{
    int32_t *own = own_slots(call);
    own[FIXED_X] = pixels_to_fixed(own[X], own[FIXED_SHIFT]);
    own[FIXED_Y] = pixels_to_fixed(own[Y], own[FIXED_SHIFT]);
}

// Overwrites X and Y but not FIXED_X and FIXED_Y, so the fixed-point position keeps whatever
// precision the pixels cannot show.
static void fixed_to_pixels_command(ScriptCall &call)
{
    int32_t *own = own_slots(call);
    own[X] = fixed_to_pixels(own[FIXED_X], own[FIXED_SHIFT]);
    own[Y] = fixed_to_pixels(own[FIXED_Y], own[FIXED_SHIFT]);
}

// Copies the four edges as they are now; a later change to the collision box does not carry over
// to the tile box.
static void copy_box_to_tile_box(ScriptCall &call)
{
    int32_t *own = own_slots(call);
    own[TILE_BOX_LEFT] = own[BOX_LEFT];
    own[TILE_BOX_TOP] = own[BOX_TOP];
    own[TILE_BOX_RIGHT] = own[BOX_RIGHT];
    own[TILE_BOX_BOTTOM] = own[BOX_BOTTOM];
}

static void direction_to(ScriptCall &call)
{
    read_call_value(call, 1);  // read first for its side effects, as the command always has
    int other = read_call_value(call, 2);
    if (!check_script_entity(other, true, "DIRECTION_TO")) return;
    const int32_t *own = own_slots(call);
    // For -1 this is the template's record, which lies directly before the table.
    const int32_t *o = entity_table[other].slots;
    // Argument 1 receives the result; after a bad index it keeps its old value. The fixed-point
    // positions are compared as stored, without either FIXED_SHIFT, so both entities need the same
    // shift and an up-to-date FIXED_X and FIXED_Y.
    write_call_variable(call, 1, direction_bit_between(own[FIXED_X], own[FIXED_Y], o[FIXED_X], o[FIXED_Y]));
}

// The handlers are private to this file and are reached only through the pairs set here, so a new
// command needs its line below, and this must run before a script uses any of them.
void register_entity_commands()
{
    set_command_handler(OPCODE_CREATE_CHILD, create_child);
    set_command_handler(OPCODE_CREATE_CHILD_WITH_PARAMS, create_child_with_params);
    set_command_handler(OPCODE_KILL, kill);
    set_command_handler(OPCODE_KILL_WHERE, kill_where);
    set_command_handler(OPCODE_PAUSE_WHERE, pause_where);
    set_command_handler(OPCODE_UNPAUSE_WHERE, unpause_where);
    set_command_handler(OPCODE_DETACH_FROM_FAMILY, detach_from_family);
    set_command_handler(OPCODE_RESTART_GAME, restart);
    set_command_handler(OPCODE_STORE_VALUE, store_value);
    set_command_handler(OPCODE_SET_COLLISION_LINE, set_collision_line);
    set_command_handler(OPCODE_SET_TILE_COLLISION_LINE, set_tile_collision_line);
    set_command_handler(OPCODE_PREFAB_TO_TEMPLATE, prefab_to_template);
    set_command_handler(OPCODE_APPLY_PREFAB, apply_prefab);
    set_command_handler(OPCODE_KEEP_INSIDE, keep_inside);
    set_command_handler(OPCODE_PLACE_AT_ANGLE, place_at_angle_command);
    set_command_handler(OPCODE_ANIMATE, animate);
    set_command_handler(OPCODE_PIXELS_TO_FIXED, pixels_to_fixed_command);
    set_command_handler(OPCODE_FIXED_TO_PIXELS, fixed_to_pixels_command);
    set_command_handler(OPCODE_COPY_BOX_TO_TILE_BOX, copy_box_to_tile_box);
    set_command_handler(OPCODE_DIRECTION_TO, direction_to);
}
