/*
 * Runs the mode that places helper tags and gives them vectors by dragging. A frame takes the
 * input first and draws after it, so a change shows at once. A press in the view puts the chosen
 * tag on the cell with a zero vector and remembers that cell; while the button is held over the
 * view, each frame sets the vector anew to reach the cell under the mouse. Entering creates the
 * panel's buttons and leaving deletes them, while frames enable or disable them with the panel.
 */
#include "editor/helper_tag_mode.h"

#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/helper_tags.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/panel_modes.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"

#define HELPER_PANEL_HEIGHT 96
#define HELPER_TAG_RADIO_ID 1
// Tag n has its picture at frame 159 + n, as in draw_helper_tags, so the first face, 160, belongs
// to tag 1 and the pointer's base is one lower.
#define HELPER_TAG_FIRST_FACE 160
#define HELPER_TAG_POINTER_FRAME 159

int current_helper_tag = 1;
// Set by a press in the view and cleared by the release or by leaving the mode. The start cell is
// read only while it is set.
unsigned char helper_tag_drag = 0;
// The cell whose vector is being dragged.
static int helper_tag_drag_x = 0, helper_tag_drag_y = 0;

void reset_helper_tag_mode_state()
{
    current_helper_tag = 1;
    helper_tag_drag = 0;
    helper_tag_drag_x = 0;
    helper_tag_drag_y = 0;
}

static void create_helper_tag_buttons(int vw, int vh)
{
    // Tags count from 1, since the drawing takes 0 as an empty cell, so button i stands for tag i
    // + 1.
    for (int i = 0; i < HELPER_TAG_COUNT; i++)
        create_radio_button_alt(MODE_BUTTON_GROUP, HELPER_TAG_RADIO_ID, &current_helper_tag, 32 * i, vh + 32,
                                editor_icons, HELPER_TAG_FIRST_FACE + i, 0, i + 1);
    create_layer_spinners(vw - 128, vw - 32, vh + 48);
}

static void edit_helper_tags(int tilemap, int layer, const PanelModeView &view)
{
    if (is_mouse_button_pressed(0)) {
        helper_tag_drag = 1;
        helper_tag_drag_x = view.cell_x;
        helper_tag_drag_y = view.cell_y;
        set_helper_tag(tilemap, view.cell_x, view.cell_y, layer, 0, 0, current_helper_tag);
    }
}

static void draw_helper_pointer(const PanelModeView &view, float zoom)
{
    int t = view.tile_size;
    int x = truncate_to_int((float)(view.screen_cell_x * t) * zoom);
    int y = truncate_to_int((float)(view.screen_cell_y * t) * zoom);
    int frame = HELPER_TAG_POINTER_FRAME + current_helper_tag;
    if (is_valid_sprite_frame(editor_icons, frame))
        draw_scaled_masked_frame(editor_icons, frame, x, y, zoom * (float)t / (float)EDITOR_ICON_SIZE, 255, 255, 255);
    draw_rect_sized(x, y, t, t, 255, 255, 255);
}

static void draw_helper_panel(int layer, const PanelModeView &view)
{
    int vh = view.height, vw = view.width;
    char text[32];
    draw_panel_background(vh);
    draw_label_box(vw - 128, vh + 16, 128, 32, "EDITING LAYER", 255, 255, 255);
    snprintf(text, sizeof text, "%3d", layer);
    draw_label_box(vw - 96, vh + 48, 64, 32, text, 255, 255, 255);
    draw_text_centred(vw / 2, vh + 12, "HELPER TAG EDITOR", 255, 255, 255);
}

static void run_helper_frame(unsigned char shown, int scroll_x, int scroll_y, int tilemap, int mouse_x, int mouse_y,
                             float zoom, int layer)
{
    if (!get_tilemap(tilemap)) return;
    PanelModeView view;
    set_up_panel_mode_view(&view, tilemap, scroll_x, scroll_y, mouse_x, mouse_y, zoom, HELPER_PANEL_HEIGHT, shown);
    // The layer comes from the caller, so it is brought into this map's range before a tag is
    // written or a layer drawn.
    layer = clamp_layer_to_tilemap(tilemap, layer);
    if (mouse_y < view.height) edit_helper_tags(tilemap, layer, view);
    // The vector follows the mouse over the view; the drag ends with the
    // release wherever the mouse is then.
    if (helper_tag_drag && !is_mouse_button_held(0)) helper_tag_drag = 0;
    // Over the panel the vector keeps its last value. Dragging from cell (5, 5) to (8, 4) passes
    // on (3, -1).
    if (helper_tag_drag && mouse_y < view.height)
        set_helper_tag(tilemap, helper_tag_drag_x, helper_tag_drag_y, layer, view.cell_x - helper_tag_drag_x,
                       view.cell_y - helper_tag_drag_y, -1);
    if (tilemap_has_tileset(tilemap)) {
        draw_tilemap_layers(layer, layer + 1, tilemap, scroll_x, scroll_y, view.width, view.height, zoom, 0);
        draw_room_guides(tilemap, scroll_x, scroll_y, view.tile_size, zoom, room_width, room_height);
        // While dragging, the mouse is on the target cell, so the cell the drag began on is named
        // instead; otherwise the vector being edited would not be drawn.
        if (helper_tag_drag)
            draw_helper_tags(tilemap, scroll_x, scroll_y, layer, zoom, helper_tag_drag_x, helper_tag_drag_y);
        else draw_helper_tags(tilemap, scroll_x, scroll_y, layer, zoom, view.cell_x, view.cell_y);
    }
    draw_helper_pointer(view, zoom);
    if (shown) {
        enable_button_group(MODE_BUTTON_GROUP);
        draw_helper_panel(layer, view);
        update_buttons();
        draw_buttons(-1, 0);
    } else {
        disable_button_group(MODE_BUTTON_GROUP);
    }
}

unsigned char run_helper_tag_mode(int message, unsigned char shown, int *, int scroll_x, int scroll_y, int tilemap,
                                  int mouse_x, int mouse_y, float zoom, int, int layer)
{
    switch (message) {
    case MODE_MSG_INIT:
        current_helper_tag = 1;
        helper_tag_drag = 0;
        break;
    case MODE_MSG_ENTER:
        set_editor_view_size(screen_width, screen_height - HELPER_PANEL_HEIGHT);
        // The view size has to be set before this, as the buttons are placed by it. They start
        // disabled, and a frame with the panel shown enables them.
        create_helper_tag_buttons(editor_view_width, editor_view_height);
        disable_button_group(MODE_BUTTON_GROUP);
        break;
    case MODE_MSG_FRAME: run_helper_frame(shown, scroll_x, scroll_y, tilemap, mouse_x, mouse_y, zoom, layer); break;
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN:
        delete_button_group(MODE_BUTTON_GROUP);
        helper_tag_drag = 0;
        break;
    }
    return 0;
}
