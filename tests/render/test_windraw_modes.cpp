// Window drawing on the real OpenGL screen (Xvfb, Mesa): each draw mode and
// the draw flags that change pixels, the window's scissor, zoom and design
// scale, skipped windows, bad entities, and the GL state left for the next
// window. Pixels are read back from the back buffer before the flip.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <allegro.h>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "render/starfields.h"
#include "render/window_drawing.h"
#include "runtime/entities.h"
#include "runtime/windows.h"
#include "tests/render/windraw_fixture.h"

namespace {

using namespace windraw_test;

// Draws small scenes through draw_window_contents or draw_all_windows and checks the pixels, the
// returned entity count, the recorded messages or the GL state left behind. A drawn scene follows
// one order: begin_frame, create entities and set their slots, queue them into a window's layer,
// draw, then read back. Drawing empties the layer lists, so entities are queued anew for each
// draw. The windows, starfields and recorded messages are global, so a test that loops over cases
// sets what it depends on inside the loop or just before it.
class WindowModes : public WindowDrawingTest {};

// Frame 0's quadrants, drawn at (100, 100) with its handle at the centre.
struct QuadrantCase {
    const char *name;
    int mode;
    int flags;
    // The colours as seen on the screen after the transform; untransformed, frame 0 reads red,
    // green over blue, white.
    Rgb top_left, top_right, bottom_left, bottom_right;
};

TEST_F(WindowModes, SpriteFlagsPlaceAndTurnTheFrame)
{
    // A quarter turn is clockwise: the blue bottom-left quadrant moves to the top left and the red
    // one to the top right. The flag and both 90-degree rotations must agree on that.
    const QuadrantCase cases[] = {
        {"plain", DRAW_MODE_SPRITE, 0, RED, GREEN, BLUE, WHITE},
        {"flip horizontal", DRAW_MODE_SPRITE, DRAW_FLAG_FLIP_HORIZONTAL, GREEN, RED, WHITE, BLUE},
        {"flip vertical", DRAW_MODE_SPRITE, DRAW_FLAG_FLIP_VERTICAL, BLUE, WHITE, RED, GREEN},
        {"quarter turn", DRAW_MODE_SPRITE, DRAW_FLAG_QUARTER_TURN, BLUE, RED, WHITE, GREEN},
        {"rotated 90", DRAW_MODE_SPRITE, DRAW_FLAG_ROTATED, BLUE, RED, WHITE, GREEN},
        {"extra rotated 90", DRAW_MODE_SPRITE_EXTRA_TRANSFORMS, DRAW_FLAG_EXTRA_ROTATED, BLUE, RED, WHITE, GREEN},
        {"extra plain", DRAW_MODE_SPRITE_EXTRA_TRANSFORMS, 0, RED, GREEN, BLUE, WHITE},
    };
    for (const QuadrantCase &c : cases) {
        SCOPED_TRACE(c.name);
        begin_frame();
        int e = sprite_entity(0, 100, 100, 0, c.mode, c.flags);
        // Both angles are in hundredths of a degree and are set in every case, so the plain and
        // flipped cases also show that an angle without its flag has no effect.
        slots(e)[ROTATION] = 9000;
        slots(e)[EXTRA_ROTATION] = 9000;
        queue(0, 0, e);
        EXPECT_EQ(1, draw_window_contents(0));
        // The 8 by 8 frame centred on 100 covers 96 to 103 with its seam between 99 and 100.
        // Probes at 97 and 102 sit one pixel inside the outer edges, away from edge and seam; 95
        // and 104 are the first pixels outside.
        expect_pixel(97, 97, c.top_left);
        expect_pixel(102, 97, c.top_right);
        expect_pixel(97, 102, c.bottom_left);
        expect_pixel(102, 102, c.bottom_right);
        expect_pixel(95, 100, BLACK);
        expect_pixel(104, 100, BLACK);
    }
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(WindowModes, ScalesAndOwnHandleMoveTheFramesEdges)
{
    // Scales are in ten-thousandths, so 20000 doubles. Twice across makes the frame 16 wide: 100 -
    // 8 = 92 to 107. The two scales multiply: 2 x 2 x 8 = 32 wide, 84 to 115. An own handle
    // replaces the centre: pivot (8, 2) puts the left edge at 100 - 8 = 92 and the top at 100 - 2
    // = 98.
    struct Case {
        const char *name;
        int mode, flags, scale_x, scale_y, extra_x, extra_y, pivot_x, pivot_y;
        Box expected;
    } cases[] = {
        {"scaled twice across", DRAW_MODE_SPRITE, DRAW_FLAG_SCALED, 20000, 10000, 0, 0, 0, 0, {92, 96, 107, 103}},
        {"scaled half", DRAW_MODE_SPRITE, DRAW_FLAG_SCALED, 5000, 5000, 0, 0, 0, 0, {98, 98, 101, 101}},
        {"extra scaled",
         DRAW_MODE_SPRITE_EXTRA_TRANSFORMS,
         DRAW_FLAG_EXTRA_SCALED,
         0,
         0,
         10000,
         20000,
         0,
         0,
         {96, 92, 103, 107}},
        {"both scales",
         DRAW_MODE_SPRITE_EXTRA_TRANSFORMS,
         DRAW_FLAG_SCALED | DRAW_FLAG_EXTRA_SCALED,
         20000,
         10000,
         20000,
         10000,
         0,
         0,
         {84, 96, 115, 103}},
        {"own handle", DRAW_MODE_SPRITE_EXTRA_TRANSFORMS, DRAW_FLAG_OWN_HANDLE, 0, 0, 0, 0, 0, 0, {100, 100, 107, 107}},
        {"own handle at right",
         DRAW_MODE_SPRITE_EXTRA_TRANSFORMS,
         DRAW_FLAG_OWN_HANDLE,
         0,
         0,
         0,
         0,
         8,
         2,
         {92, 98, 99, 105}},
        {"own handle ignored by mode 2", DRAW_MODE_SPRITE, DRAW_FLAG_OWN_HANDLE, 0, 0, 0, 0, 0, 0, {96, 96, 103, 103}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        begin_frame();
        int e = sprite_entity(0, 100, 100, 0, c.mode, c.flags);
        // The slots are written whether or not the case sets their flag. "extra scaled" leaves the
        // ordinary scale at 0 and still expects a full-size frame, so an unflagged scale must not
        // be applied.
        slots(e)[SCALE_X] = c.scale_x, slots(e)[SCALE_Y] = c.scale_y;
        slots(e)[EXTRA_SCALE_X] = c.extra_x, slots(e)[EXTRA_SCALE_Y] = c.extra_y;
        slots(e)[PIVOT_X] = c.pivot_x, slots(e)[PIVOT_Y] = c.pivot_y;
        queue(0, 0, e);
        draw_window_contents(0);
        Box b;
        // lit_bounds gives the box round everything lit, so the sprite has to be the only thing in
        // the frame.
        ASSERT_TRUE(lit_bounds(0, 0, 300, 300, &b));
        EXPECT_EQ(c.expected.left, b.left);
        EXPECT_EQ(c.expected.top, b.top);
        EXPECT_EQ(c.expected.right, b.right);
        EXPECT_EQ(c.expected.bottom, b.bottom);
    }
}

TEST_F(WindowModes, ColourAlphaAndBlendingFlags)
{
    // Vertex colour multiplies the texels: pure red keeps red, blacks green.
    begin_frame();
    // Colour components run to 256 for full strength. The alpha of 0 has no visible effect here,
    // as neither the alpha flag nor a blending flag is set.
    int e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_COLOUR);
    set_colour(e, 256, 0, 0, 0);
    queue(0, 0, e);
    draw_window_contents(0);
    expect_pixel(97, 97, RED);
    expect_pixel(102, 97, BLACK);
    expect_pixel(102, 102, RED);

    // Half alpha blended over a white panel.
    begin_frame();
    int panel = rectangle_entity(0, 50, 50, 100, 100);
    // Alpha 128 of 256 is one half, so the red quadrant over white keeps red at 255 and gives
    // green and blue 0 x 0.5 + 255 x 0.5 = 127.5. The tolerance of 2 absorbs rounding.
    e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_COLOUR_ALPHA | DRAW_FLAG_MULTIPLICATIVE);
    set_colour(e, 256, 256, 256, 128);
    // The panel goes in layer 0 and the sprite in layer 1, because blending needs the white
    // already on the screen when the sprite is drawn.
    queue(0, 0, panel);
    queue(0, 1, e);
    draw_window_contents(0);
    Rgb p = read_screen_pixel(97, 97);
    EXPECT_EQ(255, p.r);
    EXPECT_NEAR(127, p.g, 2);
    EXPECT_NEAR(127, p.b, 2);

    // Additive: red and green quadrants of two frames overlapping add up;
    // subtractive: white minus the sprite's colours.
    begin_frame();
    int a = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_ADDITIVE);
    // Shifted by half a frame, b covers 92 to 99, so its green right half lies exactly on a's red
    // left half at 96 to 99.
    int b = sprite_entity(0, 96, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_ADDITIVE);
    queue(0, 0, a);
    queue(0, 0, b);
    draw_window_contents(0);
    expect_pixel(97, 97, Rgb{255, 255, 0});  // a's red under b's green

