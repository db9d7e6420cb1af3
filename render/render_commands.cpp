// The interpreter commands that read or change rendering's own state: an
// entity's collision box, handle and pivot from its sprite frame, the design
// size, the multitexture switch and the starfields. Rendering owns that
// state, so it puts these handlers into the interpreter's table itself.
#include "render/render_commands.h"

#include <cstdio>

#include "core/log.h"
#include "core/maths.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/starfields.h"
#include "runtime/command_groups.h"
#include "runtime/command_helpers.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"

// The pointer goes straight into the entity table, so a write through it changes the entity at
// once; set_pivot relies on this.
static inline int32_t *own_slots(const ScriptCall &call) { return entity_table[call.entity].slots; }

// argument_count is one more than the last index that can be read: a count of 1 means the script
// gave nothing and frame argument 0 is used, a count of 2 means there is a value at index 1. With
// any other count the box is left as it was.
static void box_from_frame(ScriptCall &call)
{
    if (call.argument_count == 1) set_collision_box_from_frame(call.entity, 0);
    else if (call.argument_count == 2) set_collision_box_from_frame(call.entity, read_call_value(call, 1));
}

static void scaled_box_from_frame(ScriptCall &call)
{
    if (call.argument_count == 1) set_scaled_collision_box_from_frame(call.entity, 0);
    else if (call.argument_count == 2) set_scaled_collision_box_from_frame(call.entity, read_call_value(call, 1));
}

// A count of 5 means the script named no sprite and frame, so the entity's own are used; otherwise
// they are read from positions 5 and 6. Both are held in locals before anything is written, so
// storing the first result cannot change which frame the second lookup uses.
static void get_frame_handle(ScriptCall &call)
{
    const int32_t *own = own_slots(call);
    int sprite = own[SPRITE], frame = own[FRAME];
    if (call.argument_count != 5) {
        sprite = read_call_value(call, 5);
        frame = read_call_value(call, 6);
    }
    write_call_variable(call, 1, get_frame_handle_x(sprite, frame));
    write_call_variable(call, 2, get_frame_handle_y(sprite, frame));
}

// Takes either an explicit point (a count of 3, x and y at indexes 1 and 2) or a single code that
// picks a point of the entity's current frame. Far edges use w - 1 and h - 1 to stay on the last
// pixel: in a 64 by 32 frame code 0 gives (32, 16) and code 4 gives (63, 31).
static void set_pivot(ScriptCall &call)
{
    int32_t *own = own_slots(call);
    // Saved before the slots are overwritten, because the entity's move below is the new pivot
    // minus the old one.
    int old_x = own[PIVOT_X], old_y = own[PIVOT_Y];
    int new_x, new_y;
    if (call.argument_count == 3) {
        new_x = read_call_value(call, 1);
        new_y = read_call_value(call, 2);
    } else {
        int sprite = own[SPRITE], frame = own[FRAME];
        int w = get_frame_width(sprite, frame), h = get_frame_height(sprite, frame);
        switch (read_call_value(call, 1)) {
        case 0:
            new_x = w / 2;
            new_y = h / 2;
            break;
        case 1:
            new_x = w / 2;
            new_y = 0;
            break;
        case 2:
            new_x = w - 1;
            new_y = 0;
            break;
        case 3:
            new_x = w - 1;
            new_y = h / 2;
            break;
        case 4:
            new_x = w - 1;
            new_y = h - 1;
            break;
        case 5:
            new_x = w / 2;
            new_y = h - 1;
            break;
        case 6:
            new_x = 0;
            new_y = h - 1;
            break;
        case 7:
            new_x = 0;
            new_y = get_frame_handle_y(sprite, frame);
            break;
        case 8:
            new_x = 0;
            new_y = 0;
            break;
        case 9:
            new_x = get_frame_handle_x(sprite, frame);
            new_y = get_frame_handle_y(sprite, frame);
            break;
        // Returns before any slot is written, so an unknown code leaves both pivot and position
        // unchanged.
        default: show_error_message("Incorrect value used as constant when setting pivot position!"); return;
        }
    }
    own[PIVOT_X] = new_x;
    own[PIVOT_Y] = new_y;
    // The entity moves by the pivot's change so the pivot point keeps its
    // place on the screen.
    int dx = wrap_int32((long long)new_x - old_x);
    int dy = wrap_int32((long long)new_y - old_y);
    // The sum is made in 64 bits, so it cannot overflow before wrap_int32 brings it back to 32. An
    // entity at (100, 50) whose pivot goes from (0, 0) to (32, 16) ends at (132, 66).
    own[X] = wrap_int32((long long)own[X] + dx);
    own[Y] = wrap_int32((long long)own[Y] + dy);
    // The fixed-point position gets the same move, converted with the entity's own shift, and must
    // stay in step with X and Y. Adding the change instead of rebuilding the value from X keeps
    // any fraction of a pixel it holds.
    own[FIXED_X] = wrap_int32((long long)own[FIXED_X] + pixels_to_fixed(dx, own[FIXED_SHIFT]));
    own[FIXED_Y] = wrap_int32((long long)own[FIXED_Y] + pixels_to_fixed(dy, own[FIXED_SHIFT]));
}

