// The editor settings file and the picker's number mode and sessions.
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "editor/editor_state.h"
#include "editor/map_editor.h"
#include "editor/parameter_picker.h"
#include "editor/simple_gui.h"
#include "render/screen.h"
#include "tests/support/gl_screen.h"
#include "tests/support/temp_folder.h"
#include "world/tilemaps.h"
#include "world/tilesets.h"
#include "world/world_state.h"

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
        reset_editor_state();
    }
    void TearDown() override
    {
        reset_editor_state();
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

// A save that cannot be finished (here the temporary file beside the old one
// cannot be made) must say so and keep the old settings whole.
TEST_F(EditorMenu, ASettingsSaveThatCannotBeFinishedKeepsTheOldFile)
{
    const std::string old_settings = "#NEXT_MAP_UID = 9\n#END_OF_FILE\n";
    folder.write_file("proj/editor_settings.txt", old_settings);
    folder.write_file("proj/editor_settings.txt.new/blocker", "");
    clear_recorded_messages();
    next_map_uid = 12;
    save_editor_settings();
    EXPECT_EQ(old_settings, folder.read_file("proj/editor_settings.txt"));
    ASSERT_EQ(1u, get_recorded_messages().size());
    EXPECT_EQ("Cannot save editor settings! 'proj/editor_settings.txt' could not be written: a folder is in its way.",
              get_recorded_messages()[0]);
}

// A settings file older than the maps (copied from elsewhere, or from before
// maps were added by hand) must not hand a new map a uid a loaded map has.
TEST_F(EditorMenu, ANewMapsUidIsAboveEveryLoadedMapWhateverTheSettingsSay)
{
    destroy_all_tilemaps();
    folder.write_file("proj/editor_settings.txt", "#NEXT_MAP_UID = 2\n#END_OF_FILE\n");
    int a = create_tilemap(true), b = create_tilemap(true);
    tilemaps[a].uid = 40;
    tilemaps[b].uid = 3;
    load_editor_settings();
    ASSERT_EQ(2, next_map_uid);
    raise_next_map_uid_past_loaded_maps();
    int c = create_tilemap(true);
    EXPECT_EQ(41, tilemaps[c].uid);
    EXPECT_EQ(c, find_tilemap_by_uid(41));
    EXPECT_EQ(a, find_tilemap_by_uid(40));
    destroy_all_tilemaps();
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

// The menu itself, driven a step at a time: its two columns, the create
// boxes, the opening of a row and the scrollbar past 50 entries.
class EditorMenuColumns : public ::testing::Test {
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
                          "#PARAMETER LIST NAME = TILESETS\n#PARAMETER LIST SIZE = 0\n"
                          "#END_OF_PARAMETER_LIST\n");
        clear_parameter_lists();
        load_parameter_lists();
        reset_world_state();
        std::memset(&feed, 0, sizeof feed);
        set_input_feed(&feed);
        reset_mouse_states();
        reset_editor_state();
        clear_recorded_messages();
        program_mode = PROGRAM_MODE_EDITOR_MENU;
        run_editor_menu(1);
    }
    void TearDown() override
    {
        reset_editor_state();
        set_input_feed(nullptr);
        reset_world_state();
        clear_parameter_lists();
    }
    // One menu step with the mouse at (x, y); a click is a step with the
    // left button down and one with it up.
    unsigned char step(int x, int y, bool left = false)
    {
        feed.mouse_x = x;
        feed.mouse_y = y;
        feed.mouse_buttons = left ? 1 : 0;
        update_input();
        return run_editor_menu(0);
    }
    unsigned char click(int x, int y)
    {
        unsigned char result = step(x, y, true);
        step(x, y, false);
        return result;
    }
    const Button *menu_scrollbar(int id)
    {
        for (const Button &b : buttons)
            if (b.state != BUTTON_FREE && b.group == 1 && b.id == id) return &b;
        return nullptr;
    }
    // The row of a column: rows are 8 pixels high from y = 72.
    static int row_y(int row) { return 72 + 8 * row + 4; }
};

