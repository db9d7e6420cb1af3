/*
 * Works out the solid pixels of each block shape for one tile size and derives the tables that
 * collision tests look up. build_shape_tables fills the pixel mask from get_shape_column_span_at,
 * and the push and edge tables are then read off the finished mask, so that order must hold. The
 * three tables are kept for each size in built_shape_tables, while shape_tables only points at
 * those of the size in use. The tile properties belong to shape_tables itself and are copied again
 * at each successful build. free_shape_tables releases both and returns to the unbuilt state.
 */
#include "runtime/block_shapes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/log.h"
#include "runtime/tile_collision_maps.h"
#include "world/tilesets.h"

// No tables: what there is before the first good size and after a bad one.
static const ShapeTables NO_SHAPE_TABLES = {-1, 0, 0, 0, nullptr, nullptr, nullptr, nullptr, 0, {}, {}};
// While no size is built the table pointers are null, so a reader must check shape_tables_built
// before it indexes them.
ShapeTables shape_tables = NO_SHAPE_TABLES;

// Whether the neighbour beyond each side of the tile counts as solid when a
// border pixel's exposed sides are worked out: top, right, bottom, left.
static const unsigned char SHAPE_BORDERS[BLOCK_SHAPE_COUNT][4] = {
    {0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 0, 0}, {1, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 1, 0, 0},
    {1, 1, 0, 1}, {1, 1, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 0}, {0, 1, 1, 1}, {0, 1, 1, 1}, {0, 1, 0, 1},
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {1, 0, 1, 1},
    {0, 0, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}, {0, 1, 1, 0}, {0, 0, 1, 1},
    {1, 1, 0, 0}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 0}, {0, 0, 1, 1}, {0, 1, 1, 0}};

bool is_collision_tile_size(int tile_size)
{
    // A power of two shares no bit with the number below it: 16 & 15 is 0, but 12 & 11 is 8. The
    // range test is needed as well, because 0 would pass the bit test.
    return tile_size >= 1 && tile_size <= MAX_COLLISION_TILE_SIZE && (tile_size & (tile_size - 1)) == 0;
}

bool shape_tables_built() { return shape_tables.collision_tile_size > 0; }

// Rows count down from the top of the tile and bottom is exclusive. The size comes in as a
// parameter and shape_tables is not read, so this also works before any tables exist.
void get_shape_column_span_at(int T, int shape, int k, int *top, int *bottom)
{
    const int h = T / 2;
    const bool low = k < h;
    // The quarter circles: single precision, each product truncated.
    const float pi = 3.14159265358979f;
    // phi runs from 0 towards a quarter turn across the tile, so S grows with the column while Q
    // shrinks. At T = 16 and k = 4, S is 6 and Q is 14.
    float phi = (float)k / (float)T * pi / 2.0f;
    int S = (int)((float)T * std::cos(phi - pi / 2.0f));
    int Q = (int)((float)T * std::cos(phi));
    int t = 0, b = 0;
    switch (shape) {
    case 1:
        t = 0;
        b = T;
        break;
    case 2:
        t = 0;
        // The + 1 leaves no column empty: at T = 16 the solid part grows from 1 row in column 0 to
        // 16 in column 15.
        b = k + 1;
        break;
    case 3:
        t = 0;
        b = T - k;
        break;
    case 4:
        t = T - k - 1;
        b = T;
        break;
    case 5:
        t = k;
        b = T;
        break;
    case 6:
        t = 0;
        // The integer division gives two neighbouring columns the same height. At T = 16 this
        // shape runs from 1 row to 8 and shape 7 goes on from 9 to 16, so side by side they make
        // one slope two tiles long.
        b = k / 2 + 1;
        break;
    case 7:
        t = 0;
        b = k / 2 + h + 1;
        break;
    case 8:
        t = 0;
        b = T - k / 2;
        break;
    case 9:
        t = 0;
        b = T - k / 2 - h;
        break;
    case 10:
        t = T - k / 2 - 1;
        b = T;
        break;
    case 11:
        t = T - k / 2 - h - 1;
        b = T;
        break;
    case 12:
        t = k / 2;
        b = T;
        break;
    case 13:
        t = k / 2 + h;
        b = T;
        break;
    case 14:
        t = 0;
        // The steep slopes change by two rows a column and pair up vertically. At T = 16 shape 15
        // reaches its full 16 rows in column 7, and this shape, placed below it, goes on with 2
        // rows in column 8.
        b = low ? 0 : 2 * k + 2 - T;
        break;
    case 15:
        t = 0;
        b = low ? 2 * k + 2 : T;
        break;
    case 16:
        t = low ? T - 2 * k - 2 : 0;
        b = T;
        break;
    case 17:
        t = low ? T : 2 * T - 2 * k - 2;
        b = T;
        break;
    case 18:
        t = 0;
        b = low ? T - 2 * k : 0;
        break;
    case 19:
        t = 0;
        b = low ? T : 2 * T - 2 * k;
        break;
    case 20:
        t = low ? 0 : 2 * k - T;
        b = T;
        break;
    case 21:
        t = low ? 2 * k : T;
        b = T;
        break;
    case 22:
        t = 0;
        b = low ? T : 0;
        break;
    case 23:
        t = 0;
        b = low ? 0 : T;
        break;
    case 24:
        t = 0;
        b = h;
        break;
    case 25:
        t = h;
        b = T;
        break;
    case 26:
        t = T - S;
        b = T;
        break;
    case 27:
        t = T - Q;
        b = T;
        break;
    case 28:
        t = 0;
        b = S;
        break;
    case 29:
        t = 0;
        b = Q;
        break;
    case 30:
        // Shapes 30 to 33 are the complements of 26 to 29: each leaves empty exactly the rows its
        // partner fills, so both must keep using the same S or Q.
        t = 0;
        b = T - S;
        break;
    case 31:
        t = 0;
        b = T - Q;
        break;
    case 32:
        t = S;
        b = T;
        break;
    case 33:
        t = Q;
        b = T;
        break;
    default: break;  // 0 and anything outside 0..33: empty
    }
    // A tiny tile can push a formula a pixel past the tile: keep the span
    // inside it.
    if (t < 0) t = 0;
    // At T = 1, shape 19 gives a bottom of 2, which is cut to 1 here. Without the cut the mask
    // would be written past the tile's rows.
    if (b > T) b = T;
    if (b < t) b = t;
    *top = t;
    *bottom = b;
}