    begin_frame();
    panel = rectangle_entity(0, 50, 50, 100, 100);
    e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_SUBTRACTIVE);
    queue(0, 0, panel);
    queue(0, 1, e);
    draw_window_contents(0);
    // The destination is multiplied by one minus the source colour: white under red leaves cyan,
    // and white under white leaves black.
    expect_pixel(97, 97, Rgb{0, 255, 255});
    expect_pixel(102, 102, BLACK);
}

TEST_F(WindowModes, MaskingCutsOutTheMaskColour)
{
    // The same scene is drawn without and with the flag. The middle of frame 2 stays cyan both
    // times; only its corner changes, letting the white panel through when masked.
    for (int masked = 0; masked < 2; masked++) {
        SCOPED_TRACE(masked);
        begin_frame();
        int panel = rectangle_entity(0, 50, 50, 100, 100);
        int e = sprite_entity(0, 100, 100, 2, DRAW_MODE_SPRITE, masked ? DRAW_FLAG_MASKED : 0);
        queue(0, 0, panel);
        queue(0, 1, e);
        draw_window_contents(0);
        expect_pixel(100, 100, CYAN);
        Rgb edge = read_screen_pixel(96, 96);
        bool white = edge.r == 255 && edge.g == 255 && edge.b == 255;
        EXPECT_EQ(masked == 1, white);
    }
}

