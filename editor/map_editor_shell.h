// The map editor shell's own pieces: its keys, its zoom and its help pages.
#pragma once

#define ZOOM_STEP_COUNT 7
#define HELP_LINE_LENGTH 38

extern const float ZOOM_STEPS[ZOOM_STEP_COUNT];

// A protocol message other than MODE_MSG_FRAME, with the dummy arguments.
void send_to_map_editing_mode(int mode, int message);
void send_to_all_map_editing_modes(int message);

// The keys common to every mode, in their fixed order; the mouse cell is
// the one of the frame's start, at the zoom of the frame's start.
void handle_map_editor_keys(int tilemap, int mouse_x, int mouse_y, int mouse_cell_x, int mouse_cell_y);
// The view's zoom steps: out keeps the centre, in centres the given cell.
void zoom_view_out(int tile_size);
void zoom_view_in(int tile_size, int mouse_cell_x, int mouse_cell_y);

// The help pages (F1 and the page shown at opening, F2 the current mode's).
void draw_general_help_page();
void draw_specific_help_page(int mode);
// The page's line as stored: padded with blanks to HELP_LINE_LENGTH.
void pad_help_line(char *buffer, const char *text);
