// Renaming a word-list entry: the text helpers, the entry with the records
// named after it, and the new name carried into every reference.
#include <cstring>
#include <string>

#include "editor/word_list_renames.h"
#include "tests/world/tilemap_fixture.h"
#include "world/paths.h"

namespace {

TEST(WordListRenameText, TextBetweenQuotesPointsPastTheFirstAndCutsAtTheLast)
{
    struct Case {
        const char *text, *kept, *inner;  // inner nullptr: no quote
    } cases[] = {
        {"SAY \"HELLO\" NOW", "SAY \"HELLO", "HELLO"},
        {"\"A\"B\"", "\"A\"B", "A\"B"},
        {"NONE", "N", nullptr},  // the first character always stays
        {"\"OPEN", "\"", ""},    // the only quote is the first character
        {"X", "X", nullptr},
        {"", "", nullptr},
    };
    for (const Case &c : cases) {
        char text[64];
        strcpy(text, c.text);
        char *inner = text_between_quotes(text);
        EXPECT_STREQ(c.kept, text) << c.text;
        if (c.inner) {
            ASSERT_NE(nullptr, inner) << c.text;
            EXPECT_STREQ(c.inner, inner) << c.text;
        } else {
            EXPECT_EQ(nullptr, inner) << c.text;
        }
    }
}

TEST(WordListRenameText, CommaNumbersAreAppendedOnlyWhenTheyFit)
{
    char text[16] = "";
    EXPECT_EQ(1, append_comma_number(text, 5, 16));
    EXPECT_STREQ("5", text);
    EXPECT_EQ(1, append_comma_number(text, -12, 16));
    EXPECT_STREQ("5,-12", text);
    // "5,-12,7" and its terminator take exactly 8 bytes; one more digit does not fit.
    EXPECT_EQ(0, append_comma_number(text, 70, 8));
    EXPECT_STREQ("5,-12", text);
    EXPECT_EQ(1, append_comma_number(text, 7, 8));
    EXPECT_STREQ("5,-12,7", text);
}

class WordListRenames : public TilemapTest {
protected:
    int map = -1, tileset = -1, point = -1;
    void SetUp() override
    {
        TilemapTest::SetUp();
        load_word_lists("TILEMAPS:LEVEL_1;TILESETS:BRICKS;SPRITES:WALL;SCRIPTS:ENEMY,PLAYER;"
                        "PATHS:SWOOP;VARIABLE:SPRITE,SCRIPT");
        map = make_map(4, 4);
        strcpy(tilemaps[map].name, "LEVEL_1");
        strcpy(tilemaps[map].load_name, "LEVEL_1");
        strcpy(tilemaps[map].default_tileset_name, "BRICKS");
        point = create_spawn_point(map, 0, 0, "POINT", 16);
        strcpy(tilemaps[map].spawn_points[point].script_name, "ENEMY");
        add_spawn_point_parameter(map, point, "SCRIPT", "SCRIPTS", "ENEMY");
        add_spawn_point_parameter(map, point, "SPRITE", "SPRITES", "ENEMY");
        tileset = create_tileset(true);
        strcpy(tilesets[tileset].name, "BRICKS");
        strcpy(tilesets[tileset].image_name, "WALL");
        set_tile_count(tileset, 2);
        strcpy(tilesets[tileset].tiles[1].dead_script, "ENEMY");
        add_tile_parameter(tileset, 1, "SCRIPT", "SCRIPTS", "ENEMY");
    }
    void TearDown() override { TilemapTest::TearDown(); }
    const SpawnPoint &spawn_point() const { return tilemaps[map].spawn_points[point]; }
};

TEST_F(WordListRenames, TheEntryAndTheRecordsNamedAfterItTakeTheNewName)
{
    int path = add_path(false);
    strcpy(paths[path].name, "SWOOP");
    rename_resource_entry("PATHS", "SWOOP", "DIVE");
    EXPECT_STREQ("DIVE", get_parameter_entry_name_at("PATHS", 0));
    EXPECT_STREQ("DIVE", paths[path].name);
    EXPECT_STREQ("SWOOP", paths[path].disk_name);  // its file is found and replaced at exit

    rename_resource_entry("TILEMAPS", "LEVEL_1", "LEVEL_9");
    EXPECT_STREQ("LEVEL_9", get_parameter_entry_name_at("TILEMAPS", 0));
    EXPECT_STREQ("LEVEL_9", tilemaps[map].name);
    EXPECT_STREQ("LEVEL_1", tilemaps[map].load_name);

    rename_resource_entry("TILESETS", "BRICKS", "STONES");
    EXPECT_STREQ("STONES", tilesets[tileset].name);
    // The references are propagate_entry_rename's to carry.
    EXPECT_STREQ("BRICKS", tilemaps[map].default_tileset_name);

    // A name renamed to itself changes nothing: a path as loaded, whose
    // disk name is its name, keeps it (a rename would drop the disk name
    // to "UNSET" once the two agree).
    int loaded = add_path(false);
    strcpy(paths[loaded].name, "GLIDE");
    strcpy(paths[loaded].disk_name, "GLIDE");
    rename_resource_entry("PATHS", "GLIDE", "GLIDE");
    EXPECT_STREQ("GLIDE", paths[loaded].name);
    EXPECT_STREQ("GLIDE", paths[loaded].disk_name);
}

TEST_F(WordListRenames, TheNewNameReachesEveryReferenceOfItsListOnly)
{
    propagate_entry_rename("SCRIPTS", "ENEMY", "BOSS");
    EXPECT_STREQ("BOSS", spawn_point().script_name);
    EXPECT_STREQ("BOSS", spawn_point().parameters[0].value_name);
    EXPECT_STREQ("ENEMY", spawn_point().parameters[1].value_name);  // a SPRITES word that reads the same
    EXPECT_STREQ("BOSS", tilesets[tileset].tiles[1].dead_script);
    EXPECT_STREQ("BOSS", tilesets[tileset].tiles[1].parameters[0].value_name);
    EXPECT_STREQ("UNSET", tilesets[tileset].tiles[0].dead_script);

    propagate_entry_rename("SPRITES", "WALL", "FENCE");
    EXPECT_STREQ("FENCE", tilesets[tileset].image_name);
    propagate_entry_rename("SPRITES", "ENEMY", "SAUCER");
    EXPECT_STREQ("SAUCER", spawn_point().parameters[1].value_name);

    propagate_entry_rename("TILESETS", "BRICKS", "STONES");
    EXPECT_STREQ("STONES", tilemaps[map].default_tileset_name);
}

}  // namespace