TEST_F(WindowModes, InterpolatedSpriteTakesTheSecondFramesCoordinates)
{
    // INTERP_U and INTERP_V weigh the two frames in ten-thousandths: 0 takes the coordinates of
    // FRAME's frame 0 (red), 10000 those of INTERP_FRAME's frame 1 (yellow).
    struct Case {
        int u, v;
        Rgb top_left;
    } cases[] = {{0, 0, RED}, {10000, 10000, YELLOW}};
    for (const Case &c : cases) {
        begin_frame();
        int e = sprite_entity(0, 100, 100, 0, DRAW_MODE_INTERP_SPRITE, 0);
        slots(e)[INTERP_FRAME] = 1;
        slots(e)[INTERP_U] = c.u;
        slots(e)[INTERP_V] = c.v;
        queue(0, 0, e);
        draw_window_contents(0);
        expect_pixel(97, 97, c.top_left);
    }
}

TEST_F(WindowModes, SolidRectangleCoversItsBoxInTheCurrentColour)
{
    begin_frame();
    int e = rectangle_entity(0, 200, 200, 0, 0);
    // BOX_LEFT and BOX_TOP are distances back from the position, BOX_RIGHT and BOX_BOTTOM
    // distances forward with the end excluded. Across, that is 200 - 10 = 190 to 200 + 20 - 1 =
    // 219; down, 200 - 5 = 195 to 200 + 15 - 1 = 214.
    slots(e)[BOX_LEFT] = 10, slots(e)[BOX_TOP] = 5, slots(e)[BOX_RIGHT] = 20, slots(e)[BOX_BOTTOM] = 15;
    slots(e)[DRAW_FLAGS] = DRAW_FLAG_COLOUR;
    set_colour(e, 0, 256, 0, 0);
    queue(0, 0, e);
    draw_window_contents(0);
    Box b;
    ASSERT_TRUE(lit_bounds(0, 0, 400, 400, &b));
    EXPECT_EQ(190, b.left);
    EXPECT_EQ(219, b.right);
    EXPECT_EQ(195, b.top);
    EXPECT_EQ(214, b.bottom);
    expect_pixel(200, 200, GREEN);
    // The solid colour must not leave texturing off, or a sprite drawn next would come out as a
    // flat quad.
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(WindowModes, StarfieldsIgnoreTheScrollAndUseTheirRamp)
{
    // A field of a single star, so the lit box is that star alone. The id 3 is what an entity's
    // STARFIELD slot names; the field itself sits at index 0 of the table.
    create_starfield(3, 1, STARFIELD_LAYERED, 640, 480, 100, 100);
    set_starfield_colour(3, STARFIELD_COLOUR_A, 255, 0, 0);
    set_starfield_colour(3, STARFIELD_COLOUR_B, 0, 255, 0);
    set_starfield_colour(3, STARFIELD_COLOUR_C, 0, 0, 255);
    build_starfield_colour_ramp(3);
    Star &star = starfields[0].stars[0];
    // Position and previous position are set by hand to make the picture predictable. The .5 puts
    // the star in the middle of pixel (50, 60), and a line runs back 10 pixels to (40, 60).
    star.x = 50.5f, star.y = 60.5f;
    star.previous_x = 40.5f, star.previous_y = 60.5f;
    // Index 128 is about the middle of the ramp, where colour B, green, is expected. The modes
    // without colour ignore it and draw white.
    star.colour_index = 128;
    // A scroll this large would carry the star off the screen if the starfield followed it.
    windows[0].scroll_x = 1000;
    windows[0].scroll_y = 1000;
    struct Case {
        int mode;
        Rgb colour;
        bool line;
    } cases[] = {{DRAW_MODE_STARFIELD, WHITE, false},
                 {DRAW_MODE_STARFIELD_COLOUR, GREEN, false},
                 {DRAW_MODE_STARFIELD_LINES, WHITE, true},
                 {DRAW_MODE_STARFIELD_COLOUR_LINES, GREEN, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        begin_frame();
        int e = new_entity_at(0, 0, c.mode);
        slots(e)[STARFIELD] = 3;
        queue(0, 0, e);
        draw_window_contents(0);
        Box b;
        ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
        // A line's last pixel is the rasteriser's choice.
        EXPECT_NEAR(c.line ? 40 : 50, b.left, c.line ? 1 : 0);
        EXPECT_NEAR(50, b.right, c.line ? 1 : 0);
        EXPECT_EQ(60, b.top);
        EXPECT_EQ(60, b.bottom);
        Rgb p = read_screen_pixel(c.line ? 45 : 50, 60);
        EXPECT_NEAR(c.colour.r, p.r, 2);
        EXPECT_NEAR(c.colour.g, p.g, 2);
        EXPECT_NEAR(c.colour.b, p.b, 2);
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }
    // Another id draws nothing.
    begin_frame();
    // No field has the id 4. The entity must draw nothing rather than fall back to the field that
    // exists.
    int e = new_entity_at(0, 0, DRAW_MODE_STARFIELD);
    slots(e)[STARFIELD] = 4;
    queue(0, 0, e);
    draw_window_contents(0);
    Box b;
    EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
    clear_starfields();
}

TEST_F(WindowModes, ScrollMovesSpritesAndTheWindowScissorsThem)
{
    set_up_test_window(0, 100, 100, 50, 40);
    begin_frame();
    windows[0].scroll_x = 20;
    windows[0].scroll_y = 10;
    // Scrolled by (20, 10), the rectangle would start at screen (80, 90) and run far past the
    // window's right and bottom. Only the scissor can trim it to 100 to 149 by 100 to 139.
    int big = rectangle_entity(0, 0, 0, 1000, 1000);
    int e = sprite_entity(0, 30, 20, 0, DRAW_MODE_SPRITE, 0);
    queue(0, 0, big);
    queue(0, 1, e);
    draw_window_contents(0);
    Box b;
    ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
    // The sprite lies wholly inside the window, so it does not alter the box.
    EXPECT_EQ((Box{100, 100, 149, 139}), b);
    // Frame centre at window (10, 10), so its top-left quadrant from 106.
    expect_pixel(107, 107, RED);
    expect_pixel(112, 112, WHITE);
    // The scissor has to be back to the full screen afterwards, since GL also applies it to clears
    // and to whatever is drawn next.
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(0, box[0]);
    EXPECT_EQ(0, box[1]);
    EXPECT_EQ(screen_width, box[2]);
    EXPECT_EQ(screen_height, box[3]);
}

TEST_F(WindowModes, ZoomAndDesignScaleEnlargeTheWindow)
{
    // From the corner, zoom 2 puts the sprite's left edge at 100 + 2 x (10 - 4) = 112. An anchor
    // of 5000 is the middle: the window grows by 50 across and 40 down, half on each side, so it
    // starts at (75, 80). Design 320 x 240 on the 640 x 480 screen doubles the window's position
    // too, giving 200. Design 400 x 300 would need a factor of 1.6 and is left at 1.
    struct Case {
        const char *name;
        int zoom, anchor, base_width, base_height;
        Box sprite, window;
    } cases[] = {
        {"zoom 2 from the corner", 20000, 0, 640, 480, {112, 112, 127, 127}, {100, 100, 199, 179}},
        {"zoom 2 about the middle", 20000, 5000, 640, 480, {87, 92, 102, 107}, {75, 80, 174, 159}},
        {"design 320 x 240", 10000, 0, 320, 240, {212, 212, 227, 227}, {200, 200, 299, 279}},
        {"design 400 x 300 stays", 10000, 0, 400, 300, {106, 106, 113, 113}, {100, 100, 149, 139}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_up_test_window(0, 100, 100, 50, 40);
        set_window_zoom(0, c.zoom, c.zoom, c.anchor, c.anchor);
        update_windows();
        base_width = c.base_width;
        base_height = c.base_height;
        begin_frame();
        int e = sprite_entity(0, 10, 10, 0, DRAW_MODE_SPRITE, 0);
        queue(0, 0, e);
        draw_window_contents(0);
        Box b;
        ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
        EXPECT_EQ(c.sprite, b);
        // A second frame with an oversized rectangle measures the window's own area. It is drawn
        // apart from the sprite because its lit box would swallow the sprite's.
        begin_frame();
        queue(0, 0, rectangle_entity(0, 0, 0, 1000, 1000));
        draw_window_contents(0);
        ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
        EXPECT_EQ(c.window, b);
    }
}

TEST_F(WindowModes, SkippedWindowIsEmptiedUndrawnWhileItCountsDown)
{
    // Two renders are skipped, taking the count to 1 and then 0, and the third one draws.
    windows[0].skip_count = 2;
    for (int render = 0; render < 3; render++) {
        SCOPED_TRACE(render);
        begin_frame();
        queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0));
        int drawn = draw_window_contents(0);
        // The lists are emptied even when nothing is drawn; otherwise the next frame's entities
        // would be linked behind stale ones.
        EXPECT_EQ(-1, windows[0].layer_first[0]);
        EXPECT_EQ(-1, windows[0].layer_last[0]);
        Rgb p = read_screen_pixel(97, 97);
        if (render < 2) {
            EXPECT_EQ(0, drawn);
            EXPECT_EQ(1 - render, windows[0].skip_count);
            EXPECT_EQ(0, p.r);
        } else {
            EXPECT_EQ(1, drawn);
            EXPECT_EQ(255, p.r);
        }
    }
    // A negative count is no request to skip.
    windows[0].skip_count = -1;
    begin_frame();
    queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0));
    EXPECT_EQ(1, draw_window_contents(0));
}

