// Every writer of the game and of the editor's exit saves, with a link
// planted where it writes: a file written whole renames its new bytes over
// its name, so a link at its temporary name is removed and one at the name
// replaced; a file written as it goes refuses the link with its own answer
// (its message, or silence where it has none). The link's target is never
// written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_table.h"
#include "editor/editor_menu.h"
#include "render/screen.h"
#include "runtime/debug_outputs.h"
#include "runtime/hiscores.h"
#include "runtime/interpreter.h"
#include "runtime/prefabs.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"
#include "world/path_files.h"
#include "world/paths.h"
#include "world/tilemap_files.h"
#include "world/tilemaps.h"
#include "world/tileset_files.h"
#include "world/world_state.h"

namespace {

const char PLANTED_VICTIM[] = "outside/victim.txt";
// Text that no writer produces, so an overwrite, a truncation or an appended line all show when
// the file is compared.
const char PLANTED_VICTIM_TEXT[] = "not the program's to write\n";
const int SCORES_ID = 5;

// Filled in by SetUp. The writers in the table take no arguments, so the wrappers below pick up
// the map and the path from here at the moment they are called.
int map_for_writers = -1;
int path_for_writers = -1;

// Saving goes through a script because SAVE_GAME is a script command. Its SAVE_SLOT text is
// slot_one, which becomes the file name SLOT_ONE.SAV.
void run_saver_script()
{
    int e = create_boot_entity("SAVER", 0, 0, 1, 2, 0);
    run_entity_script(e, -1);
}
// The SCORES tag stands for scores.txt in the GAME.TXT that SetUp writes, and that text is the
// table's file name.
void save_scores()
{
    char tag[] = "SCORES";
    save_hiscore_table(SCORES_ID, find_text_by_tag(tag));
}
void log_a_line() { write_log_line("a step"); }
void trace_a_header() { write_script_trace_header(0); }
void report_a_change() { report_watched_variable_change(0, 0, 1, 0, 1, 2); }
void log_an_upload_code() { log_hiscore_upload_code(SCORES_ID, 10); }
void save_the_map_text() { save_tilemap_text(map_for_writers); }
void save_the_path_text() { write_path_text_file(path_for_writers); }
void save_the_tilemaps_dat() { save_tilemaps_dat(); }
void save_the_tilesets_dat() { save_tilesets_dat(); }

// One writer and the place of its link. Whether written is empty decides which outcome the test
// expects: a regular file in place of the link, or the link left standing.
struct Writer {
    const char *what;
    const char *planted_at;  // the link's name
    void (*write)();
    const char *written;  // the file a whole write leaves; "" for a refused append
    const char *message;  // "" for silence
};
// The planted names must match the writers' own spelling to the letter, including .new, .NEW or
// .tmp and the lower-case circuit.txt for the path CIRCUIT. A link under another name would never
// be met, and the row would test nothing.
const Writer WRITERS[] = {
    // The game's outputs.
    {"the interaction table", "interp/interaction_table.txt.new", write_interaction_table,
     "interp/interaction_table.txt", ""},
    {"the entity dump", "interp/entity_dump.txt.new", write_entity_dump, "interp/entity_dump.txt", ""},
    {"the extension report", "OpenGL_Extension.txt.new", write_gl_extension_report, "OpenGL_Extension.txt", ""},
    {"a save game", "interp/SLOT_ONE.SAV.NEW", run_saver_script, "interp/SLOT_ONE.SAV", ""},
    {"a hiscore table", "interp/scores.txt.new", save_scores, "interp/scores.txt", ""},
    {"a hiscore table's own name", "interp/scores.txt", save_scores, "interp/scores.txt", ""},
    {"the log", "logfile.txt", log_a_line, "", ""},
    {"the render trace", "the_last_thing_i_did.txt", start_debug_trace_file, "", "Cannot output debug message file"},
    {"the script trace", "interp/traced_script_lines.txt", trace_a_header, "", "There's no traced_script_lines.txt!"},
    {"the watch report", "watched_variable_report.txt", report_a_change, "", "Cannot write to watch report!"},
    {"the upload codes", "interp/hiscore_upload_codes.txt", log_an_upload_code, "", ""},
    // The editor's exit saves.
    {"a map's text", "interp/tilemaps/LEVEL.txt.new", save_the_map_text, "interp/tilemaps/LEVEL.txt", ""},
    {"a path's text", "interp/paths/circuit.txt.tmp", save_the_path_text, "interp/paths/circuit.txt", ""},
    {"tilemaps.dat", "interp/tilemaps.dat.new", save_the_tilemaps_dat, "interp/tilemaps.dat", ""},
    {"tilesets.dat", "interp/tilesets.dat.new", save_the_tilesets_dat, "interp/tilesets.dat", ""},
    {"the compiled texts", "interp/cptf.txt.new", write_compiled_texts, "interp/cptf.txt", ""},
    {"prefabs.dat", "interp/prefabs.dat.new", write_prefabs_dat, "interp/prefabs.dat", ""},
    {"the editor settings", "interp/editor_settings.txt.new", save_editor_settings, "interp/editor_settings.txt", ""},
};

class PlantedLinks : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        // Has to exist before load_text_files(), which supplies the tags used by the save script
        // and the hiscore writer.
        folder.write_file("interp/textfiles/GAME.TXT", "SAVE_SLOT slot_one\nSCORES scores.txt\n");
        folder.write_file("interp/paths/keep.txt", "");
        compile_test_scripts(folder, {{"STARTUP", "END_FRAME\n"}, {"SAVER", "SAVE_GAME SAVE_SLOT\nEND_FRAME\n"}});
        load_text_files();
        init_command_table();
        reset_entities_for_new_game();
        create_hiscore_table(SCORES_ID, 0, 2, 3, 5);
        map_for_writers = create_tilemap(1);
        // The name becomes the file name of the map's text, LEVEL.txt, which the table expects.
        snprintf(tilemaps[map_for_writers].name, sizeof tilemaps[map_for_writers].name, "LEVEL");
        path_for_writers = add_path(false);
        snprintf(paths[path_for_writers].name, sizeof paths[path_for_writers].name, "CIRCUIT");
        add_path_node(path_for_writers, 0, 0);
        add_path_node(path_for_writers, 32, 0);
        debug_mode = 1;
    }
    void TearDown() override
    {
        debug_mode = 0;
        close_script_trace();
        destroy_hiscore_tables();
        reset_runtime_state();
        reset_world_state();
        free_text_table();
    }
};

