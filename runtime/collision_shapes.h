// The geometric tests behind entity collision: points, circles, axis boxes
// and turned boxes, in integer screen pixels (y down). Squared distances are
// formed in 64 bits, so no position or radius a script sets overflows them.
#pragma once
#include <cstdint>

// A box turned about its centre, kept as four integer corners in the order
// top-left, top-right, bottom-right, bottom-left of the unturned box.
struct RotatedBox {
    int corner_x[4];
    int corner_y[4];
    float angle;  // radians
    int centre_x;
    int centre_y;
    float cosine;
    float sine;
};

// Corners relative to the centre (x, y); turn_rotated_box places them.
void init_rotated_box(RotatedBox &box, int x, int y, int left, int top, int right, int bottom, float angle);
void turn_rotated_box(RotatedBox &box);
void rotated_box_bounds(const RotatedBox &box, int &left, int &top, int &right, int &bottom);
bool rotated_bounds_overlap(const RotatedBox &a, const RotatedBox &b);
bool point_in_rotated_box(const RotatedBox &box, int x, int y);
bool rotated_boxes_overlap(const RotatedBox &a, const RotatedBox &b);
bool rotated_box_overlaps_box(const RotatedBox &box, int left, int top, int right, int bottom);
bool rotated_box_overlaps_circle(const RotatedBox &box, int x, int y, int radius);
bool box_overlaps_circle(int left, int top, int right, int bottom, int x, int y, int radius);
bool circles_overlap(int x1, int y1, int r1, int x2, int y2, int r2);
bool point_in_circle(int x, int y, int radius, int px, int py);

// An entity's collision box in world pixels: X - BOX_LEFT, Y - BOX_TOP to
// X + BOX_RIGHT, Y + BOX_BOTTOM, held inside the 32-bit range.
void entity_collision_box(const int32_t *slots, int &left, int &top, int &right, int &bottom);
// An entity's turned box: its collision box turned about (X, Y) by ROTATION.
void entity_rotated_box(const int32_t *slots, RotatedBox &box);
// The pair test the collision pass makes: the tester's COLLISION_SHAPE
// against the other's. tester_box is the tester's turned box, already made,
// when the tester is a turned box (else unused). Unknown shapes never touch.
bool entity_shapes_touch(const int32_t *tester, const RotatedBox &tester_box, const int32_t *other);
