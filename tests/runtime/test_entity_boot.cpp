// The boot entity running compiled scripts: the sample game's "STARTUP", and
// scripts that create, pause and kill through the language file's words.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "render/render_commands.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/logic_frame.h"
#include "runtime/prefabs.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/entity_slots.h"

namespace {

// Brings the runtime to the point where a boot entity can be created and run. Both kinds of test
// here compile their scripts first, call this, create the "STARTUP" entity, and then advance it by
// whole frames with update_all_entities or run its script once. The results are read from the
// entity's slots and from the order of the used list, with recorded messages showing whether a run
// met an error.
void start_game()
{
    create_trig_tables(10000, 36000);
    init_command_table();
    register_render_commands();
    reset_entities_for_new_game();
    outside_collision_handler = 1;
}

TEST(BootEntity, RunsTheSampleGamesStartupAndRoundScripts)
{
    TempFolder folder(true);
    std::strcpy(project_name, "zentha");
    // An empty file in each subfolder puts the folder itself on disk before the lists and scripts
    // are loaded.
    for (const char *sub :
         {"tilemaps", "tilesets", "paths", "sound_fx", "streams", "music", "textfiles", "prefabs", "datatables"})
        folder.write_file(std::string("zentha/") + sub + "/.keep", "");
    compile_scripts("scriptlanguage.txt");
    load_parameter_lists();
    load_prefab_sources();  // the letters' look
    // The loader returns false on success, and the script count checked below confirms that
    // scripts did arrive.
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    load_text_files();  // the files the scripts name
    ASSERT_GT(program_script_count, 0);
    start_game();
    int boot = create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
    ASSERT_EQ(4095, boot);
    // Drops whatever loading reported, so that the check after the first frame covers that frame
    // alone.
    clear_recorded_messages();

    // STARTUP sets the game up and restarts it with the round's boot entity.
    update_all_entities();
    std::vector<int> order = used_order();
    ASSERT_EQ(1u, order.size());
    // The restart replaces the entity created above, so its number has to be taken again from the
    // used list.
    boot = order[0];
    EXPECT_EQ(script_number("ROUND"), slots(boot)[SCRIPT]);
    EXPECT_TRUE(get_recorded_messages().empty());

    update_all_entities();
    order = used_order();
    // The boot entity and its eight children. ROUND creates them in its first frame, and they are
    // still in the new state because none has run yet.
    ASSERT_EQ(9u, order.size());
    EXPECT_EQ(boot, order[0]);
    const char *children[] = {"BACKDROP", "CANYON", "OUTCROP", "BOULDER", "BOULDER", "PLAYER", "SPAWNER", "PANEL"};
    for (int i = 0; i < 8; i++) {
        int c = order[1 + i];
        EXPECT_EQ(script_number(children[i]), slots(c)[SCRIPT]) << children[i];
        EXPECT_EQ(boot, slots(c)[PARENT]);
        // order[0] is the boot entity, so child i sits at order[1 + i] and its previous sibling at
        // order[i]. The first child has none, which is -1.
        EXPECT_EQ(i == 0 ? -1 : order[i], slots(c)[PREV_SIBLING]);
        EXPECT_EQ(ENTITY_STATE_NEW, slots(c)[STATE]);
    }
    EXPECT_EQ(order[1], slots(boot)[FIRST_CHILD]);
    EXPECT_EQ(order[8], slots(boot)[LAST_CHILD]);
    EXPECT_EQ(150, slots(order[4])[X]);
    EXPECT_EQ(320, slots(order[6])[X]);
    EXPECT_EQ(360, slots(order[6])[Y]);

    // The spawner waits 90 frames and then sends a wave at random places.
    for (int frame = 0; frame < 95; frame++) update_all_entities();
    int enemies = 0;
    for (int e : used_order())
        if (slots(e)[SCRIPT] == script_number("ENEMY")) enemies++;
    EXPECT_GE(enemies, 1);
}

// Fixture for tests that bring their own script texts. The folder is a member, so the files last
// as long as the test.
class CompiledScripts : public ::testing::Test {
protected:
    TempFolder folder;
    void compile(const std::vector<std::pair<std::string, std::string>> &scripts)
    {
        // Compiling comes before start_game, and the messages are cleared last, so a test sees
        // only those from its own run.
        compile_test_scripts(folder, scripts);
        start_game();
        clear_recorded_messages();
    }
};

TEST_F(CompiledScripts, StartupCreatesPausesAndKillsItsChildren)
{
    // Children take over the creator's GROUP at creation. The boot entity sets it to 5 before
    // creating them and back to 0 afterwards, so the BY_GROUP 5 commands reach both children but
    // not the boot entity itself.
    compile({{"STARTUP", "LET GROUP = 5\n"
                         "CREATE_CHILD MINION 10 0 INSERT_AT_TAIL\n"
                         "CREATE_CHILD MINION 20 0 INSERT_AFTER_CREATOR\n"
                         "LET GROUP = 0\n"
                         "WAIT_FRAMES 3\n"
                         "PAUSE_WHERE BY_GROUP 5\n"
                         "WAIT_FRAMES 3\n"
                         "UNPAUSE_WHERE BY_GROUP 5\n"
                         "WAIT_FRAMES 3\n"
                         "KILL_WHERE BY_GROUP 5\n"
                         "SET_RESUME_LINE\n"
                         "END_FRAME\n"},
             {"MINION", "SET_RESUME_LINE\n"
                        "LET COUNTER = COUNTER + 1\n"
                        "END_FRAME\n"}});
    int boot = create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
    ASSERT_NE(-1, boot);
    const int counter = variable_slot("COUNTER");
    ASSERT_GE(counter, 0);

    update_all_entities();  // frame 1: both created; the one after the creator runs at once
    std::vector<int> order = used_order();
    ASSERT_EQ(3u, order.size());
    // The second child created comes first here, as it was inserted right after its creator. The
    // update pass still reaches it in the same frame, while the one at the tail waits for the
    // next.
    int after = order[1], tail = order[2];
    EXPECT_EQ(20, slots(after)[X]);
    EXPECT_EQ(1, slots(after)[counter]);
    EXPECT_EQ(0, slots(tail)[counter]);
    EXPECT_EQ(5, slots(tail)[GROUP]);
    EXPECT_EQ(0, slots(boot)[GROUP]);

    for (int frame = 0; frame < 3; frame++) update_all_entities();  // frame 4: paused
    EXPECT_EQ(ENTITY_STATE_PAUSED, slots(after)[STATE]);
    EXPECT_EQ(ENTITY_STATE_PAUSED, slots(tail)[STATE]);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, slots(boot)[STATE]);
    // The child counted in frames 1 to 3. In frame 4 the boot entity ran first and paused it, so
    // the count stays at 3 until frame 7 makes it 4.
    int paused_count = slots(after)[counter];
    update_all_entities();
    update_all_entities();
    EXPECT_EQ(paused_count, slots(after)[counter]);  // paused children do not run
    update_all_entities();                           // frame 7: unpaused by the boot entity, which runs first
    EXPECT_EQ(paused_count + 1, slots(after)[counter]);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, slots(after)[STATE]);
    EXPECT_EQ(ENTITY_STATE_ACTIVE, slots(tail)[STATE]);
    for (int frame = 0; frame < 3; frame++) update_all_entities();  // frame 10: killed
    EXPECT_EQ(std::vector<int>{boot}, used_order());
    // A killed entity leaves the used list at once, but its slots can still be read, with a
    // negative state, until its frames in limbo have passed.
    EXPECT_LT(slots(after)[STATE], 0);
    for (int frame = 0; frame < ENTITY_LIMBO_FRAMES; frame++) update_all_entities();
    EXPECT_EQ(-1, first_limbo_entity);
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(CompiledScripts, AssignmentsThroughCompiledLines)
{
    // TEMP_B is 7 * 6 = 42, held to 40. COS alone gives 0 for 9000, a quarter turn, and with a
    // value before it scales that value, so 200 COS 0 stays 200. The blends take their fraction
    // out of 10000: 5000 between 0 and 200 is 100, and 2500 from 100 towards 300 is 150.
    compile({{"STARTUP", "LET TEMP_A = 7\n"
                         "LET TEMP_B = TEMP_A * 6 NOT_ABOVE 40\n"
                         "LET TEMP_C = COS 9000\n"
                         "LET TEMP_D = 200 COS 0\n"
                         "LET COUNTER = -TEMP_A\n"
                         "LET X = 10 NOT_BELOW 0 NOT_ABOVE 9\n"
                         "LET Y = INTERPOLATE 0 200 5000\n"
                         "LET ROTATION = 100 LERP 300 2500\n"
                         "LET WAVE = TEMP_A % 0\n"
                         "LET LOOP_I = ANGLE 0 1\n"
                         "END_FRAME\n"}});
    int boot = create_boot_entity("STARTUP", 0, 0, 1, 2, 0);
    ASSERT_NE(-1, boot);
    // A value other than 0 is put in first, so that the 0 expected from the remainder by zero must
    // have been written by the script.
    slots(boot)[variable_slot("WAVE")] = 99;
    // Runs the script directly, without the frame update.
    run_entity_script(boot, -1);
    struct {
        const char *name;
        int value;
    } expected[] = {{"TEMP_A", 7}, {"TEMP_B", 40}, {"TEMP_C", 0},     {"TEMP_D", 200}, {"COUNTER", -7},
                    {"X", 1},      {"Y", 100},     {"ROTATION", 150}, {"WAVE", 0},     {"LOOP_I", 8999}};
    for (const auto &e : expected) EXPECT_EQ(e.value, slots(boot)[variable_slot(e.name)]) << e.name;
    ASSERT_EQ(1u, get_recorded_messages().size());  // the remainder by zero
}

}  // namespace
