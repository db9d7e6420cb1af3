// The editor menu, the editor icons and the editor settings.
#include "editor/editor_menu.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/input.h"
#include "core/files.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_shell.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "editor/word_list_column.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

int editor_icons = -1;
int editor_bitmask_icons = -1;
int editor_side_icons = -1;
int menu_tilemap_scroll = 0;
static int menu_tileset_scroll = 0;
int room_width = 40;
int room_height = 26;

void reset_editor_menu_state()
{
    editor_icons = -1;
    editor_bitmask_icons = -1;
    editor_side_icons = -1;
    menu_tilemap_scroll = 0;
    menu_tileset_scroll = 0;
    room_width = 40;
    room_height = 26;
}

#define MENU_GROUP 1
#define MENU_TILEMAP_SCROLLBAR 0
#define MENU_TILESET_SCROLLBAR 1

// --- icons ---------------------------------------------------------------------

static int load_icon_sheet(const char *folder_name, const char *datafile_name, const char *base_name)
{
    char path[256];
    if (load_from_datfiles) snprintf(path, sizeof path, "%s", datafile_name);
    else snprintf(path, sizeof path, "editor/%s", folder_name);
    // One message for a sheet that is not there, not the image loader's
    // as well: the editors then draw without it.
    bool missing = !load_from_datfiles && !file_exists(path);
    int set = -1;
    if (!missing) {
        set = add_sprite_set(path);
        cut_sprite_set_into_grid(set, base_name, EDITOR_ICON_SIZE, EDITOR_ICON_SIZE, 0, 0);
    }
    // Every editor draws frames up to the last of the grid: a sheet that
    // stops short is reported here rather than showing holes later.
    if (missing || get_sprite_set_frame_count(set) < EDITOR_ICON_COUNT) {
        show_error_format("The editor icon sheet '%s' is missing or holds fewer than %i icons of %i by %i pixels!",
                          path, EDITOR_ICON_COUNT, EDITOR_ICON_SIZE, EDITOR_ICON_SIZE);
    }
    return set;
}

// The sheets are made by tools/make_editor_icons.py and kept in game/editor/.
void load_editor_icons()
{
    editor_icons = load_icon_sheet("editor_gui.bmp", "editor_gui.bmp", "ICON");
    editor_bitmask_icons = load_icon_sheet("editor_bitmask.bmp", "editor_bitmask.bmp", "BITMASK");
    editor_side_icons = load_icon_sheet("editor_object_sides.bmp", "editor_object_sides.bmp", "EDGE_BITMASK");
}

// --- settings --------------------------------------------------------------------

#define EDITOR_SETTINGS_LINE_SIZE 1024

static void read_setting(const char *line, const char *key, int *value, int lowest)
{
    const char *after = find_after(line, key);
    if (!after) return;
    int read = atoi(after);
    if (read >= lowest) *value = read;
}

void load_editor_settings()
{
    FILE *file = open_file(make_project_path("editor_settings.txt"), "r");
    if (!file) {
        if (errno != ENOENT) show_unreadable_file(make_project_path("editor_settings.txt"), errno);
        return;
    }
    skip_byte_order_mark(file);
    char line[EDITOR_SETTINGS_LINE_SIZE + 2];
    while (fgets(line, sizeof line, file)) {
        cut_at_line_end(line);
        upper_text_in_place(line);
        // The room guides divide by the room size: below 1 keeps the start value.
        read_setting(line, "#DEFAULT_ROOM_WIDTH = ", &room_width, 1);
        read_setting(line, "#DEFAULT_ROOM_HEIGHT = ", &room_height, 1);
        read_setting(line, "#NEXT_MAP_UID = ", &next_map_uid, 0);
        if (strstr(line, "#END_OF_FILE")) break;
    }
    fclose(file);
}

void save_editor_settings()
{
    // Written beside the old settings and renamed over them, so a full disk
    // or a cut run never leaves the project without its map uid counter.
    ReplacementFile replacement;
    std::string path = make_project_path("editor_settings.txt");
    FILE *file = open_replacement_file(path.c_str(), &replacement);
    if (!file) {
        show_unsaved_file("Cannot save editor settings!", path.c_str(), get_replacement_error());
        return;
    }
    fprintf(file, "#DEFAULT_ROOM_WIDTH = %i\n", room_width);
    fprintf(file, "#DEFAULT_ROOM_HEIGHT = %i\n", room_height);
    fprintf(file, "#NEXT_MAP_UID = %i\n", next_map_uid);
    fprintf(file, "#END_OF_FILE\n");
    if (!commit_replacement_file(&replacement))
        show_unsaved_file("Cannot save editor settings!", path.c_str(), get_replacement_error());
}

