// The tileset editor driven frame by frame through the input seam, on a copy
// of the sample game with a few images of its own and icon sheets made by
// ImageMagick, under the GL test screen.
#pragma once
#include <string>

#include "core/input.h"
#include "tests/support/temp_folder.h"
#include "world/tilesets.h"

// SPRITES values of the session's images (16-pixel tiles).
#define SESSION_IMAGE_BIG 0    // 256 by 64: 64 tiles
#define SESSION_IMAGE_TILES 1  // the sample game's 128 by 32 sheet: 16 tiles
#define SESSION_IMAGE_WIDE 2   // 640 by 32: 40 tiles
#define SESSION_IMAGE_FONT 3   // the sample game's font, for the texts

struct TilesetEditorSession {
    TempFolder folder{true};
    RawInput feed;
    int tileset = -1;

    TilesetEditorSession();
    ~TilesetEditorSession();

    // A tileset as the menu creates it (no image), opened in the editor.
    int open_new_tileset();
    // A new tileset opened and given the image by clicking its entry in the
    // image list.
    int open_tileset_with_image(int image);
    void open(int tileset_index);

    // One logic step with the feed as it stands; the editor's result.
    unsigned char step();
    // Steps with the mouse at (x, y) and the given buttons (bit 0 left,
    // 1 right, 2 middle) held.
    unsigned char at(int x, int y, int buttons = 0);
    // A press and release of the buttons at (x, y).
    void click(int x, int y, int buttons = 1);
    void key(int code, bool down) { feed.key_down[code] = down ? 1 : 0; }
    // A key pressed for one step and released in the next.
    void tap(int code);
    void wheel(int x, int y, int clicks);

    Tile &tile(int n);
    // The screen centre of tile n at zoom 1 with no scroll.
    int tile_x(int n) const;
    int tile_y(int n) const;
    int columns = 8;
};

// Makes a BMP3 image of width by height pixels at path: 16-pixel tiles in
// shades of one colour so that every tile is told apart.
void make_tile_sheet(const std::string &path, int width, int height);
// The three editor icon sheets in the folder's editor/ (each icon magenta
// with a marker in its top left corner), for load_editor_icons.
void make_editor_icon_sheets(const TempFolder &folder);
