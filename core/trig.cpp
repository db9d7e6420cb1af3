#include "core/trig.h"

#include <cmath>
#include <cstdlib>

// The single-precision value of 2 pi; the tables are built from it so that
// they match the values scripts were tuned against.
static const float TWO_PI_SINGLE = 6.2831855f;

int trig_steps_per_turn = 36000;
int trig_half_turn = 18000;
int trig_scale = 10000;
static int trig_double_scale = 20000;
float trig_steps_per_radian = 36000 / TWO_PI_SINGLE;

int *sin_table = nullptr;
int *cos_table = nullptr;
static int *asin_table = nullptr;
static int *acos_table = nullptr;

void set_trig_table_parameters(int scale, int steps_per_turn)
{
    if (scale < 1) scale = 1;
    if (steps_per_turn < 2) steps_per_turn = 2;
    trig_steps_per_turn = steps_per_turn;
    trig_half_turn = steps_per_turn / 2;
    trig_scale = scale;
    trig_double_scale = 2 * scale;
    trig_steps_per_radian = steps_per_turn / TWO_PI_SINGLE;
}

static void build_sin_cos_tables()
{
    free(sin_table);
    free(cos_table);
    sin_table = (int *)malloc(sizeof(int) * trig_steps_per_turn);
    cos_table = (int *)malloc(sizeof(int) * trig_steps_per_turn);
    // The angle is accumulated in single precision, not computed as i * step:
    // the accumulated error is part of the table values.
    float step = TWO_PI_SINGLE / trig_steps_per_turn;
    float angle = 0.0f;
    for (int i = 0; i < trig_steps_per_turn; i++) {
        sin_table[i] = (int)(std::sin((double)angle) * trig_scale);
        cos_table[i] = (int)(std::cos((double)angle) * trig_scale);
        angle = angle + step;
    }
}

static void build_asin_acos_tables()
{
    free(asin_table);
    free(acos_table);
    asin_table = (int *)malloc(sizeof(int) * trig_double_scale);
    acos_table = (int *)malloc(sizeof(int) * trig_double_scale);
    float step = 2.0f / trig_double_scale;
    float ratio = -1.0f;
    for (int i = 0; i < trig_double_scale; i++) {
        double r = ratio;
        // The accumulated ratio of the last entry ends just above 1.
        if (i == trig_double_scale - 1) r = 1.0 - 1.0 / trig_scale;
        asin_table[i] = (int)(std::asin(r) * (double)trig_steps_per_radian);
        acos_table[i] = (int)(std::acos(r) * (double)trig_steps_per_radian);
        ratio = ratio + step;
    }
}

void create_trig_tables(int scale, int steps_per_turn)
{
    set_trig_table_parameters(scale, steps_per_turn);
    build_sin_cos_tables();
    build_asin_acos_tables();
}

void free_trig_tables()
{
    free(sin_table);
    free(cos_table);
    free(asin_table);
    free(acos_table);
    sin_table = cos_table = asin_table = acos_table = nullptr;
}

// A lookup before the loading sequence built the tables would read nothing;
// build them with the current parameters instead.
static inline void ensure_trig_tables()
{
    if (!sin_table || !asin_table) create_trig_tables(trig_scale, trig_steps_per_turn);
}

int wrap_angle(int angle)
{
    int r = angle % trig_steps_per_turn;
    if (r < 0) r += trig_steps_per_turn;
    return r;
}

int table_sin(int angle)
{
    ensure_trig_tables();
    return sin_table[wrap_angle(angle)];
}

int table_cos(int angle)
{
    ensure_trig_tables();
    return cos_table[wrap_angle(angle)];
}

static int ratio_index(int ratio)
{
    long long r = ((long long)ratio + trig_scale) % trig_double_scale;
    if (r < 0) r += trig_double_scale;
    return (int)r;
}

int table_asin(int ratio)
{
    ensure_trig_tables();
    return asin_table[ratio_index(ratio)];
}

int table_acos(int ratio)
{
    ensure_trig_tables();
    return acos_table[ratio_index(ratio)];
}

int angle_of_vector(int dx, int dy)
{
    return (int)(std::atan2((double)dy, (double)dx) * (double)trig_steps_per_radian);
}

int angle_difference(int a, int b)
{
    long long d = (long long)a - b;
    if (d > trig_half_turn) d -= trig_steps_per_turn;
    else if (d < -trig_half_turn) d += trig_steps_per_turn;
    return (int)(unsigned int)(unsigned long long)d;
}
