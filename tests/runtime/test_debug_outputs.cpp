// The debugging outputs on small fixed scenes of compiled scripts: the
// script trace, the interaction table, the entity dump and the watch list,
// and the flag commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "runtime/debug_outputs.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/logic_frame.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"

namespace {

// Runs compiled scripts that trace themselves, meddle with another entity or set flags, then
// compares the text files and slots they leave with exact expected pieces. The fixture compiles
// the scripts, resets the entities and fixes the frame number; a test makes its boot entities,
// runs their scripts one by one or through update_all_entities(), has the output written and reads
// it back from the temporary folder. Trace, interaction table, watch list and flags are global
// state, so tests free or clear what they turned on, and the flag test, which does not use the
// fixture, does its own setup and reset.
const char *TRACED = "LET TEMP_A = 3\n"
                     "START_TRACE\n"
                     "START_TRACE\n"
                     "LET TEMP_A = 5\n"
                     "IF TEMP_A = 4 THEN\n"
                     "    LET TEMP_B = 1\n"
                     "END_IF\n"
                     "IF TEMP_A = 5 THEN\n"
                     "    LET TEMP_B = 2\n"
                     "END_IF\n"
                     "STOP_TRACE\n"
                     "LET TEMP_C = 9\n"
                     "END_FRAME\n";

class DebugOutputs : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        // MEDDLER reads from, writes to and kills its parent, in that order, so one run fills all
        // three kinds of interaction. FLAGS uses one flag that it sets, one that it never sets,
        // and the numbers 99 and -1, which are no flags.
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                      {"TRACED", TRACED},
                                      {"UNTRACED", "STOP_TRACE\nEND_FRAME\n"},
                                      {"MEDDLER", "LET TEMP_A = PARENT.COUNTER\n"
                                                  "LET PARENT.SPEED = 7\n"
                                                  "LET PARENT.SPEED = 8\n"
                                                  "KILL PARENT\n"
                                                  "END_FRAME\n"},
                                      {"VICTIM", "END_FRAME\n"},
                                      {"FLAGS", "SET_FLAG WAVES_CLEARED 12\n"
                                                "LET TEMP_A = GET_FLAG WAVES_CLEARED\n"
                                                "LET TEMP_B = GET_FLAG HISCORE_BEATEN\n"
                                                "SET_FLAG 99 1\n"
                                                "LET TEMP_C = GET_FLAG -1\n"
                                                "END_FRAME\n"}});
        init_command_table();
        reset_entities_for_new_game();
        clear_recorded_messages();
        // Some messages are shown only once; without this, one already shown in an earlier test
        // would not be recorded again.
        forget_shown_messages();
        // The trace header and the watch report print this number. Neither way of running scripts
        // in these tests advances it, so the expected texts can hold a fixed 17.
        frame_counter = 17;
    }
    void TearDown() override { reset_runtime_state(); }
    // Takes the variable by its script name and looks up its slot, so the tests do not depend on
    // the order of the slots.
    int32_t value(int e, const char *name) { return entity_table[e].slots[get_parameter_value("VARIABLE", name)]; }
    std::string trace() { return folder.read_file("interp/traced_script_lines.txt"); }
    // The meddler with the victim as its parent; the victim first in the
    // used list.
    void run_meddler(int *meddler, int *victim)
    {
        *victim = create_boot_entity("VICTIM", 0, 0, 1, 2, 0);
        *meddler = create_boot_entity("MEDDLER", 0, 0, 1, 2, 0);
        // The link is set by hand, as neither script sets it. Only the meddler's script runs after
        // this, so whatever happens to the victim comes from the meddler.
        entity_table[*meddler].slots[get_parameter_value("VARIABLE", "PARENT")] = *victim;
        run_entity_script(*meddler, -1);
    }
};

