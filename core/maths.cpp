/*
 * Supplies integer, float, geometry, colour and matrix arithmetic, mostly as functions that depend
 * on their arguments alone. Where an integer step could leave 32 bits it is usually done in 64
 * bits or in double, then brought back by wrap_int32, which wraps, or truncate_to_int, which
 * saturates. Three pieces of state outlive a call: the random state, the interpolation scale and
 * the matrix bank. Seeding or setting the scale therefore affects every later caller, and a matrix
 * must be built in its slot before multiply_matrices can use it.
 */
#include "core/maths.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "core/trig.h"

// Going through unsigned keeps just the low 32 bits: 2147483648 comes back as -2147483648.
int wrap_int32(long long v) { return (int)(unsigned int)(unsigned long long)v; }

int truncate_to_int(double v)
{
    // NaN is the one value unequal to itself. It must be caught first, since it fails both range
    // tests below and would reach the cast.
    if (v != v) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return (int)v;
}

// The lowest int has no positive counterpart: 2147483648 wraps back to -2147483648, so this one
// result stays negative.
int abs_int(int v) { return v < 0 ? wrap_int32(-(long long)v) : v; }
float abs_float(float v) { return v < 0 ? -v : v; }
int sign_int(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
int sign_float(float v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }
// Zero is a sign of its own: 0 and 5 differ, 0 and 0 match. segments_cross relies on this.
bool same_sign(float a, float b) { return sign_float(a) == sign_float(b); }
int min_int(int a, int b) { return a < b ? a : b; }
int max_int(int a, int b) { return b < a ? a : b; }
// A NaN on either side fails the comparison, so a is returned; max_float returns b in that case.
float min_float(float a, float b) { return a >= b ? b : a; }
float max_float(float a, float b) { return a > b ? a : b; }
// The low bound is tested first, so with low above high a value under low gives low and any other
// gives high.
int clamp_int(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }
float clamp_float(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

// Rounds to the nearest multiple, whatever the sign of step. An exact half goes toward zero: with
// step 10, 15 gives 10, 16 gives 20 and -16 gives -20.
int nearest_multiple(int v, int step)
{
    if (step == 0) return v;
    long long s = step < 0 ? -(long long)step : step;
    long long q = v / s;
    long long r = v % s;
    long long twice = 2 * (r < 0 ? -r : r);
    if (twice > s) q += (v < 0 ? -1 : 1);
    return wrap_int32(q * s);
}

// Unlike the % operator, never gives a negative result: -1 modulo 5 is 4. A modulus of zero or
// less gives 0.
int positive_modulo(int v, int m)
{
    if (m <= 0) return 0;
    int r = v % m;
    return r < 0 ? r + m : r;
}

// The high end is excluded: in the range 10 to 20, 20 becomes 10 and 9 becomes 19. An empty or
// reversed range gives low.
int wrap_into_range(int v, int low, int high)
{
    long long span = (long long)high - low;
    if (span <= 0) return low;
    long long r = ((long long)v - low) % span;
    if (r < 0) r += span;
    return (int)(low + r);
}

// Masking keeps the shift count legal, so n repeats every 32: 33 gives 2, as 1 does.
int bit_of(int n) { return (int)(1u << (n & 31)); }

// ---- Random numbers

static unsigned int random_state = 1;

int next_random_number()
{
    // The unsigned overflow is part of the sequence. From state 1 the new state is 2745024, whose
    // upper bits give 41.
    random_state = random_state * 214013u + 2531011u;
    return (int)((random_state >> 16) & RANDOM_NUMBER_MAX);
}

void seed_random(int seed) { random_state = (unsigned int)seed; }

// The bounds may come in either order; the larger is never returned. Equal bounds return without
// drawing, so the random sequence does not advance.
int random_in_range(int a, int b)
{
    if (a == b) return a;
    long long low = a < b ? a : b;
    long long high = a < b ? b : a;
    long long span = high - low;
    // Widening by tens reaches ranges beyond the generator's maximum, at the
    // price of an uneven spread.
    long long v = (long long)next_random_number() + 1;
    while (v < span) v *= 10;
    // The draw plus one is at least 1, so multiplying by ten is sure to reach the span. With a
    // span of 100000, a draw of 41 grows from 42 to 420000, which leaves 20000 above low.
    return (int)(low + v % span);
}

void clear_value_pair(int &a, int &b) { a = b = 0; }

// ---- Interpolation and curves

static int interpolation_scale = 10000;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
// Needs a and b to differ; inverse_interpolate_scaled tests that before it calls.
float inverse_lerp(float a, float b, float v) { return (v - a) / (b - a); }

// Keeping the scale at 1 or more protects the divisions by it in the functions below.
void set_interpolation_scale(int scale) { interpolation_scale = scale > 0 ? scale : 1; }

int interpolate_scaled(int a, int b, int t)
{
    // t is not clamped, so it extrapolates: at scale 10000, from 0 to 100, a t of 15000 gives 150.
    return truncate_to_int(lerp((float)a, (float)b, (float)t / interpolation_scale));
}

int interpolate_scaled_eased(int a, int b, int t)
{
    // Smoothstep easing: slow at both ends.
    float u = clamp_float((float)t / interpolation_scale, 0.0f, 1.0f);
    // At a quarter of the way the eased fraction is 0.0625 * 2.5 = 0.15625, so 0 to 100 gives 15.
    // The clamp above holds the result at the ends outside the range.
    return truncate_to_int(lerp((float)a, (float)b, u * u * (3.0f - 2.0f * u)));
}

int inverse_interpolate_scaled(int a, int b, int v)
{
    if (a == b) return 0;
    return truncate_to_int(inverse_lerp((float)a, (float)b, (float)v) * interpolation_scale);
}

// Repeated lerps reduce four points to three, then two, then one. The curve starts at p0 and ends
// at p3; p1 and p2 only pull on it.
float bezier_point(float p0, float p1, float p2, float p3, float t)
{
    float q0 = lerp(p0, p1, t), q1 = lerp(p1, p2, t), q2 = lerp(p2, p3, t);
    float r0 = lerp(q0, q1, t), r1 = lerp(q1, q2, t);
    return lerp(r0, r1, t);
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape its slope there.
float catmull_rom(float p0, float p1, float p2, float p3, float t)
{
    float t2 = t * t;
    float t3 = t2 * t;
    return 0.5f * ((3 * p1 - p0 - 3 * p2 + p3) * t3 + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (p2 - p0) * t + 2 * p1);
}

// Adds up ten straight chords between points 1 and 2, so the result is an approximation that cuts
// the bends.
float catmull_rom_length(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3)
{
    float length = 0;
    float px = catmull_rom(x0, x1, x2, x3, 0), py = catmull_rom(y0, y1, y2, y3, 0);
    for (int i = 1; i <= 10; i++) {
        float t = i * 0.1f;
        float x = catmull_rom(x0, x1, x2, x3, t), y = catmull_rom(y0, y1, y2, y3, t);
        length += distance_float(px, py, x, y);
        px = x;
        py = y;
    }
    return length;
}

int turn_angle_towards(int angle, int target, int step)
{
    angle = wrap_angle(angle);
    target = wrap_angle(target);
    long long d = (long long)angle - target;
    if (d < 0) d = -d;
    // Lands exactly on the target when less than a step remains, or when the gap across the wrap
    // is under two steps, so the angle does not swing around it.
    if (angle == target || d < step || d > (long long)trig_steps_per_turn - 2LL * step) return target;
    // Takes the shorter way round. If a turn had 360 steps, going from 350 to 20 differs by 330,
    // more than half, so the step is added. The result is not wrapped again here.
    if ((angle < target && d <= trig_half_turn) || (angle > target && d > trig_half_turn))
        return wrap_int32((long long)angle + step);
    return wrap_int32((long long)angle - step);
}

// ---- Distances and hit tests

int distance_int(int x1, int y1, int x2, int y2)
{
    // Converting before subtracting keeps far-apart coordinates from overflowing; the root is then
    // cut, not rounded.
    double dx = (double)x1 - x2, dy = (double)y1 - y2;
    return truncate_to_int(std::sqrt(dx * dx + dy * dy));
}

float distance_float(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// Expects x0 <= x1 and y0 <= y1; with swapped corners no point is inside.
bool point_in_box(int x0, int y0, int x1, int y1, int px, int py)
{
    return px >= x0 && py >= y0 && px <= x1 && py <= y1;
}

bool point_in_rect(int x, int y, int width, int height, int px, int py)
{
    // The far edges count as inside, so a width of 10 accepts 11 columns. The 64-bit sums keep x +
    // width from overflowing.
    long long x1 = (long long)x + width, y1 = (long long)y + height;
    return px >= x && py >= y && px <= x1 && py <= y1;
}

bool boxes_overlap(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1)
{
    return ax1 >= bx0 && ay1 >= by0 && bx1 >= ax0 && by1 >= ay0;
}

// side tells which part is nearest: -1 the start, 1 the end, 0 a point between. t is the position
// along the line as a fraction of the length and is not clamped. For (0,0) to (10,0) and the point
// (15,0), side is 1, t is 1.5 and the distance 5.
float point_segment_distance(float x1, float y1, float x2, float y2, float px, float py, int &side, float &t)
{
    float length = distance_float(x1, y1, x2, y2);
    if (length == 0) {
        // A segment without length has no direction: its only point is its start.
        side = -1;
        t = 0;
        return distance_float(x1, y1, px, py);
    }
    float ux = (x2 - x1) / length, uy = (y2 - y1) / length;
    // Projects the point onto the unit direction, giving its distance along the line from the
    // start.
    float u = (px - x1) * ux + (py - y1) * uy;
    t = u / length;
    if (u <= 0) {
        side = -1;
        return distance_float(x1, y1, px, py);
    }
    if (u >= length) {
        side = 1;
        return distance_float(x2, y2, px, py);
    }
    side = 0;
    return distance_float(x1 + ux * u, y1 + uy * u, px, py);
}

// The side of (px, py) against the line through (x1, y1)-(x2, y2).
static long long cross_side(int x1, int y1, int x2, int y2, int px, int py)
{
    return ((long long)x2 - x1) * ((long long)py - y1) - ((long long)y2 - y1) * ((long long)px - x1);
}

// Each segment's ends must lie on different sides of the other's line. An end exactly on the other
// segment counts as a crossing, because side 0 differs from 1 and -1; segments on one line do not
// cross.
bool segments_cross(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2)
{
    if (same_sign((float)cross_side(ax1, ay1, ax2, ay2, bx1, by1), (float)cross_side(ax1, ay1, ax2, ay2, bx2, by2)))
        return false;
    if (same_sign((float)cross_side(bx1, by1, bx2, by2, ax1, ay1), (float)cross_side(bx1, by1, bx2, by2, ax2, ay2)))
        return false;
    if (((long long)ay1 - ay2) * ((long long)bx1 - bx2) == ((long long)ax1 - ax2) * ((long long)by1 - by2))
        return false;
    return true;
}

int segments_intersection_float(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2, float by2,
                                float &x, float &y)
{
    float rx = ax2 - ax1, ry = ay2 - ay1, sx = bx2 - bx1, sy = by2 - by1;
    float denominator = rx * sy - ry * sx;
    // Zero also covers segments on the same line and ones without length. x and y are written only
    // when 1 is returned.
    if (denominator == 0) return -1;
    float qx = bx1 - ax1, qy = by1 - ay1;
    // ta and tb are the fractions along each segment where the lines meet; both must be within 0
    // to 1, ends included.
    float ta = (qx * sy - qy * sx) / denominator;
    float tb = (qx * ry - qy * rx) / denominator;
    if (ta < 0 || ta > 1 || tb < 0 || tb > 1) return 0;
    x = ax1 + ta * rx;
    y = ay1 + ta * ry;
    return 1;
}

// ---- Grid directions

void direction4_offset_by_bit(int bit, int &dx, int &dy)
{
    // Up, right, down, left. Another value leaves dx and dy as the caller set them, so they need a
    // value beforehand.
    switch (bit) {
    case 1:
        dx = 0;
        dy = -1;
        break;
    case 2:
        dx = 1;
        dy = 0;
        break;
    case 4:
        dx = 0;
        dy = 1;
        break;
    case 8:
        dx = -1;
        dy = 0;
        break;
    default: break;
    }
}

void direction8_offset_by_bit(int bit, int &dx, int &dy)
{
    // Clockwise from up in eighths of a turn. These bits differ from the four-way ones: 2 is
    // up-right here and right there.
    switch (bit) {
    case 1:
        dx = 0;
        dy = -1;
        break;
    case 2:
        dx = 1;
        dy = -1;
        break;
    case 4:
        dx = 1;
        dy = 0;
        break;
    case 8:
        dx = 1;
        dy = 1;
        break;
    case 16:
        dx = 0;
        dy = 1;
        break;
    case 32:
        dx = -1;
        dy = 1;
        break;
    case 64:
        dx = -1;
        dy = 0;
        break;
    case 128:
        dx = -1;
        dy = -1;
        break;
    default: break;
    }
}

// An index outside 0 to 31 names no bit, so it leaves the step unchanged.
static int index_bit(int index) { return (index >= 0 && index < 32) ? (int)(1u << index) : 0; }

void direction4_offset(int index, int &dx, int &dy) { direction4_offset_by_bit(index_bit(index), dx, dy); }
void direction8_offset(int index, int &dx, int &dy) { direction8_offset_by_bit(index_bit(index), dx, dy); }

bool test_direction4(int mask, int index, int &dx, int &dy)
{
    // An index outside 0 to 31 has bit 0 and so fails for every mask; on failure dx and dy stay
    // untouched.
    if ((mask & index_bit(index)) == 0) return false;
    direction4_offset(index, dx, dy);
    return true;
}

bool test_direction8(int mask, int index, int &dx, int &dy)
{
    if ((mask & index_bit(index)) == 0) return false;
    direction8_offset(index, dx, dy);
    return true;
}

static bool step_in_bounds(int x, int y, int width, int height, int dx, int dy)
{
    long long nx = (long long)x + dx, ny = (long long)y + dy;
    return nx >= 0 && nx < width && ny >= 0 && ny < height;
}

bool step_direction4_in_bounds(int index, int x, int y, int width, int height, int &dx, int &dy)
{
    // dx and dy are changed even when the answer is false. An index without a direction tests the
    // step the caller passed in.
    direction4_offset(index, dx, dy);
    return step_in_bounds(x, y, width, height, dx, dy);
}

bool step_direction8_in_bounds(int index, int x, int y, int width, int height, int &dx, int &dy)
{
    direction8_offset(index, dx, dy);
    return step_in_bounds(x, y, width, height, dx, dy);
}

// The two diagonals through the first point cut the plane into four quarters. From (0,0) to (5,2),
// dx exceeds dy and the sum is positive, so the result is 2, right. Identical points give 8, left.
int direction_bit_between(int x1, int y1, int x2, int y2)
{
    long long dx = (long long)x2 - x1, dy = (long long)y2 - y1;
    if (dx <= dy) return dx + dy <= 0 ? 8 : 4;
    return dx + dy <= 0 ? 1 : 2;
}

int direction_index_between(int x1, int y1, int x2, int y2)
{
    // Turns the bit back into the index that direction4_offset takes.
    switch (direction_bit_between(x1, y1, x2, y2)) {
    case 8: return 3;
    case 4: return 2;
    case 1: return 0;
    default: return 1;
    }
}

// ---- Colours

static int channel_255(float c) { return truncate_to_int(c * 255); }

// Hue is in degrees, saturation and value run from 0 to 255. Without saturation the hue is
// ignored, so the -1 that rgb_to_hsv gives for grey converts back properly.
void hsv_to_rgb(int hue, int saturation, int value, int &r, int &g, int &b)
{
    if (saturation == 0) {
        r = g = b = value;
        return;
    }
    float s = saturation / 255.0f, v = value / 255.0f, h = hue / 60.0f;
    int sector = (int)h;
    float f = h - sector;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    float rf = 0, gf = 0, bf = 0;
    // A hue from -59 to -1 would truncate to sector 0, hence the separate test. With saturation
    // present, a negative hue or one of 360 and up matches no case and gives black.
    switch (hue < 0 ? -1 : sector) {
    case 0:
        rf = v;
        gf = t;
        bf = p;
        break;
    case 1:
        rf = q;
        gf = v;
        bf = p;
        break;
    case 2:
        rf = p;
        gf = v;
        bf = t;
        break;
    case 3:
        rf = p;
        gf = q;
        bf = v;
        break;
    case 4:
        rf = t;
        gf = p;
        bf = v;
        break;
    case 5:
        rf = v;
        gf = p;
        bf = q;
        break;
    default: break;
    }
    r = channel_255(rf);
    g = channel_255(gf);
    b = channel_255(bf);
}

// Rises from p to q over the first sixth, holds q up to a half, falls back to p at two thirds and
// stays there.
static float hsl_channel(float p, float q, float x)
{
    if (x < 1.0f / 6) return p + (q - p) * 6 * x;
    if (x < 0.5f) return q;
    if (x < 2.0f / 3) return p + (q - p) * (2.0f / 3 - x) * 6;
    return p;
}

void hsl_to_rgb(int hue, int saturation, int lightness, int &r, int &g, int &b)
{
    // Dividing by 256 keeps 255 just under 1, so a lightness of 255 without saturation gives 254.
    float s = saturation / 256.0f, l = lightness / 256.0f;
    if (saturation == 0) {
        r = g = b = channel_255(l);
        return;
    }
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    float h = hue / 360.0f;
    float hr = h + 1.0f / 3, hb = h - 1.0f / 3;
    // Red and blue read the same curve a third of a turn either side of the hue, so they may need
    // bringing back into 0 to 1.
    if (hr > 1) hr -= 1;
    if (hb < 0) hb += 1;
    r = channel_255(hsl_channel(p, q, hr));
    g = channel_255(hsl_channel(p, q, h));
    b = channel_255(hsl_channel(p, q, hb));
}

void rgb_to_hsv(int r, int g, int b, int &hue, int &saturation, int &value)
{
    int high = max_int(r, max_int(g, b)), low = min_int(r, min_int(g, b));
    value = high;
    int range = high - low;
    // Black has no highest channel to divide by, so its saturation is set to 0.
    saturation = high == 0 ? 0 : truncate_to_int(255.0 * range / high);
    if (range == 0) {
        hue = -1;
        return;
    }
    double h;
    // The highest channel picks the base hue and the other two shift it: 255, 128, 0 gives 128 /
    // 255 * 60, cut to 30.
    if (high == r) h = (double)(g - b) / range;
    else if (high == g) h = 2 + (double)(b - r) / range;
    else h = 4 + (double)(r - g) / range;
    h *= 60;
    // Red highest with more blue than green comes out negative: 255, 0, 128 gives about -30, which
    // becomes 329.
    if (h < 0) h += 360;
    hue = truncate_to_int(h);
}

// n is the count already stored. The caller must replace its pointer with the result, since the
// block may move.
IntTriple *append_triple(int n, IntTriple *array, int first, int second, int third)
{
    if (n < 0) n = 0;
    IntTriple *grown = (IntTriple *)realloc(array, sizeof(IntTriple) * ((size_t)n + 1));
    // A failed realloc leaves the old block allocated, so it is released here.
    if (!grown) {
        free(array);
        return nullptr;
    }
    grown[n].first = first;
    grown[n].second = second;
    grown[n].third = third;
    return grown;
}

// ---- Multiples, remainders, vectors

int round_to_multiple_int(int v, int step) { return nearest_multiple(v, step); }

// Drops toward zero: -17 with step 5 gives -15, where multiple_away_from_zero_int gives -20.
int truncate_to_multiple_int(int v, int step)
{
    if (step == 0) return v;
    return wrap_int32(((long long)v / step) * step);
}

int multiple_away_from_zero_int(int v, int step)
{
    if (step == 0) return v;
    long long s = step < 0 ? -(long long)step : step;
    long long q = v / s;
    // Moves on only when something is left over, so exact multiples stay as they are.
    if (v % s != 0) q += v < 0 ? -1 : 1;
    return wrap_int32(q * s);
}

float round_to_multiple_float(float v, float step)
{
    if (step == 0) return v;
    // Halves go away from zero here: 15 with step 10 gives 20, while the int version gives 10.
    return std::round(v / step) * step;
}

float truncate_to_multiple_float(float v, float step)
{
    if (step == 0) return v;
    return std::trunc(v / step) * step;
}

float multiple_away_from_zero_float(float v, float step)
{
    if (step == 0) return v;
    float q = v / step;
    // The sign of the quotient, not of v, picks the direction, so a negative step works too: 7
    // with step -5 gives 10.
    return (q < 0 ? std::floor(q) : std::ceil(q)) * step;
}

float float_remainder(float a, float b)
{
    if (b == 0) return 0;
    // The result takes the sign of a: -7 and 3 give -1.
    return a - b * std::trunc(a / b);
}

void rotate_vector_float(float &x, float &y, float radians)
{
    float c = std::cos(radians), s = std::sin(radians);
    // The new x waits in nx because the line for y still needs the old one.
    float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

// ---- Matrix bank

float matrix_bank[MATRIX_BANK_SIZE][16];

static bool valid_matrix(int index) { return index >= 0 && index < MATRIX_BANK_SIZE; }

bool build_rotation_matrix(int index, float angle_x, float angle_y, float angle_z, float tx, float ty, float tz)
{
    if (!valid_matrix(index)) return false;
    float cx = std::cos(angle_x), sx = std::sin(angle_x), cy = std::cos(angle_y), sy = std::sin(angle_y);
    float cz = std::cos(angle_z), sz = std::sin(angle_z);
    // The product of the z, y and x turns, with the translation in the last column, so it applies
    // to column vectors. Zero angles leave just the translation.
    float m[16] = {cy * cz,
                   sx * sy * cz - cx * sz,
                   cx * sy * cz + sx * sz,
                   tx,
                   cy * sz,
                   sx * sy * sz + cx * cz,
                   cx * sy * sz - sx * cz,
                   ty,
                   -sy,
                   sx * cy,
                   cx * cy,
                   tz,
                   0,
                   0,
                   0,
                   1};
    for (int i = 0; i < 16; i++) matrix_bank[index][i] = m[i];
    return true;
}

bool multiply_matrices(int result, int a, int b)
{
    if (!valid_matrix(result) || !valid_matrix(a) || !valid_matrix(b)) return false;
    // The product is gathered here first, so result may be the same slot as a or b.
    float out[16];
    for (int row = 0; row < 4; row++)
        for (int col = 0; col < 4; col++) {
            float sum = 0;
            for (int k = 0; k < 4; k++) sum += matrix_bank[a][row * 4 + k] * matrix_bank[b][k * 4 + col];
            out[row * 4 + col] = sum;
        }
    for (int i = 0; i < 16; i++) matrix_bank[result][i] = out[i];
    return true;
}
