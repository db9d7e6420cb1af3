// Path text files: the writer's exact text, round trips, files read loose
// and from a "paths.dat" packed by the real dat, saving, and bad files.
#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <string>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/run_flags.h"
#include "core/word_lists.h"
#include "tests/support/display.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"
#include "tests/world/path_fixture.h"
#include "world/path_files.h"

// Checks the text form of paths in both directions: the exact text the writer gives, and what the
// reader makes of good, lenient and damaged text. The tests work on the global paths array and on
// files under proj/paths; a PATHS word list names what load_all_paths reads, and save_all_paths
// writes the paths back under their present names. The global load_from_datfiles chooses between
// loose files and paths.dat. Such globals outlive a test, so both SetUp and TearDown set them.
class PathFiles : public PathTest {
protected:
    // GoogleTest runs this once, before the first test of the suite. SYSTEM_NONE is Allegro's
    // driver without screen or input, which is enough for working with datafiles.
    static void SetUpTestSuite() { install_test_allegro(SYSTEM_NONE); }
    // As a member it exists before SetUp runs and is destroyed after TearDown. Plain relative
    // names such as proj/paths reach the same files as its read_file and write_file.
    TempFolder folder;
    void SetUp() override
    {
        PathTest::SetUp();
        // Word lists are global, so a PATHS list left by an earlier test would otherwise still
        // name files that this test does not have.
        clear_parameter_lists();
        strcpy(project_name, "proj");
        load_from_datfiles = 0;
        std::filesystem::create_directories("proj/paths");
    }
    void TearDown() override
    {
        PathTest::TearDown();
        clear_parameter_lists();
        strcpy(project_name, "zentha");
        load_from_datfiles = 0;
    }
    // A PATHS word list of these entries, as the compiler writes it.
    void write_paths_list(const std::vector<std::string> &entries)
    {
        std::string text = "#PARAMETER LIST NAME = PATHS\n#PARAMETER LIST EXTENSION = .TXT\n#PARAMETER LIST SIZE = " +
                           std::to_string(entries.size()) + "\n";
        // The number is the entry's position, which the tests rely on as the index in paths:
        // SPIRAL and ZIGZAG become 'SPIRAL = 0' and 'ZIGZAG = 1', under a size of 2.
        for (size_t i = 0; i < entries.size(); i++) text += entries[i] + " = " + std::to_string(i) + "\n";
        text += "\n#END_OF_PARAMETER_LIST\n";
        folder.write_file("proj/global_parameter_list.txt", text);
        folder.write_file("proj/gpl_list_size.txt", std::to_string(entries.size()) + "\n");
        // Loaded at once, so that a load_all_paths or a data compile right after this call works
        // from the new list.
        load_parameter_lists();
    }
    // The five lines that come before '#NODE DATA'. Their order matters: the reader expects each
    // key on its own line of the head and reports a file that swaps them. The text ends with a
    // line end, so a caller can add the node section directly.
    static std::string head(const char *type, const char *looping, const char *looped, int x, int y)
    {
        return std::string("#PATH TYPE = ") + type + "\n#LOOPING TYPE = " + looping + "\n#LOOPED = " + looped +
               "\n#INITIAL X POSITION = " + std::to_string(x) + "\n#INITIAL Y POSITION = " + std::to_string(y) + "\n";
    }
    // Joins the messages shown with those recorded as repeats of a kind already shown, so a search
    // finds a text whichever way it went. Tests that count messages must add the two lists
    // themselves when a second fault of one kind is expected.
    static std::string messages()
    {
        std::string all;
        for (const std::string &m : get_recorded_messages()) all += m + "\n";
        for (const std::string &m : get_recorded_kind_repeats()) all += m + "\n";
        return all;
    }
};

// Serves both as the text the writer must produce and as input for the reader. LINEAR and
// PING_PONG differ from CATMULL and LOOP_TO_START, the values a path has when its file gives none,
// so a head line that was skipped shows up in the results.
static const char *LINEAR_FILE =
    "#PATH TYPE = LINEAR\n"
    "#LOOPING TYPE = PING_PONG\n"
    "#LOOPED = FALSE\n"
    "#INITIAL X POSITION = 64\n"
    "#INITIAL Y POSITION = -32\n"
    "#NODE DATA = 2\n"
    "\t#NODE NUMBER = 0\n\t#X POS = 0\n\t#Y POS = 0\n\t#FLAG = UNSET\n\t#SPEED = 100\n\t#SEGMENTS = 4\n"
    "\t#NODE NUMBER = 1\n\t#X POS = 120\n\t#Y POS = -50\n\t#FLAG = UNSET\n\t#SPEED = 30\n\t#SEGMENTS = 2\n"
    "#END OF NODE DATA\n";