void get_shape_column_span(int shape, int column, int *top, int *bottom)
{
    if (!shape_tables_built()) {
        *top = *bottom = 0;
        return;
    }
    get_shape_column_span_at(shape_tables.collision_tile_size, shape, column, top, bottom);
}

// The shapes depend only on the size, and a script may switch sizes on
// every line: each size's tables are built once and kept (all nine sizes
// together take about 30 MB) until the tables are freed.
struct BuiltShapeTables {
    int8_t *pixel_mask;
    int16_t *push;
    int8_t *edge;
};
static const int SHAPE_SIZE_COUNT = 9;  // 1, 2, 4, ... 256
// The entry number is the log2 of the size, so size 16 is entry 4, and a null pixel_mask marks a
// size not built yet. These pointers own the memory; shape_tables holds copies, so a size in use
// must not be freed here alone.
static BuiltShapeTables built_shape_tables[SHAPE_SIZE_COUNT];

static void free_built_shape_tables(BuiltShapeTables &built)
{
    std::free(built.pixel_mask);
    std::free(built.push);
    std::free(built.edge);
    // The nulls make the next build treat the size as new and make a repeated free harmless.
    built = {nullptr, nullptr, nullptr};
}

void free_shape_tables()
{
    for (BuiltShapeTables &built : built_shape_tables) free_built_shape_tables(built);
    std::free(shape_tables.tile_properties);
    // The table pointers copied into shape_tables were freed by the loop above, so they have to be
    // dropped here.
    shape_tables = NO_SHAPE_TABLES;
}

// Each scan counts the length of the solid run so far, negative towards up and left. For a column
// solid in rows 0 to 2 of 4, PUSH_UP holds -1, -2, -3, 0 and PUSH_DOWN 3, 2, 1, 0. Adding the
// entry to the pixel's row or column gives the first position outside the run, which may lie just
// beyond the tile.
static void fill_push_tables(int shape)
{
    const int T = shape_tables.collision_tile_size;
    const int8_t *mask = shape_tables.pixel_mask;
    int16_t *push = shape_tables.push;
    for (int c = 0; c < T; c++) {
        int run = 0;
        for (int r = 0; r < T; r++) {
            run = mask[shape_pixel_index(shape, r, c)] ? run - 1 : 0;
            push[shape_push_index(shape, PUSH_UP, r, c)] = (int16_t)run;
        }
        run = 0;
        for (int r = T - 1; r >= 0; r--) {
            run = mask[shape_pixel_index(shape, r, c)] ? run + 1 : 0;
            push[shape_push_index(shape, PUSH_DOWN, r, c)] = (int16_t)run;
        }
    }
    for (int r = 0; r < T; r++) {
        int run = 0;
        for (int c = 0; c < T; c++) {
            run = mask[shape_pixel_index(shape, r, c)] ? run - 1 : 0;
            push[shape_push_index(shape, PUSH_LEFT, r, c)] = (int16_t)run;
        }
        run = 0;
        for (int c = T - 1; c >= 0; c--) {
            run = mask[shape_pixel_index(shape, r, c)] ? run + 1 : 0;
            push[shape_push_index(shape, PUSH_RIGHT, r, c)] = (int16_t)run;
        }
    }
}

// Whether the pixel (or the border's stand-in beyond the tile) is solid.
static bool solid_or_border(int shape, int r, int c)
{
    const int T = shape_tables.collision_tile_size;
    const unsigned char *border = SHAPE_BORDERS[shape];
    // The sides are checked before the mask is read, since an index off the tile would land in
    // another row or shape. fill_edge_table steps off along one axis at a time, so one flag is
    // enough.
    if (r < 0) return border[0] != 0;
    if (c >= T) return border[1] != 0;
    if (r >= T) return border[2] != 0;
    if (c < 0) return border[3] != 0;
    return shape_tables.pixel_mask[shape_pixel_index(shape, r, c)] != 0;
}