TEST_F(EditorMenuColumns, CreatingInsertsSortedEntriesUnderFreeNamesAndTheFiftyFirstBringsTheScrollbar)
{
    // A map already named as the first default name would be: the new one
    // takes the next free number.
    int zulu = create_tilemap(true);
    strcpy(tilemaps[zulu].name, "TILEMAP_#000");
    insert_parameter_entry_sorted("TILEMAPS", "TILEMAP_#000", zulu);
    click(80, 16);
    ASSERT_EQ(2, tilemap_count);
    EXPECT_STREQ("TILEMAP_#001", tilemaps[1].name);
    EXPECT_EQ(1, get_parameter_value("TILEMAPS", "TILEMAP_#001"));
    for (int n = 2; n < 50; n++) click(80, 16);
    EXPECT_EQ(50, tilemap_count);
    EXPECT_EQ(nullptr, menu_scrollbar(0));
    click(80, 16);
    ASSERT_EQ(51, tilemap_count);
    const Button *bar = menu_scrollbar(0);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(BUTTON_VERTICAL_SCROLLBAR, bar->kind);
    EXPECT_EQ(0, bar->min);
    EXPECT_EQ(1, bar->max);
    EXPECT_EQ(288, bar->x);
    // The column is sorted: entry n holds the map of that number.
    for (int n = 0; n < 51; n++) {
        char name[32];
        snprintf(name, sizeof name, "TILEMAP_#%03d", n);
        EXPECT_STREQ(name, get_parameter_entry_name_at("TILEMAPS", n));
    }
    // A tileset from the second box, in its own list.
    click(240, 16);
    ASSERT_EQ(1, tileset_count);
    EXPECT_EQ(0, get_parameter_value("TILESETS", "TILESET_#000"));
    EXPECT_EQ(nullptr, menu_scrollbar(1));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(EditorMenuColumns, ARowOpensTheRecordItsEntryNamesNotTheRecordAtItsPosition)
{
    int zed = create_tilemap(true);
    strcpy(tilemaps[zed].name, "ZED");
    insert_parameter_entry_sorted("TILEMAPS", "ZED", zed);
    click(80, 16);  // "TILEMAP_#000", record 1, sorts before "ZED"
    ASSERT_STREQ("TILEMAP_#000", get_parameter_entry_name_at("TILEMAPS", 0));
    tilemaps[0].changed = tilemaps[1].changed = 0;
    // A click between the rows and the header opens nothing.
    click(100, 68);
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    click(100, row_y(0));
    EXPECT_EQ(PROGRAM_MODE_TILEMAP_EDITOR, program_mode);
    EXPECT_EQ(1, edited_tilemap);
    EXPECT_EQ(1, tilemaps[1].changed);
    EXPECT_EQ(0, tilemaps[0].changed);
}

// A map whose file was refused at load is empty here, and one whose file
// is damaged holds only what could be read; either file is kept: edits
// could never be saved, so the map is not opened, and the box says why.
TEST_F(EditorMenuColumns, AMapNotReadWholeAtLoadIsNotOpenedAndTheBoxSaysWhy)
{
    int big = create_tilemap(true);
    strcpy(tilemaps[big].name, "BIG");
    strcpy(tilemaps[big].load_name, "BIG");
    insert_parameter_entry_sorted("TILEMAPS", "BIG", big);
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "damaged");
        clear_recorded_messages();
        tilemaps[big].file_refused = refused ? 1 : 0;
        tilemaps[big].file_damaged = refused ? 0 : 1;
        tilemaps[big].changed = 0;  // as read from its file
        click(100, row_y(0));
        EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
        EXPECT_EQ(0, tilemaps[big].changed) << "nothing of it is saved at exit";
        ASSERT_EQ(1u, get_recorded_messages().size());
        if (refused)
            EXPECT_EQ(0u, get_recorded_messages()[0].find(
                              "Tilemap 'BIG' cannot be edited: its file in 'tilemaps' was refused"))
                << get_recorded_messages()[0];
        else
            EXPECT_EQ("Tilemap 'BIG' cannot be edited: its file in 'tilemaps' was damaged when it was loaded and is "
                      "left as it is. The fault and its line are in logfile.txt of the working folder (build modes "
                      "1 and 2 write it). Mend the file and start the editor again.",
                      get_recorded_messages()[0]);
    }
    tilemaps[big].file_damaged = 0;
    click(100, row_y(0));
    EXPECT_EQ(PROGRAM_MODE_TILEMAP_EDITOR, program_mode);
}

