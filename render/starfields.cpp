#include "render/starfields.h"

Starfield starfields[MAX_STARFIELDS];

void create_starfield(int, int, int, int, int, int, int) {}
void set_starfield_colour(int, int, int, int, int) {}
void build_starfield_colour_ramp(int) {}
void move_starfield(int, int, int, int) {}
void free_starfield(int) {}
void free_all_starfields() {}
int find_starfield(int) { return -1; }
void clear_starfields() {}
void draw_starfield_points(int) {}
void draw_starfield_lines(int) {}
void draw_starfield_coloured_points(int) {}
void draw_starfield_coloured_lines(int) {}
