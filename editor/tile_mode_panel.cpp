// The tile mode's panel on the right of the screen: the size spinners, the
// rows of tool choices, the tileset box and the lay-out button.
#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tile_mode.h"
#include "editor/tile_mode_panel.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"

// Draws the panel and turns clicks into writes to the tile mode's shared variables, keeping no
// state of its own. The spinner buttons hold pointers to the three spin sizes, while clicks change
// the tool, paste and icon choices directly. Drawing and clicking each spell out the same pixel
// offsets from panel_x, so a row moved in one must be moved in the other.
#define SPINNER_DOWN_FRAME 67
#define SPINNER_UP_FRAME 70
#define CHOICE_MARKER_FRAME 242
#define LAY_OUT_FRAME 50

static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

void create_tile_panel_buttons(int panel_x)
{
    // Each target gets two buttons sharing one limit, one stepping by -1 and one by 1. Rows fall
    // at y 32, 64 and 96, level with the labels that draw_tile_panel prints between the buttons.
    int *targets[3] = {&spin_width, &spin_height, &spin_layers};
    for (int row = 0; row < 3; row++) {
        int y = 32 + 32 * row;
        create_spinner_button(MODE_BUTTON_GROUP, 0, targets[row], panel_x + 48, y, editor_icons, SPINNER_DOWN_FRAME, 0,
                              0, TILE_SPINNER_LIMIT, -1, 0);
        create_spinner_button(MODE_BUTTON_GROUP, 0, targets[row], panel_x + 208, y, editor_icons, SPINNER_UP_FRAME, 0,
                              0, TILE_SPINNER_LIMIT, 1, 0);
    }
    disable_button_group(MODE_BUTTON_GROUP);
}

// The marker sits 32 pixels left of the chosen icon: choice 1 puts it at panel_x + 112, beside the
// icon at panel_x + 144.
static void draw_choice_row(int y, int first_frame, int choice, int panel_x)
{
    for (int i = 0; i < 3; i++) draw_icon(first_frame + i, panel_x + 80 + 64 * i, y);
    draw_icon(CHOICE_MARKER_FRAME, panel_x + 48 + 64 * choice, y);
}

void draw_tile_panel(int tilemap, int panel_x)
{
    Tilemap *m = get_tilemap(tilemap);
    fill_rect(panel_x, 0, screen_width, screen_height, 0, 0, 0);
    draw_line(panel_x, 0, panel_x, screen_height, 255, 255, 255);
    draw_text_centred(panel_x + 128, 12, "TILEMAP EDITOR", 255, 255, 255);
    draw_icon(10, panel_x + 16, 32);
    draw_icon(8, panel_x + 16, 224);
    draw_icon(2, panel_x + 16, 256);
    draw_icon(20, panel_x + 16, 288);
    draw_icon(9, panel_x + 16, 320);
    draw_choice_row(224, 63, tile_icon_choice, panel_x);
    draw_choice_row(256, 60, paste_mode, panel_x);
    draw_choice_row(288, 83, tile_tool, panel_x);
    char text[64];
    snprintf(text, sizeof text, " WIDTH = %d", spin_width);
    draw_label_box(panel_x + 80, 32, 128, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "HEIGHT = %d", spin_height);
    draw_label_box(panel_x + 80, 64, 128, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "LAYERS = %d", spin_layers);
    draw_label_box(panel_x + 80, 96, 128, 32, text, 255, 255, 255);
    // A tilemap that cannot be found still gets a box, reading UNSET.
    draw_label_box(panel_x + 48, 320, 192, 32, m ? m->default_tileset_name : "UNSET", 255, 255, 255);
    draw_icon(35, panel_x + 16, 384);
    draw_icon(LAY_OUT_FRAME, panel_x + 48, 384);
}

// A click on one of a row's three 64-pixel columns from panel x + 48.
static void click_choice_row(int y, int panel_x, int mx, int my, int *choice)
{
    // Rows meet at their edges: half-open, so a click on the line they share
    // is the lower row's alone.
    if (point_in_box(panel_x + 48, y, panel_x + 239, y + 31, mx, my)) *choice = (mx - panel_x - 48) / 64;
}

void click_tile_panel(int tilemap, int panel_x, int mx, int my)
{
    if (point_in_box(panel_x + 48, 384, panel_x + 80, 416, mx, my)) lay_out_tileset(tilemap);
    if (point_in_box(panel_x + 16, 320, panel_x + 240, 352, mx, my)) tileset_picker_open = 1;
    // The column comes from integer division: a click at panel_x + 176 gives (176 - 48) / 64 = 2.
    // The box stops at panel_x + 239, so the choice stays within 0 to 2.
    click_choice_row(224, panel_x, mx, my, &tile_icon_choice);
    click_choice_row(256, panel_x, mx, my, &paste_mode);
    click_choice_row(288, panel_x, mx, my, &tile_tool);
}
