// The block shapes at tile size 16, column by column against profiles worked
// out by hand, the push and edge tables, and the sizes the tables refuse.
#include <gtest/gtest.h>

#include <vector>

#include "core/log.h"
#include "runtime/block_shapes.h"
#include "runtime/runtime_state.h"
#include "world/tilesets.h"

namespace {

struct ShapeProfile {
    int shape;
    int top[16];
    int bottom[16];
};

// Some shapes of each kind: triangles, half and double gradients, half
// blocks and quarter circles (S = trunc(16 sin(k pi / 32)) is 0 1 3 4 6 7 8
// 10 11 12 13 14 14 15 15 15 and Q = trunc(16 cos(k pi / 32)) is 16 15 15 15
// 14 14 13 12 11 10 8 7 6 4 3 1).
const ShapeProfile PROFILES[] = {
    {0, {0}, {0}},
    {1, {0}, {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {2, {0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
    {3, {0}, {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    {4,
     {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {5,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {6, {0}, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8}},
    {7, {0}, {9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16}},
    {10,
     {15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {13,
     {8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 15, 15},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {14, {0}, {0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6, 8, 10, 12, 14, 16}},
    {16,
     {14, 12, 10, 8, 6, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {17,
     {16, 16, 16, 16, 16, 16, 16, 16, 14, 12, 10, 8, 6, 4, 2, 0},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {18, {0}, {16, 14, 12, 10, 8, 6, 4, 2, 0, 0, 0, 0, 0, 0, 0, 0}},
    {21,
     {0, 2, 4, 6, 8, 10, 12, 14, 16, 16, 16, 16, 16, 16, 16, 16},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {22, {0}, {16, 16, 16, 16, 16, 16, 16, 16, 0, 0, 0, 0, 0, 0, 0, 0}},
    {24, {0}, {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}},
    {25,
     {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {26,
     {16, 15, 13, 12, 10, 9, 8, 6, 5, 4, 3, 2, 2, 1, 1, 1},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
    {29, {0}, {16, 15, 15, 15, 14, 14, 13, 12, 11, 10, 8, 7, 6, 4, 3, 1}},
    {30, {0}, {16, 15, 13, 12, 10, 9, 8, 6, 5, 4, 3, 2, 2, 1, 1, 1}},
    {33,
     {16, 15, 15, 15, 14, 14, 13, 12, 11, 10, 8, 7, 6, 4, 3, 1},
     {16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16}},
};

class BlockShapes : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_message_box_mode(MESSAGE_BOX_RECORD);
        clear_recorded_messages();
        build_shape_tables(16);
        ASSERT_TRUE(shape_tables_built());
    }
    void TearDown() override { reset_runtime_state(); }

    int solid(int shape, int row, int column) { return shape_tables.pixel_mask[shape_pixel_index(shape, row, column)]; }
    int push(int shape, int direction, int row, int column)
    {
        return shape_tables.push[shape_push_index(shape, direction, row, column)];
    }
    int edge(int shape, int row, int column) { return shape_tables.edge[shape_pixel_index(shape, row, column)]; }
};

TEST_F(BlockShapes, ProfilesAtSixteenMatchTheHandWorkedTables)
{
    for (const ShapeProfile &p : PROFILES)
        for (int k = 0; k < 16; k++) {
            int top, bottom;
            get_shape_column_span(p.shape, k, &top, &bottom);
            // A zero-height column may be written with any top.
            if (p.bottom[k] == p.top[k] || p.bottom[k] == 0) {
                EXPECT_EQ(top, bottom) << "shape " << p.shape << " column " << k;
                continue;
            }
            EXPECT_EQ(p.top[k], top) << "shape " << p.shape << " column " << k;
            EXPECT_EQ(p.bottom[k], bottom) << "shape " << p.shape << " column " << k;
            for (int r = 0; r < 16; r++)
                EXPECT_EQ(r >= p.top[k] && r < p.bottom[k] ? 1 : 0, solid(p.shape, r, k))
                    << "shape " << p.shape << " row " << r << " column " << k;
        }
}

// Mirror pairs: a shape and its mirror image are solid on mirrored pixels,
// which covers the shapes without a hand-worked table.
TEST_F(BlockShapes, MirroredShapesAreSolidOnMirroredPixels)
{
    struct Pair {
        int a, b;
        bool left_right;  // mirrored left to right, else top to bottom
    };
    const Pair pairs[] = {{2, 3, true},    {4, 5, true},    {6, 9, true},    {7, 8, true},   {10, 13, true},
                          {11, 12, true},  {14, 18, true},  {15, 19, true},  {16, 20, true}, {17, 21, true},
                          {22, 23, true},  {2, 4, false},   {3, 5, false},   {6, 10, false}, {24, 25, false},
                          {28, 26, false}, {29, 27, false}, {32, 30, false}, {33, 31, false}};
    for (const Pair &p : pairs)
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 16; c++) {
                int mr = p.left_right ? r : 15 - r, mc = p.left_right ? 15 - c : c;
                ASSERT_EQ(solid(p.a, r, c), solid(p.b, mr, mc))
                    << "shapes " << p.a << " and " << p.b << " at row " << r << " column " << c;
            }
}

// A script may set the size, or switch between sizes, on every line: each
// size's tables are built once and kept.
TEST_F(BlockShapes, EachSizesTablesAreBuiltOnceAndKept)
{
    const int8_t *mask = shape_tables.pixel_mask;
    const int16_t *pushes = shape_tables.push;
    build_shape_tables(16);
    EXPECT_EQ(mask, shape_tables.pixel_mask);
    EXPECT_EQ(pushes, shape_tables.push);
    EXPECT_NE(nullptr, shape_tables.tile_properties);
    EXPECT_EQ(-6, push(1, PUSH_UP, 5, 3));
    build_shape_tables(8);
    EXPECT_EQ(8, shape_tables.collision_tile_size);
    EXPECT_EQ(-6, push(1, PUSH_UP, 5, 3));
    EXPECT_EQ(3, push(1, PUSH_DOWN, 5, 3));
    EXPECT_NE(mask, shape_tables.pixel_mask);
    build_shape_tables(16);
    EXPECT_EQ(mask, shape_tables.pixel_mask);
    EXPECT_EQ(11, push(1, PUSH_DOWN, 5, 3));
    EXPECT_TRUE(get_recorded_messages().empty());
    // A refused size leaves no tables, and the next good one finds its own.
    build_shape_tables(3);
    EXPECT_FALSE(shape_tables_built());
    EXPECT_EQ(nullptr, shape_tables.pixel_mask);
    build_shape_tables(16);
    EXPECT_EQ(mask, shape_tables.pixel_mask);
    EXPECT_EQ(-6, push(1, PUSH_UP, 5, 3));
}

TEST_F(BlockShapes, EdgeCasesOfTheTables)
{
    // Shape 2 at column 0 only in row 0, at column 15 in every row.
    for (int r = 0; r < 16; r++) {
        EXPECT_EQ(r == 0 ? 1 : 0, solid(2, r, 0));
        EXPECT_EQ(1, solid(2, r, 15));
    }
    // Shape 24: rows 0..7 of every column.
    for (int c = 0; c < 16; c++)
        for (int r = 0; r < 16; r++) EXPECT_EQ(r < 8 ? 1 : 0, solid(24, r, c));
    // Shape 26: column 0 empty, column 15 solid from row 1 down.
    for (int r = 0; r < 16; r++) {
        EXPECT_EQ(0, solid(26, r, 0));
        EXPECT_EQ(r >= 1 ? 1 : 0, solid(26, r, 15));
    }
    EXPECT_EQ(-6, push(1, PUSH_UP, 5, 3));
    EXPECT_EQ(11, push(1, PUSH_DOWN, 5, 3));
    EXPECT_EQ(-4, push(1, PUSH_LEFT, 0, 3));
    EXPECT_EQ(13, push(1, PUSH_RIGHT, 0, 3));
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) EXPECT_EQ(0, edge(1, r, c));
    EXPECT_EQ(EDGE_TOP, edge(25, 8, 0));
    EXPECT_EQ(EDGE_TOP, edge(25, 8, 5));
    EXPECT_EQ(0, edge(25, 15, 3));
    EXPECT_EQ(-1, edge(25, 7, 3));
    // A 45-degree surface pixel shows its top and its open side.
    EXPECT_EQ(EDGE_TOP | EDGE_LEFT, edge(4, 8, 7));
    EXPECT_EQ(EDGE_TOP | EDGE_RIGHT, edge(5, 8, 8));
}

// Adding a solid pixel's push to its coordinate leaves the run: it lands on
// an empty pixel, or just past the tile when the run reaches its border.
TEST_F(BlockShapes, EveryPushLeavesItsRunInOneStep)
{
    for (int shape = 0; shape < BLOCK_SHAPE_COUNT; shape++)
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 16; c++) {
                if (!solid(shape, r, c)) {
                    for (int d = 0; d < 4; d++) ASSERT_EQ(0, push(shape, d, r, c));
                    continue;
                }
                int up = r + push(shape, PUSH_UP, r, c), down = r + push(shape, PUSH_DOWN, r, c);
                int left = c + push(shape, PUSH_LEFT, r, c), right = c + push(shape, PUSH_RIGHT, r, c);
                ASSERT_TRUE(up == -1 || !solid(shape, up, c)) << shape;
                ASSERT_TRUE(down == 16 || !solid(shape, down, c)) << shape;
                ASSERT_TRUE(left == -1 || !solid(shape, r, left)) << shape;
                ASSERT_TRUE(right == 16 || !solid(shape, r, right)) << shape;
                for (int y = up + 1; y < down; y++) ASSERT_EQ(1, solid(shape, y, c)) << shape;
                for (int x = left + 1; x < right; x++) ASSERT_EQ(1, solid(shape, r, x)) << shape;
            }
}

TEST(BlockShapeSizes, SizesThatAreNotPowersOfTwoAreRefusedWithAMessage)
{
    set_message_box_mode(MESSAGE_BOX_RECORD);
    for (int size : {0, -16, 12, 24, 512, MAX_COLLISION_TILE_SIZE * 2}) {
        clear_recorded_messages();
        build_shape_tables(size);
        EXPECT_FALSE(shape_tables_built()) << size;
        EXPECT_EQ(1u, get_recorded_messages().size()) << size;
        int top = 5, bottom = 7;
        get_shape_column_span(1, 0, &top, &bottom);
        EXPECT_EQ(top, bottom);
    }
    for (int size : {1, 2, 8, 32}) {
        clear_recorded_messages();
        build_shape_tables(size);
        ASSERT_TRUE(shape_tables_built()) << size;
        EXPECT_TRUE(get_recorded_messages().empty());
        EXPECT_EQ(size - 1, shape_tables.in_tile_mask);
        EXPECT_EQ(-size, shape_tables.tile_start_mask);
        EXPECT_EQ(1 << shape_tables.tile_shift, size);
        // Every column of every shape stays inside the tile.
        for (int shape = 0; shape < BLOCK_SHAPE_COUNT; shape++)
            for (int k = 0; k < size; k++) {
                int top, bottom;
                get_shape_column_span(shape, k, &top, &bottom);
                ASSERT_LE(0, top);
                ASSERT_LE(top, bottom);
                ASSERT_LE(bottom, size);
            }
    }
    free_shape_tables();
}

}  // namespace
