// The spawn point editor's panels: the current spawn point's script, type,
// name and relatives, the duplicate and delete buttons, and the table of
// variable presets with its pickers.
#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "editor/spawn_point_mode.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"

// Draws the spawn point editor's two panels and turns mouse presses on them into edits.
// load_param_table copies a point's presets, script and type into the variables below; table
// presses and pickers change that working copy, and store_param_table writes it back. open_editor
// sets spawn_busy, and run_spawn_point_editing then runs the open picker or name field frame by
// frame until finish_editing clears it. Renaming, duplicating and deleting points act on the map
// at once. Drawing and press handling repeat the same pixel boxes, so a box must move in both.
char spawn_script_name[WORLD_NAME_SIZE] = "UNSET", spawn_type_name[WORLD_NAME_SIZE] = "UNSET";
// Row r of these three arrays is one preset, so adding or deleting a row has to touch all three
// together.
static char param_variable_names[PARAM_ROW_LIMIT][WORLD_NAME_SIZE];
static char param_list_names[PARAM_ROW_LIMIT][WORLD_NAME_SIZE];
static char param_values[PARAM_ROW_LIMIT][WORLD_NAME_SIZE];
int param_row_count = 0;
// Index of the first row shown; the scrollbar holds a pointer to it.
int param_table_scroll = 0;
unsigned char param_delete_mode = 0;
char spawn_script_list[WORLD_NAME_SIZE] = "SCRIPTS", spawn_variable_list[WORLD_NAME_SIZE] = "VARIABLE",
     spawn_type_list[WORLD_NAME_SIZE] = "SPAWN_POINT_TYPES";

// Leaves the scrollbar button alone: with no rows left, the next keep_param_scrollbar finds a bar
// that is not wanted and has it deleted.
void reset_spawn_point_panel_state()
{
    std::snprintf(spawn_script_name, sizeof spawn_script_name, "UNSET");
    std::snprintf(spawn_type_name, sizeof spawn_type_name, "UNSET");
    std::memset(param_variable_names, 0, sizeof param_variable_names);
    std::memset(param_list_names, 0, sizeof param_list_names);
    std::memset(param_values, 0, sizeof param_values);
    param_row_count = 0;
    param_table_scroll = 0;
    param_delete_mode = 0;
    std::snprintf(spawn_script_list, sizeof spawn_script_list, "SCRIPTS");
    std::snprintf(spawn_variable_list, sizeof spawn_variable_list, "VARIABLE");
    std::snprintf(spawn_type_list, sizeof spawn_type_list, "SPAWN_POINT_TYPES");
}

#define TABLE_ROWS_SHOWN 8

// Null when the map is missing or the index is out of range, such as -1 for no selection.
static SpawnPoint *point_at(int map, int point)
{
    Tilemap *m = get_tilemap(map);
    return (m && point >= 0 && point < m->spawn_point_count) ? &m->spawn_points[point] : nullptr;
}

static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

static void draw_cut(int x, int y, const char *text, int length, int r, int g, int b)
{
    draw_text_cut(length, x, y, text, r, g, b);
}

void delete_param_scrollbar() { delete_button(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID); }

// The old button goes first, so a rebuild does not add a second one with the same id. The bar's 96
// pixels are six rows of 16, five presets and CREATE: with 9 rows the last position is 4, which
// puts CREATE on the sixth line.
void rebuild_param_scrollbar(int vh)
{
    delete_param_scrollbar();
    if (param_row_count > 5) {
        create_vertical_scrollbar(PARAM_SCROLLBAR_GROUP, PARAM_SCROLLBAR_ID, &param_table_scroll, 608, vh + 32, 32, 96,
                                  0, param_row_count - 5, 1, 32, 0);
    } else {
        param_table_scroll = 0;
    }
    // Deleting a row can leave the scroll past the new end: at 4 with 9 rows, it becomes 3 once 8
    // remain.
    if (param_table_scroll > param_row_count - 5) param_table_scroll = param_row_count > 5 ? param_row_count - 5 : 0;
    if (param_table_scroll < 0) param_table_scroll = 0;
}

