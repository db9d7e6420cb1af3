// Starfields: one slot in use at a time (creation always fills slot 0), made,
// coloured and moved by script commands and drawn by window drawing.
#include "render/starfields.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "core/maths.h"

Starfield starfields[MAX_STARFIELDS];

// Scripts have no way to choose another slot: a new starfield replaces the
// one in the current slot whatever its id.
static const int CURRENT_STARFIELD_SLOT = 0;
// A script may ask for too many stars every frame: the cut is shown once,
// then only logged.
static bool star_cut_shown = false;

// The starfield with this id, or nullptr when none is in use under it.
static Starfield *starfield_of(int id)
{
    int slot = find_starfield(id);
    return slot < 0 ? nullptr : &starfields[slot];
}

int find_starfield(int id)
{
    for (int slot = 0; slot < MAX_STARFIELDS; slot++)
        if (starfields[slot].in_use && starfields[slot].id == id) return slot;
    return -1;
}

static void place_layered_stars(Starfield &field, int speed_min, int speed_max)
{
    float low = speed_min / 100.0f, high = speed_max / 100.0f;
    for (int i = 0; i < field.star_count; i++) {
        Star &star = field.stars[i];
        star.x = (float)random_in_range(0, (int)field.width);
        star.y = (float)random_in_range(0, (int)field.height);
        float m = (float)i / (float)field.star_count;
        star.speed_x = star.speed_y = low + (high - low) * m;
        // The later stars are the faster ones and take the later colours.
        star.colour_index = (int)(m * 256.0f);
        star.previous_x = star.x;
        star.previous_y = star.y;
    }
}

static void place_radial_stars(Starfield &field, int width, int height, int speed_min, int speed_max)
{
    for (int i = 0; i < field.star_count; i++) {
        Star &star = field.stars[i];
        star.x = (float)random_in_range(0, width);
        star.y = (float)random_in_range(0, height);
        float a = (float)std::atan2(star.x - (float)(width / 2), star.y - (float)(height / 2));
        float v = (float)random_in_range(speed_min, speed_max) / 100.0f;
        star.speed_x = v * std::sin(a);
        star.speed_y = v * std::cos(a);
        // Radial stars have no depth order; without these the coloured and
        // the streak modes would read whatever the allocation held.
        star.colour_index = (int)((float)i / (float)field.star_count * 256.0f);
        star.previous_x = star.x;
        star.previous_y = star.y;
    }
}

void create_starfield(int id, int star_count, int type, int width, int height, int speed_min, int speed_max)
{
    Starfield &field = starfields[CURRENT_STARFIELD_SLOT];
    std::free(field.stars);
    field.stars = nullptr;
    field.in_use = 1;
    field.id = id;
    field.star_count = 0;
    if (star_count > STARFIELD_STAR_LIMIT) {
        char text[128];
        std::snprintf(text, sizeof text, "Starfield %d asks for %d stars: cut to %d.", id, star_count,
                      STARFIELD_STAR_LIMIT);
        if (star_cut_shown) write_log_line(text);
        else show_error_message(text);
        star_cut_shown = true;

        star_count = STARFIELD_STAR_LIMIT;
    }
    if (star_count > 0) {
        // Zeroed, so that the stars of an unknown type sit still at the corner.
        field.stars = (Star *)std::calloc((size_t)star_count, sizeof(Star));
        if (field.stars) field.star_count = star_count;
        else show_error_message("Not enough memory for the starfield's stars!");
    }
    field.min_x = 0.0f;
    field.width = (float)width;
    field.centre_x = field.width / 2.0f;
    field.min_y = 0.0f;
    field.height = (float)height;
    field.centre_y = field.height / 2.0f;
    field.type = type;
    if (type == STARFIELD_LAYERED) place_layered_stars(field, speed_min, speed_max);
    else if (type == STARFIELD_RADIAL) place_radial_stars(field, width, height, speed_min, speed_max);
}

void set_starfield_colour(int id, int which, int r, int g, int b)
{
    Starfield *field = starfield_of(id);
    if (!field) return;
    float *colour = nullptr;
    if (which == STARFIELD_COLOUR_A) colour = field->colour_a;
    else if (which == STARFIELD_COLOUR_B) colour = field->colour_b;
    else if (which == STARFIELD_COLOUR_C) colour = field->colour_c;
    if (!colour) {
        show_error_message("Invalide Colour Set in Starfield");
        return;
    }
    colour[0] = r / 255.0f;
    colour[1] = g / 255.0f;
    colour[2] = b / 255.0f;
}

