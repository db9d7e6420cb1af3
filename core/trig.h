// Integer trigonometry: angles in steps of a turn (36000, 1/100 degree),
// ratios scaled by 10000. Every sine, cosine, arcsine and arccosine a script
// asks for is a table lookup; only the angle of a vector uses atan2.
#pragma once

extern int trig_steps_per_turn;
extern int trig_half_turn;
extern int trig_scale;
extern float trig_steps_per_radian;

extern int *sin_table;
extern int *cos_table;

void set_trig_table_parameters(int scale, int steps_per_turn);
// Called once by the loading sequence with (10000, 36000).
void create_trig_tables(int scale, int steps_per_turn);
void free_trig_tables();

// The angle moved by whole turns into [0, steps per turn).
int wrap_angle(int angle);
int table_sin(int angle);
int table_cos(int angle);
// ratio in 1/10000, moved by whole steps of 2 x scale into [-scale, scale).
int table_asin(int ratio);
int table_acos(int ratio);
// atan2(dy, dx) in steps, truncated: -18000 to 18000 (y grows downward).
int angle_of_vector(int dx, int dy);
// a - b brought once into [-half turn, half turn].
int angle_difference(int a, int b);
