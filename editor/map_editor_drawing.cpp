// The drawing the map editor's modes share: the tile layers, a tile brush,
// the grid, the room guides with the map's border, and the framed label.
#include "editor/map_editor.h"

#include <cstddef>
#include <vector>

#include "editor/editor_menu.h"
#include "render/frame_grids.h"
#include "render/primitives.h"
#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

// What a map's tiles are drawn with; false when there is nothing to draw
// them from (no map, no tileset or no image).
struct TileImage {
    int sprite_set;
    int tile_count;
    int tile_size;
};

static bool get_tile_image(int tilemap, TileImage *image)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m || m->tileset < 0 || m->tileset >= tileset_count) return false;
    image->sprite_set = get_tileset_image_sprite(m->tileset);
    if (!is_valid_sprite_set(image->sprite_set)) return false;
    image->tile_count = get_tileset_tile_count(m->tileset);
    image->tile_size = get_tilemap_tile_size(tilemap);
    return true;
}

// Screen positions far off the view are held where int arithmetic and the
// renderer stay sound.
static int to_screen(double v)
{
    if (v > 1000000.0) return 1000000;
    if (v < -1000000.0) return -1000000;
    return (int)v;
}

// A tile past the tileset's end shows as a red outline of the cell.
static void draw_unknown_tile(const TileImage &image, int x, int y, float zoom)
{
    int size = (int)(zoom * (float)image.tile_size);
    draw_rect(x, y, x + size, y + size, 255, 0, 0);
}

// Cells of the view across (or down): trunc((view / T) / zoom).
static int count_view_cells(int view_size, int tile_size, float zoom)
{
    if (!(zoom > 0.0f) || tile_size < 1) return 0;
    return (int)((float)(view_size / tile_size) / zoom);
}

// The frames of the cells drawn, -1 where a cell shows nothing.
static std::vector<int> view_frames;

void draw_tilemap_layers(int first_layer, int end_layer, int tilemap, int scroll_x, int scroll_y, int view_width,
                         int view_height, float zoom, int vertex_display_mode)
{
    if (vertex_display_mode < 0 || vertex_display_mode > 3) return;
    TileImage image;
    if (!get_tile_image(tilemap, &image)) return;
    int columns = count_view_cells(view_width, image.tile_size, zoom);
    int rows = count_view_cells(view_height, image.tile_size, zoom);
    if (columns < 1 || rows < 1) return;
    float step = zoom * (float)image.tile_size;
    view_frames.assign((size_t)columns * (size_t)rows, -1);
    for (int layer = first_layer; layer < end_layer; layer++) {
        bool unknown = false;
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < columns; i++) {
                int tile = get_tile(tilemap, layer, scroll_x + i, scroll_y + j);
                int &frame = view_frames[(size_t)i + (size_t)columns * j];
                frame = tile > 0 && tile < image.tile_count ? tile : -1;
                if (tile >= image.tile_count) unknown = true;
            }
        draw_scaled_masked_frame_grid(image.sprite_set, view_frames.data(), columns, rows, 0, 0, step, zoom);
        if (!unknown) continue;
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < columns; i++)
                if (get_tile(tilemap, layer, scroll_x + i, scroll_y + j) >= image.tile_count)
                    draw_unknown_tile(image, (int)(step * (float)i), (int)(step * (float)j), zoom);
    }
}

void draw_editing_layers(int tilemap, int scroll_x, int scroll_y, int which, int layer, float zoom,
                         int vertex_display_mode)
{
    Tilemap *m = get_tilemap(tilemap);
    if (!m || m->tileset < 0) return;
    int first = 0, end = m->layers;
    if (which == 1) end = layer + 1;
    else if (which == 2) first = layer, end = layer + 1;
    if (end > m->layers) end = m->layers;
    if (first < 0) first = 0;
    draw_tilemap_layers(first, end, tilemap, scroll_x, scroll_y, editor_view_width, editor_view_height, zoom,
                        vertex_display_mode);
}

void draw_tile_brush(const int16_t *brush, int width, int height, int tilemap, int cell_x, int cell_y, int view_width,
                     int view_height, float zoom)
{
    TileImage image;
    if (!brush || !get_tile_image(tilemap, &image)) return;
    int columns = count_view_cells(view_width, image.tile_size, zoom) - cell_x;
    int rows = count_view_cells(view_height, image.tile_size, zoom) - cell_y;
    if (columns > width) columns = width;
    if (rows > height) rows = height;
    if (columns < 1 || rows < 1) return;
    float step = zoom * (float)image.tile_size;
    view_frames.assign((size_t)columns * (size_t)rows, -1);
    bool unknown = false;
    for (int i = 0; i < columns; i++)
        for (int j = 0; j < rows; j++) {
            int tile = brush[j + height * i];
            view_frames[(size_t)i + (size_t)columns * j] = tile > 0 && tile < image.tile_count ? tile : -1;
            if (tile >= image.tile_count) unknown = true;
        }
    draw_scaled_masked_frame_grid(image.sprite_set, view_frames.data(), columns, rows, cell_x, cell_y, step, zoom);
    if (!unknown) return;
    for (int i = 0; i < columns; i++)
        for (int j = 0; j < rows; j++)
            if (brush[j + height * i] >= image.tile_count)
                draw_unknown_tile(image, (int)(step * (float)(cell_x + i)), (int)(step * (float)(cell_y + j)), zoom);
}