TEST_F(PathFiles, WriterTextAndRoundTrip)
{
    int path = make_path(LINEAR, {{0, 0}, {120, -50}}, false, PING_PONG);
    // The file name is the path's name in lower case plus .txt, hence zigzag.txt below.
    set_path_name(path, "ZIGZAG");
    set_path_origin(path, 64, -32);
    paths[path].nodes[1].speed = 30;
    paths[path].nodes[1].segments = 2;
    ASSERT_TRUE(write_path_text_file(path));
    EXPECT_EQ(LINEAR_FILE, folder.read_file("proj/paths/zigzag.txt"));  // no handle lines for LINEAR
    // A successful write must leave nothing behind under the .tmp name.
    EXPECT_FALSE(std::filesystem::exists("proj/paths/zigzag.txt.tmp"));

    // Every field of a Bezier path comes back.
    int curve = make_path(BEZIER, {{0, 0}, {50, 10}, {-20, 70}}, true, LOOP_ON_END);
    set_path_name(curve, "CURVE");
    set_path_origin(curve, -5, 9);
    // Apart from the constant aft y, the values differ from node to node, so a line read into the
    // wrong node or field is noticed. Node 2, for example, gets the handles (-2, 6) and (9, -2), 7
    // segments and speed 20.
    for (int n = 0; n < 3; n++) {
        set_path_node_pre_handle(curve, n, -n, 3 * n);
        set_path_node_aft_handle(curve, n, 7 + n, -2);
        paths[curve].nodes[n].segments = 5 + n;
        paths[curve].nodes[n].speed = 10 * n;
    }
    set_path_node_flag_name(curve, 2, "GATE");
    ASSERT_TRUE(write_path_text_file(curve));
    // Copied before add_path, so that the comparison does not depend on what adding a path does to
    // the paths array.
    Path written = paths[curve];

    int back = add_path(false);
    // The file was written as curve.txt but is asked for as CURVE.TXT: the reader finds it in
    // spite of the different case.
    ASSERT_TRUE(read_path_text_file("CURVE.TXT", back));
    const Path &p = paths[back];
    EXPECT_STREQ("CURVE", p.name);
    EXPECT_STREQ("CURVE", p.disk_name);
    EXPECT_EQ(BEZIER, p.type);
    EXPECT_EQ(LOOP_ON_END, p.looping_type);
    EXPECT_EQ(1, p.looped);
    EXPECT_EQ(-5, p.initial_x);
    EXPECT_EQ(9, p.initial_y);
    ASSERT_EQ(3, p.node_count);
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        const PathNode &a = written.nodes[n], &b = p.nodes[n];
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.pre_handle_x, b.pre_handle_x);
        EXPECT_EQ(a.pre_handle_y, b.pre_handle_y);
        EXPECT_EQ(a.aft_handle_x, b.aft_handle_x);
        EXPECT_EQ(a.aft_handle_y, b.aft_handle_y);
        EXPECT_EQ(a.segments, b.segments);
        EXPECT_EQ(a.speed, b.speed);
        EXPECT_STREQ(a.flag_name, b.flag_name);
        EXPECT_EQ(0, b.flag_on);  // nothing in a file switches a flag on
        EXPECT_EQ(-1, b.flag_value);
    }
    // The two bakes must agree because they start from the same type, looping, nodes, handles and
    // segments.
    EXPECT_EQ(bake_path(curve), bake_path(back));
    EXPECT_TRUE(get_recorded_messages().empty()) << messages();
}

