// The editor settings file and the picker's number mode and sessions.
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"

class EditorMenu : public ::testing::Test {
protected:
    TempFolder folder;
    RawInput feed;
    void SetUp() override
    {
        open_software_test_screen();
        strcpy(project_name, "proj");
        folder.write_file("proj/gpl_list_size.txt", "2\n");
        folder.write_file("proj/global_parameter_list.txt",
                          "#PARAMETER LIST NAME = TILEMAPS\n#PARAMETER LIST SIZE = 0\n"
                          "#PARAMETER LIST NAME = SPRITES\n#PARAMETER LIST SIZE = 1\nSHIP = 0\n"
                          "#END_OF_PARAMETER_LIST\n");
        clear_parameter_lists();
        load_parameter_lists();
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_mouse_states();
        delete_all_buttons();
    }
    void TearDown() override
    {
        delete_all_buttons();
        set_input_feed(nullptr);
        clear_parameter_lists();
    }
    unsigned char picker_step(int x, int y, bool left, char *list, char *entry)
    {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = left ? 1 : 0;
        update_input();
        return run_parameter_picker(80, 48, list, entry, 0);
    }
};

TEST_F(EditorMenu, SettingsAfterTheEndLineAndBadRoomSizesAreIgnored)
{
    folder.write_file("proj/editor_settings.txt",
                      "#default_room_width = 0\n#DEFAULT_ROOM_HEIGHT = 30\n#END_OF_FILE\n#NEXT_MAP_UID = 77\n");
    room_width = 40, room_height = 26, next_map_uid = 5;
    load_editor_settings();
    EXPECT_EQ(40, room_width);
    EXPECT_EQ(30, room_height);
    EXPECT_EQ(5, next_map_uid);
    save_editor_settings();
    EXPECT_EQ("#DEFAULT_ROOM_WIDTH = 40\n#DEFAULT_ROOM_HEIGHT = 30\n#NEXT_MAP_UID = 5\n#END_OF_FILE\n",
              folder.read_file("proj/editor_settings.txt"));
}

TEST_F(EditorMenu, NumberPadTypesDeletesAndRefusesOverflow)
{
    char list[64] = "NUMBER", entry[64] = "UNSET";
    // digit d's key is at (80 + 210 + 12d, 48 + 56)
    auto digit = [&](int d) {
        picker_step(80 + 215 + 12 * d, 48 + 64, true, list, entry);
        picker_step(80 + 215 + 12 * d, 48 + 64, false, list, entry);
    };
    digit(1), digit(2), digit(3);
    EXPECT_STREQ("123", entry);
    picker_step(80 + 330, 48 + 96, true, list, entry);  // DELETE
    EXPECT_STREQ("12", entry);
    strcpy(entry, "2147483647");
    digit(9);
    EXPECT_STREQ("2147483647", entry);
    picker_step(80 + 330, 48 + 96, false, list, entry);
    EXPECT_EQ(0, picker_step(80 + 430, 48 + 96, true, list, entry));  // ACCEPT
    EXPECT_STREQ("2147483647", entry);
    EXPECT_EQ(0, picker_number_mode);
}

TEST_F(EditorMenu, AnAbandonedNumberPickerLeavesTheNextSessionAListPicker)
{
    char list[64] = "NUMBER", entry[64] = "UNSET";
    picker_step(0, 0, false, list, entry);
    EXPECT_EQ(1, picker_number_mode);
    update_input();  // a step in which the caller gave the picker up
    char names[64] = "SPRITES", chosen[64] = "UNSET";
    EXPECT_EQ(1, picker_step(0, 0, false, names, chosen));
    EXPECT_EQ(0, picker_number_mode);
    EXPECT_EQ(0, picker_step(80 + 200, 48 + 20 + 4, true, names, chosen));
    EXPECT_STREQ("SHIP", chosen);
}
