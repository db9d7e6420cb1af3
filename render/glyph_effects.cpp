// The glyph effects: a shape gives every glyph a value from 0 to 1 (how
// strongly it is affected), and an effect moves the glyph by that much.
// One set of shape parameters serves the whole program.
#include <cmath>
#include <initializer_list>

#include "core/maths.h"
#include "core/trig.h"
#include "render/text_objects.h"

// The meaning of values depends on kind: each set_glyph_shape function fills them in the order
// raw_shape_value reads them. random_values outlives a change of shape, until a reset or a new
// draw.
struct GlyphShape {
    int kind;
    int fade;
    float strength;
    float values[8];
    float random_values[GLYPH_RANDOM_COUNT];
};

// Gives every glyph the value 1, so effects work in full until a shape is set.
static const GlyphShape START_SHAPE = {GLYPH_SHAPE_CONSTANT, GLYPH_FADE_LINEAR, 1.0f, {0}, {0}};
static GlyphShape shape = START_SHAPE;

void reset_glyph_shape() { shape = START_SHAPE; }

// Slots not given are cleared, so nothing of the former shape remains. At most 8 values may be
// passed, the size of the array. random_values is left alone on purpose of the random shape's
// new_values switch.
static void set_shape(int kind, int fade, float strength, std::initializer_list<float> values)
{
    shape.kind = kind;
    shape.fade = fade;
    shape.strength = strength;
    int i = 0;
    for (float v : values) shape.values[i++] = v;
    for (; i < 8; i++) shape.values[i] = 0;
}

// Every glyph gets (1 - 0.5) * strength + 0.5, so strength 0 means a half effect; it takes -1 to
// reach none.
void set_glyph_shape_constant(float strength) { set_shape(GLYPH_SHAPE_CONSTANT, 0, strength, {}); }

// The centre is a fraction of the text box, but the radii are in the units of glyph positions. The
// value falls from 1 at the centre to 0 on the ellipse.
void set_glyph_shape_radial(float centre_x, float centre_y, float radius_x, float radius_y, int fade, float strength)
{
    set_shape(GLYPH_SHAPE_RADIAL, fade, strength, {centre_x, centre_y, radius_x, radius_y});
}

// Any kind other than GLYPH_SHAPE_BOX_ALSO becomes GLYPH_SHAPE_BOX; both are evaluated alike. The
// centre is a fraction of the box, the half sizes and fades are distances.
void set_glyph_shape_box(int kind, float centre_x, float centre_y, float half_width, float half_height, float fade_left,
                         float fade_right, float fade_top, float fade_bottom, int fade, float strength)
{
    set_shape(kind == GLYPH_SHAPE_BOX_ALSO ? GLYPH_SHAPE_BOX_ALSO : GLYPH_SHAPE_BOX, fade, strength,
              {centre_x, centre_y, half_width, half_height, fade_left, fade_right, fade_top, fade_bottom});
}

// Lines are inclusive and count from 0. The fade is counted in glyphs, from the start of the first
// line and back from the end of the last.
void set_glyph_shape_lines(int first_line, int last_line, int fade_glyphs, int fade, float strength)
{
    set_shape(GLYPH_SHAPE_LINES, fade, strength, {(float)first_line, (float)last_line, (float)fade_glyphs});
}

void set_glyph_shape_glyphs(int first_glyph, int last_glyph, int fade_glyphs, int fade, float strength)
{
    set_shape(GLYPH_SHAPE_GLYPHS, fade, strength, {(float)first_glyph, (float)last_glyph, (float)fade_glyphs});
}

// With new_values 0 each glyph keeps its earlier number, so the band from low to high can be moved
// across the same numbers from call to call. Otherwise the program's random generator is reseeded,
// and the same seed gives the same numbers.
void set_glyph_shape_random(int seed, unsigned char new_values, float low, float high, float fade_width, int fade,
                            float strength)
{
    set_shape(GLYPH_SHAPE_RANDOM, fade, strength, {low, high, fade_width});
    if (!new_values) return;
    seed_random(seed);
    for (float &v : shape.random_values) v = next_random_number() / 32767.0f;
}

// Strongest at the distance radius from the centre, with separate fade widths towards the inside
// and the outside.
void set_glyph_shape_ring(float centre_x, float centre_y, float radius, float inner_fade, float outer_fade, int fade,
                          float strength)
{
    set_shape(GLYPH_SHAPE_RING, fade, strength, {centre_x, centre_y, radius, inner_fade, outer_fade});
}

// x from 0 (faded out) to 1 (full) through the chosen curve.
static float fade_curve(float x)
{
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // At x = 0.5 the eased curve gives 0.75, the squared one 0.25, and the S-curve and the linear
    // one 0.5.
    switch (shape.fade) {
    case GLYPH_FADE_EASED: return 1 - (1 - x) * (1 - x);
    case GLYPH_FADE_SQUARED: return x * x;
    case GLYPH_FADE_S_CURVE: return (1 - cosf(x * 3.14159265f)) / 2;
    default: return x;
    }
}