TEST_F(PathFiles, LinearPathsKeepHandlesTheFileGives)
{
    folder.write_file("proj/paths/hooks.txt",
                      head("LINEAR", "NO_LOOP", "FALSE", 0, 0) +
                          "#NODE DATA = 3\n"
                          "\t#NODE NUMBER = 0\n\t#X POS = 5\n\t#PRE X POS = -3\n\t#AFT Y POS = 9\n"
                          "\t#NODE NUMBER = 0\n\t#Y POS = 6\n"  // named twice: the second block overwrites
                          "\t#NODE NUMBER = 2\n\t#X POS = 40\n\t#SPEED = 12\n"
                          "#END OF NODE DATA\n");
    int path = add_path(false);
    ASSERT_TRUE(read_path_text_file("HOOKS.TXT", path));
    const Path &p = paths[path];
    EXPECT_EQ(LINEAR, p.type);
    EXPECT_EQ(NO_LOOP, p.looping_type);
    ASSERT_EQ(3, p.node_count);
    // The second block for node 0 has no '#X POS' line, so x keeps the 5 of the first block while
    // y takes the 6 of the second. A repeated number goes on filling the node; it does not start
    // an empty one.
    EXPECT_EQ(5, p.nodes[0].x);
    EXPECT_EQ(6, p.nodes[0].y);
    EXPECT_EQ(-16, p.nodes[0].pre_handle_x);  // a node number resets the handles
    EXPECT_EQ(16, p.nodes[0].aft_handle_y);
    EXPECT_EQ(40, p.nodes[2].x);
    EXPECT_EQ(12, p.nodes[2].speed);
    // Node 1 was never named: the defaults of a new node.
    EXPECT_EQ(0, p.nodes[1].x);
    EXPECT_EQ(4, p.nodes[1].segments);
    EXPECT_EQ(100, p.nodes[1].speed);
    EXPECT_STREQ("UNSET", p.nodes[1].flag_name);

    // Here no second node number follows the handle lines, so nothing resets them. All four
    // survive although the path is LINEAR, a type for which the writer leaves the handle lines
    // out.
    folder.write_file("proj/paths/handles.txt", head("LINEAR", "NO_LOOP", "FALSE", 0, 0) +
                                                    "#NODE DATA = 1\n\t#NODE NUMBER = 0\n\t#PRE X POS = -3\n"
                                                    "\t#PRE Y POS = 4\n\t#AFT X POS = 8\n\t#AFT Y POS = 9\n"
                                                    "#END OF NODE DATA\n");
    int handles = add_path(false);
    ASSERT_TRUE(read_path_text_file("handles.txt", handles));
    EXPECT_EQ(-3, paths[handles].nodes[0].pre_handle_x);
    EXPECT_EQ(4, paths[handles].nodes[0].pre_handle_y);
    EXPECT_EQ(8, paths[handles].nodes[0].aft_handle_x);
    EXPECT_EQ(9, paths[handles].nodes[0].aft_handle_y);
    // The name comes from the file name, without its extension and in upper case.
    EXPECT_STREQ("HANDLES", paths[handles].name);
}

// A file read loose and the same file as an object of "paths.dat", packed by
// the real dat through the data-compile batch.
TEST_F(PathFiles, LooseAndPackedFilesLoadAlike)
{
    // One file is spelt in upper case and the other in lower case, while the word list has both in
    // upper case, so the loader has to match names regardless of case.
    folder.write_file("proj/paths/ZIGZAG.TXT", LINEAR_FILE);
    folder.write_file("proj/paths/spiral.txt",
                      head("CATMULL", "LOOP_ON_END", "TRUE", 10, 20) +
                          "#NODE DATA = 3\n\t#NODE NUMBER = 0\n\t#NODE NUMBER = 1\n\t#X POS = 80\n"
                          "\t#NODE NUMBER = 2\n\t#Y POS = 80\n\t#SEGMENTS = 6\n#END OF NODE DATA\n");
    write_paths_list({"SPIRAL", "ZIGZAG"});
    load_all_paths();
    ASSERT_EQ(2, path_count);
    // Run once for each configuration, so the loose files and the packed ones are held to the same
    // numbers. A failing ASSERT leaves just the lambda, not the test.
    auto check = [&](const char *configuration) {
        SCOPED_TRACE(configuration);
        EXPECT_STREQ("SPIRAL", paths[0].name);
        EXPECT_STREQ("ZIGZAG", paths[1].name);
        EXPECT_EQ(LINEAR, paths[1].type);
        EXPECT_EQ(PING_PONG, paths[1].looping_type);
        EXPECT_EQ(64, paths[1].initial_x);
        EXPECT_EQ(-32, paths[1].initial_y);
        ASSERT_EQ(2, paths[1].point_count);
        EXPECT_EQ(130, paths[1].length);  // sqrt(120^2 + 50^2)
        // The bounds are in node coordinates: the lowest node y is -50, without the path's origin
        // of -32 added to it.
        EXPECT_EQ(-50, paths[1].bounds_min_y);
        EXPECT_EQ(120, paths[1].bounds_max_x);
        EXPECT_EQ(CATMULL, paths[0].type);
        EXPECT_EQ(LOOP_ON_END, paths[0].looping_type);
        EXPECT_EQ(1, paths[0].looped);
        // One first point, then the segments that start at nodes 0, 1 and 2. Nodes 0 and 1 have
        // the default of 4, node 2 has 6 and leads back to node 0 because the path is looped: 15
        // points.
        EXPECT_EQ(1 + 4 + 4 + 6, paths[0].point_count);
        EXPECT_EQ(0, paths[0].last_point_x);
        EXPECT_EQ(0, paths[0].last_point_y);
    };
    check("loose files");
    // Kept as a plain number because free_all_paths drops the path before the second load.
    // Comparing it later shows that the curve bakes to the same length from both sources.
    int spiral_length = paths[0].length;

    write_data_compile_batch();
    ASSERT_TRUE(file_exists("proj/paths.dat")) << messages();
    // Without this the second check could pass on the paths of the first load.
    free_all_paths();
    load_from_datfiles = 1;
    std::filesystem::remove_all("proj/paths");  // the packed configuration reads no loose path file
    load_all_paths();
    ASSERT_EQ(2, path_count);
    check("paths.dat");
    EXPECT_EQ(spiral_length, paths[0].length);
}