// The grid and guide lines are all level or upright: a one-pixel filled
// rectangle lights the same pixels as the line, both ends included, and
// costs one quad instead of a point a pixel.
static void draw_straight_line(int x0, int y0, int x1, int y1, int r, int g, int b)
{
    if (x0 == x1 || y0 == y1) fill_rect(x0, y0, x1, y1, r, g, b);
    else draw_line(x0, y0, x1, y1, r, g, b);
}

static void draw_grid_lines(int step, int r, int g, int b)
{
    for (int x = 0; x < editor_view_width; x += step) draw_straight_line(x, 0, x, editor_view_height, r, g, b);
    for (int y = 0; y < editor_view_height; y += step) draw_straight_line(0, y, editor_view_width, y, r, g, b);
}

void draw_editor_grid(float zoom, int grid)
{
    if (grid != -1) grid_size = grid;
    int g = (int)((float)grid_size * zoom);
    if (g >= 8 && grid_size > 1) draw_grid_lines(g, 0, 0, 64);
    if (4 * g >= 16 && grid_size > 1) draw_grid_lines(4 * g, 0, 0, 128);
}

// Guides every room along one axis: the world offsets v = 0, room, 2 room
// ... while v < 2 trunc(view / zoom), shifted by the scroll's phase.
static void draw_room_guide_lines(bool vertical, int scroll, int tile_size, float zoom, int room)
{
    if (!(zoom > 0.0f)) return;
    long long spacing = (long long)tile_size * (room < 1 ? 1 : room);
    if (spacing < 1) return;
    int view = vertical ? editor_view_width : editor_view_height;
    int other = vertical ? editor_view_height : editor_view_width;
    long long limit = 2LL * (long long)((float)view / zoom);
    long long phase = ((long long)scroll * tile_size) % spacing;
    for (long long v = 0; v < limit; v += spacing) {
        int at = to_screen((double)zoom * (double)(v - phase));
        if (at >= view) continue;
        if (vertical) draw_straight_line(at, 0, at, other - 1, 64, 64, 64);
        else draw_straight_line(0, at, other - 1, at, 64, 64, 64);
    }
}

void draw_room_guides(int tilemap, int scroll_x, int scroll_y, int tile_size, float zoom, int guide_width,
                      int guide_height)
{
    if (guide_width != -1) room_width = guide_width;
    if (guide_height != -1) room_height = guide_height;
    draw_room_guide_lines(true, scroll_x, tile_size, zoom, room_width);
    draw_room_guide_lines(false, scroll_y, tile_size, zoom, room_height);
    Tilemap *m = get_tilemap(tilemap);
    if (!m) return;
    double sx = (double)scroll_x * tile_size, sy = (double)scroll_y * tile_size;
    int x0 = to_screen(zoom * -sx);
    int x1 = to_screen(zoom * ((double)m->width * tile_size - sx));
    int y0 = to_screen(zoom * -sy);
    int y1 = to_screen(zoom * ((double)m->height * tile_size - sy));
    if (x0 >= 0) draw_straight_line(x0, y0, x0, y1, 255, 0, 0);
    if (x1 < editor_view_width) draw_straight_line(x1, y0, x1, y1, 255, 0, 0);
    if (y0 >= 0) draw_straight_line(x0, y0, x1, y0, 255, 0, 0);
    if (y1 < editor_view_height) draw_straight_line(x0, y1, x1, y1, 255, 0, 0);
}

void draw_label_box(int x, int y, int width, int height, const char *text, int r, int g, int b)
{
    fill_rect(x, y, x + width - 1, y + height - 1, 0, 0, 128);
    fill_rect(x + 6, y + 8, x + width - 7, y + height - 9, 0, 0, 0);
    draw_rect(x, y, x + width - 1, y + height - 1, 0, 0, 255);
    draw_rect(x + 5, y + 7, x + width - 6, y + height - 8, 0, 0, 255);
    draw_text_cut(width / 6 - 3, x + 9, y + 12, text, r, g, b);
}