// A width or height of 0 or less is reported by set_base_screen_size and the previous design size
// stays in force.
static void set_base_screen_size_command(ScriptCall &call)
{
    set_base_screen_size(read_call_value(call, 1), read_call_value(call, 2));
}

static void disable_multitexture_command(ScriptCall &) { disable_multitexture_drawing(); }

// Without the capability this leaves the switch as it is and reports nothing, so a script has to
// read the switch back to learn the outcome.
static void enable_multitexture_command(ScriptCall &) { enable_multitexture_drawing(); }

// Tells whether multitexture can be turned on, not whether it is on.
static void get_multitexture_capable_command(ScriptCall &call)
{
    write_call_variable(call, 1, multitexture_capable ? 1 : 0);
}

static void get_multitexture_command(ScriptCall &call) { write_call_variable(call, 1, use_multitexture ? 1 : 0); }

// Tests the switch, not the capability: a capable card with multitexture turned off gives false.
static void if_multitexture_command(ScriptCall &call)
{
    push_if_condition(call, use_multitexture != 0, read_call_value(call, 2));
}

static void create_starfield_command(ScriptCall &call)
{
    int star_count = read_call_value(call, 2);
    // Too large a request is reported but not refused: the starfield is still created, with the
    // count cut to the limit.
    if (star_count > MAX_STARFIELD_STARS) {
        show_error_format("Starfield of %d stars requested! It gets the most a starfield holds, %d.", star_count,
                          MAX_STARFIELD_STARS);
        star_count = MAX_STARFIELD_STARS;
    }
    create_starfield(read_call_value(call, 1), star_count, read_call_value(call, 3), read_call_value(call, 4),
                     read_call_value(call, 5), read_call_value(call, 6), read_call_value(call, 7));
}

static void free_starfield_command(ScriptCall &call) { free_starfield(read_call_value(call, 1)); }

static void free_all_starfields_command(ScriptCall &) { free_all_starfields(); }

// C++ does not fix the order in which these arguments are evaluated, so the reads must not depend
// on one another.
static void move_starfield_command(ScriptCall &call)
{
    move_starfield(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                   read_call_value(call, 4));
}

static void set_starfield_colour_command(ScriptCall &call)
{
    set_starfield_colour(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                         read_call_value(call, 4), read_call_value(call, 5));
}

static void build_starfield_ramp_command(ScriptCall &call) { build_starfield_colour_ramp(read_call_value(call, 1)); }

// The handlers are local to this file and reach the interpreter only through this list, so a new
// one does nothing until it is added here.
void register_render_commands()
{
    set_command_handler(OPCODE_BOX_FROM_FRAME, box_from_frame);
    set_command_handler(OPCODE_SCALED_BOX_FROM_FRAME, scaled_box_from_frame);
    set_command_handler(OPCODE_GET_FRAME_HANDLE, get_frame_handle);
    set_command_handler(OPCODE_SET_PIVOT, set_pivot);
    set_command_handler(OPCODE_SET_BASE_SCREEN_SIZE, set_base_screen_size_command);
    set_command_handler(OPCODE_DISABLE_MULTITEXTURE, disable_multitexture_command);
    set_command_handler(OPCODE_ENABLE_MULTITEXTURE, enable_multitexture_command);
    set_command_handler(OPCODE_GET_MULTITEXTURE_CAPABLE, get_multitexture_capable_command);
    set_command_handler(OPCODE_GET_MULTITEXTURE, get_multitexture_command);
    set_command_handler(OPCODE_IF_MULTITEXTURE, if_multitexture_command);
    set_command_handler(OPCODE_CREATE_STARFIELD, create_starfield_command);
    set_command_handler(OPCODE_FREE_STARFIELD, free_starfield_command);
    set_command_handler(OPCODE_FREE_ALL_STARFIELDS, free_all_starfields_command);
    set_command_handler(OPCODE_MOVE_STARFIELD, move_starfield_command);
    set_command_handler(OPCODE_SET_STARFIELD_COLOUR, set_starfield_colour_command);
    set_command_handler(OPCODE_BUILD_STARFIELD_RAMP, build_starfield_ramp_command);
}