TEST_F(PathFiles, SavingDeletesTheOldFileOnlyAfterTheNewOneIsWritten)
{
    // A path loaded from the entry SPIRAL is saved as spiral.txt, one and
    // the same file as SPIRAL.txt.
    folder.write_file("proj/paths/SPIRAL.txt", LINEAR_FILE);
    folder.write_file("proj/paths/ring.txt", LINEAR_FILE);
    folder.write_file("proj/paths/knot.txt", LINEAR_FILE);
    write_paths_list({"KNOT", "RING", "SPIRAL"});
    load_all_paths();
    ASSERT_EQ(3, path_count);
    // RING becomes HOOP, then KNOT takes the freed name RING: RING's file
    // must end up holding KNOT, whatever order the paths are saved in.
    rename_paths_named("RING", "HOOP");
    // KNOT is entry 0 and RING entry 1, so path 0 now claims ring.txt while path 1 still has
    // ring.txt as its old file.
    rename_paths_named("KNOT", "RING");
    // The files all began with the same text; 777 marks the one that path 0 writes.
    set_path_origin(0, 777, 0);
    // Path 0 writes ring.txt and path 1 writes hoop.txt. If path 1 then deleted its old file
    // without asking whether another path now owns that name, the ring.txt just written would be
    // lost.
    save_all_paths();
    EXPECT_TRUE(get_recorded_messages().empty()) << messages();
    std::vector<std::string> files;
    for (const auto &entry : std::filesystem::directory_iterator("proj/paths"))
        files.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared. The exact list also shows that knot.txt is gone and that no .tmp file
    // remains.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<std::string>{"hoop.txt", "ring.txt", "spiral.txt"}), files);
    EXPECT_NE(std::string::npos, folder.read_file("proj/paths/ring.txt").find("#INITIAL X POSITION = 777\n"));
    EXPECT_EQ(LINEAR_FILE, folder.read_file("proj/paths/hoop.txt"));
}

TEST_F(PathFiles, AFailedSaveKeepsTheOldFile)
{
    folder.write_file("proj/paths/old.txt", LINEAR_FILE);
    write_paths_list({"OLD"});
    load_all_paths();
    rename_paths_named("OLD", "NEW/ER");  // not a file name of the folder
    int unnamed = add_path(false);        // a path whose file could not be read has no name
    add_path_node(unnamed, 1, 1);
    save_all_paths();
    // Two paths fail, one for its slash and one for having no name. The second may be recorded as
    // a repeat of the first one's kind, so both lists are counted.
    ASSERT_EQ(2u, get_recorded_messages().size() + get_recorded_kind_repeats().size()) << messages();
    EXPECT_NE(std::string::npos, messages().find("NEW/ER"));
    EXPECT_NE(std::string::npos, messages().find("'UNSET'"));
    // The renamed path could not be written under its new name, so its old file must still be
    // there, unchanged: it is the sole copy on disk.
    EXPECT_EQ(LINEAR_FILE, folder.read_file("proj/paths/old.txt"));
    EXPECT_FALSE(std::filesystem::exists("proj/paths/unset.txt"));

    // Names that differ only in case would share a file: the first keeps it.
    clear_recorded_messages();
    // With the next line the two paths are called OLD and old, and both names lead to old.txt.
    // Path 0 is saved first and keeps the file; the other is refused with the single message.
    set_path_name(unnamed, "old");
    rename_paths_named("NEW/ER", "OLD");
    set_path_origin(0, 5, 5);
    save_all_paths();
    EXPECT_EQ(1u, get_recorded_messages().size()) << messages();
    // The 5 is the origin given to path 0, which proves that the second path did not overwrite the
    // file.
    EXPECT_NE(std::string::npos, folder.read_file("proj/paths/old.txt").find("#INITIAL X POSITION = 5\n"));

    // A project without its paths folder: reported, nothing else happens.
    clear_recorded_messages();
    std::filesystem::remove_all("proj/paths");
    EXPECT_FALSE(write_path_text_file(0));
    EXPECT_EQ(1u, get_recorded_messages().size());
}