void keep_param_scrollbar(int vh)
{
    const Button *bar = nullptr;
    for (const Button &b : buttons)
        if (b.state != BUTTON_FREE && b.group == PARAM_SCROLLBAR_GROUP && b.id == PARAM_SCROLLBAR_ID) bar = &b;
    bool wanted = param_row_count > 5;
    // The max shows which row count a bar was made for: one made for 9 rows has 4 and is replaced
    // when a table of 12, needing 7, is loaded.
    if (wanted != (bar != nullptr) || (bar && bar->max != param_row_count - 5)) rebuild_param_scrollbar(vh);
}

// A missing point leaves the previous table in place, while a point without presets gives an empty
// one. The scroll is not adjusted here; keep_param_scrollbar sees to it.
void load_param_table(int map, int point)
{
    const SpawnPoint *p = point_at(map, point);
    if (!p) return;
    int count = p->parameter_count;
    if (count > PARAM_ROWS_MAX) count = PARAM_ROWS_MAX;
    if (count < 0 || !p->parameters) count = 0;
    param_row_count = count;
    for (int r = 0; r < count; r++) {
        copy_world_name(param_variable_names[r], p->parameters[r].variable_name);
        copy_world_name(param_list_names[r], p->parameters[r].list_name);
        copy_world_name(param_values[r], p->parameters[r].value_name);
    }
    copy_world_name(spawn_script_name, p->script_name);
    copy_world_name(spawn_type_name, p->type_name);
}

// Rewrites the whole list: it is cleared first, then filled in table order. Names are resolved
// last, once the new ones are stored.
void store_param_table(int map, int point)
{
    SpawnPoint *p = point_at(map, point);
    if (!p) return;
    clear_spawn_point_parameters(map, point);
    for (int r = 0; r < param_row_count; r++)
        add_spawn_point_parameter(map, point, param_variable_names[r], param_list_names[r], param_values[r]);
    p = point_at(map, point);
    copy_world_name(p->script_name, spawn_script_name);
    copy_world_name(p->type_name, spawn_type_name);
    resolve_spawn_point_names(map, point);
}

// Must walk the same lines as draw_param_table. The result can lie past the CREATE row: 10 rows,
// scroll 5 and the eighth line give 12, so callers check it against param_row_count.
int find_hovered_param_row(int vw, int vh, int mx, int my, int *column)
{
    (void)vw;
    *column = -1;
    for (int i = 0; i <= param_row_count && i < TABLE_ROWS_SHOWN; i++) {
        int y = vh + 32 + 16 * i;
        if (y >= screen_height) break;
        // Columns are 152 pixels wide, so mouse x 310 gives (310 - 152) / 152 = 1, the list
        // column.
        if (point_in_box(152, y, 607, y + 15, mx, my)) {
            *column = (mx - 152) / 152;
            return i + param_table_scroll;
        }
    }
    return -1;
}

static void draw_param_table(int vh)
{
    for (int i = 0; i <= param_row_count && i < TABLE_ROWS_SHOWN; i++) {
        int r = i + param_table_scroll, y = vh + 32 + 16 * i;
        if (y >= screen_height) break;
        draw_rect(152, y, 303, y + 15, 255, 0, 0);
        draw_rect(304, y, 455, y + 15, 255, 0, 0);
        draw_rect(456, y, 607, y + 15, 255, 0, 0);
        if (r < param_row_count) {
            draw_cut(155, y + 4, param_variable_names[r], 24, 255, 255, 0);
            draw_cut(307, y + 4, param_list_names[r], 24, 0, 255, 255);
            draw_cut(459, y + 4, param_values[r], 24, 0, 255, 0);
        } else if (r == param_row_count) {
            draw_text(155, y + 4, "CREATE", 255, 0, 255, TEXT_SCALE_ONE);
            draw_text(307, y + 4, "NEW", 255, 0, 255, TEXT_SCALE_ONE);
            draw_text(459, y + 4, "PARAMETER", 255, 0, 255, TEXT_SCALE_ONE);
        }
    }
}