TEST_F(DebugOutputs, TraceShowsValuesBeforeAndAfterAndWhereChecksWent)
{
    int e = create_boot_entity("TRACED", 0, 0, 1, 2, 0);
    run_entity_script(e, -1);
    std::string text = trace();
    const std::string header = "Script 'TRACED' (Entity " + std::to_string(e) + ") on frame 17...\n\n";
    // rfind() from position 0 can match only at the start of the text, so this checks that the
    // header comes first.
    ASSERT_EQ(text.rfind(header, 0), 0u) << text;
    EXPECT_EQ(text.find("Script '", 1), std::string::npos) << "one header for two START_TRACE";
    EXPECT_NE(text.find("TEMP_A(3 -> 5) "), std::string::npos) << text;
    // The failed check names the line that runs next; the passed one no line.
    size_t failed = text.find("(Check Failed - heading to line ");
    // Of the two checks in the script, TEMP_A = 4 fails because the value is 5, and TEMP_A = 5
    // passes. One such note must therefore be found, and the search after it must find no second.
    ASSERT_NE(failed, std::string::npos) << text;
    EXPECT_EQ(text.find("(Check Failed", failed + 1), std::string::npos) << text;
    EXPECT_NE(text.find("TEMP_B(0 -> 2) "), std::string::npos) << text;
    EXPECT_EQ(text.find("TEMP_C"), std::string::npos) << "traced past STOP_TRACE";
    // STOP_TRACE ends the trace while its own line is traced, so the end
    // mark comes before it.
    EXPECT_NE(text.find("\n\n\n\n   22:\tSTOP_TRACE \n"), std::string::npos) << text;
    // The last 12 characters are the ten of STOP_TRACE, a blank and the line break: nothing is
    // written after that line, although the script goes on and sets TEMP_C to 9.
    EXPECT_EQ(text.substr(text.size() - 12), "STOP_TRACE \n");
    EXPECT_EQ(value(e, "TEMP_C"), 9);

    // STOP_TRACE with no trace on still ends a trace; the clear deletes it.
    int quiet = create_boot_entity("UNTRACED", 0, 0, 1, 2, 0);
    size_t before = trace().size();
    run_entity_script(quiet, -1);
    // The three characters are the end mark alone. No trace was on, so the STOP_TRACE line itself
    // is not written.
    EXPECT_EQ(trace().size(), before + 3);
    clear_script_trace();
    EXPECT_FALSE(file_exists("interp/traced_script_lines.txt"));
    EXPECT_TRUE(get_recorded_messages().empty());
}

TEST_F(DebugOutputs, TraceStopsGrowingAtItsCap)
{
    clear_script_trace();
    // The file stands in for a long trace, two lines short of the limit; its line breaks count
    // although no script wrote them. The header of the next trace ends in two line breaks and so
    // fills it exactly.
    folder.write_file("interp/traced_script_lines.txt", std::string(SCRIPT_TRACE_LINE_LIMIT - 2, '\n'));
    int e = create_boot_entity("TRACED", 0, 0, 1, 2, 0);
    run_entity_script(e, -1);
    // A second entity traces into the full file and must add neither its own header nor another
    // notice.
    run_entity_script(create_boot_entity("TRACED", 0, 0, 1, 2, 0), -1);
    std::string text = trace();
    // Skipping the prepared line breaks leaves the first entity's header, then the notice, and
    // nothing more.
    EXPECT_EQ(text.substr(SCRIPT_TRACE_LINE_LIMIT - 2), "Script 'TRACED' (Entity " + std::to_string(e) +
                                                            ") on frame 17...\n\n"
                                                            "(The trace stops here: it holds " +
                                                            std::to_string(SCRIPT_TRACE_LINE_LIMIT) + " lines.)\n");
    // The full trace is removed, so that it does not count against a later test.
    clear_script_trace();
}

TEST_F(DebugOutputs, InteractionTableListsWhoReadWroteAndKilledWhom)
{
    int meddler, victim;
    run_meddler(&meddler, &victim);
    write_interaction_table();
    std::string text = folder.read_file("interp/interaction_table.txt");
    EXPECT_EQ(text.rfind("INTERACTION TABLE:\n\n", 0), 0u);
    // The meddler writes SPEED twice, yet the victim is listed once under each heading: the table
    // records which script touched which, not how often.
    EXPECT_NE(text.find("MEDDLER\n\tENTITIES READ FROM:\n\t\tVICTIM\n\tENTITIES WRITTEN TO:\n\t\tVICTIM\n"
                        "\tENTITIES KILLED:\n\t\tVICTIM\n\n"),
              std::string::npos)
        << text;
    // The same three contacts seen from the other side, under the victim's name.
    EXPECT_NE(text.find("VICTIM\n\tREADING ENTITIES:\n\t\tMEDDLER\n\tWRITING ENTITIES:\n\t\tMEDDLER\n"
                        "\tKILLING ENTITIES:\n\t\tMEDDLER\n\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nTRACED\n\n"), std::string::npos) << "an untouched script: its name and a blank line";
    // Without the table a game's first step makes (an editor run's end) the
    // file is written over with its heading alone.
    free_interaction_table();
    // Writing without a table still replaces the file, so the lists written above do not survive
    // in it.
    write_interaction_table();
    EXPECT_EQ("INTERACTION TABLE:\n\n", folder.read_file("interp/interaction_table.txt"));
}

