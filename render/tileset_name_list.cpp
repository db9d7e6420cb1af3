/*
 * Lists the loaded tilesets' names on screen, drawing nothing before tilesets exist.
 */
#include "render/tileset_name_list.h"

#include "render/primitives.h"
#include "world/tilesets.h"

void draw_tileset_names()
{
    if (!tilesets) return;
    for (int t = 0; t < tileset_count; t++) draw_text(0, 8 * t, tilesets[t].name, 255, 255, 255, TEXT_SCALE_ONE);
}