// Relatives are kept as uids, so finding a name takes a search. Null covers both -1 and a uid that
// no point has; draw_relative then shows UNSET.
static const char *relative_name(const Tilemap *m, int uid)
{
    if (uid == -1) return nullptr;
    for (int k = 0; k < m->spawn_point_count; k++)
        if (m->spawn_points[k].uid == uid) return m->spawn_points[k].name;
    return nullptr;
}

static void draw_relative(int vw, int y, const char *title, const char *name)
{
    draw_rect(vw + 16, y, screen_width - 16, y + 32, 0, 0, 255);
    draw_text(vw + 19, y + 8, title, 255, 0, 0, TEXT_SCALE_ONE);
    if (name) draw_cut(vw + 19, y + 16, name, 36, 255, 255, 255);
    else draw_text(vw + 19, y + 16, "UNSET", 255, 0, 255, TEXT_SCALE_ONE);
}

// The script and table come from the working copy, the type and name from the point itself, so a
// picked type shows here once store_param_table has run.
static void draw_current_point(const Tilemap *m, const SpawnPoint &p, int vw, int vh)
{
    draw_text_centred_boxed(320, vh + 12, "SCRIPT CHOOSING", 255, 255, 255);
    draw_text_centred(76, vh + 40, "CURRENT SCRIPT", 255, 255, 255);
    draw_cut(3, vh + 56, spawn_script_name, 24, 255, 255, 255);
    draw_rect(0, vh + 32, 151, vh + 95, 0, 0, 255);
    int c = param_delete_mode ? 255 : 0;
    draw_rect(0, vh + 96, 151, vh + 127, c, c, 255);
    draw_text_centred(76, vh + 108, "DELETE PARAMETER", c, c, 255);
    draw_param_table(vh);

    draw_text_centred(vw + 128, 76, "SPAWN POINT TYPE", 255, 255, 255);
    draw_rect(vw + 16, 96, screen_width - 16, 128, 0, 0, 255);
    draw_cut(vw + 19, 108, p.type_name, 36, 255, 255, 255);
    draw_text_centred(vw + 128, 140, "SPAWN POINT NAME", 255, 255, 255);
    draw_rect(vw + 16, 160, screen_width - 16, 192, 0, 0, 255);
    draw_cut(vw + 19, 172, p.name, 36, 255, 255, 255);
    draw_text_centred(vw + 128, 204, "SPAWN POINT RELATIVES", 255, 255, 255);
    draw_relative(vw, 224, "PARENT", relative_name(m, p.parent_uid));
    draw_relative(vw, 256, "NEXT SIBLING", relative_name(m, p.next_sibling_uid));
    // Five icons in a row form the duplicate strip, which the press code splits into 32-pixel
    // steps; the one at vw + 208 deletes.
    draw_icon(31, vw + 16, 320);
    for (int k = 0; k < 4; k++) draw_icon(92 + k, vw + 48 + 32 * k, 320);
    draw_icon(30, vw + 208, 320);
}

void draw_spawn_point_panel(int map, int vw, int vh)
{
    const Tilemap *m = get_tilemap(map);
    fill_rect(vw, 0, screen_width, vh, 0, 0, 0);
    fill_rect(0, vh, screen_width, screen_height, 0, 0, 0);
    draw_vline(vw, 0, vh, 255, 255, 255);
    draw_hline(0, vh, vw, 255, 255, 255);
    draw_icon(2, vw + 16, 32);
    if (spawn_tool == 0 || spawn_tool == 1) {
        draw_icon(242, vw + 48 + 96 * spawn_tool, 32);
        draw_icon(241, vw + 112 + 96 * spawn_tool, 32);
    }
    draw_text_centred(vw + 128, 12, "SPAWN POINT EDITOR", 255, 255, 255);
    draw_buttons(800, 1);
    // During an edit the panel stays with the point being edited, even if the selection changes.
    int current = spawn_busy ? spawn_edit_point : selected_spawn_point;
    if (m && current >= 0 && current < m->spawn_point_count) draw_current_point(m, m->spawn_points[current], vw, vh);
    draw_buttons(800, 0);
    update_buttons();
}

