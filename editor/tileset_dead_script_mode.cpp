// The dead script mode: the script a tile fires when it is destroyed and the
// variable presets passed to the entity it creates, chosen with the
// word-list picker.
#include "editor/tileset_modes.h"

#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "core/word_lists.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "world/tileset_report.h"
#include "world/tilesets.h"

// Keeps one script name and a list of presets as a working copy, which a left click stamps onto a
// tile and a held right button reads back from one. Each frame goes either to the open picker or
// to the tiles and the panel, with the picking variable deciding which. Changes to the number of
// presets go through refresh_scrollbar, because the bar's range is fixed when it is made. A result
// of 1 tells the editor that the picker holds the input.
#define DEAD_SCRIPT_PARAMETER_LIMIT 255
#define DEAD_SCRIPT_ROWS 8
#define DEAD_SCRIPT_ROW_HEIGHT 16
#define DEAD_SCRIPT_BOX_WIDTH 152
// Six rows of 16 pixels fill the 96-pixel scrollbar: five presets and the CREATE row. From six
// presets on the list has to scroll, up to the count less 5, so 6 presets give a range of 0 to 1.
#define DEAD_SCRIPT_SCROLL_THRESHOLD 6

struct DeadScriptParameter {
    char variable[PARAMETER_NAME_SIZE];
    char list[PARAMETER_NAME_SIZE];
    char value[PARAMETER_NAME_SIZE];
};

// Anything but PICKING_NOTHING means the picker is open and takes the whole frame.
enum DeadScriptPicker { PICKING_NOTHING = 0, PICKING_SCRIPT, PICKING_VARIABLE, PICKING_VALUE };

static char script_name[PARAMETER_NAME_SIZE] = "UNSET";
// One entry more than the mode ever makes, so no index of it is past the end.
static DeadScriptParameter parameters[DEAD_SCRIPT_PARAMETER_LIMIT + 1];
// Entries from this index on may hold old text and must not be read as presets.
static int parameter_count = 0;
static int picking = PICKING_NOTHING;
// Index of the preset the picker is changing, or -1 when it is choosing the script.
static int edited_parameter = -1;
// The scrollbar is given this variable's address, so it can change between frames without any code
// here.
static int list_scroll = 0;
// Armed by the DELETE PARAMETER box; deleting one preset disarms it.
static int delete_on = 0;
// The picker edits copies: only its choice reaches the parameter, so a
// picker closed with Escape changes nothing.
static char picked_list[PARAMETER_NAME_SIZE];
static char picked_entry[PARAMETER_NAME_SIZE];

// Puts the variables back to their starting values only. Unlike reset_dead_script_mode it does not
// close an open picker.
void reset_tileset_dead_script_mode_state()
{
    std::snprintf(script_name, sizeof script_name, "UNSET");
    std::memset(parameters, 0, sizeof parameters);
    parameter_count = 0;
    picking = PICKING_NOTHING;
    edited_parameter = -1;
    list_scroll = 0;
    delete_on = 0;
    std::memset(picked_list, 0, sizeof picked_list);
    std::memset(picked_entry, 0, sizeof picked_entry);
}

// Cuts text that is too long to PARAMETER_NAME_SIZE - 1 characters and always ends it with a zero.
static void copy_name(char *buffer, const char *text) { snprintf(buffer, PARAMETER_NAME_SIZE, "%s", text); }

static void refresh_scrollbar()
{
    // The old bar goes first, so a rebuild never leaves two and a short list is left with none.
    delete_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID);
    if (parameter_count < DEAD_SCRIPT_SCROLL_THRESHOLD) {
        list_scroll = 0;
        return;
    }
    list_scroll = clamp_int(list_scroll, 0, parameter_count - 5);
    create_vertical_scrollbar(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &list_scroll, 608,
                              tileset_view_height + 64, 32, 96, 0, parameter_count - 5, 1, 32, 0);
}

static void open_picker(int what, int parameter, const char *list, const char *entry)
{
    picking = what;
    edited_parameter = parameter;
    copy_name(picked_list, list);
    copy_name(picked_entry, entry);
    // The opening click must not also pick in the picker.
    consume_mouse_button(0);
}

