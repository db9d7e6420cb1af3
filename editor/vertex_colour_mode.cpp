/*
 * Keeps a colour, an opacity, a size and two choices that the user sets on a panel under the map
 * view. Entering the mode shrinks the view and creates spinners for the room size and the layer;
 * leaving it deletes them. Each frame sets up the view, draws the panel if it is shown and only
 * then handles the mouse, so a moved slider is seen on the next frame. The settings are globals
 * that outlast leaving the mode; INIT and the reset function bring back their defaults.
 */
#include "editor/vertex_colour_mode.h"

#include <cstdio>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/map_editor_modes.h"
#include "editor/panel_modes.h"
#include "editor/simple_gui.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"

// Taken off the screen height on ENTER and passed to the view's set-up on each frame; both need
// the same value for the panel and its spinners to line up.
#define VERTEX_PANEL_HEIGHT 128
// The two spinners of a pair share one ID, as they change the same value.
#define ROOM_WIDTH_SPINNER_ID 1
#define ROOM_HEIGHT_SPINNER_ID 2
// The upper end of the width spinners' range, which starts at 1.
#define ROOM_WIDTH_LIMIT 160
#define ROOM_HEIGHT_LIMIT 120
#define SPINNER_DOWN_FRAME 67
#define SPINNER_UP_FRAME 70
#define SLIDER_LEFT 64
#define SLIDER_LENGTH 320
#define CHOICE_MARKER_FRAME 153
// The wheel's average is divided into this many steps of a whole slider.
#define WHEEL_STEPS_PER_SLIDER 20.0f

float vertex_red = 1.0f, vertex_green = 1.0f, vertex_blue = 1.0f, vertex_opacity = 1.0f;
int vertex_size = 32;
int vertex_slider = 0;
int vertex_choice_a = 1;
int vertex_choice_b = 0;

// The defaults stand in three places: the initialisers above, here and the INIT message. They have
// to be changed together.
void reset_vertex_colour_mode_state()
{
    vertex_red = 1.0f;
    vertex_green = 1.0f;
    vertex_blue = 1.0f;
    vertex_opacity = 1.0f;
    vertex_size = 32;
    vertex_slider = 0;
    vertex_choice_a = 1;
    vertex_choice_b = 0;
}

// The size gives nullptr, as it is an int on a scale of its own. Callers then test for
// VERTEX_SLIDER_SIZE, so a number that names no slider changes nothing.
static float *get_colour_slider(int slider)
{
    switch (slider) {
    case VERTEX_SLIDER_RED: return &vertex_red;
    case VERTEX_SLIDER_GREEN: return &vertex_green;
    case VERTEX_SLIDER_BLUE: return &vertex_blue;
    case VERTEX_SLIDER_OPACITY: return &vertex_opacity;
    default: return nullptr;
    }
}