// 1 inside, fading to 0 over width past the edge at distance d.
static float faded_edge(float outside_by, float width)
{
    // A negative distance means inside. A width of 0 makes a hard edge and must not reach the
    // division. With the linear curve, 5 past an edge of width 20 gives 0.75.
    if (outside_by <= 0) return 1;
    if (width <= 0) return 0;
    return fade_curve(1 - outside_by / width);
}

// A range [first, last] of indexes, full inside and fading over fade
// indexes at both ends inside the range.
static float range_value(int index, float first, float last, float fade)
{
    if (index < first || index > last) return 0;
    float from_end = std::fmin(index - first, last - index);
    if (fade <= 0 || from_end >= fade) return 1;
    // The + 1 on both sides keeps the end glyphs above 0: with a linear fade of 3 the values run
    // 0.25, 0.5, 0.75, then 1.
    return fade_curve((from_end + 1) / (fade + 1));
}

// The shape's value before strength is applied. The glyph index must be valid;
// get_glyph_shape_value checks it. Distances use the home position, so moving a glyph does not
// change how strongly it is affected.
static float raw_shape_value(const TextObject *o, int glyph)
{
    const TextGlyph &g = o->glyphs[glyph];
    const float *v = shape.values;
    float cx = v[0] * o->box_width, cy = v[1] * o->total_height;
    float dx = g.home_x - cx, dy = g.home_y - cy;
    switch (shape.kind) {
    case GLYPH_SHAPE_CONSTANT: return 1;
    case GLYPH_SHAPE_RADIAL: {
        // A radius of 0 or less counts as 1, which avoids a division by zero.
        float rx = v[2] > 0 ? v[2] : 1, ry = v[3] > 0 ? v[3] : 1;
        float d = sqrtf((dx / rx) * (dx / rx) + (dy / ry) * (dy / ry));
        return fade_curve(1 - d);
    }
    case GLYPH_SHAPE_BOX:
    case GLYPH_SHAPE_BOX_ALSO: {
        // How far the glyph lies beyond each side, negative inside. The four factors multiply, so
        // a glyph half faded at two sides gets 0.25.
        float left = -dx - v[2], right = dx - v[2], top = -dy - v[3], bottom = dy - v[3];
        return faded_edge(left, v[4]) * faded_edge(right, v[5]) * faded_edge(top, v[6]) * faded_edge(bottom, v[7]);
    }
    case GLYPH_SHAPE_LINES: {
        if (g.line < v[0] || g.line > v[1]) return 0;
        int first = o->line_first_glyph[(int)v[0] < o->line_count ? (int)v[0] : o->line_count - 1];
        // Lines past the end are held to the last one: 99 in a text of 3 lines becomes 2. The
        // lines then form one run of glyphs, faded only at its two ends.
        int last_line = (int)v[1] < o->line_count ? (int)v[1] : o->line_count - 1;
        int last = o->line_first_glyph[last_line] + o->line_glyph_count[last_line] - 1;
        return range_value(glyph, (float)first, (float)last, v[2]);
    }
    case GLYPH_SHAPE_GLYPHS: return range_value(glyph, v[0], v[1], v[2]);
    case GLYPH_SHAPE_RANDOM: {
        // Glyphs GLYPH_RANDOM_COUNT apart share a number, so a text of any length stays within the
        // array.
        float r = shape.random_values[glyph % GLYPH_RANDOM_COUNT];
        return faded_edge(v[0] - r, v[2]) * faded_edge(r - v[1], v[2]);
    }
    case GLYPH_SHAPE_RING: {
        // Negative inside the ring. With radius 100 and inner fade 20, a glyph at distance 90 gets
        // 0.5 on the linear curve.
        float d = sqrtf(dx * dx + dy * dy) - v[2];
        return d < 0 ? faded_edge(-d, v[3]) : faded_edge(d, v[4]);
    }
    default: return 0;
    }
}

float get_glyph_shape_value(const TextObject *o, int glyph)
{
    if (glyph < 0 || glyph >= o->glyph_count) return 0;
    // Strength stretches the value about 0.5: at 2, 0.75 becomes 1 and 0.25 becomes 0, while 1
    // becomes 1.5, so results may leave 0 to 1. At -1 the shape is inverted.
    return (raw_shape_value(o, glyph) - 0.5f) * shape.strength + 0.5f;
}

// Angles in the trigonometry tables' steps (1/100 degree), from the tables
// once they exist.
static float glyph_sin(float angle)
{
    // The table is looked up at whole steps, so the angle's fraction is dropped; dividing by
    // trig_scale brings the entry back to -1 to 1.
    if (sin_table != nullptr && trig_scale > 0) return table_sin((int)angle) / (float)trig_scale;
    return sinf(angle * 3.14159265f / 18000.0f);
}
static float glyph_cos(float angle)
{
    if (cos_table != nullptr && trig_scale > 0) return table_cos((int)angle) / (float)trig_scale;
    return cosf(angle * 3.14159265f / 18000.0f);
}

static float random_unit() { return next_random_number() / 32767.0f; }