TEST_F(WindowModes, LayersDrawInOrderAndAreEmptied)
{
    begin_frame();
    int back = sprite_entity(0, 100, 100, 1, DRAW_MODE_SPRITE, 0);  // yellow
    int front = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0);
    // The front sprite is queued first on purpose: red on top then proves that the layer number
    // decides, not the order of queueing.
    queue(0, 1, front);
    queue(0, 0, back);
    EXPECT_EQ(2, draw_window_contents(0));
    expect_pixel(97, 97, RED);
    for (int layer = 0; layer < windows[0].layer_count; layer++) EXPECT_EQ(-1, windows[0].layer_first[layer]);
}

// Windows are drawn in number order, so where two overlap the higher
// number's entities cover the lower's.
TEST_F(WindowModes, HigherWindowsAreDrawnOverLowerOnes)
{
    set_up_test_window(1, 0, 0, 640, 480);
    activate_window(0);
    activate_window(1);
    apply_window_activation();
    // The red frame goes to window `over` and is queued last in both rounds. If queueing order
    // decided, red would win twice; instead yellow wins when it is in window 1.
    for (int over : {0, 1}) {
        SCOPED_TRACE(over);
        begin_frame();
        queue(1 - over, 0, sprite_entity(1 - over, 100, 100, 1, DRAW_MODE_SPRITE, 0));  // yellow
        queue(over, 0, sprite_entity(over, 100, 100, 0, DRAW_MODE_SPRITE, 0));
        EXPECT_EQ(2, draw_all_windows());
        expect_pixel(97, 97, over == 1 ? RED : YELLOW);
    }
}

