// A grid of frames of one sprite set, each scaled about its handle and
// placed as draw_scaled_masked_frame places it, drawn in one pass: the
// editors' map views show up to 320 x 240 tiles a frame, which as single
// quads would take Mesa's software renderer far longer than a frame.
#pragma once

// frames holds columns x rows frame numbers, row by row (-1 or any number
// the set has no frame for: nothing). Cell (i, j) lands at screen
// (trunc(step x (first_column + i)), trunc(step x (first_row + j))), drawn
// in white with the mask.
void draw_scaled_masked_frame_grid(int set, const int *frames, int columns, int rows, int first_column, int first_row,
                                   float step, float zoom);

// The sprite textures were deleted: their names may come back for other
// pictures, so the copy kept of the last sheet no longer stands for it.
void forget_frame_grid_sheet();
// A new GL context: the grid's own texture went with the old one.
void forget_frame_grid_textures();