// Outside input: every file here gives a path, read as the format reads
// it, never a read outside the node array or past the end of the file. A
// file that does not read as what it says is named damaged, with its fault
// and its line; what the format reads leniently stays silent.
TEST_F(PathFiles, DamagedAndLenientFiles)
{
    // Ends in the digit 2 and a line end, so a case can cut characters off and write another
    // count. Dropping both and adding -5 gives '#NODE DATA = -5'; dropping the line end and adding
    // nine zeros gives 2000000000. The first is read as 0 nodes, the second as PATH_NODE_LIMIT.
    const std::string two = head("LINEAR", "NO_LOOP", "FALSE", 0, 0) + "#NODE DATA = 2\n";
    const std::string crlf_file = [] {
        std::string out;
        for (char c : std::string(LINEAR_FILE)) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }();
    // One damaged or lenient text with the path it must give. CATMULL and LOOP_TO_START are
    // expected where the text has no readable type or looping. The node positions are compared
    // just for nodes that exist, so with a count of 0 or 1 the remaining 0 means nothing. The
    // fault is searched for inside the message, so a case may give its beginning alone.
    struct Case {
        const char *what;
        std::string text;
        int type, looping, nodes;
        int node0_x, node1_x;
        const char *says;  // the fault, then the line; nullptr for silence
    } cases[] = {
        {"a negative count",
         two.substr(0, two.size() - 2) + "-5\n\t#NODE NUMBER = 0\n\t#X POS = 9\n#END OF NODE DATA\n", LINEAR, NO_LOOP,
         0, 0, 0,
         "its '#NODE DATA' value '-5' is not a count from 0 to 16384: write the value as its field holds it (its "
         "line 6: '#NODE DATA = -5')"},
        {"a count above the limit", two.substr(0, two.size() - 1) + "000000000\n#END OF NODE DATA\n", LINEAR, NO_LOOP,
         PATH_NODE_LIMIT, 0, 0, "its '#NODE DATA' value '2000000000' is not a count from 0 to 16384"},
        {"a node number outside the count",
         two + "\t#NODE NUMBER = 5\n\t#X POS = 9\n\t#NODE NUMBER = -1\n\t#X POS = 8\n\t#NODE NUMBER = 0\n"
               "\t#NODE NUMBER = 1\n\t#X POS = 7\n#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 0, 7,
         "its node data names node 5, outside the 2 that its '#NODE DATA' line gives: mend the number or the count: "
         "that record's lines were ignored (its line 7: '#NODE NUMBER = 5')"},
        {"a node numbered twice",
         two + "\t#NODE NUMBER = 0\n\t#X POS = 5\n\t#NODE NUMBER = 1\n\t#NODE NUMBER = 0\n\t#X POS = 6\n"
               "#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 6, 0,
         "its node data names node 0 a second time, and the lines after it fill that node again: give each node its "
         "own number (its line 10: '#NODE NUMBER = 0')"},
        {"fewer nodes than the count", two + "\t#NODE NUMBER = 1\n\t#X POS = 4\n#END OF NODE DATA\n", LINEAR, NO_LOOP,
         2, 0, 4,
         "its node section has 1 of the 2 nodes that its '#NODE DATA' line gives: if none is lost, make that count 1 "
         "(its line 6: '#NODE DATA = 2'). "},
        {"numbers beyond 32 bits",
         two + "\t#NODE NUMBER = 0\n\t#X POS = 99999999999999999999\n\t#NODE NUMBER = 1\n#END OF NODE DATA\n", LINEAR,
         NO_LOOP, 2, 0x7FFFFFFF, 0, "its '#X POS' value '99999999999999999999' is not a number from -2147483648"},
        {"a node number beyond 32 bits", two + "\t#NODE NUMBER = 4294967297\n\t#X POS = 5\n#END OF NODE DATA\n", LINEAR,
         NO_LOOP, 2, 0, 0, "its '#NODE NUMBER' value '4294967297' is not a number"},
        {"a value that does not read whole",
         two + "\t#NODE NUMBER = 0\n\t#Y POS = 12abc\n\t#NODE NUMBER = 1\n#END OF NODE DATA\n", LINEAR, NO_LOOP, 2, 0,
         0,
         "its '#Y POS' value '12abc' is not a number from -2147483648 to 2147483647: write the value as its field holds it (its line 8: '#Y POS = 12abc')"},
        {"no segments", two + "\t#NODE NUMBER = 0\n\t#SEGMENTS = 0\n\t#NODE NUMBER = 1\n#END OF NODE DATA\n", LINEAR,
         NO_LOOP, 2, 0, 0, "its '#SEGMENTS' value '0' is not a number from 1 to 2147483647"},
        {"an unknown type name", head("CURVY", "FOREVER", "YES", 0, 0) + "#NODE DATA = 0\n#END OF NODE DATA\n", CATMULL,
         LOOP_TO_START, 0, 0, 0,
         "its '#PATH TYPE' value 'CURVY' is not one of LINEAR, CATMULL, BEZIER, SIMPLE: write the value as its field holds it (its line 1: '#PATH TYPE = CURVY')"},
        {"an unknown looping name", head("LINEAR", "FOREVER", "FALSE", 0, 0) + "#NODE DATA = 0\n#END OF NODE DATA\n",
         LINEAR, LOOP_TO_START, 0, 0, 0,
         "its '#LOOPING TYPE' value 'FOREVER' is not one of NO_LOOP, LOOP_TO_START, LOOP_ON_END, PING_PONG"},
        {"looped neither TRUE nor FALSE",
         head("LINEAR", "NO_LOOP", "YES", 0, 0) + "#NODE DATA = 0\n#END OF NODE DATA\n", LINEAR, NO_LOOP, 0, 0, 0,
         "its '#LOOPED' value 'YES' is not TRUE or FALSE"},
        {"head keys on the wrong lines",
         "#LOOPING TYPE = NO_LOOP\n#PATH TYPE = LINEAR\n\n\n\n#NODE DATA = 1\n\t#X POS = 3\n#END OF NODE DATA\n",
         CATMULL, LOOP_TO_START, 1, 3, 0,
         "a line holds no key of its head's line 1, '#PATH TYPE': mend its key, or remove the line (its line 1: "
         "'#LOOPING TYPE = NO_LOOP')"},
        {"no node count",
         head("LINEAR", "NO_LOOP", "FALSE", 0, 0) + "\t#NODE NUMBER = 0\n\t#X POS = 3\n#END OF NODE DATA\n", LINEAR,
         NO_LOOP, 0, 0, 0,
         "a line holds no key of its head's line 6, '#NODE DATA': mend its key, or remove the line (its line 6: '#NODE NUMBER = 0')"},
        {"a junk line in the nodes", two + "\t#NODE NUMBER = 0\n\t#NODE NUMBER = 1\n\tSPEED 5\n#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 0, 0,
         "a line holds no key of its node data: mend its key, or remove the line (its line 9"},
        {"a NUL byte",
         two + "\t#NODE NUMBER = 0\n\t#X POS = 1" + std::string(1, '\0') +
             "2\n\t#NODE NUMBER = 1\n"
             "#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 1, 0,
         "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line lost (its line 8: '#X POS = 1')"},
        {"an over-long line",
         two + "\t#NODE NUMBER = 0\n\t#FLAG = " + std::string(5000, 'F') +
             "\n\t#X POS = 2\n\t#NODE NUMBER = 1\n"
             "#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 2, 0,
         "a line is longer than 1023 characters, and its end was not read: shorten the line to what it should hold (its line 8: '#FLAG = FFFF"},
        {"cut off in the head", "#PATH TYPE = SIMPLE\n#LOOPING", SIMPLE, LOOP_TO_START, 0, 0, 0,
         "it has no '#END OF NODE DATA' line: it may be cut short; if it is whole, add '#END OF NODE DATA' as its "
         "last line."},
        {"cut off in the nodes", two + "\t#NODE NUMBER = 1\n\t#X POS = 4", LINEAR, NO_LOOP, 2, 0, 4,
         "it has no '#END OF NODE DATA' line"},
        {"no key at all", "a shopping list\neggs\n", CATMULL, LOOP_TO_START, 0, 0, 0,
         "it holds none of a path's keys ('#PATH TYPE', '#NODE DATA', '#NODE NUMBER'): it may not be a path."},
        // Silent: the writer's lines with two-byte line ends and a byte order
        // mark, lines before any node number (node 0 takes them), blank
        // lines, handles of a path that is not BEZIER, and what follows the
        // end line.
        {"line ends of two bytes", crlf_file, LINEAR, PING_PONG, 2, 0, 120, nullptr},
        {"a byte order mark", "\xEF\xBB\xBF" + std::string(LINEAR_FILE), LINEAR, PING_PONG, 2, 0, 120, nullptr},
        {"lines before any node number",
         "#PATH TYPE = BEZIER\r\n#LOOPING TYPE = PING_PONG\r\n#LOOPED = TRUE\r\n#INITIAL X POSITION = 1\r\n"
         "#INITIAL Y POSITION = 2\r\n#NODE DATA = 1\r\n\t#X POS = 6\r\n\r\n   \n#END OF NODE DATA\r\njunk after it\n",
         BEZIER, PING_PONG, 1, 6, 0, nullptr},
        {"handles of a LINEAR path",
         two + "\t#NODE NUMBER = 0\n\t#PRE X POS = -3\n\t#AFT Y POS = 9 \n\t#NODE NUMBER = 1\n#END OF NODE DATA\n",
         LINEAR, NO_LOOP, 2, 0, 0, nullptr},
        // An empty file may have lost all it held: no byte, or blank lines alike.
        {"an empty file", "", CATMULL, LOOP_TO_START, 0, 0, 0, "it is empty: it may have lost all it held"},
        {"a file of blank lines", "\n  \r\n\t\n", CATMULL, LOOP_TO_START, 0, 0, 0, "it is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The exact counts below need an empty record; otherwise messages of earlier cases would
        // be counted with this one's.
        clear_recorded_messages();
        free_all_paths();
        folder.write_file("proj/paths/bad.txt", c.text);
        int path = add_path(false);
        // Damage is no failure: the call returns true once the file could be opened, and reports
        // the fault through the message and file_damaged.
        ASSERT_TRUE(read_path_text_file("bad.txt", path));
        const Path &p = paths[path];
        EXPECT_EQ(c.type, p.type);
        EXPECT_EQ(c.looping, p.looping_type);
        ASSERT_EQ(c.nodes, p.node_count);
        if (c.nodes > 0) {
            EXPECT_EQ(c.node0_x, p.nodes[0].x);
        }
        if (c.nodes > 1) {
            EXPECT_EQ(c.node1_x, p.nodes[1].x);
        }
        // This mark is what later keeps save_all_paths from writing over the file, so a lenient
        // text must not set it and a damaged one must.
        EXPECT_EQ(c.says ? 1 : 0, p.file_damaged);
        if (!c.says) {
            EXPECT_TRUE(get_recorded_messages().empty()) << messages();
        } else {
            ASSERT_EQ(1u, get_recorded_messages().size()) << messages();
            const std::string &message = get_recorded_messages()[0];
            EXPECT_EQ(0u, message.find("Path 'paths/bad.txt' is damaged: ")) << message;
            EXPECT_NE(std::string::npos, message.find(c.says)) << message;
            EXPECT_NE(std::string::npos,
                      message.find(". It was read as far as it goes, and its file is left as it is."))
                << message;
        }
        // The bounds and the bake run on whatever the read left, from a path with no nodes to one
        // with an x of 2147483647. Nothing is asserted about their results.
        compute_path_bounds(path);
        bake_path(path);
    }
    // A file that cannot be opened leaves the path as it was, silently.
    clear_recorded_messages();
    int missing = add_path(false);
    // The loose reader and the datafile reader both return false here. That is how a caller tells
    // a missing file from a damaged one, which returns true.
    EXPECT_FALSE(read_path_text_file("NONE.TXT", missing));
    EXPECT_FALSE(read_path_from_datafile("NONE.TXT", missing));
    EXPECT_STREQ("UNSET", paths[missing].name);
    EXPECT_EQ(0, paths[missing].node_count);
    EXPECT_TRUE(get_recorded_messages().empty());
}

// A damaged path's file holds what the editor could not read: saving never
// writes over it, nor a path renamed onto its name; the others are saved.
// One box names the first damaged file, the log the next.
TEST_F(PathFiles, ADamagedPathIsNeverSavedOver)
{
    // Half of the text ends inside the lines of node 0, so node 1 and the end line are both lost.
    // The message names the missing end line, not the short node count.
    const std::string cut = std::string(LINEAR_FILE).substr(0, strlen(LINEAR_FILE) / 2);
    folder.write_file("proj/paths/cut.txt", cut);
    folder.write_file("proj/paths/junk.txt", std::string(LINEAR_FILE) + "junk\n");
    folder.write_file("proj/paths/whole.txt", LINEAR_FILE);
    write_paths_list({"CUT", "JUNK", "WHOLE"});
    load_all_paths();
    ASSERT_EQ(3, path_count);
    EXPECT_EQ(1, paths[0].file_damaged);
    EXPECT_EQ(0, paths[1].file_damaged);  // after the end line: not read
    EXPECT_EQ(0, paths[2].file_damaged);
    ASSERT_EQ(1u, get_recorded_messages().size()) << messages();
    // Named as the file is spelt on disk, not by its word CUT.
    EXPECT_EQ(0u,
              get_recorded_messages()[0].find("Path 'paths/cut.txt' is damaged: it has no '#END OF NODE DATA' line"))
        << messages();

    clear_recorded_messages();
    // The damaged path moves to a new name and a whole path takes its old one. Saving must neither
    // write moved.txt from the half-read path nor let the other path replace cut.txt.
    rename_paths_named("CUT", "MOVED");
    rename_paths_named("WHOLE", "CUT");
    // Each path now differs from its file, so a file that still has its old text was certainly not
    // written.
    for (int i = 0; i < path_count; i++) set_path_origin(i, 9, 9);
    save_all_paths();
    EXPECT_EQ(cut, folder.read_file("proj/paths/cut.txt"));
    EXPECT_FALSE(std::filesystem::exists("proj/paths/moved.txt"));
    // Since the path now called CUT could not be saved, its old file whole.txt must not be deleted
    // either.
    EXPECT_EQ(LINEAR_FILE, folder.read_file("proj/paths/whole.txt"));  // its path could not take CUT's file
    EXPECT_NE(std::string::npos, folder.read_file("proj/paths/junk.txt").find("#INITIAL X POSITION = 9\n"));
    EXPECT_NE(std::string::npos, messages().find("Could not save path 'CUT': its file is a damaged path's, kept."))
        << messages();

    // In the packed configuration the same reader names the object.
    clear_recorded_messages();
    // Packs the folder as the save left it, with cut.txt still cut in half, so the same damage has
    // to turn up again inside paths.dat.
    write_data_compile_batch();
    free_all_paths();
    load_from_datfiles = 1;
    load_all_paths();
    ASSERT_EQ(3, path_count);
    EXPECT_EQ(1, paths[0].file_damaged);
    // An object is named by its datafile and its entry, CUT.TXT, while a loose file is named as it
    // is spelt on disk.
    EXPECT_NE(std::string::npos, messages().find("Path 'paths.dat#CUT.TXT' is damaged")) << messages();
}

// The shipped paths, as they are, with two-byte line ends and with a byte
// order mark, read in silence.
TEST_F(PathFiles, ShippedPathsReadInSilence)
{
    for (const char *name : {"circuit.txt", "swoop.txt"}) {
        std::string text = read_whole_file(committed_game_path(std::string("zentha/paths/") + name));
        // An empty text would make the copies below fail as damaged files; stopping here says
        // which shipped file could not be read.
        ASSERT_FALSE(text.empty()) << name;
        std::string crlf;
        for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        for (const std::string &copy : {text, crlf, "\xEF\xBB\xBF" + text}) {
            SCOPED_TRACE(name);
            clear_recorded_messages();
            folder.write_file("proj/paths/shipped.txt", copy);
            int path = add_path(false);
            ASSERT_TRUE(read_path_text_file("shipped.txt", path));
            // Silence alone proves little: a path with at least one node shows that the text was
            // really read.
            EXPECT_GT(paths[path].node_count, 0);
            EXPECT_EQ(0, paths[path].file_damaged);
            EXPECT_TRUE(get_recorded_messages().empty()) << messages();
        }
    }
}
