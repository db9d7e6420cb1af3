// Window and drawing commands of the interpreter: windows set up and driven
// by scripts, the drawing options a script may switch, the screen settings
// a script may ask for and colours from hue, saturation and lightness. The
// design size, multitexture and starfield commands are rendering's
// (render/render_commands.cpp).
#include "core/maths.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "runtime/command_groups.h"
#include "runtime/entities.h"
#include "runtime/interpreter.h"
#include "runtime/operands.h"
#include "runtime/windows.h"

// The running entity's window, passed on unchanged: the window operations
// check the number themselves.
static inline int own_window(const ScriptCall &call) { return entity_table[call.entity].slots[WINDOW]; }

// A count of zero or less frees the table, and one above 1024 is refused with a message and leaves
// the table as it was. A successful call resets each window, even those that existed before, so
// scripts must set them up and activate them again.
static void allocate_windows_command(ScriptCall &call) { allocate_windows(read_call_value(call, 1)); }

static void set_up_window_command(ScriptCall &call)
{
    // The window number is argument 1 here, not the running entity's own window. Height, margin
    // and row shift fix the number of row buckets: height 480, margin 32 and shift 4 give (480 +
    // 64) >> 4 = 34, plus 1, so 35 buckets.
    set_up_window(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                  read_call_value(call, 4), read_call_value(call, 5), read_call_value(call, 6),
                  read_call_value(call, 7), read_call_value(call, 8));
}

// Only the request flag is set; the window becomes active when apply_window_activation next copies
// it. A window not yet set up is refused with a message.
static void activate_window_command(ScriptCall &call) { activate_window(read_call_value(call, 1)); }
// The window keeps its arrays and settings, so it can be activated again without a new set-up.
static void deactivate_window_command(ScriptCall &call) { deactivate_window(read_call_value(call, 1)); }

static void request_window_rect_command(ScriptCall &call)
{
    // The rectangle comes into use at the next update_windows. The row buckets are not resized, so
    // after a taller request the lowest entities share the last bucket.
    request_window_rect(own_window(call), read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                        read_call_value(call, 4));
}

static void get_window_rect_command(ScriptCall &call)
{
    int x, y, width, height;
    // These are the requested values, so a script reads back what it has just asked for, even
    // before it is in use. A bad window number yields four zeros, so the writes below have defined
    // values.
    get_requested_window_rect(own_window(call), &x, &y, &width, &height);
    write_call_variable(call, 1, x);
    write_call_variable(call, 2, y);
    write_call_variable(call, 3, width);
    write_call_variable(call, 4, height);
}

static void request_window_scroll_command(ScriptCall &call)
{
    // Scroll moves the culling rectangle at the next update_windows: scroll x 100 with width 320
    // and margin 16 spans 84 to 436.
    request_window_scroll(own_window(call), read_call_value(call, 1), read_call_value(call, 2));
}

static void get_window_scroll_command(ScriptCall &call)
{
    int x, y;
    get_requested_window_scroll(own_window(call), &x, &y);
    write_call_variable(call, 1, x);
    write_call_variable(call, 2, y);
}

static void set_window_colour_command(ScriptCall &call)
{
    // Unlike rectangle and scroll, the colour has no requested copy and changes at once. Set-up
    // puts each part at 256.
    set_window_colour(own_window(call), read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3));
}

static void set_window_zoom_command(ScriptCall &call)
{
    // Zoom and anchor are in ten-thousandths. Zoom 15000 is 1.5 and anchor 5000 is 0.5, so a width
    // of 320 becomes 480, offset by (320 - 480) * 0.5 = -80.
    set_window_zoom(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3),
                    read_call_value(call, 4), read_call_value(call, 5));
}

static void enable_secondary_colour_command(ScriptCall &call) { enable_window_secondary_colour(own_window(call)); }

static void disable_secondary_colour_command(ScriptCall &call) { disable_window_secondary_colour(own_window(call)); }

// Writes the counter directly, so the window number is checked here, after
// the count is read, as the window operations check theirs.
static void skip_window_frames_command(ScriptCall &call)
{
    int count = read_call_value(call, 1);
    int window = own_window(call);
    if (check_window_number(window)) windows[window].skip_count = count;
}

static void if_software_mode_command(ScriptCall &call)
{
    // Argument 2 is read whether or not the condition holds, since it is passed along with the
    // result.
    push_if_condition(call, software_mode != 0, read_call_value(call, 2));
}

static void if_not_software_mode_command(ScriptCall &call)
{
    push_if_condition(call, software_mode == 0, read_call_value(call, 2));
}

static void get_windowed_command(ScriptCall &call) { write_call_variable(call, 1, windowed ? 1 : 0); }
static void get_colour_depth_command(ScriptCall &call) { write_call_variable(call, 1, colour_depth); }

static void toggle_debug_overlay_command(ScriptCall &) { show_debug_overlay = !show_debug_overlay; }

static void set_colour_from_hsl_command(ScriptCall &call)
{
    int r, g, b;
    // The three inputs are read before a colour slot is written, so passing the entity's own
    // colour slots as arguments works.
    hsl_to_rgb(read_call_value(call, 1), read_call_value(call, 2), read_call_value(call, 3), r, g, b);
    int32_t *slots = entity_table[call.entity].slots;
    slots[COLOUR_RED] = r;
    slots[COLOUR_GREEN] = g;
    slots[COLOUR_BLUE] = b;
}

// The handlers are static and reach the interpreter only through this table, so a new command here
// needs its own line below.
void register_window_commands()
{
    set_command_handler(OPCODE_ALLOCATE_WINDOWS, allocate_windows_command);
    set_command_handler(OPCODE_SET_UP_WINDOW, set_up_window_command);
    set_command_handler(OPCODE_ACTIVATE_WINDOW, activate_window_command);
    set_command_handler(OPCODE_DEACTIVATE_WINDOW, deactivate_window_command);
    set_command_handler(OPCODE_REQUEST_WINDOW_RECT, request_window_rect_command);
    set_command_handler(OPCODE_GET_WINDOW_RECT, get_window_rect_command);
    set_command_handler(OPCODE_REQUEST_WINDOW_SCROLL, request_window_scroll_command);
    set_command_handler(OPCODE_GET_WINDOW_SCROLL, get_window_scroll_command);
    set_command_handler(OPCODE_SET_WINDOW_COLOUR, set_window_colour_command);
    set_command_handler(OPCODE_SET_WINDOW_ZOOM, set_window_zoom_command);
    set_command_handler(OPCODE_ENABLE_SECONDARY_COLOUR, enable_secondary_colour_command);
    set_command_handler(OPCODE_DISABLE_SECONDARY_COLOUR, disable_secondary_colour_command);
    set_command_handler(OPCODE_SKIP_WINDOW_FRAMES, skip_window_frames_command);
    set_command_handler(OPCODE_IF_SOFTWARE_MODE, if_software_mode_command);
    set_command_handler(OPCODE_IF_NOT_SOFTWARE_MODE, if_not_software_mode_command);
    set_command_handler(OPCODE_GET_WINDOWED, get_windowed_command);
    set_command_handler(OPCODE_GET_COLOUR_DEPTH, get_colour_depth_command);
    set_command_handler(OPCODE_TOGGLE_DEBUG_OVERLAY, toggle_debug_overlay_command);
    set_command_handler(OPCODE_SET_COLOUR_FROM_HSL, set_colour_from_hsl_command);
}
