/*
 * Sets up a tileset editor that tests can drive one frame at a time. The constructor writes images
 * and parameter lists into the temporary game folder, loads them into the program's global state
 * and installs the session's own input feed. Tests then change that feed, and step() has
 * update_input take it in before the editor runs a frame; the mouse and key helpers all end in
 * step(). The destructor resets the shared state for the next session.
 */
#include "editor/editor_state.h"
#include "render/render_state.h"
#include "tests/support/tileset_editor_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/simple_gui.h"
#include "editor/tileset_editor.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/image_magick.h"
#include "world/world_state.h"

// ASSERT_TRUE returns from this helper alone, so after a failed convert the caller still carries
// on, with the test marked as failed.
static void run_convert(const std::string &arguments, const std::string &path)
{
    ASSERT_TRUE(make_image(arguments, "BMP3", path)) << "ImageMagick's convert failed: " << arguments;
}

void make_tile_sheet(const std::string &path, int width, int height)
{
    std::string draw;
    int n = 0;
    for (int y = 0; y < height; y += 16)
        for (int x = 0; x < width; x += 16, n++) {
            char rect[128];
            // The factors spread neighbouring tiles' colours, and the remainders keep each channel
            // below 256: tile 1 is rgb(47,73,119), drawn from (17,1) to (30,14). The pixel left
            // free on each side shows the black ground as a border.
            snprintf(rect, sizeof rect, " -fill 'rgb(%d,%d,%d)' -draw 'rectangle %d,%d %d,%d'", 40 + (n * 7) % 200,
                     60 + (n * 13) % 180, 90 + (n * 29) % 160, x + 1, y + 1, x + 14, y + 14);
            draw += rect;
        }
    run_convert("-size " + std::to_string(width) + "x" + std::to_string(height) + " xc:black" + draw, path);
}

// An icon sheet: magenta (see-through) icons, each with a marker in its top
// left corner in the sheet's colour, so that overlays show where they land.
static void make_icon_sheet(const std::string &path, const char *colour)
{
    std::string draw = std::string(" -fill '") + colour + "'";
    // 16 by 16 icons of 32 pixels fill the 512 by 512 sheet; icon 17 starts at (32,32), its marker
    // at (34,34).
    for (int i = 0; i < 256; i++) {
        int x = (i % 16) * 32, y = (i / 16) * 32;
        char rect[96];
        snprintf(rect, sizeof rect, " -draw 'rectangle %d,%d %d,%d'", x + 2, y + 2, x + 6, y + 6);
        draw += rect;
    }
    run_convert("-size 512x512 xc:magenta" + draw, path);
}

void make_editor_icon_sheets(const TempFolder &folder)
{
    // Written for its parent folder: editor/ has to exist before the sheets go into it.
    folder.write_file("editor/.keep", "");
    make_icon_sheet(folder.path() + "/editor/editor_gui.bmp", "white");
    make_icon_sheet(folder.path() + "/editor/editor_bitmask.bmp", "yellow");
    make_icon_sheet(folder.path() + "/editor/editor_object_sides.bmp", "cyan");
}

TilesetEditorSession::TilesetEditorSession()
{
    open_gl_test_screen();
    std::strcpy(project_name, "zentha");
    load_from_datfiles = 0;
    std::string sprites = folder.path() + "/zentha/sprites/";
    make_tile_sheet(sprites + "BIG[SET][16][16][0][0].BMP", 256, 64);
    make_tile_sheet(sprites + "WIDE[SET][16][16][0][0].BMP", 640, 32);
    make_editor_icon_sheets(folder);
    folder.write_file("zentha/gpl_list_size.txt", "9\n");
    // The SPRITES values must stay equal to the SESSION_IMAGE_ defines, which tests pass as image
    // numbers.
    folder.write_file("zentha/global_parameter_list.txt",
                      "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST EXTENSION = .BMP\n#PARAMETER LIST SIZE = 4\n"
                      "BIG[SET][16][16][0][0] = 0\nTILES[SET][16][16][0][0] = 1\nWIDE[SET][16][16][0][0] = 2\n"
                      "FONT[SET][6][8][0][0] = 3\n"
                      "#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST SIZE = 2\nEXPLOSION = 0\nSAUCER = 1\n"
                      "#PARAMETER LIST NAME = VARIABLE\n#PARAMETER LIST SIZE = 3\nENERGY = 2\nX = 0\nY = 1\n"
                      "#END_OF_PARAMETER_LIST\n");
    clear_parameter_lists();
    load_parameter_lists();
    reset_editor_state();
    reset_render_state();
    reset_world_state();
    load_sprites_from_parameter_list();
    system_font_sprite = SESSION_IMAGE_FONT;
    load_editor_icons();
    // The feed has no initial value of its own, so it is zeroed before the input code gets its
    // address.
    std::memset(&feed, 0, sizeof feed);
    set_input_feed(&feed);
    reset_key_states();
    reset_mouse_states();
    update_input();
}

TilesetEditorSession::~TilesetEditorSession()
{
    reset_editor_state();
    // The feed is a member and dies with the session, so the input code must let go of it here.
    set_input_feed(nullptr);
    reset_render_state();
    reset_world_state();
    clear_parameter_lists();
}

void TilesetEditorSession::open(int tileset_index)
{
    tileset = tileset_index;
    program_mode = PROGRAM_MODE_TILESET_EDITOR;
    run_tileset_editor(1, tileset);
}

int TilesetEditorSession::open_new_tileset()
{
    int t = create_tileset(true);
    open(t);
    return t;
}

// The click lands mid-row: image 2 has the row from y 48 to 55 and is clicked at y 52. The columns
// are read only afterwards, as they depend on the chosen image; tile_x() and tile_y() need them.
int TilesetEditorSession::open_tileset_with_image(int image)
{
    int t = open_new_tileset();
    step();
    // The image list is drawn from (160, 32), a line every 8 pixels.
    click(200, 36 + 8 * image);
    columns = get_tileset_grid_columns(t);
    return t;
}

unsigned char TilesetEditorSession::step()
{
    update_input();
    return run_tileset_editor(0, -1);
}

unsigned char TilesetEditorSession::at(int x, int y, int buttons)
{
    feed.mouse_x = x;
    feed.mouse_y = y;
    feed.mouse_buttons = buttons;
    return step();
}

// Takes two steps, so the editor sees the press and the release in separate frames.
void TilesetEditorSession::click(int x, int y, int buttons)
{
    at(x, y, buttons);
    at(x, y, 0);
}

void TilesetEditorSession::tap(int code)
{
    key(code, true);
    step();
    key(code, false);
    step();
}

void TilesetEditorSession::wheel(int x, int y, int clicks)
{
    // The wheel position is a running total, so clicks are added to it; a negative count turns it
    // back.
    feed.mouse_z += clicks;
    at(x, y, 0);
}

Tile &TilesetEditorSession::tile(int n) { return get_tileset(tileset)->tiles[n]; }

// With 16 columns, tile 18 is in column 2 of row 1, so its centre is (40, 24).
int TilesetEditorSession::tile_x(int n) const { return (n % columns) * 16 + 8; }
int TilesetEditorSession::tile_y(int n) const { return (n / columns) * 16 + 8; }
