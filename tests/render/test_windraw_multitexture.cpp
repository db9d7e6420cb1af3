// The multitexture variant of window drawing on Mesa: single-texture scenes
// drawn alike by both variants, the two-texture modes combining two frames
// through texture unit 1, and unit 1 and the texture environment put back
// for the entities and windows that follow.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <vector>

#include "render/screen.h"
#include "render/window_drawing.h"
#include "tests/render/windraw_fixture.h"

namespace {

using namespace windraw_test;

// Checks what the two-texture draw path puts on screen and what it leaves behind in OpenGL. A test
// starts a frame, fills entity slots, queues the entities for window 0 and runs one of the two
// draw functions, then reads back single pixels, lit bounds or the whole screen. The active
// texture unit is state shared by the drawing and the helpers here. The count returned by a draw
// is checked too, and it includes queued entities that light no pixel.
class Multitexture : public WindowDrawingTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first, as the capability flag and the entry point are
        // checked right after it. A fatal failure here keeps the test body from running, so the
        // helpers never call through a null active_texture_proc.
        WindowDrawingTest::SetUp();
        ASSERT_TRUE(multitexture_capable);
        ASSERT_NE(nullptr, active_texture_proc);
    }

    // A two-texture entity: shape or colour from frame of the sheet, the
    // other frame from frame_2 of the same sheet on unit 1.
    int two_texture_entity(int x, int y, int mode, int frame, int frame_2, int flags)
    {
        int e = sprite_entity(0, x, y, frame, mode, flags);
        slots(e)[SPRITE_2] = sheet;
        slots(e)[FRAME_2] = frame_2;
        return e;
    }

    // glIsEnabled answers for the active unit, so unit 1 has to be selected for the question. Unit
    // 0 is active on return whatever was active before, and unit_0_env needs that because it reads
    // the active unit without selecting one.
    static bool unit_1_enabled()
    {
        active_texture_proc(GL_TEXTURE1);
        bool on = glIsEnabled(GL_TEXTURE_2D);
        active_texture_proc(GL_TEXTURE0);
        return on;
    }

    static GLint unit_0_env(GLenum name)
    {
        GLint value = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, name, &value);
        return value;
    }

    void expect_default_end_state()
    {
        EXPECT_FALSE(unit_1_enabled());
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(GL_TEXTURE0, active);
        GLint mode = unit_0_env(GL_TEXTURE_ENV_MODE);
        // Two settings are accepted because they give the same colour: GL_MODULATE multiplies the
        // texture by the primary colour, and GL_COMBINE does so too once its function is
        // GL_MODULATE with these two sources.
        if (mode == GL_COMBINE) {
            EXPECT_EQ(GL_MODULATE, unit_0_env(GL_COMBINE_RGB));
            EXPECT_EQ(GL_TEXTURE, unit_0_env(GL_SOURCE0_RGB));
            EXPECT_EQ(GL_PRIMARY_COLOR, unit_0_env(GL_SOURCE1_RGB));
            EXPECT_EQ(GL_MODULATE, unit_0_env(GL_COMBINE_ALPHA));
        } else {
            EXPECT_EQ(GL_MODULATE, mode);
        }
    }

    // A scene of single-texture entities with a spread of flags.
    void queue_single_texture_scene()
    {
        queue(0, 0, rectangle_entity(0, 20, 20, 200, 100));
        int a = sprite_entity(0, 100, 100, 0, DRAW_MODE_SPRITE, DRAW_FLAG_SCALED | DRAW_FLAG_ROTATED);
        slots(a)[SCALE_X] = 30000, slots(a)[SCALE_Y] = 20000, slots(a)[ROTATION] = 3000;
        queue(0, 1, a);
        int b = sprite_entity(0, 150, 60, 2, DRAW_MODE_SPRITE, DRAW_FLAG_MASKED | DRAW_FLAG_FLIP_HORIZONTAL);
        queue(0, 1, b);
        int c = sprite_entity(0, 60, 60, 0, DRAW_MODE_INTERP_SPRITE, DRAW_FLAG_COLOUR);
        slots(c)[INTERP_FRAME] = 1, slots(c)[INTERP_U] = 5000, slots(c)[COLOUR_GREEN] = 256;
        queue(0, 1, c);
        int d = sprite_entity(0, 180, 100, 0, DRAW_MODE_SPRITE_EXTRA_TRANSFORMS,
                              DRAW_FLAG_EXTRA_SCALED | DRAW_FLAG_ADDITIVE);
        slots(d)[EXTRA_SCALE_X] = 20000;
        queue(0, 2, d);
    }
};

TEST_F(Multitexture, SingleTextureSceneDrawsAsThePlainVariant)
{
    begin_frame();
    queue_single_texture_scene();
    int plain_count = draw_window_contents(0);
    std::vector<unsigned char> plain = read_screen_rgb();
    begin_frame();
    queue_single_texture_scene();
    EXPECT_EQ(plain_count, draw_window_contents_multitexture(0));
    EXPECT_TRUE(plain == read_screen_rgb());
    EXPECT_FALSE(unit_1_enabled());
}

