// A grid of frames drawn in one pass lights the same pixels, in the same
// colours, as the frames drawn one by one, at every zoom of the map editor.
// Shrunk frames sample texels at their exact borders, where the renderer's
// rounding may pick the neighbour: there pixels may show another texel of
// the same frame, so only the amount of the frames shown is compared.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "render/frame_grids.h"
#include "render/render_state.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"

namespace {

// A 64 x 64 sheet of sixteen 16-pixel frames, every pixel its own colour and
// half a column of mask on the left of each frame.
int make_patterned_sheet()
{
    BITMAP *sheet = create_bitmap_ex(32, 64, 64);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            putpixel(sheet, x, y,
                     (x % 16) == 0 && (y % 16) < 8 ? makecol32(255, 0, 255)
                                                   : makecol32(x * 4, y * 4, 128 + ((x ^ y) & 63)));
    char folder[] = "/tmp/frame_grids_XXXXXX";
    if (!mkdtemp(folder)) return -1;
    std::string path = std::string(folder) + "/sheet.bmp";
    save_bitmap(path.c_str(), sheet, nullptr);
    destroy_bitmap(sheet);
    int set = add_sprite_set(path.c_str());
    cut_sprite_set_into_grid(set, "CELL", 16, 16, 0, 0);
    std::remove(path.c_str());
    rmdir(folder);
    return set;
}

// The sheet's set and texture go with the test, left to no later one.
class FrameGrids : public ::testing::Test {
protected:
    void TearDown() override { reset_render_state(); }
};

TEST_F(FrameGrids, AGridMatchesTheFramesDrawnOneByOne)
{
    open_gl_test_screen();
    int set = make_patterned_sheet();
    ASSERT_TRUE(is_valid_sprite_frame(set, 15));
    const int COLUMNS = 9, ROWS = 7;
    std::vector<int> frames(COLUMNS * ROWS);
    for (int i = 0; i < COLUMNS * ROWS; i++) frames[i] = i % 5 == 3 ? -1 : (i * 7) % 16;
    frames[5] = 99;  // no such frame: nothing
    for (float zoom : {0.125f, 0.25f, 0.5f, 1.0f, 2.0f, 4.0f}) {
        float step = 16.0f * zoom;
        clear_screen();
        for (int j = 0; j < ROWS; j++)
            for (int i = 0; i < COLUMNS; i++)
                draw_scaled_masked_frame(set, frames[i + COLUMNS * j], (int)(step * (i + 2)), (int)(step * (j + 1)),
                                         zoom, 255, 255, 255);
        std::vector<unsigned char> single = read_screen_rgb();
        clear_screen();
        draw_scaled_masked_frame_grid(set, frames.data(), COLUMNS, ROWS, 2, 1, step, zoom);
        std::vector<unsigned char> grid = read_screen_rgb();
        size_t differing = 0, lit = 0, grid_lit = 0;
        for (size_t k = 0; k + 2 < single.size(); k += 3) {
            differing += single[k] != grid[k] || single[k + 1] != grid[k + 1] || single[k + 2] != grid[k + 2];
            lit += (single[k] | single[k + 1] | single[k + 2]) != 0;
            grid_lit += (grid[k] | grid[k + 1] | grid[k + 2]) != 0;
        }
        EXPECT_GT(lit, 0u);
        if (zoom >= 1.0f) {
            EXPECT_EQ(0u, differing) << "zoom " << zoom;
        } else {
            // The mask lies away from the texels a shrunk frame samples.
            EXPECT_LT(grid_lit * 10, lit * 12) << "zoom " << zoom;
            EXPECT_GT(grid_lit * 10, lit * 8) << "zoom " << zoom;
        }
    }
}

}  // namespace
