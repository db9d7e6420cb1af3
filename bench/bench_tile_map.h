// The map the drawing benchmarks draw: a 64 by 64 sheet of sixteen 16-pixel
// tiles, a tileset over it, and a map of the given layers and size with a
// tile in every cell, so that every visible cell draws a quad.
#pragma once
#include <allegro.h>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "render/sprite_sets.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"

// The map's index, or -1. The sheet's sprite set in *sheet when given.
inline int make_bench_tile_map(int layers, int size, int *sheet = nullptr)
{
    const int tile_size = 16;
    BITMAP *b = create_bitmap_ex(32, 64, 64);
    clear_to_color(b, makecol32(255, 0, 255));
    for (int t = 0; t < 16; t++)
        rectfill(b, (t % 4) * 16 + 2, (t / 4) * 16 + 2, (t % 4) * 16 + 13, (t / 4) * 16 + 13,
                 makecol32(40 + t * 12, 200 - t * 10, 90));
    char folder[] = "/tmp/bench_tile_map_XXXXXX";
    if (!mkdtemp(folder)) {
        destroy_bitmap(b);
        return -1;
    }
    std::string path = std::string(folder) + "/tiles.bmp";
    save_bitmap(path.c_str(), b, nullptr);
    destroy_bitmap(b);
    int set = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(set, "TILE", tile_size, tile_size, 0, 0);
    std::remove(path.c_str());
    rmdir(folder);
    if (sheet) *sheet = set;

    int tileset = create_tileset(true);
    set_tile_count(tileset, 16);
    tilesets[tileset].tile_size = tile_size;
    tilesets[tileset].image_sprite = set;
    int map = create_tilemap(true);
    if (!allocate_tilemap_planes(map, layers, size, size)) return -1;
    tilemaps[map].tileset = tileset;
    for (int l = 0; l < layers; l++)
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++) set_tile(map, l, x, y, 1 + (x * 7 + y * 3 + l) % 15);
    return map;
}
