// The general statistics mode (conveyors, acceleration, friction, bounce) and
// the energy and weakness mode (energy and damage-type bits per side).
#include "editor/tileset_modes.h"

#include <cstdio>
#include <cstring>

#include "core/input.h"
#include "core/maths.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "world/tilesets.h"

// --- general statistics ----------------------------------------------------------

enum { STAT_ACCEL_X, STAT_ACCEL_Y, STAT_CONVEY_X, STAT_CONVEY_Y, STAT_FRICTION, STAT_BOUNCE, STAT_COUNT };
// The values being edited, by STAT_ index. The spinners change them, and a frame copies them to or
// from the tile under the mouse.
static int statistics[STAT_COUNT];

// One statistic's place on the panel, its range and its caption. Both of its spinners get the same
// low and high.
struct StatisticControl {
    int x;  // of the decrementing spinner; the incrementing one is 32 to its right
    int low, high;
    const char *label;
    int label_x;
    // Changes the display only: a value of 20 is shown as "20%" but stored as 20.
    bool percent;
};
// The rows must stay in the order of the STAT_ values, as the same index picks the row, the edited
// value and the tile's field. Each label_x is x + 32, which centres the caption on the line
// between the two spinners.
static const StatisticControl STATISTIC_CONTROLS[STAT_COUNT] = {
    {0, -128, 128, "ACCELL X", 32, false},      {96, -128, 128, "ACCELL Y", 128, false},
    {192, -1280, 1280, "CONVEY X", 224, false}, {288, -1280, 1280, "CONVEY Y", 320, false},
    {480, 0, 100, "FRICTION", 512, true},       {576, 0, 1000, "BOUNCE", 608, true},
};

// Painting and picking both go through this one mapping, so they can't disagree about a field. The
// default stands for STAT_BOUNCE: a new statistic without a case of its own would land in bounce.
static int32_t *statistic_field(Tile &t, int which)
{
    switch (which) {
    case STAT_ACCEL_X: return &t.accel_x;
    case STAT_ACCEL_Y: return &t.accel_y;
    case STAT_CONVEY_X: return &t.convey_x;
    case STAT_CONVEY_Y: return &t.convey_y;
    case STAT_FRICTION: return &t.friction;
    default: return &t.bounce;
    }
}

// ENTER ties two spinners to each entry of statistics. On each frame button 0 writes all six
// values to the tile under the mouse and button 1 reads them back from it, before the values are
// drawn.
unsigned char run_general_statistic_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    int vh = tileset_view_height;
    switch (message) {
    case MODE_MSG_INIT:
        for (int &v : statistics) v = 0;
        break;
    case MODE_MSG_ENTER:
        for (int i = 0; i < STAT_COUNT; i++) {
            const StatisticControl &c = STATISTIC_CONTROLS[i];
            // Two spinners share one value, with steps of -1 and 1. For friction they are at x 480
            // and 512, and both keep to 0 to 100.
            create_spinner_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &statistics[i], c.x, vh + 64,
                                  editor_icons, 67, 0, c.low, c.high, -1, 0);
            create_spinner_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &statistics[i], c.x + 32, vh + 64,
                                  editor_icons, 70, 0, c.low, c.high, 1, 0);
        }
        break;
    case MODE_MSG_FRAME: {
        Tile *tiles = get_tileset(tileset)->tiles;
        if (is_over_tile(tile, mouse_x, mouse_y)) {
            Tile &t = tiles[tile];
            if (is_mouse_button_held(0)) {
                // The flag is derived from the values: cleared first, then set by the first one
                // that isn't 0. Painting with only friction at 20 gives 1, and painting with all
                // at 0 switches the tile's statistics off.
                t.has_stats = 0;
                for (int i = 0; i < STAT_COUNT; i++) {
                    *statistic_field(t, i) = statistics[i];
                    if (statistics[i] != 0) t.has_stats = 1;
                }
            } else if (is_mouse_button_held(1)) {
                // The values are taken as they are, without the controls' limits.
                for (int i = 0; i < STAT_COUNT; i++) statistics[i] = *statistic_field(t, i);
            }
        }
        draw_tileset_mode_title("GENERAL STATISTIC EDITING MODE");
        for (int i = 0; i < STAT_COUNT; i++) {
            const StatisticControl &c = STATISTIC_CONTROLS[i];
            char text[32];
            snprintf(text, sizeof text, c.percent ? "%d%%" : "%d", statistics[i]);
            draw_text_centred(c.label_x, vh + 96, c.label, 255, 255, 255);
            draw_text_centred(c.label_x, vh + 104, text, 255, 255, 255);
        }
        draw_buttons(-1, 0);
        break;
    }
    default: break;
    }
    return 0;
}