static void close_picker()
{
    if (picking != PICKING_NOTHING) close_parameter_picker();
    picking = PICKING_NOTHING;
    edited_parameter = -1;
}

static void reset_dead_script_mode()
{
    close_picker();
    copy_name(script_name, "UNSET");
    parameter_count = 0;
    list_scroll = 0;
    delete_on = 0;
}

// Feeds the open picker; in the step it closes, the choice is kept.
static unsigned char run_open_picker()
{
    // Only a value may come from another list, so only that case copies picked_list back; scripts
    // and variables stay in the list they were opened with.
    unsigned char locked = picking == PICKING_VALUE ? 0 : 1;
    if (run_parameter_picker(80, 48, picked_list, picked_entry, locked)) return 1;
    if (picking == PICKING_SCRIPT) {
        copy_name(script_name, picked_entry);
    } else if (edited_parameter >= 0 && edited_parameter < parameter_count) {
        DeadScriptParameter &p = parameters[edited_parameter];
        if (picking == PICKING_VARIABLE) {
            copy_name(p.variable, picked_entry);
        } else {
            copy_name(p.list, picked_list);
            copy_name(p.value, picked_entry);
        }
    }
    picking = PICKING_NOTHING;
    edited_parameter = -1;
    consume_mouse_button(0);
    return 0;
}

// Replaces what the tile had: without the clearing, repeated clicks would pile presets up. An
// empty list leaves the tile with none.
static void write_tile(int tileset, int tile)
{
    clear_tile_parameters(tileset, tile);
    for (int k = 0; k < parameter_count; k++)
        add_tile_parameter(tileset, tile, parameters[k].variable, parameters[k].list, parameters[k].value);
    copy_world_name(get_tileset(tileset)->tiles[tile].dead_script, script_name);
    check_tile_references(tileset, tile, false);
}

// A tile's presets as a file gave them: at most what the mode holds.
static void grab_tile(int tileset, int tile)
{
    const Tile &t = get_tileset(tileset)->tiles[tile];
    // A tile without a parameter array counts as 0, and a count of 300 is cut to 255, which keeps
    // the copies inside the array.
    int count = t.parameters ? clamp_int(t.parameter_count, 0, DEAD_SCRIPT_PARAMETER_LIMIT) : 0;
    for (int k = 0; k < count; k++) {
        copy_name(parameters[k].variable, t.parameters[k].variable_name);
        copy_name(parameters[k].list, t.parameters[k].list_name);
        copy_name(parameters[k].value, t.parameters[k].value_name);
    }
    // This runs in each frame the right button is held, so the bar is rebuilt only when the count,
    // and with it the range, has changed.
    bool resized = count != parameter_count;
    parameter_count = count;
    copy_name(script_name, t.dead_script);
    if (resized) refresh_scrollbar();
}

// The entry is an index into the whole list, scroll included. Any index at or past the count is a
// CREATE row and appends one preset, unless the list is full or deletion is armed.
static void press_parameter_row(int entry, int box)
{
    if (entry >= parameter_count) {
        if (parameter_count < DEAD_SCRIPT_PARAMETER_LIMIT && !delete_on) {
            DeadScriptParameter &p = parameters[parameter_count++];
            copy_name(p.variable, "UNSET");
            copy_name(p.list, "UNSET");
            copy_name(p.value, "UNSET");
            refresh_scrollbar();
        }
        return;
    }
    if (delete_on) {
        // Closes the gap by moving later presets down: deleting entry 1 of 4 copies 2 to 1 and 3
        // to 2, leaving 3.
        for (int k = entry; k + 1 < parameter_count; k++) parameters[k] = parameters[k + 1];
        parameter_count--;
        delete_on = 0;
        refresh_scrollbar();
        return;
    }
    const DeadScriptParameter &p = parameters[entry];
    // The list and value boxes open the same picker, since a value is chosen together with its
    // list.
    if (box == 0) open_picker(PICKING_VARIABLE, entry, "VARIABLE", p.variable);
    else open_picker(PICKING_VALUE, entry, p.list, p.value);
}