// Adds to the positions the glyphs have now, so successive calls build on each other. to_second
// picks which of the two positions moves; home positions are only read.
void animate_text_glyphs(TextObject *o, int effect, unsigned char to_second, const float amounts[2],
                         const float phases[2], int seed)
{
    // Reseeding on each call makes jitter repeat for the same seed.
    seed_random(seed);
    // The anchor of rotation, scaling, bulges and pushes: the box's middle.
    float ax = o->box_width / 2.0f, ay = o->total_height / 2.0f;
    float a0 = amounts[0], a1 = amounts[1];
    for (int i = 0; i < o->glyph_count; i++) {
        float value = get_glyph_shape_value(o, i);
        // Skips zero and the negative values a strength can produce. A skipped glyph draws no
        // random numbers, so with jitter a change of shape also changes the numbers later glyphs
        // get.
        if (!(value > 0)) continue;
        TextGlyph &g = o->glyphs[i];
        float *px = to_second ? &g.second_x : &g.x, *py = to_second ? &g.second_y : &g.y;
        float hx = g.home_x, hy = g.home_y;
        float mx = 0, my = 0;
        switch (effect) {
        case GLYPH_EFFECT_SHEAR:
            // The amounts are percentages: with a0 at 50, a glyph 20 below the middle moves 10 to
            // the right.
            mx = a0 * (hy - ay) / 100.0f;
            my = a1 * (hx - ax) / 100.0f;
            break;
        // a1 is the angle added per unit of distance, in 1/100 degree: at 100 the wave repeats
        // every 360 units.
        case GLYPH_EFFECT_WAVE_X_BY_Y: mx = a0 * glyph_sin(phases[0] + hy * a1); break;
        case GLYPH_EFFECT_WAVE_Y_BY_X: my = a0 * glyph_sin(phases[0] + hx * a1); break;
        case GLYPH_EFFECT_WAVE_X_BY_X: mx = a0 * glyph_sin(phases[0] + hx * a1); break;
        case GLYPH_EFFECT_WAVE_Y_BY_Y: my = a0 * glyph_sin(phases[0] + hy * a1); break;
        case GLYPH_EFFECT_JITTER:
            mx = (random_unit() * 2 - 1) * a0;
            my = (random_unit() * 2 - 1) * a1;
            break;
        case GLYPH_EFFECT_JITTER_POSITIVE:
            mx = random_unit() * a0;
            my = random_unit() * a1;
            break;
        case GLYPH_EFFECT_ROTATE: {
            // The value scales the angle, not the movement, so a half affected glyph turns half as
            // far on its own circle. The position is written here, and continue keeps it from
            // being moved again below.
            float s = glyph_sin(a0 * value), c = glyph_cos(a0 * value);
            float rx = *px - ax, ry = *py - ay;
            *px = ax + rx * c - ry * s;
            *py = ay + rx * s + ry * c;
            continue;
        }
        case GLYPH_EFFECT_SCALE: {
            // The value scales the distance of the factor from 1: a0 = 2 at value 0.5 enlarges by
            // 1.5, and a0 = 1 changes nothing.
            float f = 1 + (a0 - 1) * value;
            *px = ax + (*px - ax) * f;
            *py = ay + (*py - ay) * f;
            continue;
        }
        case GLYPH_EFFECT_BULGE_IN:
        case GLYPH_EFFECT_BULGE_OUT: {
            // Strongest at the middle of the box, nothing at its corners.
            float reach = sqrtf(ax * ax + ay * ay);
            float rx = hx - ax, ry = hy - ay, d = sqrtf(rx * rx + ry * ry);
            // A glyph exactly in the middle has no direction to move in, and d is a divisor below.
            if (reach <= 0 || d <= 0) continue;
            float grow = a0 * (1 - d / reach) * (effect == GLYPH_EFFECT_BULGE_IN ? -1 : 1);
            mx = rx / d * grow;
            my = ry / d * grow;
            break;
        }
        case GLYPH_EFFECT_OFFSET:
            // The seed serves as a wrap length here: an amount of 130 with seed 100 moves by 30.
            // Seed 0 means no wrap.
            mx = seed != 0 ? fmodf(a0, (float)seed) : a0;
            my = seed != 0 ? fmodf(a1, (float)seed) : a1;
            break;
        case GLYPH_EFFECT_PULL_HOME:
            // The second position is an offset added to the first, so its rest is 0, while the
            // first one rests at home. With a0 and the value both 1 the glyph returns fully.
            if (to_second) {
                mx = -*px * a0;
                my = -*py * a0;
            } else {
                mx = (hx - *px) * a0;
                my = (hy - *py) * a0;
            }
            break;
        case GLYPH_EFFECT_PUSH_OUT: {
            // The direction comes from the first position even when the second one is moved,
            // unlike the bulges, which measure from home.
            float rx = g.x - ax, ry = g.y - ay, d = sqrtf(rx * rx + ry * ry);
            if (d <= 0) continue;
            mx = rx / d * a0;
            my = ry / d * a0;
            break;
        }
        default: continue;
        }
        *px += mx * value;
        *py += my * value;
    }
}