// --- energy and weakness -------------------------------------------------------------

static int vulnerability_rows[4];
// The energy that painting gives to a vulnerable tile; the horizontal gauge sets it.
static int current_energy = 1;
// The upper end of the energy gauge, itself set by the vertical gauge. It is an editor setting and
// is not stored in the tile.
static int energy_maximum = 50;
// When set, just row 0 is shown and written.
static int one_row = 0;
static int vulnerable = 1;
// What the current drag over the bit grid does: 1 sets bits, 0 clears them.
static int paint_value = 1;

// Covers the state of both modes in this file, with the same values as their INIT messages; a
// changed default has to be changed in both places and in the initialisers above.
void reset_tileset_modes_statistics_state()
{
    std::memset(statistics, 0, sizeof statistics);
    std::memset(vulnerability_rows, 0, sizeof vulnerability_rows);
    current_energy = 1;
    energy_maximum = 50;
    one_row = 0;
    vulnerable = 1;
    paint_value = 1;
}

// The index is the row's index in a tile's vulnerability array.
static const char *const ROW_NAMES[4] = {"TOP", "RIGHT", "BOTTOM", "LEFT"};

// With one_row on, rows 1 to 3 of the tile keep what they held, and one_vulnerability_row tells
// that row 0 is the one in use. A tile that is not vulnerable gets energy 0 and no single-row
// flag, whatever the panel holds.
static void write_energy(Tile &t)
{
    int rows = one_row ? 1 : 4;
    if (vulnerable) {
        t.vulnerable = 1;
        for (int r = 0; r < rows; r++) t.vulnerability[r] = vulnerability_rows[r];
        t.energy = current_energy;
        t.one_vulnerability_row = one_row ? 1 : 0;
    } else {
        t.vulnerable = 0;
        for (int r = 0; r < rows; r++) t.vulnerability[r] = 0;
        t.energy = 0;
        t.one_vulnerability_row = 0;
    }
}

// Takes all four rows even from a single-row tile, so that switching one_row off afterwards shows
// what its other rows hold. The flags are reduced to 0 or 1 for the toggle buttons.
static void grab_energy(const Tile &t)
{
    for (int r = 0; r < 4; r++) vulnerability_rows[r] = t.vulnerability[r];
    current_energy = t.energy;
    one_row = t.one_vulnerability_row != 0;
    vulnerable = t.vulnerable != 0;
}

