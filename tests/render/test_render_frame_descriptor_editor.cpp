// The descriptor editor driven frame by frame through the input feed.
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/log.h"
#include "render/sprite_sets.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"

namespace {

struct Step {
    int x, y, buttons;
    bool escape;
};

// Mark a rectangle from (10, 10) to (41, 33) (snapped to (8, 8)-(40, 32)),
// put its handle near the middle, mark a second one, remove it with the
// right button, then leave with escape.
const Step EDITING_STEPS[] = {
    {10, 10, 0, false}, {10, 10, 1, false}, {41, 33, 1, false}, {41, 33, 0, false},
    {25, 20, 0, false}, {25, 20, 1, false}, {0, 0, 0, false},   {64, 0, 1, false},
    {80, 16, 1, false}, {80, 16, 0, false}, {80, 16, 1, false}, {0, 0, 0, false},
    {0, 0, 2, false},   {0, 0, 0, false},   {0, 0, 0, true},    {0, 0, 0, false},
};
int script_step = 0;

void feed_script(RawInput *raw)
{
    const Step &s = EDITING_STEPS[script_step < 15 ? script_step : 15];
    script_step++;
    raw->mouse_x = s.x;
    raw->mouse_y = s.y;
    raw->mouse_buttons = s.buttons;
    raw->key_down[KEYCODE_ESCAPE] = s.escape;
}

TEST(FrameDescriptorEditor, MarksFramesWithSnappedHandlesAndWritesThem)
{
    open_gl_test_screen();
    TempFolder folder;
    set_input_feed_function(feed_script);
    edit_frame_descriptor(-1, "SHEET[ARB].TXT");
    set_input_feed_function(nullptr);
    EXPECT_EQ(16, script_step);  // the loop ended at escape, plus the last update
    EXPECT_EQ("1\n8,8,32,24,16,12 \t//   0 = \n", folder.read_file("SHEET[ARB].TXT"));

    // A path that cannot be written is reported.
    script_step = 14;
    set_input_feed_function(feed_script);
    edit_frame_descriptor(-1, "no_such_folder/SHEET[ARB].TXT");
    set_input_feed_function(nullptr);
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Cannot save descriptor file!!!", get_recorded_messages()[0]);
}

}  // namespace