TEST_F(WindowModes, BadEntitiesAreReportedAndDrawNothingAfterwardsIsRight)
{
    // Set 0 has frames 0 to 3, hence "max is 3". The messages have a gap where a name would go,
    // because these entities have none. Each case breaks one thing only.
    struct Case {
        const char *name;
        int sprite, frame, mode, flags, scale;
        const char *message;
    } cases[] = {
        {"frame beyond the set", 0, 5, DRAW_MODE_SPRITE, 0, 10000, "Entity  is trying to access frame 5 (max is 3)"},
        {"negative frame", 0, -1, DRAW_MODE_SPRITE, 0, 10000, "Entity  is trying to access frame -1 (max is 3)"},
        {"set beyond the table", 7, 0, DRAW_MODE_SPRITE, 0, 10000, "Entity  is trying to use sprite set 7 (max is 0)"},
        {"zero scale", 0, 0, DRAW_MODE_SPRITE, DRAW_FLAG_SCALED, 0, "Tiny scale error in entity ''!"},
        {"interp frame beyond the set", 0, 0, DRAW_MODE_INTERP_SPRITE, 0, 10000,
         "Entity  is trying to access frame 9 (max is 3)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        begin_frame();
        clear_recorded_messages();
        int bad = sprite_entity(0, 300, 300, c.frame, c.mode, c.flags);
        slots(bad)[SPRITE] = c.sprite;
        slots(bad)[SCALE_X] = slots(bad)[SCALE_Y] = c.scale;
        // The bad second frame is set in every case, yet only the interpolated mode may complain
        // about it, which the check for exactly one message enforces.
        slots(bad)[INTERP_FRAME] = 9;
        int good = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0);
        // The bad entity is drawn first and far away at (300, 300). Anything it drew would stretch
        // the lit box, and any state it upset would show in the good sprite after it.
        queue(0, 0, bad);
        queue(0, 0, good);
        // The count is of entities taken from the lists, so the one that was reported and not
        // drawn is included.
        EXPECT_EQ(2, draw_window_contents(0));
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ(c.message, get_recorded_messages()[0]);
        Box b;
        ASSERT_TRUE(lit_bounds(0, 0, 639, 479, &b));
        EXPECT_EQ((Box{96, 96, 103, 103}), b);
    }
    // An unscaled entity keeps the template's zero scale without a word.
    begin_frame();
    clear_recorded_messages();
    int e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0);
    slots(e)[SCALE_X] = slots(e)[SCALE_Y] = 0;
    queue(0, 0, e);
    draw_window_contents(0);
    EXPECT_TRUE(get_recorded_messages().empty());
    expect_pixel(97, 97, RED);
}