// Handles the mouse and draws in one pass, each cell being changed before it is drawn, so a click
// shows in the same frame. The cells are 24 by 12 pixels: bit 5 of row 1 starts at x 216 and 76
// pixels under the view.
static void run_bit_grid(int mouse_x, int mouse_y)
{
    int vh = tileset_view_height;
    int rows = one_row ? 1 : 4;
    for (int r = 0; r < rows; r++) {
        int y = vh + 64 + 12 * r;
        draw_text_right(64, y + 2, ROW_NAMES[r], 255, 255, 255);
        for (int i = 0; i < 16; i++) {
            int x = 96 + 24 * i;
            int bit = 1 << i;
            if (mouse_x >= x && mouse_x < x + 24 && mouse_y >= y && mouse_y < y + 12) {
                // The first cell pressed decides for the whole drag. Pressing on a set bit makes
                // paint_value 0, and every cell then dragged over is cleared; flipping each cell
                // instead would change it again on each frame the button is held.
                if (is_mouse_button_pressed(0)) paint_value = (vulnerability_rows[r] & bit) ? 0 : 1;
                if (is_mouse_button_held(0)) {
                    if (paint_value) vulnerability_rows[r] |= bit;
                    else vulnerability_rows[r] &= ~bit;
                }
            }
            char text[8];
            snprintf(text, sizeof text, "%d", i);
            bool set = (vulnerability_rows[r] & bit) != 0;
            // White for a set bit, red for a cleared one.
            draw_text_centred(x + 12, y + 2, text, 255, set ? 255 : 0, set ? 255 : 0);
            draw_rect(x, y, x + 23, y + 11, 0, 0, 255);
        }
    }
    char text[32];
    snprintf(text, sizeof text, "ENERGY = %i", current_energy);
    draw_text(96, vh + 124, text, 255, 255, 255, TEXT_SCALE_ONE);
    snprintf(text, sizeof text, "0-%d", energy_maximum);
    draw_text_right(64, vh + 136, text, 255, 255, 255);
}

// Runs on every frame, since which buttons exist depends on vulnerable and the energy gauge's
// range on energy_maximum. The old group has to go first, or the buttons would pile up.
static void make_energy_buttons()
{
    int vh = tileset_view_height;
    delete_button_group(TILESET_MODE_BUTTON_GROUP);
    create_toggle_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &vulnerable, 576, vh + 64, editor_icons, 90,
                         0);
    // The toggle above stays, so that the tile settings can be switched on again.
    if (!vulnerable) return;
    create_toggle_button(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &one_row, 576, vh + 128, editor_icons, 89,
                         0);
    // Runs from 50 to 500 in steps of 50. The energy gauge below steps by a fiftieth of this
    // maximum: 1 at 50, 10 at 500.
    create_vertical_gauge(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &energy_maximum, 504, vh + 64, 48, 96, 50,
                          500, 50, 0, 0, 1);
    // The energy stays what was grabbed or set, above the gauge's maximum
    // too: the gauge then shows full, and painting writes the grabbed value.
    create_horizontal_gauge(TILESET_MODE_BUTTON_GROUP, TILESET_MODE_BUTTON_ID, &current_energy, 96, vh + 136, 384, 24,
                            0, energy_maximum, max_int(1, energy_maximum / 50), 0, 0, 1);
}

// There is no ENTER case, as each frame builds its own buttons. They are made before draw_buttons,
// so what is drawn fits the current settings.
unsigned char run_energy_weakness_mode(int message, int *, int tileset, int tile, int mouse_x, int mouse_y)
{
    switch (message) {
    case MODE_MSG_INIT:
        for (int &row : vulnerability_rows) row = 0;
        current_energy = 1;
        energy_maximum = 50;
        one_row = 0;
        vulnerable = 1;
        paint_value = 1;
        break;
    case MODE_MSG_FRAME: {
        Tile *tiles = get_tileset(tileset)->tiles;
        if (is_over_tile(tile, mouse_x, mouse_y)) {
            if (is_mouse_button_held(0)) write_energy(tiles[tile]);
            else if (is_mouse_button_held(1)) grab_energy(tiles[tile]);
        }
        draw_tileset_mode_title("ENERGY AND WEAKNESS SELECTION MODE");
        // The rows are hidden but not cleared while vulnerable is off, so switching it on again
        // brings the same bits back.
        if (vulnerable) run_bit_grid(mouse_x, mouse_y);
        make_energy_buttons();
        draw_buttons(-1, 0);
        break;
    }
    default: break;
    }
    return 0;
}
