// Small pure helpers shared by every subsystem: signs, clamps, wraps, the
// random numbers, distances, hit tests, interpolation, grid directions,
// colour conversions. Integers are script values (signed 32 bits); results
// that would overflow wrap in 32 bits instead of being undefined.
#pragma once

// ---- Numbers and ranges
int abs_int(int v);
float abs_float(float v);
int sign_int(int v);
int sign_float(float v);
bool same_sign(float a, float b);
int min_int(int a, int b);
int max_int(int a, int b);
float min_float(float a, float b);
float max_float(float a, float b);
int clamp_int(int v, int low, int high);
float clamp_float(float v, float low, float high);
int nearest_multiple(int v, int step);
int positive_modulo(int v, int m);
int wrap_into_range(int v, int low, int high);
int bit_of(int n);

// A 64-bit result brought back into 32 bits the way the hardware wraps.
int wrap_int32(long long v);
// Float to int truncating toward zero; NaN gives 0 and values beyond the
// 32-bit range saturate, so no conversion is ever undefined.
int truncate_to_int(double v);

// The random numbers: a 15-bit linear congruential generator of our own
// (state * 214013 + 2531011, result bits 16 to 30), seed 1 until a script
// seeds it, so that a game and its demos replay alike everywhere.
#define RANDOM_NUMBER_MAX 0x7FFF
int next_random_number();
void seed_random(int seed);
int random_in_range(int a, int b);
void clear_value_pair(int &a, int &b);

// ---- Interpolation and curves
float lerp(float a, float b, float t);
float inverse_lerp(float a, float b, float v);
// The scale of t, 10000 at start.
void set_interpolation_scale(int scale);
int interpolate_scaled(int a, int b, int t);
int interpolate_scaled_eased(int a, int b, int t);
int inverse_interpolate_scaled(int a, int b, int v);
float bezier_point(float p0, float p1, float p2, float p3, float t);
float catmull_rom(float p0, float p1, float p2, float p3, float t);
float catmull_rom_length(float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3);
int turn_angle_towards(int angle, int target, int step);

// ---- Distances and hit tests (corners and edges inclusive)
int distance_int(int x1, int y1, int x2, int y2);
float distance_float(float x1, float y1, float x2, float y2);
bool point_in_box(int x0, int y0, int x1, int y1, int px, int py);
bool point_in_rect(int x, int y, int width, int height, int px, int py);
bool boxes_overlap(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1);
float point_segment_distance(float x1, float y1, float x2, float y2, float px, float py, int &side, float &t);
bool segments_cross(int ax1, int ay1, int ax2, int ay2, int bx1, int by1, int bx2, int by2);
// 0 when the segments do not cross, -1 when parallel, else 1 with the point.
int segments_intersection_float(float ax1, float ay1, float ax2, float ay2, float bx1, float by1, float bx2, float by2,
                                float &x, float &y);

// ---- Grid directions (y down)
void direction4_offset_by_bit(int bit, int &dx, int &dy);
void direction8_offset_by_bit(int bit, int &dx, int &dy);
void direction4_offset(int index, int &dx, int &dy);
void direction8_offset(int index, int &dx, int &dy);
bool test_direction4(int mask, int index, int &dx, int &dy);
bool test_direction8(int mask, int index, int &dx, int &dy);
bool step_direction4_in_bounds(int index, int x, int y, int width, int height, int &dx, int &dy);
bool step_direction8_in_bounds(int index, int x, int y, int width, int height, int &dx, int &dy);
int direction_bit_between(int x1, int y1, int x2, int y2);
int direction_index_between(int x1, int y1, int x2, int y2);

// ---- Colours and arrays
void hsv_to_rgb(int hue, int saturation, int value, int &r, int &g, int &b);
void hsl_to_rgb(int hue, int saturation, int lightness, int &r, int &g, int &b);
// Hue -1 for grey.
void rgb_to_hsv(int r, int g, int b, int &hue, int &saturation, int &value);

struct IntTriple {
    int first;
    int second;
    int third;
};
// Grows the array to n + 1 records and stores the three at n; the array is
// realloc-owned by the caller (free()). Returns nullptr, the old array freed,
// when memory runs out.
IntTriple *append_triple(int n, IntTriple *array, int first, int second, int third);

// ---- Multiples, remainders, vectors
int round_to_multiple_int(int v, int step);
int truncate_to_multiple_int(int v, int step);
int multiple_away_from_zero_int(int v, int step);
float round_to_multiple_float(float v, float step);
float truncate_to_multiple_float(float v, float step);
float multiple_away_from_zero_float(float v, float step);
float float_remainder(float a, float b);
void rotate_vector_float(float &x, float &y, float radians);

// ---- A static bank of 4 x 4 float matrices (row-major)
#define MATRIX_BANK_SIZE 16
extern float matrix_bank[MATRIX_BANK_SIZE][16];
// A turn about x, then y, then z (radians), then a translation; false for a
// bad bank index.
bool build_rotation_matrix(int index, float angle_x, float angle_y, float angle_z, float tx, float ty, float tz);
// bank[result] := bank[a] x bank[b]; false for a bad index.
bool multiply_matrices(int result, int a, int b);