void raise_next_map_uid_past_loaded_maps()
{
    for (int m = 0; m < tilemap_count; m++)
        if (tilemaps[m].uid >= next_map_uid) next_map_uid = tilemaps[m].uid + 1;
}

// --- the menu ----------------------------------------------------------------------

// The lowest "PREFIX_#nnn" that no record and no word-list entry has, so
// that a new record never shares the name (and file) of another.
static void make_free_name(char *buffer, size_t size, const char *prefix, const char *list_name, bool is_map, int self)
{
    for (int counter = 0; counter < 1000000; counter++) {
        char candidate[WORLD_NAME_SIZE];
        snprintf(candidate, sizeof candidate, "%s_#%03d", prefix, counter);
        bool taken = find_parameter_entry_in_list(list_name, candidate) != -1;
        int count = is_map ? tilemap_count : tileset_count;
        // The new record holds a default name already: it does not count.
        for (int i = 0; i < count && !taken; i++) {
            if (i == self) continue;
            const char *other = is_map ? tilemaps[i].name : tilesets[i].name;
            if (strcmp(other, candidate) == 0) taken = true;
        }
        if (!taken) {
            snprintf(buffer, size, "%s", candidate);
            return;
        }
    }
}

static void refresh_column_scrollbar(int id, int count, int x, int *scroll)
{
    if (count <= MENU_LIST_ROWS) return;
    delete_button(MENU_GROUP, id);
    create_vertical_scrollbar(MENU_GROUP, id, scroll, x, 64, 32, 416, 0, count - MENU_LIST_ROWS, 10, 64, 0);
}

static void create_tilemap_from_menu()
{
    int m = create_tilemap(true);
    if (m < 0) return;
    make_free_name(tilemaps[m].name, sizeof tilemaps[m].name, "TILEMAP", "TILEMAPS", true, m);
    insert_parameter_entry_sorted("TILEMAPS", tilemaps[m].name, m);
    refresh_column_scrollbar(MENU_TILEMAP_SCROLLBAR, tilemap_count, 288, &menu_tilemap_scroll);
}

static void create_tileset_from_menu()
{
    int t = create_tileset(true);
    Tileset *tileset = get_tileset(t);
    if (!tileset) return;
    make_free_name(tileset->name, sizeof tileset->name, "TILESET", "TILESETS", false, t);
    snprintf(tileset->load_name, sizeof tileset->load_name, "%s", tileset->name);
    insert_parameter_entry_sorted("TILESETS", tileset->name, t);
    refresh_column_scrollbar(MENU_TILESET_SCROLLBAR, tileset_count, 608, &menu_tileset_scroll);
}

// The record a hovered row names: its entry's value, checked against the
// store (a word-list value comes from a file).
static int hovered_record(const char *list_name, int row)
{
    int first = -1, end = -1;
    get_parameter_list_range(list_name, &first, &end);
    if (row < 0 || first < 0 || first + row >= end) return -1;
    return get_parameter_entry_value(first + row);
}

static void draw_menu_frame()
{
    draw_rect(0, 0, 319, 479, 0, 0, 255);
    draw_rect(320, 0, 639, 479, 0, 0, 255);
    draw_rect(0, 32, 319, 64, 0, 0, 255);
    draw_rect(320, 32, 639, 64, 0, 0, 255);
    for (int i = 0; i < 4; i++) draw_rect(160 * i, 0, 160 * i + 159, 31, 0, 0, 255);
    draw_text_centred(80, 8, "CREATE", 0, 255, 255);
    draw_text_centred(80, 16, "TILEMAP!", 0, 255, 255);
    draw_text_centred(240, 8, "CREATE", 0, 255, 255);
    draw_text_centred(240, 16, "TILESET!", 0, 255, 255);
    draw_text_centred(400, 8, "RELOAD", 0, 255, 255);
    draw_text_centred(400, 16, "SYSTEM", 0, 255, 255);
    draw_text_centred(560, 8, "EXIT", 0, 255, 255);
    draw_text_centred(560, 16, "EDITOR", 0, 255, 255);
    draw_text_centred(160, 44, "----TILEMAPS----", 0, 255, 255);
    draw_text_centred(480, 44, "----TILESETS----", 0, 255, 0);
}