static float clamp_unit(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

// The spinners at x 448 count down and those at 608 count up. The panel draws its label boxes
// between them, from 480 to 608, at the same heights, so both functions must be changed together.
static void create_vertex_colour_buttons(int vh)
{
    create_spinner_button(MODE_BUTTON_GROUP, ROOM_WIDTH_SPINNER_ID, &room_width, 448, vh + 16, editor_icons,
                          SPINNER_DOWN_FRAME, 0, 1, ROOM_WIDTH_LIMIT, -1, 0);
    create_spinner_button(MODE_BUTTON_GROUP, ROOM_WIDTH_SPINNER_ID, &room_width, 608, vh + 16, editor_icons,
                          SPINNER_UP_FRAME, 0, 1, ROOM_WIDTH_LIMIT, 1, 0);
    create_spinner_button(MODE_BUTTON_GROUP, ROOM_HEIGHT_SPINNER_ID, &room_height, 448, vh + 48, editor_icons,
                          SPINNER_DOWN_FRAME, 0, 1, ROOM_HEIGHT_LIMIT, -1, 0);
    create_spinner_button(MODE_BUTTON_GROUP, ROOM_HEIGHT_SPINNER_ID, &room_height, 608, vh + 48, editor_icons,
                          SPINNER_UP_FRAME, 0, 1, ROOM_HEIGHT_LIMIT, 1, 0);
    create_layer_spinners(448, 608, vh + 80);
}

// A frame that the sprite set lacks is left out.
static void draw_icon(int frame, int x, int y)
{
    if (is_valid_sprite_frame(editor_icons, frame)) draw_masked_frame(editor_icons, frame, x, y, 255, 255, 255);
}

// The outline shows the whole range of 320 pixels, and filled is the part of it in pixels.
static void draw_slider(const char *label, int label_y, int bar_y, int filled, int r, int g, int b)
{
    draw_text(0, label_y, label, r, g, b, 2 * TEXT_SCALE_ONE);
    draw_rect_sized(SLIDER_LEFT, bar_y, SLIDER_LENGTH, 14, r, g, b);
    fill_rect_sized(SLIDER_LEFT, bar_y, filled, 14, r, g, b);
}

// Only draws, from the globals and the given layer; the spinners are drawn after it, on top of the
// background.
static void draw_vertex_colour_panel(int layer, int vh)
{
    char text[32];
    draw_panel_background(vh);
    draw_text_centred(320, vh + 4, "VERTEX COLOUR EDITOR", 255, 255, 255);
    const int frames[7] = {2, 105, 106, 36, 107, 108, 109};
    const int xs[7] = {0, 32, 64, 288, 320, 352, 384};
    for (int k = 0; k < 7; k++) draw_icon(frames[k], xs[k], vh + 16);
    // The markers go over the chosen icons. Choice 1 of the first row is at x 64, on frame 106,
    // and choice 2 of the second at x 384, on frame 109.
    draw_icon(CHOICE_MARKER_FRAME, 32 + 32 * vertex_choice_a, vh + 16);
    draw_icon(CHOICE_MARKER_FRAME, 320 + 32 * vertex_choice_b, vh + 16);
    snprintf(text, sizeof text, "DSP WDTH = %d", room_width);
    draw_label_box(480, vh + 16, 128, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "DSP HGHT = %d", room_height);
    draw_label_box(480, vh + 48, 128, 32, text, 255, 255, 255);
    snprintf(text, sizeof text, "LAYER = %d", layer);
    draw_label_box(480, vh + 80, 128, 32, text, 255, 255, 255);
    // A value of 0.5 fills 160 of the 320 pixels.
    draw_slider("RED", vh + 48, vh + 48, truncate_to_int(vertex_red * SLIDER_LENGTH), 255, 0, 0);
    draw_slider("GR'N", vh + 64, vh + 65, truncate_to_int(vertex_green * SLIDER_LENGTH), 0, 255, 0);
    draw_slider("BLUE", vh + 80, vh + 81, truncate_to_int(vertex_blue * SLIDER_LENGTH), 0, 0, 255);
    draw_slider("OPCT", vh + 96, vh + 97, truncate_to_int(vertex_opacity * SLIDER_LENGTH), 255, 0, 255);
    // The size ends at 160, half the bar's length, so it is doubled: size 32 fills 64 pixels.
    draw_slider("SIZE", vh + 112, vh + 113, 2 * vertex_size, 0, 255, 255);
    // The swatch shows the mixed colour without the opacity.
    fill_rect_sized(385, vh + 49, 46, 46, truncate_to_int(vertex_red * 255), truncate_to_int(vertex_green * 255),
                    truncate_to_int(vertex_blue * 255));
}

// Expects t from 0 to 1 and doesn't clamp it; the caller's bounds on the mouse see to that. For
// the size 0.5 gives 80.
static void set_chosen_slider(float t)
{
    float *colour = get_colour_slider(vertex_slider);
    if (colour) *colour = t;
    else if (vertex_slider == VERTEX_SLIDER_SIZE) vertex_size = truncate_to_int(t * VERTEX_SIZE_LIMIT);
}

// A wheel average of 2 is a step of 0.1, which adds 0.1 to a colour or 16 to the size. The result
// is clamped, as the steps can run past either end.
static void move_chosen_slider_by_wheel(int wheel)
{
    // A fraction of the whole slider: an integer division would give 0 for
    // every wheel average below 20.
    float step = (float)wheel / WHEEL_STEPS_PER_SLIDER;
    float *colour = get_colour_slider(vertex_slider);
    if (colour) *colour = clamp_unit(*colour + step);
    else if (vertex_slider == VERTEX_SLIDER_SIZE)
        vertex_size = clamp_int(vertex_size + truncate_to_int(step * VERTEX_SIZE_LIMIT), 0, VERTEX_SIZE_LIMIT);
}

// The choice rows react only while the panel is shown; the sliders and the wheel don't look at
// shown.
static void handle_vertex_colour_input(unsigned char shown, int mx, int my, int vh)
{
    // Both ends of the bar count, so that 0 and 1 can be reached exactly: x 64 gives 0 and x 384
    // gives 1.
    bool in_sliders =
        my >= vh && mx >= SLIDER_LEFT && mx <= SLIDER_LEFT + SLIDER_LENGTH && my >= vh + 48 && my <= vh + 128;
    // The rows are 16 pixels high: 90 pixels under the view gives 42 / 16 = 2, the blue slider.
    // The choice is made on the press alone, so a drag that strays over another bar still moves
    // the first one.
    if (in_sliders && is_mouse_button_pressed(0)) vertex_slider = (my - vh - 48) / 16;
    if (in_sliders && is_mouse_button_held(0)) set_chosen_slider((float)(mx - SLIDER_LEFT) / (float)SLIDER_LENGTH);
    if (shown && is_mouse_button_pressed(0)) {
        // The rows' right edges belong to their last choice, never to one
        // past it.
        if (point_in_rect(32, vh + 16, 64, 32, mx, my)) vertex_choice_a = clamp_int((mx - 32) / 32, 0, 1);
        if (point_in_rect(320, vh + 16, 96, 32, mx, my)) vertex_choice_b = clamp_int((mx - 320) / 32, 0, 2);
    }
    // The wheel moves the slider chosen last, wherever the mouse is.
    int wheel = get_mouse_axis_average(2);
    if (wheel != 0) move_chosen_slider_by_wheel(wheel);
}

unsigned char run_vertex_colour_mode(int message, unsigned char shown, int *, int scroll_x, int scroll_y, int tilemap,
                                     int mouse_x, int mouse_y, float zoom, int, int layer, int)
{
    switch (message) {
    case MODE_MSG_INIT:
        vertex_red = vertex_green = vertex_blue = vertex_opacity = 1.0f;
        vertex_size = 32;
        vertex_slider = 0;
        vertex_choice_a = 1;
        vertex_choice_b = 0;
        break;
    case MODE_MSG_ENTER:
        // The view size is set first, as the buttons are placed from editor_view_height.
        set_editor_view_size(screen_width, screen_height - VERTEX_PANEL_HEIGHT);
        create_vertex_colour_buttons(editor_view_height);
        break;
    case MODE_MSG_FRAME: {
        PanelModeView view;
        set_up_panel_mode_view(&view, tilemap, scroll_x, scroll_y, mouse_x, mouse_y, zoom, VERTEX_PANEL_HEIGHT, shown);
        // Changes this call's copy of the layer, so that the panel shows one that the tilemap has.
        layer = clamp_layer_to_tilemap(tilemap, layer);
        if (shown) {
            draw_vertex_colour_panel(layer, view.height);
            // While the panel is hidden the spinners are neither updated nor drawn.
            update_buttons();
            draw_buttons(-1, 0);
        }
        handle_vertex_colour_input(shown, mouse_x, mouse_y, view.height);
        break;
    }
    case MODE_MSG_LEAVE:
    case MODE_MSG_SHUTDOWN: delete_button_group(MODE_BUTTON_GROUP); break;
    }
    return 0;
}