TEST_F(WindowModes, BrokenListsAndWindowsOutOfRangeAreSafe)
{
    // The indexes tried are below the first window, exactly one past the last, and far beyond the
    // table.
    EXPECT_EQ(0, draw_window_contents(-1));
    EXPECT_EQ(0, draw_window_contents(window_count));
    EXPECT_EQ(0, draw_window_contents_multitexture(99));
    // A list whose links a script turned into a loop ends.
    begin_frame();
    int a = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0);
    int b = sprite_entity(0, 120, 100, 0, DRAW_MODE_SPRITE, 0);
    queue(0, 0, a);
    queue(0, 0, b);
    // Queueing linked a to b; pointing b back at a makes the walk endless unless it is bounded. It
    // stops after MAX_ENTITIES steps, the most a proper list could hold, and the list is still
    // emptied.
    slots(b)[WINDOW_NEXT] = a;
    EXPECT_EQ(MAX_ENTITIES, draw_window_contents(0));
    EXPECT_EQ(-1, windows[0].layer_first[0]);
}

TEST_F(WindowModes, EndStateLeavesNoBlendMaskScissorOrColourBehind)
{
    begin_frame();
    // The window's and the entity's secondary colours are both on, so either could leave
    // GL_COLOR_SUM enabled.
    windows[0].secondary_colour_on = 1;
    int e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE,
                          DRAW_FLAG_MASKED | DRAW_FLAG_ADDITIVE | DRAW_FLAG_COLOUR_ALPHA | DRAW_FLAG_SECONDARY_COLOUR);
    // None of the components is full strength, so a colour left behind would differ from 1.0. It
    // matters because the current colour multiplies the texels of later textured drawing.
    set_colour(e, 10, 20, 30, 40);
    queue(0, 0, e);
    draw_window_contents(0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_SUM));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    float colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    for (float v : colour) EXPECT_FLOAT_EQ(1.0f, v);
}

