// Starfields: clouds of moving points that games use as scrolling
// backgrounds, either depth layers drifting at speeds that rise with the
// star number or stars flying out of the centre. Scripts make, colour, move
// and free them; window drawing draws them for the starfield draw modes.
#pragma once

#define MAX_STARFIELDS 16
#define STARFIELD_RAMP_STEPS 256
// More stars than this are cut to it: a script's count is outside input, and
// a wild one would claim all memory for one backdrop.
#define STARFIELD_STAR_LIMIT 65536

enum StarfieldType { STARFIELD_LAYERED = 1, STARFIELD_RADIAL = 2 };

// Which of the three colours set_starfield_colour sets.
enum StarfieldColour { STARFIELD_COLOUR_A = 0, STARFIELD_COLOUR_B = 1, STARFIELD_COLOUR_C = 2 };

struct Star {
    int colour_index;  // 0 to 255, into the ramps
    float previous_x, previous_y;
    float x, y;              // pixels from the box's top-left corner, y down
    float speed_x, speed_y;  // pixels per unit of movement
};

struct Starfield {
    int id;  // -1 once freed
    unsigned char in_use;
    float colour_c[3];  // ramp end
    float colour_b[3];  // ramp middle
    float colour_a[3];  // ramp start
    float red_ramp[STARFIELD_RAMP_STEPS];
    float green_ramp[STARFIELD_RAMP_STEPS];
    float blue_ramp[STARFIELD_RAMP_STEPS];
    int type;
    float min_x, width, centre_x;
    float min_y, height, centre_y;
    int star_count;
    Star *stars;  // owned
};

extern Starfield starfields[MAX_STARFIELDS];

// Speeds in 1/100 pixel; always (re)builds slot 0.
void create_starfield(int id, int star_count, int type, int width, int height, int speed_min, int speed_max);
// which: STARFIELD_COLOUR_A, _B or _C; r, g, b 0 to 255.
void set_starfield_colour(int id, int which, int r, int g, int b);
void build_starfield_colour_ramp(int id);
// dx, dy in 1/10000; wrap non-zero keeps the stars inside the box.
void move_starfield(int id, int dx, int dy, int wrap);
void free_starfield(int id);
void free_all_starfields();
// The first slot in use with this id, -1 when none.
int find_starfield(int id);
// Every slot empty, as at start (the cut message shows again).
void clear_starfields();

// Drawn in the current model-view transform with texturing off; y up, so a
// star at (x, y) goes to (x, -y).
void draw_starfield_points(int id);
void draw_starfield_lines(int id);
void draw_starfield_coloured_points(int id);
void draw_starfield_coloured_lines(int id);