static void run_panel(int mouse_x, int mouse_y)
{
    int vh = tileset_view_height;
    bool pressed = is_mouse_button_pressed(0);
    draw_text_centred(76, vh + 72, "CURRENT SCRIPT", 255, 255, 255);
    draw_text_cut(24, 3, vh + 88, script_name, 255, 255, 255);
    draw_rect(0, vh + 64, 151, vh + 127, 0, 0, 255);
    int dr = delete_on ? 255 : 0, dg = delete_on ? 255 : 0;
    draw_rect(0, vh + 128, 151, vh + 159, dr, dg, 255);
    draw_text_centred(76, vh + 140, "DELETE PARAMETER", dr, dg, 255);
    if (pressed && point_in_box(0, vh + 64, 151, vh + 127, mouse_x, mouse_y)) {
        open_picker(PICKING_SCRIPT, -1, "SCRIPTS", script_name);
        return;
    }
    if (pressed && point_in_box(0, vh + 128, 151, vh + 159, mouse_x, mouse_y)) delete_on = !delete_on;

    // Clamped before any index is worked out from it, as the count may have dropped since the
    // scroll was set.
    list_scroll = clamp_int(list_scroll, 0, max_int(0, parameter_count - 5));
    int rows = min_int(DEAD_SCRIPT_ROWS, parameter_count + 1);
    // The press is only noted in the loop and acted on afterwards, because it can add, remove or
    // shift the entries being drawn.
    int pressed_entry = -1, pressed_box = -1;
    for (int row = 0; row < rows; row++) {
        int entry = list_scroll + row;
        int y = vh + 64 + DEAD_SCRIPT_ROW_HEIGHT * row;
        for (int box = 0; box < 3; box++) {
            int x = DEAD_SCRIPT_BOX_WIDTH * (box + 1);
            draw_rect(x, y, x + DEAD_SCRIPT_BOX_WIDTH - 1, y + DEAD_SCRIPT_ROW_HEIGHT - 1, 255, 0, 0);
            if (pressed &&
                point_in_box(x, y, x + DEAD_SCRIPT_BOX_WIDTH - 1, y + DEAD_SCRIPT_ROW_HEIGHT - 1, mouse_x, mouse_y))
                pressed_entry = entry, pressed_box = box;
        }
        if (entry < parameter_count) {
            const DeadScriptParameter &p = parameters[entry];
            draw_text_cut(24, 155, y + 4, p.variable, 255, 255, 0);
            draw_text_cut(24, 307, y + 4, p.list, 0, 255, 255);
            draw_text_cut(24, 459, y + 4, p.value, 0, 255, 0);
        } else {
            draw_text_cut(24, 155, y + 4, "CREATE", 255, 0, 255);
            draw_text_cut(24, 307, y + 4, "NEW", 255, 0, 255);
            draw_text_cut(24, 459, y + 4, "PARAMETER", 255, 0, 255);
        }
    }
    if (pressed_entry != -1) press_parameter_row(pressed_entry, pressed_box);
}

unsigned char run_dead_script_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    switch (message) {
    case MODE_MSG_INIT:
    case MODE_MSG_SHUTDOWN: reset_dead_script_mode(); return 0;
    // The editor deletes the button group before it sends this message, so the scrollbar has to be
    // made again.
    case MODE_MSG_ENTER: refresh_scrollbar(); return 0;
    case MODE_MSG_FRAME: break;
    default: return 0;
    }
    draw_buttons(TILESET_MODE_BUTTON_GROUP, 1);
    draw_tileset_mode_title("DEAD SCRIPT CHOOSING MODE");
    if (picking != PICKING_NOTHING) return run_open_picker();
    if (is_over_tile(tile, mouse_x, mouse_y)) {
        // Writing takes a fresh press, once per click, while grabbing follows the mouse for as
        // long as the button is held.
        if (is_mouse_button_pressed(0)) write_tile(tileset, tile);
        else if (is_mouse_button_held(1)) grab_tile(tileset, tile);
    }
    run_panel(mouse_x, mouse_y);
    draw_buttons(TILESET_MODE_BUTTON_GROUP, 0);
    // The panel may have opened the picker in this very frame; returning 1 at once keeps the
    // editor from also using the frame's input for its view.
    return picking != PICKING_NOTHING ? 1 : 0;
}