static void fill_edge_table(int shape)
{
    const int T = shape_tables.collision_tile_size;
    for (int r = 0; r < T; r++)
        for (int c = 0; c < T; c++) {
            int value = -1;
            if (shape_tables.pixel_mask[shape_pixel_index(shape, r, c)]) {
                // Starts with all four sides exposed and takes off each covered one. In shape 24
                // at T = 16, a pixel of row 7 keeps only EDGE_BOTTOM, while one in row 0 ends at
                // 0: solid with no exposed side, unlike the -1 of an empty pixel.
                value = 15;
                if (solid_or_border(shape, r, c - 1)) value -= EDGE_LEFT;
                if (solid_or_border(shape, r, c + 1)) value -= EDGE_RIGHT;
                if (solid_or_border(shape, r - 1, c)) value -= EDGE_TOP;
                if (solid_or_border(shape, r + 1, c)) value -= EDGE_BOTTOM;
            }
            shape_tables.edge[shape_pixel_index(shape, r, c)] = (int8_t)value;
        }
}

static void copy_tile_properties()
{
    const Tileset *set = get_collision_tileset();
    int count = set && set->tiles && set->tile_count > 0 ? set->tile_count : 0;
    // Asks for at least one element because calloc may return null for a size of zero, which would
    // look like a failure.
    shape_tables.tile_properties = (int32_t *)(std::calloc((size_t)(count > 0 ? count : 1), sizeof(int32_t)));
    // After a failed allocation the count must be 0, or the copy below would write through a null
    // pointer.
    if (!shape_tables.tile_properties) count = 0;
    shape_tables.tile_property_count = count;
    for (int i = 0; i < count; i++) shape_tables.tile_properties[i] = set->tiles[i].properties;
}

void build_shape_tables(int T)
{
    if (!is_collision_tile_size(T)) {
        // No tables until a good size comes; those built so far are kept, so
        // that a script alternating a bad size and a good one costs nothing.
        std::free(shape_tables.tile_properties);
        shape_tables = NO_SHAPE_TABLES;
        show_error_format("Collision tile size %d is not a power of two from 1 to %d!", T, MAX_COLLISION_TILE_SIZE);
        return;
    }
    int shift = 0;
    // Counts the halvings down to 1: 16 takes four, so shift is 4.
    for (int t = T; t > 1; t >>= 1) shift++;
    BuiltShapeTables &built = built_shape_tables[shift];
    bool fresh = built.pixel_mask == nullptr;
    if (fresh) {
        const size_t cells = (size_t)BLOCK_SHAPE_COUNT * T * T;
        built.pixel_mask = (int8_t *)(std::calloc(cells, sizeof(int8_t)));
        built.push = (int16_t *)(std::calloc(cells * 4, sizeof(int16_t)));
        built.edge = (int8_t *)(std::calloc(cells, sizeof(int8_t)));
        if (!built.pixel_mask || !built.push || !built.edge) {
            // Drops all the sizes, not just this one. A partly allocated entry must not stay,
            // because pixel_mask alone decides whether a size counts as built.
            free_shape_tables();
            show_error_message("Could not allocate memory for the block shape tables!");
            return;
        }
    }
    shape_tables.pixel_mask = built.pixel_mask;
    shape_tables.push = built.push;
    shape_tables.edge = built.edge;
    // The size and the pointers must be in shape_tables before the fill below, since the index
    // helpers and both fill functions read them from there.
    shape_tables.collision_tile_size = T;
    // For T = 16, coordinate 37 gives 37 & 15 = 5 inside the tile, 37 & -16 = 32 as the tile's
    // start and 37 >> 4 = 2 as its number. This works only for powers of two.
    shape_tables.in_tile_mask = T - 1;
    shape_tables.tile_start_mask = -T;
    shape_tables.tile_shift = shift;
    const float pi = 3.14159265358979f;
    for (int i = 0; i < SURFACE_DIRECTION_COUNT; i++) {
        float angle = (float)i * 22.5f * pi / 180.0f;
        shape_tables.surface_sine[i] = std::sin(angle);
        shape_tables.surface_cosine[i] = std::cos(angle);
    }
    if (fresh)
        for (int shape = 0; shape < BLOCK_SHAPE_COUNT; shape++) {
            for (int c = 0; c < T; c++) {
                int top, bottom;
                get_shape_column_span_at(T, shape, c, &top, &bottom);
                // Only solid pixels are written; the rest keep the 0 from calloc, which is why a
                // size already built skips this loop.
                for (int r = top; r < bottom; r++) shape_tables.pixel_mask[shape_pixel_index(shape, r, c)] = 1;
            }
            fill_push_tables(shape);
            fill_edge_table(shape);
        }
    // The tile properties come from the collision tileset as it is now.
    std::free(shape_tables.tile_properties);
    shape_tables.tile_properties = nullptr;
    copy_tile_properties();
}