TEST_F(PlantedLinks, EveryWriterLeavesTheLinksTargetAloneWithItsOwnAnswer)
{
    for (const Writer &writer : WRITERS) {
        SCOPED_TRACE(std::string(writer.what) + ", a link at " + writer.planted_at);
        folder.write_file(PLANTED_VICTIM, PLANTED_VICTIM_TEXT);
        // symlink() fails if the name is taken, and the second hiscore row finds the scores.txt
        // that the row before it wrote. remove() deletes a link itself, never its target.
        remove(writer.planted_at);
        // The target is an absolute path because a relative one is resolved from the link's own
        // folder: from interp/ it would lead to interp/outside/victim.txt.
        ASSERT_EQ(0, symlink((folder.path() + "/" + PLANTED_VICTIM).c_str(), writer.planted_at));
        clear_recorded_messages();
        forget_shown_messages();
        writer.write();
        // Checked for both kinds of writer, since neither may reach the file through the link.
        EXPECT_EQ(PLANTED_VICTIM_TEXT, folder.read_file(PLANTED_VICTIM));
        struct stat st;
        if (writer.written[0]) {
            // lstat() looks at the name itself. stat() would follow a link and report the victim,
            // a regular file, so the check would pass wrongly.
            EXPECT_TRUE(lstat(writer.written, &st) == 0 && S_ISREG(st.st_mode)) << "not written as a file of its own";
            // Passes when the temporary name is gone after the rename, and also when planted_at is
            // the final name and now holds a regular file.
            EXPECT_FALSE(lstat(writer.planted_at, &st) == 0 && S_ISLNK(st.st_mode)) << "the link is still there";
        } else {
            EXPECT_TRUE(lstat(writer.planted_at, &st) == 0 && S_ISLNK(st.st_mode)) << "the link was not left";
        }
        // Comparing the whole list also catches a surplus message, or any message from a writer
        // that should be silent.
        std::vector<std::string> expected;
        if (writer.message[0]) expected.push_back(writer.message);
        EXPECT_EQ(expected, get_recorded_messages());
        remove(writer.planted_at);
    }
}

}  // namespace