TEST_F(DebugOutputs, EntityDumpListsEveryVariableOfEveryEntityAndTheFlags)
{
    int e = create_boot_entity("FLAGS", 0, 0, 1, 2, 0);
    run_entity_script(e, -1);
    EXPECT_EQ(value(e, "TEMP_A"), 12);
    // HISCORE_BEATEN was never set and still has the -1 of a new game.
    EXPECT_EQ(value(e, "TEMP_B"), -1);
    // A read outside the flags gives 0, unlike an unset flag, which gives -1.
    EXPECT_EQ(value(e, "TEMP_C"), 0);
    // Flags 99 and -1: one message of one kind, shown once and logged once.
    EXPECT_EQ(get_recorded_messages().size(), 1u);
    EXPECT_EQ(get_recorded_kind_repeats().size(), 1u);
    write_entity_dump();
    std::string text = folder.read_file("interp/entity_dump.txt");
    // The name of variable 0 is looked up rather than written out, so the check holds whichever
    // variable comes first in the word list.
    std::string head =
        "Entity #" + std::to_string(e) + " = FLAGS\n\t" + get_parameter_entry_name_at("VARIABLE", 0) + " = ";
    EXPECT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("\tTEMP_A = 12\n"), std::string::npos);
    // The flags follow the entities under their own heading, and the unset one is listed too, with
    // its -1.
    EXPECT_NE(text.find("\n\nFlag List:\n\n\tHISCORE_BEATEN = -1\n\tWAVES_CLEARED = 12\n"), std::string::npos);
}

// A script that takes 0 for "not set yet" would misread a new game's flags,
// and a game carries its level and score to the next one in flags. Not its
// position: the restarted entity takes the caller's X and Y but the
// template's fixed-point position, and it is moved before its first line.
TEST(FlagCommands, EveryFlagStartsAtMinusOneAndARestartKeepsThemButNotThePosition)
{
    TempFolder folder;
    // RESTARTER gives itself a place, a layer and a fixed-point position that all differ from the
    // template's. READER copies what it finds into other variables in its first frame, which shows
    // later what the restart passed on and what it did not.
    compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                  {"RESTARTER", "SET_FLAG WAVES_CLEARED 12\n"
                                                "LET X = 33\n"
                                                "LET Y = 44\n"
                                                "LET LAYER = 3\n"
                                                "PIXELS_TO_FIXED\n"
                                                "RESTART_GAME READER\n"
                                                "END_FRAME\n"},
                                  {"READER", "LET TEMP_A = GET_FLAG WAVES_CLEARED\n"
                                             "LET TEMP_B = GET_FLAG SOUND_ON\n"
                                             "LET TEMP_C = X\n"
                                             "LET TEMP_D = Y\n"
                                             "LET DX = FIXED_X\n"
                                             "LET DY = FIXED_Y\n"
                                             "LET HEALTH = LAYER\n"
                                             "LET SCORE = BOOT_PARAM_1\n"
                                             "END_FRAME\n"}});
    init_command_table();
    clear_recorded_messages();
    reset_entities_for_new_game();
    ASSERT_GT(flag_value_count, 1);
    // Values of 3 make the next check mean something: the reset has to write -1 over them, not
    // merely find it there.
    for (int f = 0; f < flag_value_count; f++) flag_values[f] = 3;  // left by a game before
    reset_entities_for_new_game();
    for (int f = 0; f < flag_value_count; f++)
        EXPECT_EQ(flag_values[f], -1) << "flag " << get_parameter_entry_name_at("FLAG", f) << " at a new game";

    // Set after the reset and before the restart. The numbers 7 and 9 differ from the caller's 33
    // and 44, so each result below tells which source it came from.
    entity_template.slots[FIXED_X] = 7;
    entity_template.slots[FIXED_Y] = 9;
    entity_template.slots[LAYER] = 2;
    ASSERT_NE(create_boot_entity("RESTARTER", 0, 0, 1, 2, 0), -1);
    // This frame runs RESTARTER, whose RESTART_GAME replaces it with READER. The new entity has
    // not run yet, which is why its X can still be seen at 33 below.
    update_all_entities();
    int reader = first_used_entity;
    ASSERT_EQ(entity_table[reader].slots[variable_slot("SCRIPT")], script_number("READER"));
    EXPECT_EQ(entity_table[reader].slots[X], 33) << "made at the caller's place";
    // The second frame first moves the reader to its fixed-point position and then runs its lines,
    // so these read X as 7 and no longer as 33.
    update_all_entities();
    const int32_t *s = entity_table[reader].slots;
    // The 12 was set before the restart, while SOUND_ON, which no script set, still reads -1.
    EXPECT_EQ(s[variable_slot("TEMP_A")], 12) << "the restart lost a flag's value";
    EXPECT_EQ(s[variable_slot("TEMP_B")], -1);
    EXPECT_EQ(s[variable_slot("TEMP_C")], 7) << "moved to the template's fixed position before its first line";
    EXPECT_EQ(s[variable_slot("TEMP_D")], 9);
    EXPECT_EQ(s[variable_slot("DX")], 7);
    EXPECT_EQ(s[variable_slot("DY")], 9);
    EXPECT_EQ(s[variable_slot("HEALTH")], 0) << "layer 0, whatever the caller's or the template's";
    EXPECT_EQ(s[variable_slot("SCORE")], 0) << "the start parameters are 0 after a restart";
    EXPECT_TRUE(get_recorded_messages().empty());
    reset_runtime_state();
}