// A tileset whose file could not be read at load is empty here, and one
// whose file is damaged holds only what could be read: neither is opened.
TEST_F(EditorMenuColumns, ATilesetNotReadWholeAtLoadIsNotOpenedAndTheBoxSaysWhy)
{
    int rocks = create_tileset(false);
    strcpy(tilesets[rocks].name, "ROCKS");
    strcpy(tilesets[rocks].load_name, "ROCKS");
    insert_parameter_entry_sorted("TILESETS", "ROCKS", rocks);
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "damaged");
        clear_recorded_messages();
        tilesets[rocks].file_refused = refused ? 1 : 0;
        tilesets[rocks].file_damaged = refused ? 0 : 1;
        tilesets[rocks].changed = 0;  // as read from its file
        click(420, row_y(0));
        EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
        EXPECT_EQ(0, tilesets[rocks].changed);
        ASSERT_EQ(1u, get_recorded_messages().size());
        EXPECT_EQ(std::string("Tileset 'ROCKS' cannot be edited: its file in 'tilesets' was ") +
                      (refused ? "refused" : "damaged") +
                      " when it was loaded and is left as it is. The fault and its line are in logfile.txt of the "
                      "working folder (build modes 1 and 2 write it). Mend the file and start the editor again.",
                  get_recorded_messages()[0]);
    }
    tilesets[rocks].file_damaged = 0;
    click(420, row_y(0));
    EXPECT_EQ(PROGRAM_MODE_TILESET_EDITOR, program_mode);
}

TEST_F(EditorMenuColumns, TheScrollbarShowsAndOpensTheEntriesPastTheFirstFifty)
{
    for (int n = 0; n < 53; n++) click(80, 16);
    const Button *bar = menu_scrollbar(0);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(3, bar->max);
    // A click below the knob pages down, no further than the end.
    click(300, 400);
    EXPECT_EQ(3, menu_tilemap_scroll);
    // Row 0 now shows entry 3, and the last row entry 52.
    step(100, row_y(49), true);
    EXPECT_EQ(PROGRAM_MODE_TILEMAP_EDITOR, program_mode);
    EXPECT_EQ(52, edited_tilemap);
    // Over the map editor the menu's bar takes no click and is not drawn.
    EXPECT_EQ(BUTTON_HIDDEN, menu_scrollbar(0)->state);
    feed.mouse_buttons = 0;
    update_input();
    // Back in the menu the bar shows again, and a click above the knob
    // pages back to the top.
    program_mode = PROGRAM_MODE_EDITOR_MENU;
    step(0, 0);
    ASSERT_EQ(BUTTON_ACTIVE, menu_scrollbar(0)->state);
    click(300, 70);
    EXPECT_EQ(0, menu_tilemap_scroll);
    click(100, row_y(0));
    EXPECT_EQ(0, edited_tilemap);
}

