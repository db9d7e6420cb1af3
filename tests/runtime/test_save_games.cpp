// Save games through compiled scripts: requests, the file's sections and
// its checksum, and a load that restores the flags and nothing else.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_arrays.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/runtime_state.h"
#include "runtime/save_games.h"
#include "tests/runtime/interp_fixture.h"
#include "world/spawn_points.h"
#include "world/tilemaps.h"
#include "world/world_state.h"
#include "world/zones.h"

namespace {

// Each test runs small compiled scripts against one fresh map and judges a save by the file it
// leaves in a temporary folder and by the global state after a load. Saver scripts queue requests
// and then write the file; the loader script reads the same file back, so a saver has to run
// first. Between the two, tests overwrite flags in memory or text in the file, so that a restored
// value can be told from one that was never touched.
class SaveGames : public ::testing::Test {
protected:
    TempFolder folder;
    int map = -1;
    void SetUp() override
    {
        folder.write_file("interp/textfiles/GAME.TXT", "SAVE_SLOT slot_one\n"
                                                       "BAD_SLOT ../outside\n");
        // One script per role, as each run goes to its END_FRAME. SAVER queues its requests before
        // SAVE_GAME, which writes what has been queued by then. EMPTY_SAVER writes to the same
        // slot with nothing queued.
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"SAVER", "CREATE_ARRAY 5 3\n"
                                                "WRITE_ARRAY 42 INDEX 5 1\n"
                                                "SET_FLAG WAVES_CLEARED 6\n"
                                                "SET_FLAG SOUND_ON 1\n"
                                                "REQUEST_FLAG_SAVE WAVES_CLEARED\n"
                                                "REQUEST_FLAG_SAVE SOUND_ON\n"
                                                "REQUEST_SPAWN_POINT_FLAGS_SAVE\n"
                                                "REQUEST_ZONE_FLAGS_SAVE\n"
                                                "REQUEST_ENTITY_DATA_SAVE INDEX 77\n"
                                                "SAVE_GAME SAVE_SLOT\n"
                                                "END_FRAME\n"},
                                      {"EMPTY_SAVER", "SAVE_GAME SAVE_SLOT\nEND_FRAME\n"},
                                      {"BAD_SAVER", "REQUEST_FLAG_SAVE 99\nSAVE_GAME BAD_SLOT\nEND_FRAME\n"},
                                      {"LOADER", "LOAD_GAME SAVE_SLOT\nEND_FRAME\n"}});
        load_text_files();
        init_command_table();
        reset_entities_for_new_game();
        map = create_tilemap(1);
        // A fixed uid, because the save names the map by it: the expected sections look for 31.
        tilemaps[map].uid = 31;
        create_spawn_point(map, 10, 10, "POINT", 16);
        create_spawn_point(map, 40, 10, "POINT", 16);
        add_zone(map, 0, 0, 4, 4, 0);
        add_zone(map, 4, 0, 4, 4, 0);
        // Cleared last, so that a test sees only messages its own scripts cause.
        clear_recorded_messages();
        forget_shown_messages();
    }
    // The runtime, the world and the text table are global and outlive the fixture, so each is
    // emptied for the next test.
    void TearDown() override
    {
        reset_runtime_state();
        reset_world_state();
        free_text_table();
    }
    // Makes a new entity for the script and runs it at once, outside the frame loop. The entity
    // stays afterwards, and its index lets a test look at its slots.
    int run(const char *script)
    {
        int e = create_boot_entity(script, 0, 0, 1, 2, 0);
        run_entity_script(e, -1);
        return e;
    }
    // The name must be in the FLAG list, since its number is used directly as the index.
    int flag(const char *name) { return flag_values[get_parameter_value("FLAG", name)]; }
    std::string save_text() { return folder.read_file("interp/SLOT_ONE.SAV"); }
};

