// The names of the project's tilesets written down the screen, a check of
// what loaded that needs no editor.
#pragma once

// Every tileset's name in white, one per 8-pixel line from the screen's
// top-left corner, in tileset order.
void draw_tileset_names();
