// The vertex colour mode: the sliders follow presses and drags in their
// area and the wheel (as a fraction of the slider), the two rows of choices
// and the room guide spinners answer clicks, and no data of the map changes.
#include "tests/editor/panel_mode_fixture.h"

#include "editor/vertex_colour_mode.h"

namespace {

const int COLOUR_VIEW_HEIGHT = 480 - 128;
// The slider bars start at x = 64 and are 320 pixels long; bar k's row is
// 16 pixels from COLOUR_VIEW_HEIGHT + 48 + 16k.
int slider_x(float t) { return 64 + (int)(t * 320); }
int slider_y(int k) { return COLOUR_VIEW_HEIGHT + 48 + 16 * k + 6; }

class VertexColourMode : public PanelModeTest {
protected:
    void SetUp() override
    {
        PanelModeTest::SetUp();
        open_mode(MAP_MODE_VERTEX_COLOUR);
    }
};

TEST_F(VertexColourMode, APressChoosesTheSliderAndTheDragSetsIt)
{
    EXPECT_FLOAT_EQ(1.0f, vertex_red);
    EXPECT_EQ(32, vertex_size);
    frame(slider_x(0.5f), slider_y(0), 1);
    EXPECT_EQ(VERTEX_SLIDER_RED, vertex_slider);
    EXPECT_FLOAT_EQ(0.5f, vertex_red);
    frame(slider_x(0.25f), slider_y(2), 1);  // still held: the chosen slider moves
    frame(slider_x(0.25f), slider_y(2), 0);
    EXPECT_FLOAT_EQ(0.25f, vertex_red);
    EXPECT_FLOAT_EQ(1.0f, vertex_blue);

    struct Case {
        int slider;
        float t;
    } cases[] = {{1, 0.0f}, {2, 0.75f}, {3, 1.0f}, {4, 0.5f}};
    for (const Case &c : cases) click(slider_x(c.t), slider_y(c.slider));
    EXPECT_FLOAT_EQ(0.0f, vertex_green);
    EXPECT_FLOAT_EQ(0.75f, vertex_blue);
    EXPECT_FLOAT_EQ(1.0f, vertex_opacity);
    EXPECT_EQ(80, vertex_size);
    EXPECT_EQ(VERTEX_SLIDER_SIZE, vertex_slider);

    // The area's bottom edge chooses a slider that is not there.
    click(slider_x(0.1f), COLOUR_VIEW_HEIGHT + 128);
    EXPECT_EQ(5, vertex_slider);
    EXPECT_EQ(80, vertex_size);
    EXPECT_FLOAT_EQ(0.25f, vertex_red);
}

// The wheel's average of 1 moves a slider by a twentieth: dividing as
// integers would never move it at all.
TEST_F(VertexColourMode, TheWheelMovesTheChosenSliderByAFraction)
{
    click(slider_x(0.5f), slider_y(0));
    frame(10, 10, 0, 1);
    EXPECT_NEAR(0.55f, vertex_red, 1e-5);
    frame(10, 10, 0, -3);
    EXPECT_NEAR(0.40f, vertex_red, 1e-5);
    frame(10, 10, 0, 40);
    EXPECT_FLOAT_EQ(1.0f, vertex_red);
    frame(10, 10, 0, -100);
    EXPECT_FLOAT_EQ(0.0f, vertex_red);

    click(slider_x(0.25f), slider_y(4));
    EXPECT_EQ(40, vertex_size);
    frame(10, 10, 0, 1);
    EXPECT_EQ(48, vertex_size);
    frame(10, 10, 0, -2);
    EXPECT_EQ(32, vertex_size);
    frame(10, 10, 0, 30);
    EXPECT_EQ(VERTEX_SIZE_LIMIT, vertex_size);
    frame(10, 10, 0, -30);
    EXPECT_EQ(0, vertex_size);
}

TEST_F(VertexColourMode, TheChoiceRowsAnswerOnlyWithThePanelShown)
{
    EXPECT_EQ(1, vertex_choice_a);
    EXPECT_EQ(0, vertex_choice_b);
    struct Case {
        int x;
        int a, b;
    } cases[] = {{40, 0, 0}, {96, 1, 0}, {330, 1, 0}, {380, 1, 1}, {400, 1, 2}, {416, 1, 2}, {70, 1, 2}};
    for (const Case &c : cases) {
        click(c.x, COLOUR_VIEW_HEIGHT + 20);
        EXPECT_EQ(c.a, vertex_choice_a) << c.x;
        EXPECT_EQ(c.b, vertex_choice_b) << c.x;
    }
    shown = 0;
    click(40, COLOUR_VIEW_HEIGHT + 20);
    click(330, COLOUR_VIEW_HEIGHT + 20);
    EXPECT_EQ(1, vertex_choice_a);
    EXPECT_EQ(2, vertex_choice_b);
    EXPECT_EQ(480, editor_view_height);
}

TEST_F(VertexColourMode, TheSpinnersChangeTheRoomGuidesWithinTheirRange)
{
    click(608 + 5, COLOUR_VIEW_HEIGHT + 16 + 5);
    EXPECT_EQ(41, room_width);
    click(448 + 5, COLOUR_VIEW_HEIGHT + 48 + 5);
    EXPECT_EQ(25, room_height);
    room_width = 160, room_height = 1;
    click(608 + 5, COLOUR_VIEW_HEIGHT + 16 + 5);
    click(448 + 5, COLOUR_VIEW_HEIGHT + 48 + 5);
    EXPECT_EQ(160, room_width);
    EXPECT_EQ(1, room_height);
    // With the panel hidden the buttons are neither updated nor drawn.
    shown = 0;
    click(448 + 5, COLOUR_VIEW_HEIGHT + 16 + 5);
    EXPECT_EQ(160, room_width);
}

TEST_F(VertexColourMode, NoDataOfTheMapChanges)
{
    tilemaps[map].tiles[cell(1, 3, 3)] = 7;
    tilemaps[map].block_groups[cell(0, 2, 2)] = 6;
    tilemaps[map].helper_tags[cell(0, 1, 1)] = 4;
    ASSERT_TRUE(save_tilemap_text(map));
    std::string before = folder.read_file("proj/tilemaps/CAVE.txt");
    click(slider_x(0.3f), slider_y(0));
    click(40, COLOUR_VIEW_HEIGHT + 20);
    frame(at_x(3), at_y(3), 1, 5);
    frame(at_x(3), at_y(3), 2);
    frame(at_x(3), at_y(3), 0);
    click(608 + 5, COLOUR_VIEW_HEIGHT + 80 + 5);  // the layer spinner
    int again = save_and_reload();
    EXPECT_EQ(before, folder.read_file("proj/tilemaps/CAVE.txt"));
    EXPECT_EQ(7, tilemaps[again].tiles[cell(1, 3, 3)]);
    EXPECT_EQ(VERTEX_MODE_NONE, tilemaps[again].vertex_mode);
}

TEST_F(VertexColourMode, ValuesSurviveLeavingAndOnlyTheNextOpeningResetsThem)
{
    click(slider_x(0.5f), slider_y(3));
    click(400, COLOUR_VIEW_HEIGHT + 20);
    EXPECT_EQ(0, send(MODE_MSG_LEAVE));
    EXPECT_FALSE(has_button(MODE_BUTTON_GROUP, 0));
    EXPECT_EQ(0, send(MODE_MSG_ENTER));
    EXPECT_FLOAT_EQ(0.5f, vertex_opacity);
    EXPECT_EQ(2, vertex_choice_b);
    EXPECT_EQ(0, send(MODE_MSG_SHUTDOWN));
    EXPECT_EQ(0, send(MODE_MSG_INIT));
    EXPECT_FLOAT_EQ(1.0f, vertex_opacity);
    EXPECT_EQ(0, vertex_choice_b);
    EXPECT_EQ(VERTEX_SLIDER_RED, vertex_slider);
}

TEST_F(VertexColourMode, ThePanelShowsTheSlidersAndThePreview)
{
    click(slider_x(0.5f), slider_y(0));
    click(slider_x(0.0f), slider_y(1));
    frame(700, 10, 0);
    save_screen_png("vertex_colour_panel.png");
    EXPECT_TRUE(colour_near(64 + 80, COLOUR_VIEW_HEIGHT + 48 + 7, Rgb{255, 0, 0}));  // red filled half way
    EXPECT_TRUE(same(Rgb{0, 0, 0}, read_screen_pixel(64 + 240, COLOUR_VIEW_HEIGHT + 48 + 7)));
    EXPECT_TRUE(colour_near(64 + 320 / 2, COLOUR_VIEW_HEIGHT + 113 + 7, Rgb{0, 0, 0}));  // size 32: 64 pixels
    EXPECT_TRUE(colour_near(64 + 30, COLOUR_VIEW_HEIGHT + 113 + 7, Rgb{0, 255, 255}));
    Rgb preview = read_screen_pixel(385 + 23, COLOUR_VIEW_HEIGHT + 49 + 23);
    EXPECT_NEAR(127, preview.r, 2);
    EXPECT_NEAR(0, preview.g, 2);
    EXPECT_NEAR(255, preview.b, 2);
}

// The layer spinner "+" of each of the three modes raises the map editor's
// own editing layer, which stays when the mode is left.
class LayerSpinners : public PanelModeTest {};

TEST_F(LayerSpinners, PlusRaisesTheEditingLayerInEachMode)
{
    struct Case {
        int mode;
        int x, y;
    } cases[] = {{MAP_MODE_BLOCK_GROUPING, 128 + 5, 384 + 48 + 5},
                 {MAP_MODE_HELPER_TAG, 608 + 5, 384 + 48 + 5},
                 {MAP_MODE_VERTEX_COLOUR, 608 + 5, 352 + 80 + 5}};
    for (const Case &c : cases) {
        editing_layer = 0;
        open_mode(c.mode);
        click(c.x, c.y);
        EXPECT_EQ(1, editing_layer) << c.mode;
        EXPECT_EQ(0, send(MODE_MSG_LEAVE));
        EXPECT_EQ(1, editing_layer) << c.mode;
    }
}

}  // namespace