// Fixes the point for the whole edit and, through spawn_busy, shuts the table to presses until the
// edit ends.
static void open_editor(int target, int row)
{
    spawn_edit_target = target;
    spawn_edit_row = row;
    spawn_edit_point = selected_spawn_point;
    spawn_busy = 1;
}

void run_param_table_press(int vw, int vh, int mx, int my)
{
    if (spawn_busy || my <= vh || !is_mouse_button_pressed(0)) return;
    int column = -1;
    int r = find_hovered_param_row(vw, vh, mx, my, &column);
    if (r < 0 || r > param_row_count) return;
    if (r == param_row_count) {
        // 255 rows is the table's limit: the click then adds nothing.
        if (param_row_count >= PARAM_ROWS_MAX || param_delete_mode) return;
        copy_world_name(param_variable_names[r], "UNSET");
        copy_world_name(param_list_names[r], "UNSET");
        copy_world_name(param_values[r], "UNSET");
        param_row_count++;
        rebuild_param_scrollbar(vh);
        return;
    }
    if (!param_delete_mode) {
        // The list and value columns open the same picker, which is given both names of the row.
        open_editor(column == 0 ? SPAWN_EDIT_VARIABLE : SPAWN_EDIT_VALUE, r);
        consume_mouse_button(0);
        return;
    }
    // Delete mode lasts for one deletion. Rows below move up: removing row 1 of 4 copies rows 2
    // and 3 into 1 and 2, and the count drops to 3.
    param_delete_mode = 0;
    for (int k = r; k < param_row_count - 1; k++) {
        copy_world_name(param_variable_names[k], param_variable_names[k + 1]);
        copy_world_name(param_list_names[k], param_list_names[k + 1]);
        copy_world_name(param_values[k], param_values[k + 1]);
    }
    param_row_count--;
    rebuild_param_scrollbar(vh);
}

static void relink(int map, int point)
{
    repair_spawn_point_links(map, point);
    link_spawn_point_family(map);
    resolve_spawn_point_names(map, point);
}

void run_spawn_point_box_press(int map, int vw, int vh, int mx, int my, int t)
{
    if (!is_mouse_button_pressed(0) || !(my > vh || mx > vw)) return;
    const SpawnPoint *p = point_at(map, selected_spawn_point);
    if (!p) return;
    if (point_in_box(0, vh + 32, 151, vh + 95, mx, my)) {
        open_editor(SPAWN_EDIT_SCRIPT, 0);
    } else if (point_in_box(vw + 16, 96, screen_width - 16, 128, mx, my)) {
        open_editor(SPAWN_EDIT_TYPE, 0);
    } else if (point_in_box(vw + 16, 160, screen_width - 16, 192, mx, my)) {
        open_editor(SPAWN_EDIT_NAME, 0);
        copy_world_name(spawn_name_edit, p->name);
    } else if (point_in_box(vw + 16, 224, screen_width - 16, 256, mx, my)) {
        // Kind 0 is the parent and 1 the next sibling. The press only switches to the link tool;
        // no link changes here.
        spawn_link_kind = 0;
        spawn_tool = SPAWN_TOOL_LINK;
    } else if (point_in_box(vw + 16, 256, screen_width - 16, 288, mx, my)) {
        spawn_link_kind = 1;
        spawn_tool = SPAWN_TOOL_LINK;
    } else if (point_in_box(vw + 16, 320, vw + 175, 352, mx, my)) {
        // A press at vw + 90 gives (90 - 16) / 32 = 2, the third icon of the strip. A negative
        // result leaves the selection as it is; otherwise the copy becomes the selected point.
        int copy = duplicate_spawn_point(map, selected_spawn_point, (mx - vw - 16) / 32, t);
        if (copy >= 0) {
            clear_spawn_point_selection(map);
            select_spawn_point(map, copy);
            selected_spawn_point = commit_spawn_point_selection(map);
            relink(map, copy);
        }
    } else if (point_in_box(vw + 208, 320, vw + 240, 352, mx, my)) {
        delete_spawn_point(map, selected_spawn_point);
        // The selection is an index into the map's points, so it must not outlive the point it
        // named.
        selected_spawn_point = -1;
        link_spawn_point_family(map);
    } else if (point_in_box(0, vh + 96, 151, vh + 127, mx, my)) {
        param_delete_mode = !param_delete_mode;
    }
    // Uses up the press that opened an editor, so the editor does not take it as its own first
    // click.
    if (spawn_busy) consume_mouse_button(0);
}

