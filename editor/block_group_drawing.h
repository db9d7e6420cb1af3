// Block groups drawn over the map editor's view: a link icon per linked
// cell, a mark icon per marked cell.
#pragma once

void draw_block_groups(int tilemap, int first_column, int first_row, int layer, float zoom);