TEST_F(Multitexture, TwoTextureModesCombineBothFrames)
{
    struct Case {
        const char *name;
        int mode, frame, frame_2, flags;
        // Sampled at the middle, the corner and a point just inside it. Frame 0 is red at its top
        // left and white at its bottom right, so its colours give RED at (98, 98) and WHITE at
        // (100, 100). BLACK at (96, 96) shows that the mask cut the corner away.
        Rgb centre, edge, top_left_inner;
    } cases[] = {
        // Shape of frame 2 (cyan centre), colour of frame 1 (yellow).
        {"multi sprite", DRAW_MODE_MULTI_SPRITE, 2, 1, DRAW_FLAG_MASKED, YELLOW, BLACK, YELLOW},
        // Colour of frame 0, cut out by frame 2's mask as well.
        {"double masked", DRAW_MODE_DOUBLE_MASKED_SPRITE, 0, 2, DRAW_FLAG_MASKED, WHITE, BLACK, RED},
        // Colour frame interpolated all the way to frame 0.
        {"multi interp", DRAW_MODE_MULTI_INTERP_SPRITE, 2, 1, DRAW_FLAG_MASKED, WHITE, BLACK, RED},
        {"double masked interp", DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE, 0, 1, DRAW_FLAG_MASKED, WHITE, BLACK, RED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        begin_frame();
        int e = two_texture_entity(100, 100, c.mode, c.frame, c.frame_2, c.flags);
        // The interpolated modes aim at different textures: the colours go to frame 0 in one, the
        // mask to frame 2 in the other, and 10000 reaches the target in full. The other two modes
        // get these slots as well and must ignore them, or the first case would show frame 0's
        // colours instead of yellow.
        slots(e)[INTERP_FRAME] = c.mode == DRAW_MODE_DOUBLE_MASKED_INTERP_SPRITE ? 2 : 0;
        slots(e)[INTERP_U] = slots(e)[INTERP_V] = 10000;
        queue(0, 0, e);
        EXPECT_EQ(1, draw_window_contents_multitexture(0));
        expect_pixel(100, 100, c.centre);
        expect_pixel(96, 96, c.edge);
        expect_pixel(98, 98, c.top_left_inner);
        expect_default_end_state();
    }
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(Multitexture, FlipMirrorsTheShapeOnly)
{
    for (int flip = 0; flip < 2; flip++) {
        SCOPED_TRACE(flip);
        begin_frame();
        // Frame 3's white left half is the shape; frame 0 gives the colours.
        int e = two_texture_entity(100, 100, DRAW_MODE_MULTI_SPRITE, 3, 0,
                                   DRAW_FLAG_MASKED | (flip ? DRAW_FLAG_FLIP_HORIZONTAL : 0));
        queue(0, 0, e);
        draw_window_contents_multitexture(0);
        // With the flip the shape covers the right half, where frame 0 is green above white. Had
        // the colours been mirrored too, (102, 97) would be red and (102, 102) blue.
        if (flip) {
            expect_pixel(97, 97, BLACK);
            expect_pixel(102, 97, GREEN);
            expect_pixel(102, 102, WHITE);
        } else {
            expect_pixel(97, 97, RED);
            expect_pixel(97, 102, BLUE);
            expect_pixel(102, 97, BLACK);
        }
    }
}

TEST_F(Multitexture, SpriteAfterTwoTextureEntitiesIsDrawnWithUnit1Off)
{
    begin_frame();
    queue(0, 0, two_texture_entity(100, 100, DRAW_MODE_MULTI_SPRITE, 2, 1, DRAW_FLAG_MASKED));
    queue(0, 0, two_texture_entity(200, 100, DRAW_MODE_MULTI_SPRITE, 2, 1, DRAW_FLAG_MASKED));
    queue(0, 0, sprite_entity(0, 300, 100, 0, DRAW_MODE_SPRITE, 0));
    EXPECT_EQ(3, draw_window_contents_multitexture(0));
    expect_pixel(200, 100, YELLOW);
    expect_pixel(297, 97, RED);
    // White is the telling pixel: if unit 1 still multiplied in the yellow of frame 1, red would
    // stay red but white would turn yellow.
    expect_pixel(302, 102, WHITE);
    expect_default_end_state();
}

TEST_F(Multitexture, MissingSecondSetDrawsNothingAndLeavesUnit1Alone)
{
    // A set of -1 means no second texture and is passed over silently, while a set or frame index
    // out of range logs one message.
    struct Case {
        const char *name;
        int sprite_2, frame_2;
        size_t messages;
    } cases[] = {{"no second set", -1, 0, 0},
                 {"second set beyond the table", 5, 0, 1},
                 {"second frame beyond the set", 0, 9, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        begin_frame();
        clear_recorded_messages();
        int e = two_texture_entity(100, 100, DRAW_MODE_MULTI_SPRITE, 2, 1, DRAW_FLAG_MASKED);
        slots(e)[SPRITE_2] = c.sprite_2;
        slots(e)[FRAME_2] = c.frame_2;
        queue(0, 0, e);
        EXPECT_EQ(1, draw_window_contents_multitexture(0));
        Box b;
        EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
        EXPECT_EQ(c.messages, get_recorded_messages().size());
        expect_default_end_state();
    }
}

TEST_F(Multitexture, PlainVariantDrawsNoTwoTextureSprite)
{
    begin_frame();
    queue(0, 0, two_texture_entity(100, 100, DRAW_MODE_MULTI_SPRITE, 2, 1, DRAW_FLAG_MASKED));
    queue(0, 0, two_texture_entity(200, 100, DRAW_MODE_DOUBLE_MASKED_SPRITE, 0, 2, 0));
    // Both entities are counted, but the plain variant skips them rather than drawing their first
    // frame alone.
    EXPECT_EQ(2, draw_window_contents(0));
    Box b;
    EXPECT_FALSE(lit_bounds(0, 0, 639, 479, &b));
    EXPECT_FALSE(unit_1_enabled());
}

}  // namespace