TEST_F(SaveGames, RequestedSectionsAreSavedAndLoadRestoresOnlyTheFlags)
{
    // Only the second point and the first zone get a flag. The sections expected below hold just
    // those two entries, so the other point and zone must not be listed.
    tilemaps[map].spawn_points[1].flag = 9;
    tilemaps[map].zones[0].flag = 4;
    int saver = run("SAVER");
    ASSERT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    std::string text = save_text();
    EXPECT_EQ(text.rfind("#SAVE_DATA (ID = ", 0), 0u);
    // The id starts after the 17 characters of "#SAVE_DATA (ID = ", and stoi stops at the first
    // character that is no digit.
    int id = std::stoi(text.substr(17));
    EXPECT_GE(id, 100000);
    EXPECT_LT(id, 999999);
    const std::string sections[] = {
        "#START_OF_SPAWN_POINT_FLAG_DATA\n\t#SPAWN_POINT_MAP_UID = 31 SPAWN_POINT_UID = " +
            std::to_string(tilemaps[map].spawn_points[1].uid) + " SPAWN_POINT_FLAG_VALUE = 9\n#END_OF_DATA\n\n",
        "#START_OF_ZONE_FLAG_DATA\n\t#ZONE_FLAG_MAP_UID = 31 ZONE_FLAG_UID = " +
            std::to_string(tilemaps[map].zones[0].uid) + " ZONE_FLAG_VALUE = 4\n#END_OF_DATA\n\n",
        "#START_OF_FLAG_DATA\n\tGLOBAL_FLAG_NAME = 'WAVES_CLEARED' GLOBAL_FLAG_VALUE = 6\n"
        "\tGLOBAL_FLAG_NAME = 'SOUND_ON' GLOBAL_FLAG_VALUE = 1\n#END_OF_DATA\n\n",
        "#START_OF_ENTITY_DATA_COUNT = 1\n\n\t#ENTITY_TAG = 77\n\t\t#START_OF_VARIABLES_COUNT = ",
        "\t\t\t#ENTITY_VARIABLE 'SPAWN_POINT' = ",
        "\t\t\t#ENTITY_VARIABLE 'SLOT_255' = ",
        "\t\t#END_OF_VARIABLES\n",
        "\t#END_OF_THIS_ENTITY\n\n#END_OF_ENTITY_DATA\n\n#SAVE FILE CHECKSUM = ",
    };
    // Each search starts where the last match ended, so the sections must come in this order as
    // well as be present.
    size_t at = 0;
    for (const std::string &section : sections) {
        size_t found = text.find(section, at);
        ASSERT_NE(found, std::string::npos) << section << "\n---\n" << text;
        at = found + section.size();
    }
    EXPECT_EQ(text.size(), at + 9) << "eight characters and a line end after the checksum key";
    // Saving uses up the requests; otherwise the next save would write them again.
    EXPECT_EQ(save_requests.flag_count + save_requests.entity_count + save_requests.zone_flags, 0);

    // Everything changed after the save; the load brings back the flags.
    int32_t slots_before[ENTITY_SLOT_COUNT];
    flag_values[get_parameter_value("FLAG", "WAVES_CLEARED")] = 100;
    flag_values[get_parameter_value("FLAG", "BOSS_DEFEATED")] = 3;
    tilemaps[map].spawn_points[1].flag = 0;
    tilemaps[map].spawn_points[0].flag = 2;
    tilemaps[map].zones[0].flag = 0;
    entity_table[saver].slots[get_parameter_value("VARIABLE", "SCORE")] = 1234;
    int loader = create_boot_entity("LOADER", 0, 0, 1, 2, 0);
    // Copied after the loader is made, so that only what the load itself does to the saver can
    // show as a difference. The score of 1234 is in the copy and has to survive.
    std::memcpy(slots_before, entity_table[saver].slots, sizeof slots_before);
    run_entity_script(loader, -1);
    EXPECT_EQ(flag("WAVES_CLEARED"), 6);
    EXPECT_EQ(flag("SOUND_ON"), 1);
    EXPECT_EQ(flag("BOSS_DEFEATED"), 3) << "a flag the save does not list keeps its value";
    EXPECT_EQ(tilemaps[map].spawn_points[1].flag, 9);
    EXPECT_EQ(tilemaps[map].spawn_points[0].flag, 2);
    EXPECT_EQ(tilemaps[map].zones[0].flag, 4);
    EXPECT_EQ(std::memcmp(slots_before, entity_table[saver].slots, sizeof slots_before), 0);
    EXPECT_EQ(read_entity_array(saver, 5, 1, 0, 0), 42);
    // The entity block is read and counted, though the comparison above shows that none of it is
    // put back into the slots.
    EXPECT_EQ(count_parsed_saved_entities(), 1);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(SaveGames, AnEditedFileLoadsNothingWhileBlankChangesAreAccepted)
{
    run("SAVER");
    const std::string saved = save_text();
    struct Case {
        const char *what;
        std::string text;
        bool loads;
    } cases[] = {
        {"as saved", saved, true},
        {"an edited value",
         [&] {
             std::string t = saved;
             // The 21 characters replaced are the whole of "GLOBAL_FLAG_VALUE = 6", so the file
             // keeps its length and only the digit differs.
             t.replace(t.find("GLOBAL_FLAG_VALUE = 6"), 21, "GLOBAL_FLAG_VALUE = 7");
             return t;
         }(),
         false},
        {"an added line",
         [&] {
             std::string t = saved;
             // Goes in before the first "#END_OF_DATA", whichever section that one closes; the
             // checksum has to catch it there too.
             t.insert(t.find("#END_OF_DATA"), "\tGLOBAL_FLAG_NAME = 'BOSS_DEFEATED' GLOBAL_FLAG_VALUE = 1\n");
             return t;
         }(),
         false},
        {"no checksum line", saved.substr(0, saved.find("#SAVE FILE CHECKSUM")), false},
        {"cut in half", saved.substr(0, saved.size() / 2), false},
        {"empty lines and trailing blanks",
         [&] {
             std::string t = saved;
             t.insert(t.find("#START_OF_FLAG_DATA"), "\n\n   \n");
             // The inner find gives the place of the value and the outer one the end of its line,
             // so the blanks trail the 6.
             t.insert(t.find("\n", t.find("GLOBAL_FLAG_VALUE = 6")), "   \t");
             size_t blank = t.find("\n\n");
             // Takes one newline out of the first pair: an empty line may go missing as well as be
             // added.
             t.erase(blank, 1);
             return t;
         }(),
         true},
    };
    for (const Case &c : cases) {
        folder.write_file("interp/SLOT_ONE.SAV", c.text);
        // Emptied for each case, or the line logged for an earlier refusal would count for this
        // one.
        folder.write_file("logfile.txt", "");
        // 100 is not in any of the files, so afterwards 6 means loaded and 100 means refused.
        flag_values[get_parameter_value("FLAG", "WAVES_CLEARED")] = 100;
        debug_mode = 1;
        run("LOADER");
        debug_mode = 0;
        EXPECT_EQ(flag("WAVES_CLEARED"), c.loads ? 6 : 100) << c.what;
        // The player is told nothing; the log says why the save was passed over.
        bool logged = folder.read_file("logfile.txt").find("Save file 'SLOT_ONE.SAV' not loaded") != std::string::npos;
        EXPECT_EQ(!c.loads, logged) << c.what;
    }
    EXPECT_TRUE(get_recorded_messages().empty()) << "loading is silent";
}

TEST_F(SaveGames, ASaveWithoutRequestsHoldsItsHeadAndChecksumAndLoadsAsNothing)
{
    run("SAVER");
    // Writes over the file SAVER has just made. If that script's requests were still queued, its
    // sections would turn up here.
    run("EMPTY_SAVER");
    std::string text = save_text();
    size_t blank = text.find("\n\n");
    ASSERT_NE(blank, std::string::npos);
    // The checksum line follows the head's empty line directly; 22 is the length of its key.
    EXPECT_EQ(text.substr(blank + 2, 22), "#SAVE FILE CHECKSUM = ");
    EXPECT_EQ(text.find("#START_OF"), std::string::npos);
    flag_values[get_parameter_value("FLAG", "WAVES_CLEARED")] = 100;
    run("LOADER");
    EXPECT_EQ(flag("WAVES_CLEARED"), 100);
    // Two saves of one state carry their own ids.
    run("EMPTY_SAVER");
    EXPECT_NE(save_text(), text);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(SaveGames, BadNamesAndFlagsAreRefusedAndAFailedSaveKeepsTheOldFile)
{
    run("BAD_SAVER");
    // One message for flag 99 and one for the slot name that leads out of the folder.
    EXPECT_EQ(get_recorded_messages().size(), 2u);
    EXPECT_FALSE(file_exists("OUTSIDE.SAV"));
    run("SAVER");
    std::string before = save_text();
    // A directory under this name keeps the save from writing its new file there, which makes it
    // fail before the old save is replaced.
    mkdir("interp/SLOT_ONE.SAV.NEW", 0755);
    // Drops the two messages of BAD_SAVER, so that the check below can only be met by the failed
    // save.
    clear_recorded_messages();
    run("EMPTY_SAVER");
    EXPECT_FALSE(get_recorded_messages().empty());
    EXPECT_EQ(save_text(), before);
}

}  // namespace