TEST_F(WindowModes, BlendFunctionFollowsTheLastSwitchedBit)
{
    // The second entity's flags are compared with the first's. A blending bit that comes on sets
    // the function; when additive and multiplicative come on together, multiplicative has the last
    // word. A bit that stays on, as in "additive kept", leaves the function as it was.
    struct Case {
        const char *name;
        int first, second;
        GLint source, destination;
    } cases[] = {
        {"additive then multiplicative", DRAW_FLAG_ADDITIVE, DRAW_FLAG_MULTIPLICATIVE, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA},
        {"both after neither", 0, DRAW_FLAG_ADDITIVE | DRAW_FLAG_MULTIPLICATIVE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"multiplicative then subtractive", DRAW_FLAG_MULTIPLICATIVE, DRAW_FLAG_SUBTRACTIVE, GL_ZERO,
         GL_ONE_MINUS_SRC_COLOR},
        {"additive kept", DRAW_FLAG_ADDITIVE, DRAW_FLAG_ADDITIVE | DRAW_FLAG_MASKED, GL_SRC_ALPHA, GL_ONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Start from a function none of the cases expects, so that one left over from the previous
        // case cannot pass for a result.
        glBlendFunc(GL_ONE, GL_ZERO);
        begin_frame();
        queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, c.first));
        queue(0, 0, sprite_entity(0, 200, 100, 0, DRAW_MODE_SPRITE, c.second));
        draw_window_contents(0);
        // Blending itself is switched off after a window, but the function chosen last stays set
        // and can be read here.
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(c.source, source);
        EXPECT_EQ(c.destination, destination);
    }
}