void build_starfield_colour_ramp(int id)
{
    Starfield *field = starfield_of(id);
    if (!field) return;
    float *ramps[3] = {field->red_ramp, field->green_ramp, field->blue_ramp};
    for (int i = 0; i < STARFIELD_RAMP_STEPS; i++) {
        float t = (float)i / 256.0f + (float)i / 256.0f;
        for (int c = 0; c < 3; c++)
            ramps[c][i] = t < 1.0f ? lerp(field->colour_a[c], field->colour_b[c], t)
                                   : lerp(field->colour_b[c], field->colour_c[c], t - 1.0f);
    }
}

static void wrap_layered_star(const Starfield &field, Star &star)
{
    if (star.x > field.width) star.x = star.previous_x = field.min_x;
    if (star.y > field.height) star.y = star.previous_y = field.min_y;
    if (star.x < field.min_x) star.x = star.previous_x = field.width;
    if (star.y < field.min_y) star.y = star.previous_y = field.height;
}

// One axis of a radial star: moving outwards (direction 1 and more) a star
// leaving the box restarts; moving inwards or standing, one that crossed the
// centre against its own speed restarts.
static bool radial_star_leaves(float position, float speed, int direction, float centre, float minimum, float maximum)
{
    if (direction < 1) return (position < centre && speed > 0.0f) || (position > centre && speed < 0.0f);
    return position < minimum || position > maximum;
}

static void wrap_radial_star(const Starfield &field, Star &star, int dx, int dy)
{
    bool restart = radial_star_leaves(star.x, star.speed_x, dx, field.centre_x, field.min_x, field.width) ||
                   radial_star_leaves(star.y, star.speed_y, dy, field.centre_y, field.min_y, field.height);
    if (!restart) return;
    star.x = star.previous_x = field.centre_x;
    star.y = star.previous_y = field.centre_y;
}

void move_starfield(int id, int dx, int dy, int wrap)
{
    Starfield *field = starfield_of(id);
    if (!field || !field->stars) return;
    float fx = dx / 10000.0f, fy = dy / 10000.0f;
    for (int i = 0; i < field->star_count; i++) {
        Star &star = field->stars[i];
        star.previous_x = star.x;
        star.previous_y = star.y;
        star.x += fx * star.speed_x;
        star.y += fy * star.speed_y;
        if (!wrap) continue;
        if (field->type == STARFIELD_LAYERED) wrap_layered_star(*field, star);
        else if (field->type == STARFIELD_RADIAL) wrap_radial_star(*field, star, dx, dy);
    }
}

void free_starfield(int id)
{
    Starfield *field = starfield_of(id);
    if (!field || !field->stars) return;
    std::free(field->stars);
    field->stars = nullptr;
    field->star_count = 0;
    field->in_use = 0;
    field->id = -1;
}

void free_all_starfields()
{
    for (int slot = 0; slot < MAX_STARFIELDS; slot++)
        if (starfields[slot].in_use) free_starfield(starfields[slot].id);
}

void clear_starfields()
{
    for (int slot = 0; slot < MAX_STARFIELDS; slot++) {
        Starfield &field = starfields[slot];
        std::free(field.stars);
        std::memset(&field, 0, sizeof field);
        field.id = -1;
    }
    star_cut_shown = false;
}

// The ramp step of a star, kept inside the ramp whatever a script or an
// unknown star type left in it.
static int ramp_index(const Star &star) { return clamp_int(star.colour_index, 0, STARFIELD_RAMP_STEPS - 1); }

static void draw_stars(int id, bool lines, bool coloured)
{
    Starfield *field = starfield_of(id);
    if (!field || !field->stars) return;
    for (int i = 0; i < field->star_count; i++) {
        const Star &star = field->stars[i];
        if (coloured) {
            int c = ramp_index(star);
            glColor3f(field->red_ramp[c], field->green_ramp[c], field->blue_ramp[c]);
        }
        if (lines) {
            glBegin(GL_LINES);
            glVertex2f(star.x, -star.y);
            glVertex2f(star.previous_x, -star.previous_y);
        } else {
            glBegin(GL_POINTS);
            glVertex2f(star.x, -star.y);
        }
        glEnd();
    }
}

void draw_starfield_points(int id) { draw_stars(id, false, false); }
void draw_starfield_lines(int id) { draw_stars(id, true, false); }
void draw_starfield_coloured_points(int id) { draw_stars(id, false, true); }
void draw_starfield_coloured_lines(int id) { draw_stars(id, true, true); }