// Clearing spawn_busy hands the panel back to the selected point, and the closing click is used up
// so that it does nothing else.
static void finish_editing()
{
    spawn_busy = 0;
    spawn_edit_target = SPAWN_EDIT_NONE;
    consume_mouse_button(0);
}

// Needs a valid spawn_edit_point, which run_spawn_point_editing checks first. Typing changes only
// spawn_name_edit; the point keeps its old name, drawn below the field, until the entry is
// accepted.
static void run_name_field(int map)
{
    SpawnPoint *p = point_at(map, spawn_edit_point);
    // The field holds WORLD_NAME_SIZE characters with its terminator.
    spawn_name_edit_mode = edit_text_field(spawn_name_edit, spawn_name_edit_mode, WORLD_NAME_SIZE - 1, false, true);
    int x = screen_width / 2 - 198;
    fill_rect(x, 256, x + 395, 287, 0, 0, 0);
    draw_rect(x, 256, x + 395, 287, 0, 0, 255);
    draw_text(screen_width / 2 - 192, 264, spawn_name_edit, 255, 255, 255, TEXT_SCALE_ONE);
    draw_text(screen_width / 2 - 192, 272, p->name, 255, 0, 255, TEXT_SCALE_ONE);
    if (spawn_name_edit_mode != 0) return;
    // Mode 0 ended the entry. Setting 3 at once keeps the field running when the name is already
    // in use, and ready for its next opening.
    spawn_name_edit_mode = 3;
    if (is_spawn_point_name_used(map, spawn_edit_point, spawn_name_edit)) {
        spawn_message_timer = 60;
        return;
    }
    spawn_message_timer = 0;
    // The rename needs the old name, and a copy keeps that text intact while the point's own name
    // changes.
    char old_name[WORLD_NAME_SIZE];
    copy_world_name(old_name, p->name);
    rename_spawn_point(map, old_name, spawn_name_edit);
    finish_editing();
}

void run_spawn_point_editing(int map)
{
    if (!point_at(map, spawn_edit_point)) {
        finish_editing();
        return;
    }
    int row = spawn_edit_row;
    bool row_valid = row >= 0 && row < param_row_count;
    switch (spawn_edit_target) {
    case SPAWN_EDIT_VARIABLE:
        if (!row_valid) break;
        // Pickers work directly on the working row, and a result of 0 means the picker has closed.
        spawn_busy = run_parameter_picker(80, 48, spawn_variable_list, param_variable_names[row], 1);
        break;
    case SPAWN_EDIT_VALUE:
        if (!row_valid) break;
        spawn_busy = run_parameter_picker(80, 48, param_list_names[row], param_values[row], 0);
        break;
    // Script and type edits open with row 0 even when the table is empty, so they must not depend
    // on row_valid.
    case SPAWN_EDIT_SCRIPT: spawn_busy = run_parameter_picker(80, 48, spawn_script_list, spawn_script_name, 1); break;
    case SPAWN_EDIT_TYPE: spawn_busy = run_parameter_picker(80, 48, spawn_type_list, spawn_type_name, 1); break;
    case SPAWN_EDIT_NAME: run_name_field(map); return;
    default: finish_editing(); return;
    }
    // A picker whose row went away closes like one that was answered.
    if (!spawn_busy || (!row_valid && spawn_edit_target <= SPAWN_EDIT_VALUE)) finish_editing();
}