TEST_F(EditorMenuColumns, ListsLongerThanTheColumnScrollFromTheFirstFrame)
{
    for (int n = 0; n < 53; n++) {
        int m = create_tilemap(true);
        snprintf(tilemaps[m].name, sizeof tilemaps[m].name, "MAP_%02d", n);
        insert_parameter_entry_sorted("TILEMAPS", tilemaps[m].name, m);
    }
    run_editor_menu(1);
    step(0, 0);
    const Button *bar = menu_scrollbar(0);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(3, bar->max);
    EXPECT_EQ(nullptr, menu_scrollbar(1)) << "the empty tileset column has none";
    click(300, 400);
    EXPECT_EQ(3, menu_tilemap_scroll);
    click(100, row_y(49));
    EXPECT_EQ(52, edited_tilemap);
}

TEST_F(EditorMenuColumns, ExitBoxAndEscapeQuit)
{
    click(560, 16);
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
    program_mode = PROGRAM_MODE_EDITOR_MENU;
    click(400, 16);  // RELOAD SYSTEM does nothing
    EXPECT_EQ(PROGRAM_MODE_EDITOR_MENU, program_mode);
    feed.key_down[KEYCODE_ESCAPE] = 1;
    EXPECT_EQ(1, step(0, 0));
    EXPECT_EQ(PROGRAM_MODE_QUIT, program_mode);
}

// The picker's list sessions: an entry accepted, the choice cancelled with
// the "UNSET" row, and a scrolled session given up by its caller.
TEST_F(EditorMenu, PickerSessionsAcceptedCancelledAndAbandoned)
{
    folder.write_file("proj/gpl_list_size.txt", "1\n");
    std::string entries;
    for (int n = 0; n < 60; n++) {
        char line[32];
        snprintf(line, sizeof line, "%c_ENTRY_%02d = %d\n", 'A' + n / 10, n, n);
        entries += line;
    }
    folder.write_file("proj/global_parameter_list.txt", "#PARAMETER LIST NAME = SCRIPTS\n#PARAMETER LIST SIZE = 60\n" +
                                                            entries + "#END_OF_PARAMETER_LIST\n");
    clear_parameter_lists();
    load_parameter_lists();
    char list[64] = "SCRIPTS", entry[64] = "UNSET";
    // Accepted: the entry clicked, and the picker closes with its buttons.
    EXPECT_EQ(1, picker_step(0, 0, false, list, entry));
    EXPECT_TRUE(has_button(800, 5));  // 60 entries: the entry column scrolls
    EXPECT_EQ(0, picker_step(80 + 200, 48 + 20 + 8 * 2 + 4, true, list, entry));
    EXPECT_STREQ("A_ENTRY_02", entry);
    EXPECT_FALSE(has_button(800, 5));
    // Cancelled: the "UNSET" row below the last entry.
    update_input();
    picker_step(0, 0, false, list, entry);
    feed.key_down[KEYCODE_F] = 1;  // jumps to the first "F" entry: row 0 shows entry 50
    picker_step(0, 0, false, list, entry);
    feed.key_down[KEYCODE_F] = 0;
    EXPECT_EQ(16, picker_entry_scroll);  // pulled back so that the last rows fill the column
    int unset_row = 60 - picker_entry_scroll;
    EXPECT_EQ(0, picker_step(80 + 200, 48 + 20 + 8 * unset_row + 4, true, list, entry));
    EXPECT_STREQ("UNSET", entry);
    EXPECT_EQ(0, picker_entry_scroll);
    // Abandoned while scrolled: the next session starts at the top.
    update_input();
    picker_step(0, 0, false, list, entry);
    feed.key_down[KEYCODE_F] = 1;
    picker_step(0, 0, false, list, entry);
    feed.key_down[KEYCODE_F] = 0;
    ASSERT_NE(0, picker_entry_scroll);
    update_input();  // the caller gave the picker up in this step
    update_input();
    EXPECT_EQ(1, picker_step(0, 0, false, list, entry));
    EXPECT_EQ(0, picker_entry_scroll);
    EXPECT_EQ(0, picker_step(80 + 200, 48 + 20 + 4, true, list, entry));
    EXPECT_STREQ("A_ENTRY_00", entry);
}