TEST_F(DebugOutputs, WatchListReportsEachChangeOncePerEntry)
{
    // Names match in either case, the repeated line counts as an entry of its own, and reading
    // stops at #END OF FILE. That makes three entries, and the one for COUNTER is never loaded.
    folder.write_file("watch_list.txt", "#watch = victim speed\n"
                                        "#WATCH = VICTIM SPEED\n"
                                        "#WATCH = MEDDLER TEMP_A\n"
                                        "#END OF FILE\n"
                                        "#WATCH = VICTIM COUNTER\n");
    folder.write_file("watched_variable_report.txt", "from an earlier run\n");
    load_watch_list();
    EXPECT_EQ(watch_count, 3);
    // Loading the list deletes the report of an earlier run, so what is read below comes from this
    // one.
    EXPECT_FALSE(file_exists("watched_variable_report.txt"));
    int meddler, victim;
    run_meddler(&meddler, &victim);
    std::string text = folder.read_file("watched_variable_report.txt");
    // Counts how often a piece occurs; each search goes on one character after the last hit.
    auto count = [&](const std::string &piece) {
        int n = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) n++;
        return n;
    };
    std::string who = "Entity " + std::to_string(meddler) + "(MEDDLER) altered entity " + std::to_string(victim) +
                      "(VICTIM) on line number ";
    // Two writes to SPEED, each reported by both entries that watch it, give 2 * 2 = 4. The
    // meddler's write to its own TEMP_A is not among them, because this text names the victim as
    // the altered entity.
    EXPECT_EQ(count(who), 4) << text;
    EXPECT_EQ(count("The variable SPEED was changed from 0 to 7. Frame count = 17.\n"), 2) << text;
    EXPECT_EQ(count("The variable SPEED was changed from 7 to 8."), 2) << text;
    EXPECT_EQ(count("The variable TEMP_A was changed from"), 1) << text;
    free_watch_list();
    EXPECT_EQ(watch_count, 0);
}

// The watch sees a script line's writes to an entity that runs the watched
// script at that moment: not a FOR's own steps of its variable, not the
// move's X, not what the entity's lines write once its SCRIPT is another.
TEST_F(DebugOutputs, WatchListSeesOnlyScriptWritesToTheWatchedScript)
{
    // These scripts replace the ones SetUp compiled, so the entities are reset and the watch list
    // is loaded only afterwards.
    compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"},
                                  {"WATCHED", "SET_RESUME_LINE\nLET VEL_X = 1\nFOR LOOP_I = 0 TO 3\nNEXT\n"
                                              "LET TIMER = TIMER + 1\nIF TIMER = 2 THEN\n  LET SCRIPT = STARTUP\n"
                                              "END_IF\nEND_FRAME\n"}});
    reset_entities_for_new_game();
    folder.write_file("watch_list.txt", "#WATCH = WATCHED TIMER\n#WATCH = WATCHED LOOP_I\n#WATCH = WATCHED X\n");
    load_watch_list();
    const int e = create_boot_entity("WATCHED", 0, 0, 1, 2, 0);
    // TIMER goes to 1 in the first frame and to 2 in the second, where the script changes SCRIPT
    // to STARTUP. The third frame still runs these lines and makes it 3, but by then the entity no
    // longer counts as WATCHED.
    for (int frame = 0; frame < 3; frame++) update_all_entities();
    EXPECT_EQ(3, value(e, "TIMER")) << "the third frame ran the same lines";
    // The move comes before the script in a frame, so the VEL_X set in the first frame takes
    // effect from the second on.
    EXPECT_EQ(2, value(e, "X")) << "moved in the second and third frames";
    // scr_lookup gives the script's first line, and LET TIMER is the fifth, hence + 4.
    const std::string who = "Entity " + std::to_string(e) + "(WATCHED) altered entity " + std::to_string(e) +
                            "(WATCHED) on line number " + std::to_string(scr_lookup[script_number("WATCHED")] + 4) +
                            ". The variable TIMER was changed from ";
    // The whole file is compared, not searched, so a report for LOOP_I, for X or for the step from
    // 2 to 3 would fail the test.
    EXPECT_EQ(who + "0 to 1. Frame count = 17.\n" + who + "1 to 2. Frame count = 17.\n",
              folder.read_file("watched_variable_report.txt"));
    free_watch_list();
}

}  // namespace
