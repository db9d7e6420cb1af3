// The column of a list's entries that the editor menu and the tileset
// editor draw and pick from.
#pragma once

// Draws a column of the list's entries (from entry number scroll on, one
// line every line_height pixels from y, at most width / 8 characters a line)
// and returns the hovered entry's position in the list, or -1. With the
// numbered flag a line starts with the position as "%03i : ".
int draw_parameter_list_column(const char *list_name, int x, int y, int width, int height, int scroll, int mouse_x,
                               int mouse_y, int numbered, int line_height, int r, int g, int b);
