// Which way a tile surface faces at a pixel, and a swept test of a point
// entity's next move against the tiles of the collision map. Kept for the
// scripts' use; nothing in the game calls them yet.
#pragma once

// Direction i of a surface is the angle i * 22.5 degrees clockwise from up
// (0 up, 4 right, 8 down, 12 left); the shape tables hold their sines and
// cosines.

// The surface direction at a pixel of the current collision map: the
// direction of the cell's corner or edge for a pixel on its border, the
// direction of the cell's block shape inside it. -1 outside the map or
// before the shape tables are built.
int get_surface_direction(int layer, int x, int y);

// Direction codes of a segment: 8 right, 2 left, plus 1 down, 4 up.
enum SweepDirectionBit { SWEEP_DOWN = 1, SWEEP_LEFT = 2, SWEEP_UP = 4, SWEEP_RIGHT = 8 };

struct SweptPoint {
    int x, y;        // the point found
    int direction;   // its surface direction
    float fraction;  // how far along the segment it lies, 0 to 1
};

// For an entity whose COLLISION_SHAPE is the point: tests the segment from
// (X, Y) to where its next move takes it against the solid pixels of its
// tile layer and mask. 1 when the end is solid, the start free and the end
// cell stops movement in the segment's direction: `hit` holds the first
// solid point. 2 when both ends are solid in cells of different sides: the
// first point whose sides differ from the start's. 0 otherwise, `hit`
// untouched.
int test_swept_point(int entity, SweptPoint *hit);