// The four header boxes share their edges: half-open, so one click is one box.
static bool in_header_box(int i, int mx, int my) { return mx >= 160 * i && mx < 160 * (i + 1) && my >= 0 && my <= 32; }

void refuse_kept_file(const char *what, const char *folder, const char *name, bool refused)
{
    const char *how = refused ? "refused" : "damaged";
    // Each of its kinds has a box of its own, as each had its own text.
    std::string kind = std::string(what) + " cannot be edited: " + how;
    std::string text = std::string(what) + " '" + name + "' cannot be edited: its file in '" + folder + "' was " + how +
                       " when it was loaded and is left as it is. The fault and its line are in logfile.txt of the "
                       "working folder (build modes 1 and 2 write it). Mend the file and start the editor again.";
    show_error_message_of_kind(kind.c_str(), text.c_str());
}

unsigned char run_editor_menu(unsigned char first_call)
{
    if (first_call) {
        menu_tilemap_scroll = 0;
        menu_tileset_scroll = 0;
        // Lists already longer than the column scroll from the start, not
        // only once something is created.
        refresh_column_scrollbar(MENU_TILEMAP_SCROLLBAR, tilemap_count, 288, &menu_tilemap_scroll);
        refresh_column_scrollbar(MENU_TILESET_SCROLLBAR, tileset_count, 608, &menu_tileset_scroll);
        return 0;
    }
    // Back from an editor: the columns' scrollbars were hidden over its view.
    show_button_group(MENU_GROUP);
    int mx = get_mouse_x(), my = get_mouse_y();
    clear_screen();
    update_buttons();
    draw_buttons(-1, 0);
    draw_menu_frame();
    int map_row =
        draw_parameter_list_column("TILEMAPS", 8, 72, 256, 400, menu_tilemap_scroll, mx, my, 1, 8, 0, 192, 192);
    int set_row =
        draw_parameter_list_column("TILESETS", 328, 72, 256, 400, menu_tileset_scroll, mx, my, 1, 8, 0, 192, 0);
    unsigned char result = 0;
    if (is_mouse_button_pressed(0)) {
        int map = hovered_record("TILEMAPS", map_row);
        int set = hovered_record("TILESETS", set_row);
        // A file kept as it was read (refused, or damaged) holds only what
        // could be read of it: edits of it could never be saved over it.
        if (map_row != -1 && is_tilemap_index(map) && (tilemaps[map].file_refused || tilemaps[map].file_damaged)) {
            refuse_kept_file("Tilemap", "tilemaps", tilemaps[map].load_name, tilemaps[map].file_refused);
        } else if (map_row != -1 && is_tilemap_index(map)) {
            tilemaps[map].changed = 1;
            hide_button_group(MENU_GROUP);
            result = run_map_editor(1, map);
            program_mode = PROGRAM_MODE_TILEMAP_EDITOR;
        } else if (set_row != -1 && get_tileset(set) &&
                   (get_tileset(set)->file_refused || get_tileset(set)->file_damaged)) {
            refuse_kept_file("Tileset", "tilesets", get_tileset(set)->load_name, get_tileset(set)->file_refused);
        } else if (set_row != -1 && get_tileset(set)) {
            get_tileset(set)->changed = 1;
            hide_button_group(MENU_GROUP);
            result = run_tileset_editor(1, set);
            program_mode = PROGRAM_MODE_TILESET_EDITOR;
        } else if (in_header_box(0, mx, my)) {
            create_tilemap_from_menu();
        } else if (in_header_box(1, mx, my)) {
            create_tileset_from_menu();
        } else if (in_header_box(3, mx, my)) {
            program_mode = PROGRAM_MODE_QUIT;
        }
    }
    if (is_valid_sprite_frame(editor_icons, EDITOR_CURSOR_FRAME))
        draw_masked_frame(editor_icons, EDITOR_CURSOR_FRAME, mx, my, 255, 255, 255);
    if (is_key_pressed(KEYCODE_ESCAPE)) {
        program_mode = PROGRAM_MODE_QUIT;
        return 1;
    }
    return result;
}

void leave_editor_for_quit()
{
    if (program_mode == PROGRAM_MODE_TILEMAP_EDITOR) {
        send_to_all_map_editing_modes(MODE_MSG_SHUTDOWN);
        leave_requested = 0;
    } else if (program_mode == PROGRAM_MODE_TILESET_EDITOR) {
        leave_tileset_editor();
    }
    program_mode = PROGRAM_MODE_QUIT;
}
