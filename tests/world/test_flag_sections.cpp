// The flag sections of save games: only non-zero flags written, keyed by
// uids, read back from anywhere in the file, and bad lines reported.
#include "tests/world/tilemap_file_fixture.h"

#include "core/files.h"
#include "world/flag_sections.h"

namespace {

// Checks that spawn point and zone flags survive a trip through a save game's text, matched by map
// uid and record uid instead of by array index. SetUp builds the maps; a test then sets flags in
// the global tilemaps, lets the writers append their sections to SAVE.TXT, and has the readers put
// the values back. Flags are cleared or preset before a read, so that a restored value can be told
// from one left alone. The messages collected along the way show which lines or files were
// refused.
class FlagSections : public TilemapFileTest {
protected:
    // Two maps (uids 10 and 11), each with spawn points and zones whose uids
    // are 1, 2, and in the first map a second point with uid 2.
    void SetUp() override
    {
        TilemapFileTest::SetUp();
        for (int m = 0; m < 2; m++) {
            // The tests address these maps as tilemaps[0] and tilemaps[1], so they rely on the two
            // calls returning 0 and 1.
            int t = create_tilemap(1);
            tilemaps[t].uid = 10 + m;
            for (int k = 0; k < (m ? 2 : 3); k++) {
                SpawnPoint *p = grow_records(&tilemaps[t].spawn_points, &tilemaps[t].spawn_point_count, 1);
                // For k = 0, 1, 2 this gives the uids 1, 2, 2, so points 1 and 2 of the first map
                // answer to the same uid.
                p->uid = k < 2 ? k + 1 : 2;
            }
            for (int k = 0; k < 2; k++) {
                Zone *z = grow_records(&tilemaps[t].zones, &tilemaps[t].zone_count, 1);
                z->uid = k + 1;
            }
        }
    }
    std::string save_file() { return folder.read_file("proj/SAVE.TXT"); }
};

TEST_F(FlagSections, OnlyNonZeroFlagsAreWrittenAndTheyReadBackByUid)
{
    write_spawn_point_flags("SAVE.TXT");
    write_zone_flags("SAVE.TXT");
    EXPECT_EQ("#START_OF_SPAWN_POINT_FLAG_DATA\n#END_OF_DATA\n\n#START_OF_ZONE_FLAG_DATA\n#END_OF_DATA\n\n",
              save_file());
    // The writers append, so without this the empty sections written above would stand in front of
    // the ones expected next.
    remove_file("proj/SAVE.TXT");
    folder.write_file("proj/SAVE.TXT", "#GAME DATA\n");
    tilemaps[0].spawn_points[0].flag = 5;
    tilemaps[1].spawn_points[1].flag = -3;
    tilemaps[0].zones[1].flag = 7;
    write_spawn_point_flags("SAVE.TXT");
    write_zone_flags("SAVE.TXT");
    EXPECT_EQ("#GAME DATA\n#START_OF_SPAWN_POINT_FLAG_DATA\n"
              "\t#SPAWN_POINT_MAP_UID = 10 SPAWN_POINT_UID = 1 SPAWN_POINT_FLAG_VALUE = 5\n"
              "\t#SPAWN_POINT_MAP_UID = 11 SPAWN_POINT_UID = 2 SPAWN_POINT_FLAG_VALUE = -3\n"
              "#END_OF_DATA\n\n#START_OF_ZONE_FLAG_DATA\n"
              "\t#ZONE_FLAG_MAP_UID = 10 ZONE_FLAG_UID = 2 ZONE_FLAG_VALUE = 7\n#END_OF_DATA\n\n",
              save_file());

    // Flags the sections do not list keep the values they have.
    tilemaps[0].spawn_points[0].flag = 0;
    tilemaps[1].spawn_points[1].flag = 0;
    tilemaps[0].zones[1].flag = 0;
    // No line of the file names this zone, so a reader that cleared flags before reading would
    // lose the 9.
    tilemaps[1].zones[0].flag = 9;
    read_spawn_point_flags("SAVE.TXT");
    read_zone_flags("SAVE.TXT");
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(5, tilemaps[0].spawn_points[0].flag);
    EXPECT_EQ(-3, tilemaps[1].spawn_points[1].flag);
    EXPECT_EQ(0, tilemaps[1].spawn_points[0].flag);
    EXPECT_EQ(7, tilemaps[0].zones[1].flag);
    EXPECT_EQ(9, tilemaps[1].zones[0].flag);
}

TEST_F(FlagSections, SectionsAreFoundAnywhereAndBadLinesAreReportedAndSkipped)
{
    folder.write_file("proj/SAVE.TXT",
                      "#SPAWN_POINT_MAP_UID = 10 SPAWN_POINT_UID = 1 SPAWN_POINT_FLAG_VALUE = 99\n"  // before the start
                      "  #START_OF_ZONE_FLAG_DATA  \r\n"
                      "\t#ZONE_FLAG_MAP_UID = 10 ZONE_FLAG_VALUE = 4\n"
                      "\t#ZONE_FLAG_MAP_UID = 11 ZONE_FLAG_UID = 1\n"
                      "\t#ZONE_FLAG_MAP_UID = 11 ZONE_FLAG_UID = 2 ZONE_FLAG_VALUE = 6\n"
                      "\t#ZONE_FLAG_MAP_UID = 99 ZONE_FLAG_UID = 2 ZONE_FLAG_VALUE = 6\n"
                      "#END_OF_DATA\n"
                      "\t#ZONE_FLAG_MAP_UID = 10 ZONE_FLAG_UID = 1 ZONE_FLAG_VALUE = 8\n"
                      "#START_OF_SPAWN_POINT_FLAG_DATA\n"
                      "\t#SPAWN_POINT_MAP_UID = 10 SPAWN_POINT_UID = 2 SPAWN_POINT_FLAG_VALUE = 3\n"
                      "\t#SPAWN_POINT_MAP_UID = 10 SPAWN_POINT_FLAG_VALUE = 3\n"
                      "\t#SPAWN_POINT_MAP_UID = 11 SPAWN_POINT_UID = 1 " +
                          std::string(600, ' ') +
                          "SPAWN_POINT_FLAG_VALUE = 1\n"
                          "\t#SPAWN_POINT_MAP_UID = 11 SPAWN_POINT_UID = 2 SPAWN_POINT_FLAG_VALUE = 12\n");
    // The points are read first although their section comes last in the file: each reader looks
    // for its own start line.
    read_spawn_point_flags("SAVE.TXT");
    read_zone_flags("SAVE.TXT");
    // The section after the zones is found; both points of uid 2 take the
    // value; the over-long line is read as its first 511 characters.
    EXPECT_EQ(0, tilemaps[0].spawn_points[0].flag);
    EXPECT_EQ(3, tilemaps[0].spawn_points[1].flag);
    EXPECT_EQ(3, tilemaps[0].spawn_points[2].flag);
    EXPECT_EQ(0, tilemaps[1].spawn_points[0].flag);
    // This section has no end line; the end of the file closes it, and its last line still counts.
    EXPECT_EQ(12, tilemaps[1].spawn_points[1].flag);
    EXPECT_EQ(0, tilemaps[0].zones[0].flag);
    EXPECT_EQ(6, tilemaps[1].zones[1].flag);
    // Five bad lines leave three messages, because a repeated text is kept once. The points give
    // the missing uid and the cut-off value, the zones repeat both, and map uid 99, which no map
    // has, adds the last.
    EXPECT_EQ((std::vector<std::string>{"No uid for flag!", "No value for flag!", "No index for flag!"}), messages());
}

TEST_F(FlagSections, AFileThatCannotBeOpenedSaysSoAndChangesNothing)
{
    tilemaps[0].spawn_points[0].flag = 4;
    read_spawn_point_flags("MISSING.TXT");
    read_zone_flags("MISSING.TXT");
    EXPECT_EQ(4, tilemaps[0].spawn_points[0].flag);
    ASSERT_EQ(1u, messages().size());  // the same text is shown once
    EXPECT_EQ("Flag reading routine cannot read from Save File!", messages()[0]);
    // Appending can create a missing file but not a missing folder, so this name makes the open
    // fail.
    write_spawn_point_flags("no_such_folder/SAVE.TXT");
    write_zone_flags("no_such_folder/SAVE.TXT");
    EXPECT_EQ((std::vector<std::string>{"Flag reading routine cannot read from Save File!",
                                        "Cannot append Spawn Point Flags to save file!",
                                        "Cannot append Zone Flags to save file!"}),
              messages());
}

}  // namespace
