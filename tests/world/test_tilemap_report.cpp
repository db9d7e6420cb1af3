// The tilemap section of "report.txt": every name that did not resolve, in
// the report's sections and texts, the marks it leaves, stale word-list
// values, and the renames.
#include "tests/world/tilemap_file_fixture.h"
#include "tests/world/unresolved_names_check.h"

#include "world/ai_nodes.h"
#include "world/spawn_points.h"
#include "world/tilemap_report.h"
#include "world/zones.h"

namespace {

// Checks what cross_reference_resources makes of the names in hand-built maps. The helpers append
// maps, points and parameters with their names written but their indexes unresolved; the
// cross-reference then looks the names up, writes the values or failure marks into the records and
// adds lines to report_buffer, from which tilemap_section cuts the part to compare. With
// prepare_run set, the names that failed are also collected in unresolved_names. Values from the
// word lists serve as indexes, so the tests create as many tilesets as a name needs to count as
// found.
class TilemapReport : public TilemapFileTest {
protected:
    // Returns an index, which stays good when later maps are added. The load_name is not set here,
    // so tests that expect a file path in the results set it themselves.
    int map_with_tileset(const char *name, const char *tileset)
    {
        int t = create_tilemap(1);
        strcpy(tilemaps[t].name, name);
        strcpy(tilemaps[t].default_tileset_name, tileset);
        return t;
    }
    // Appends the record directly, so the name is stored as given, with no number added. The
    // reference points into the map's array, which the next add_point on the same map may move;
    // finish a point and its parameters before adding another.
    SpawnPoint &add_point(int t, const char *name, const char *script)
    {
        SpawnPoint *p = grow_records(&tilemaps[t].spawn_points, &tilemaps[t].spawn_point_count, 1);
        strcpy(p->name, name);
        strcpy(p->script_name, script);
        strcpy(p->type_name, "UNSET");
        p->script = p->type = -1;
        return *p;
    }
    // Variable and value start at -1, so a 0 found later was written by the cross-reference.
    Parameter &add_parameter(SpawnPoint &p, const char *variable, const char *list, const char *value)
    {
        Parameter *q = grow_records(&p.parameters, &p.parameter_count, 1);
        strcpy(q->variable_name, variable);
        strcpy(q->list_name, list);
        strcpy(q->value_name, value);
        q->variable = q->value = -1;
        return *q;
    }
    // Joins the lines and returns what lies between the section's heading and the end of the
    // report. The heading is 16 + 16 + 1 = 33 characters long. Four line ends stand before END and
    // the search takes three, so the last line keeps its own. EXPECT is used because ASSERT needs
    // a function that returns void.
    std::string tilemap_section()
    {
        std::string text;
        for (int n = 0; n < report_line_count; n++) text += report_buffer[n];
        size_t start = text.find("TILEMAP REPORTS\n---------------\n\n");
        EXPECT_NE(std::string::npos, start);
        size_t end = text.find("\n\n\nEND OF REPORT\n");
        EXPECT_NE(std::string::npos, end);
        return text.substr(start + 33, end - start - 33);
    }
};

TEST_F(TilemapReport, AProjectWithoutTilemapsHasNothingToProcess)
{
    EXPECT_TRUE(cross_reference_resources());
    EXPECT_EQ("NO TILEMAPS TO PROCESS...\n", tilemap_section());
    write_report();
    std::string report = folder.read_file("proj/report.txt");
    EXPECT_EQ("TILESET REPORTS\n---------------\n\nNO TILESETS TO PROCESS...\n\n\n\nTILEMAP REPORTS\n"
              "---------------\n\nNO TILEMAPS TO PROCESS...\n\n\n\nEND OF REPORT\n",
              report);
}

TEST_F(TilemapReport, EveryMissingNameGetsItsLineAndItsMark)
{
    // ROCKS has the value 1, so a lone tileset at index 0 would not be enough for it to be found.
    create_tileset(true);
    create_tileset(true);  // ROCKS = 1 has a tileset
    int good = map_with_tileset("LEVEL", "ROCKS");
    SpawnPoint &fine = add_point(good, "DOOR000", "PLAYER");
    add_parameter(fine, "SCORE", "NUMBER", "50");
    int unset = map_with_tileset("CAVE", "UNSET");
    add_point(unset, "A", "UNSET");
    add_point(unset, "B", "ENEMY");
    int bad = map_with_tileset("ROOM", "MARBLE");
    SpawnPoint &lost = add_point(bad, "LOST", "NOWHERE");
    // Three cases in a row: a word missing from a real list, a list that does not exist, and a
    // good word. The point added after them is good as well, and shows that a failure does not
    // stop the checking.
    add_parameter(lost, "SCORE", "SPRITES", "TANK");
    add_parameter(lost, "X", "WEAPONS", "LASER");
    add_parameter(lost, "X", "SPRITES", "SHIP");
    add_point(bad, "FOUND", "ENEMY");

    EXPECT_FALSE(cross_reference_resources());
    EXPECT_EQ("'LEVEL' HAS A TILESET ASSIGNED.\n"
              "ALL SPAWN POINTS IN TILEMAP 'LEVEL' ARE OKAY.\n"
              "'CAVE' STILL NEEDS TILESET ASSIGNED.\n"
              "ALL SPAWN POINTS IN TILEMAP 'CAVE' ARE OKAY.\n"
              "'ROOM' CANNOT FIND TILESET 'MARBLE'.\n"
              "   TILEMAP 'ROOM' SPAWN POINT 'LOST' CANNOT FIND SCRIPT 'NOWHERE'.\n"
              "   TILEMAP 'ROOM' SPAWN POINT 'LOST' PARAMETER 0 = 'SCORE' CANNOT FIND 'TANK' IN WORD LIST 'SPRITES'.\n"
              "   TILEMAP 'ROOM' SPAWN POINT 'LOST' PARAMETER 1 = 'X' CANNOT FIND WORD LIST 'WEAPONS'.\n",
              tilemap_section());
    EXPECT_EQ(1, tilemaps[good].tileset);
    EXPECT_EQ(1, tilemaps[good].spawn_points[0].script);
    EXPECT_EQ(50, tilemaps[good].spawn_points[0].parameters[0].value);
    EXPECT_EQ(-1, tilemaps[unset].tileset);
    EXPECT_EQ(-1, tilemaps[unset].spawn_points[0].script);
    EXPECT_EQ(0, tilemaps[unset].spawn_points[1].script);
    EXPECT_EQ(-1, tilemaps[bad].tileset);
    const SpawnPoint &marked = tilemaps[bad].spawn_points[0];
    // -2 marks a script that was named but not found, while an UNSET one stays at -1.
    EXPECT_EQ(-2, marked.script);
    // A value that fails becomes 0, which is also SHIP's proper value below, so only the report
    // can tell a missing word from the first word of a list.
    EXPECT_EQ(0, marked.parameters[0].value);
    EXPECT_EQ(0, marked.parameters[1].value);
    EXPECT_EQ(0, marked.parameters[2].value);  // SHIP is SPRITES 0
    EXPECT_EQ(0, tilemaps[bad].spawn_points[1].script);
}

// In a prepare each name a report line finds missing is kept as the file
// holds it, with its file and record, for it to tell; a name or a parameter
// row left "UNSET", as the editor makes them, is none. A run keeps none.
TEST_F(TilemapReport, NamesThatNameNothingAreKeptAsWrittenButUnsetOnesAreNot)
{
    int a = map_with_tileset("A", "ROCKZ");
    // The two trailing spaces must come through unchanged in the name that is kept.
    int b = map_with_tileset("B", "ROCKS  ");
    map_with_tileset("C", "UNSET");
    strcpy(tilemaps[a].load_name, "A");
    strcpy(tilemaps[b].load_name, "B");
    SpawnPoint &p = add_point(a, "P", "ENEMYX");
    add_parameter(p, "X", "ZONE_TYPES", "NOPE");
    add_parameter(p, "X", "NO_LIST", "W");
    add_parameter(p, "UNSET", "UNSET", "UNSET");  // a row the editor left unfilled
    add_parameter(p, "X", "ZONE_TYPES", "UNSET");
    add_parameter(p, "X", "ZONE_TYPES", "ARENA");
    add_point(b, "Q", "UNSET");

    EXPECT_FALSE(cross_reference_resources());
    EXPECT_TRUE(unresolved_names.empty());
    prepare_run = 1;
    free_report_lines();
    EXPECT_FALSE(cross_reference_resources());
    // Of the two flags at the end, the first is true when the word list itself does not exist, as
    // with NO_LIST. The second is true for a link by uid, as the next test shows. Parameters keep
    // their place in the point's list, so rows 2 to 4 leave no trace.
    const std::vector<UnresolvedName> expected = {
        {"tilemaps/A.TXT", "map 'A'", "tileset", "ROCKZ", "TILESETS", false, false},
        {"tilemaps/A.TXT", "spawn point 'P' of map 'A'", "script", "ENEMYX", "SCRIPTS", false, false},
        {"tilemaps/A.TXT", "spawn point 'P' of map 'A', parameter 0", "value", "NOPE", "ZONE_TYPES", false, false},
        {"tilemaps/A.TXT", "spawn point 'P' of map 'A', parameter 1", "value", "W", "NO_LIST", true, false},
        {"tilemaps/B.TXT", "map 'B'", "tileset", "ROCKS  ", "TILESETS", false, false},
    };
    expect_unresolved_names(expected);
    // A second cross-reference starts its list afresh.
    cross_reference_resources();
    EXPECT_EQ(expected.size(), unresolved_names.size());
}

// The names a game run resolves in silence (types, relations, connections)
// stay silent in its report; a tool that refuses them gets a line for each
// and a note, with no "ARE OKAY" or "PEACHY" over them. "UNSET" and the uid
// -1 are nothing either way.
TEST_F(TilemapReport, EveryOtherNameOfAMapIsToldOnlyWhenEveryNameMustResolve)
{
    create_tileset(true);
    create_tileset(true);
    // Builds the same map for both runs, so that prepare_run alone accounts for the difference
    // between the two reports. Good names and links stand beside the bad ones, such as A's next
    // sibling 1, which is B.
    auto make_map = [this]() {
        int t = map_with_tileset("LEVEL", "ROCKS");
        strcpy(tilemaps[t].load_name, "LEVEL");
        Zone *zones = grow_records(&tilemaps[t].zones, &tilemaps[t].zone_count, 2);
        strcpy(zones[0].type_name, "BONUZ");
        strcpy(zones[1].type_name, "UNSET");
        SpawnPoint &a = add_point(t, "A", "ENEMY");
        strcpy(a.type_name, "ENEMY_STRAT");
        a.uid = 0;
        a.parent_uid = 42;
        a.next_sibling_uid = 1;
        SpawnPoint &b = add_point(t, "B", "ENEMY");
        b.uid = 1;
        b.parent_uid = b.next_sibling_uid = -1;
        AiNode *nodes = grow_records(&tilemaps[t].ai_nodes, &tilemaps[t].ai_node_count, 2);
        for (int n = 0; n < 2; n++) {
            nodes[n].uid = n;
            nodes[n].connection_count = 3;
            nodes[n].connection_uids = (int32_t *)malloc(3 * sizeof(int32_t));
            // Unlike connection_values, this array starts with undefined contents, so nothing may
            // read it before the nodes are linked below.
            nodes[n].connection_indexes = (int32_t *)malloc(3 * sizeof(int32_t));
            nodes[n].connection_values = (int32_t *)calloc(3, sizeof(int32_t));
            // Node 0 names a real node, the empty -1 and the lost 7. Only the 7 leaves its list,
            // which is why the count ends at 2, and the report gives it the place it had in this
            // row, connection 2.
            const int32_t uids[2][3] = {{1, -1, 7}, {0, 0, 1}};  // node 1's link to itself is dropped
            memcpy(nodes[n].connection_uids, uids[n], sizeof uids[n]);
        }
        strcpy(nodes[0].type_name, "AMBUZH");
        strcpy(nodes[0].location_name, "CORRIDOR");
        strcpy(nodes[1].type_name, "UNSET");
        strcpy(nodes[1].location_name, "OPEN_SPAZE");
        resolve_zone_types();
        link_waypoint_indexes_to_names();
        resolve_all_spawn_points();
    };
    const char *PART = "'LEVEL' HAS A TILESET ASSIGNED.\n"
                       "ALL SPAWN POINTS IN TILEMAP 'LEVEL' ARE OKAY.\n"
                       "ALL TILEMAPS PEACHY!\n";
    make_map();
    EXPECT_TRUE(cross_reference_resources());
    EXPECT_EQ(PART, tilemap_section());
    EXPECT_TRUE(unresolved_names.empty());

    reset_world_state();
    // Set before the map is built, so that the resolve calls inside make_map already run as part
    // of a prepare. By the end the uids 42 and 7 are gone from the records, yet the report has to
    // name them.
    prepare_run = 1;
    create_tileset(true);
    create_tileset(true);
    make_map();
    EXPECT_FALSE(cross_reference_resources());
    // The lines go by kind, first the tileset, then zones, spawn points and AI nodes, and within a
    // record the type comes before the uids.
    EXPECT_EQ("'LEVEL' HAS A TILESET ASSIGNED.\n"
              "   TILEMAP 'LEVEL' ZONE 0 CANNOT FIND ZONE TYPE 'BONUZ'.\n"
              "   TILEMAP 'LEVEL' SPAWN POINT 'A' CANNOT FIND SPAWN POINT TYPE 'ENEMY_STRAT'.\n"
              "   TILEMAP 'LEVEL' SPAWN POINT 'A' CANNOT FIND PARENT UID 42.\n"
              "   TILEMAP 'LEVEL' AI NODE 0 CANNOT FIND AI NODE TYPE 'AMBUZH'.\n"
              "   TILEMAP 'LEVEL' AI NODE 0 CONNECTION 2 CANNOT FIND NODE UID 7.\n"
              "   TILEMAP 'LEVEL' AI NODE 1 CANNOT FIND LOCATION TYPE 'OPEN_SPAZE'.\n",
              tilemap_section());
    const char *FILE_NAME = "tilemaps/LEVEL.TXT";
    // For a word the fifth field is the list searched; for a uid, kept here as text, it describes
    // the records searched.
    expect_unresolved_names({
        {FILE_NAME, "zone 0 of map 'LEVEL'", "zone type", "BONUZ", "ZONE_TYPES", false, false},
        {FILE_NAME, "spawn point 'A' of map 'LEVEL'", "spawn point type", "ENEMY_STRAT", "SPAWN_POINT_TYPES", false,
         false},
        {FILE_NAME, "spawn point 'A' of map 'LEVEL'", "parent", "42", "spawn points of map 'LEVEL'", false, true},
        {FILE_NAME, "AI node 0 of map 'LEVEL'", "AI node type", "AMBUZH", "AI_NODE_TYPES", false, false},
        {FILE_NAME, "AI node 0 of map 'LEVEL', connection 2", "node", "7", "AI nodes of map 'LEVEL'", false, true},
        {FILE_NAME, "AI node 1 of map 'LEVEL'", "location type", "OPEN_SPAZE", "LOCATION_TYPES", false, false},
    });
    // The run goes on with the Part's values.
    EXPECT_EQ(-1, tilemaps[0].zones[0].type);
    EXPECT_EQ(-1, tilemaps[0].spawn_points[0].parent_uid);
    EXPECT_EQ(2, tilemaps[0].ai_nodes[0].connection_count);
}

// A map or tileset whose file could not be read at all is said so, with
// why, in any run's report; nothing of it is called okay or peachy.
TEST_F(TilemapReport, AMapOrTilesetWhoseFileWasRefusedIsSaidSo)
{
    // Writing a file below LEVEL.TXT makes LEVEL.TXT itself a folder, which cannot be read as a
    // map. No loader runs in this test, so file_refused is set by hand.
    folder.write_file("proj/tilemaps/LEVEL.TXT/inside.txt", "a folder\n");
    folder.write_file("proj/tilesets/ROCKS.TXT/inside.txt", "a folder\n");
    int set = create_tileset(true);
    strcpy(tilesets[set].name, "ROCKS");
    strcpy(tilesets[set].load_name, "ROCKS");
    tilesets[set].file_refused = 1;
    int t = map_with_tileset("LEVEL", "UNSET");
    strcpy(tilemaps[t].load_name, "LEVEL");
    tilemaps[t].file_refused = 1;
    int huge = map_with_tileset("CAVE", "UNSET");
    strcpy(tilemaps[huge].load_name, "CAVE");
    // The flag is the same 1 for both maps, so the reason has to come from what stands at the
    // path: a folder for LEVEL, a width of 100000 for CAVE.
    folder.write_file("proj/tilemaps/CAVE.TXT", "#MAP WIDTH = 100000\n");
    tilemaps[huge].file_refused = 1;
    EXPECT_FALSE(cross_reference_resources());
    EXPECT_EQ("'LEVEL' COULD NOT BE READ: IS A FOLDER.\n'CAVE' COULD NOT BE READ: ITS SIZE CANNOT BE.\n",
              tilemap_section());
    std::string report = get_report_text();
    EXPECT_NE(std::string::npos, report.find("TILESET 'ROCKS' REPORT:\n    COULD NOT BE READ: IS A FOLDER!\n\n"))
        << report;
    // The whole report is searched, since the tileset section must not call anything peachy
    // either.
    EXPECT_EQ(std::string::npos, report.find("PEACHY")) << report;
}

TEST_F(TilemapReport, AStaleWordListValueIsTakenForAMissingName)
{
    // ROCKS is TILESETS 1 but only one tileset exists; PLAYER is SCRIPTS 1
    // but the program holds one script; SHIP names no sprite set.
    create_tileset(true);
    // With one script only index 0 exists, so ENEMY holds and PLAYER, 1, does not. The frame count
    // of -1 stands for a sprite set that is not there, which turns SHIP down although its word
    // list knows it.
    world_hooks.script_count = [] { return 1; };
    world_hooks.sprite_frame_count = [](int) { return -1; };
    int t = map_with_tileset("LEVEL", "ROCKS");
    SpawnPoint &p = add_point(t, "DOOR000", "PLAYER");
    add_parameter(p, "X", "SPRITES", "SHIP");
    // A NUMBER is no index into anything, so the checks against the program's counts leave the 7
    // alone.
    add_parameter(p, "SCORE", "NUMBER", "7");
    add_point(t, "DOOR001", "ENEMY");
    EXPECT_FALSE(cross_reference_resources());
    EXPECT_EQ("'LEVEL' CANNOT FIND TILESET 'ROCKS'.\n"
              "   TILEMAP 'LEVEL' SPAWN POINT 'DOOR000' CANNOT FIND SCRIPT 'PLAYER'.\n"
              "   TILEMAP 'LEVEL' SPAWN POINT 'DOOR000' PARAMETER 0 = 'X' CANNOT FIND 'SHIP' IN WORD LIST 'SPRITES'.\n",
              tilemap_section());
    EXPECT_EQ(-1, tilemaps[t].tileset);
    EXPECT_EQ(-2, tilemaps[t].spawn_points[0].script);
    EXPECT_EQ(0, tilemaps[t].spawn_points[0].parameters[0].value);
    EXPECT_EQ(7, tilemaps[t].spawn_points[0].parameters[1].value);
    EXPECT_EQ(0, tilemaps[t].spawn_points[1].script);
}

TEST_F(TilemapReport, TheBufferGrowsPast64LinesAndLongLinesAreCut)
{
    int t = map_with_tileset("LEVEL", "UNSET");
    for (int n = 0; n < 70; n++) {
        char name[16];
        snprintf(name, sizeof name, "P%02d", n);
        SpawnPoint &p = add_point(t, name, "NOWHERE");
        add_parameter(p, "X", "WEAPONS", "LASER");
    }
    cross_reference_resources();
    // The heads, the map's line, two lines a point, then "ALL TILEMAPS PEACHY!" and the end.
    ASSERT_EQ(8 + 1 + 2 * 70 + 1 + 2, report_line_count);
    // Eight heading lines and the map's line fill 0 to 8, and each point takes two lines from 9
    // on, so P69's first is 9 + 2 * 69 = 147.
    EXPECT_STREQ("   TILEMAP 'LEVEL' SPAWN POINT 'P69' CANNOT FIND SCRIPT 'NOWHERE'.\n", report_buffer[147]);
    // In an ordinary run lost scripts and word lists do not hold this line back; the map's tileset
    // is merely UNSET.
    EXPECT_STREQ("ALL TILEMAPS PEACHY!\n", report_buffer[149]);
    EXPECT_EQ(report_line_count, report_lines_to_write);
    // The cut leaves one byte of the line for the terminator.
    add_report_line(std::string(600, 'x').c_str());
    EXPECT_EQ(std::string(REPORT_LINE_SIZE - 1, 'x'), report_buffer[report_line_count - 1]);
}

TEST_F(TilemapReport, RenamesReachEveryMapAndSpawnPoint)
{
    int a = map_with_tileset("LEVEL", "ROCKS");
    int b = map_with_tileset("CAVE", "ROCKS");
    strcpy(tilemaps[a].load_name, "LEVEL");
    SpawnPoint &p = add_point(a, "DOOR000", "ENEMY");
    add_parameter(p, "X", "PATHS", "SWOOP");
    add_parameter(p, "SCORE", "SPRITES", "SWOOP");
    add_point(b, "DOOR000", "ENEMY");
    // Only the name changes. The load_name, from which the file's path is made, stays LEVEL.
    rename_tilemap("LEVEL", "ARENA");
    rename_default_tilesets("ROCKS", "STONES");
    rename_spawn_point_scripts("ENEMY", "SAUCER");
    // The list has to match as well as the word, so the SWOOP under SPRITES is left as it is.
    rename_spawn_point_parameter_values("PATHS", "SWOOP", "DIVE");
    EXPECT_STREQ("ARENA", tilemaps[a].name);
    EXPECT_STREQ("LEVEL", tilemaps[a].load_name);
    EXPECT_STREQ("CAVE", tilemaps[b].name);
    EXPECT_STREQ("STONES", tilemaps[a].default_tileset_name);
    EXPECT_STREQ("STONES", tilemaps[b].default_tileset_name);
    EXPECT_STREQ("SAUCER", tilemaps[a].spawn_points[0].script_name);
    EXPECT_STREQ("SAUCER", tilemaps[b].spawn_points[0].script_name);
    EXPECT_STREQ("DIVE", tilemaps[a].spawn_points[0].parameters[0].value_name);
    EXPECT_STREQ("SWOOP", tilemaps[a].spawn_points[0].parameters[1].value_name);
}

}  // namespace