TEST_F(WindowModes, FilteringAndSecondaryColourFlags)
{
    begin_frame();
    queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_FILTERED));
    draw_window_contents(0);
    GLint filter = 0;
    // This reads the texture still bound after drawing. The filter belongs to the texture object
    // and outlasts the frame.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    begin_frame();
    queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0));
    queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_FILTERED));
    // The last sprite is unfiltered again, so the filter has to be switched back within the window
    // and not only switched on.
    queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0));
    draw_window_contents(0);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(GL_NEAREST, filter);

    // Without support for secondary colours the sums below could not appear, so the test stops
    // here with a clear cause.
    ASSERT_TRUE(secondary_colour_supported);
    // The entity's secondary colour is added to the texels: blue + red.
    begin_frame();
    int e = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_SECONDARY_COLOUR);
    set_colour(e, 256, 0, 0, 0);
    queue(0, 0, e);
    draw_window_contents(0);
    expect_pixel(97, 102, Rgb{255, 0, 255});
    // The window's own secondary colour, while it is switched on.
    for (int on = 0; on < 2; on++) {
        begin_frame();
        // The colour is set in both rounds and only the switch differs. Full green added to the
        // blue quadrant gives cyan; switched off, the quadrant stays blue.
        windows[0].secondary_colour_on = (unsigned char)on;
        set_window_colour(0, 0, 256, 0);
        queue(0, 0, sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, 0));
        draw_window_contents(0);
        expect_pixel(97, 102, on ? CYAN : BLUE);
        EXPECT_FALSE(glIsEnabled(GL_COLOR_SUM));
    }
}

TEST_F(WindowModes, TilemapModesDrawNothingWithoutWorldData)
{
    for (int mode : {DRAW_MODE_TILEMAP, DRAW_MODE_TILEMAP_LINE}) {
        begin_frame();
        queue(0, 0, sprite_entity(0, 100, 100, 0, mode, 0));
        // The entity is counted as handled even though there is no map to draw from.
        EXPECT_EQ(1, draw_window_contents(0));
        Box b;
        EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
    }
}

TEST_F(WindowModes, CountsQueuedEntitiesOfAScriptInActiveWindows)
{
    begin_frame();
    int a = sprite_entity(0, 1, 1, 0, DRAW_MODE_SPRITE, 0);
    int b = sprite_entity(0, 2, 2, 0, DRAW_MODE_SPRITE, 0);
    slots(a)[SCRIPT] = 4;
    slots(b)[SCRIPT] = 5;
    queue(0, 0, a);
    // The other script's entity is in another layer, so the count of 1 shows that the script is
    // compared. Nothing is drawn before counting, since drawing would empty the lists.
    queue(0, 2, b);
    windows[0].active = 1;
    EXPECT_EQ(1, count_queued_entities_with_script(4));
    // The entity is still queued; only the window's active flag has changed, and that alone takes
    // it out of the count.
    windows[0].active = 0;
    EXPECT_EQ(0, count_queued_entities_with_script(4));
}

}  // namespace
