// Prefabs: their text sources, "prefabs.dat" written and read back, and
// applying them to entities and to the template.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "compiler/le32.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/unresolved_names.h"
#include "core/word_lists.h"
#include "runtime/entities.h"
#include "runtime/entity_creation.h"
#include "runtime/interpreter.h"
#include "runtime/prefabs.h"
#include "runtime/runtime_state.h"
#include "tests/runtime/interp_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"

namespace {

std::vector<std::pair<int, int>> pairs_of(const Prefab &prefab)
{
    std::vector<std::pair<int, int>> pairs;
    for (int i = 0; i < prefab.count; i++) pairs.push_back({prefab.slots[i], prefab.values[i]});
    return pairs;
}

std::string le32_text(const std::vector<int32_t> &values)
{
    std::string bytes;
    for (int32_t v : values) {
        unsigned char b[4];
        put_le32(b, v);
        bytes.append((const char *)b, 4);
    }
    return bytes;
}

class Prefabs : public ::testing::Test {
protected:
    TempFolder folder;
    void SetUp() override
    {
        folder.write_file("interp/prefabs/HERO.TXT", "the lines before the start are not read\n"
                                                     "X 99\n"
                                                     "#START\n"
                                                     "X 10, 5\n"
                                                     "LAYER 2\n"
                                                     "\n"
                                                     "SPEED 3\n"
                                                     "WINDOW\n"
                                                     "#END\n"
                                                     "Y 7\n");
        folder.write_file("interp/prefabs/ODD.TXT", "#START\r\n"
                                                    "SCORE 10,NO_SUCH_WORD\r\n"
                                                    "\tLIVES TRUE|TRUE | 3\r\n"
                                                    "NOT_A_SLOT 4\r\n"
                                                    "X 1\r\n"
                                                    "NOT_A_SLOT 6\r\n"
                                                    "X 2\r\n"
                                                    "#END\r\n");
        std::string many = "#START\n";
        for (int i = 0; i < 300; i++) many += "TIMER " + std::to_string(i) + "\n";
        folder.write_file("interp/prefabs/MANY.TXT", many + "#END\n");
        compile_test_scripts(folder, {{"STARTUP", "APPLY_PREFAB ODD\nCREATE_CHILD STARTUP 0 0 INSERT_AT_TAIL\n"
                                                  "SET_RESUME_LINE\nEND_FRAME\n"},
                                      {"TEMPLATE", "PREFAB_TO_TEMPLATE HERO\nCREATE_CHILD STARTUP 0 0 "
                                                   "INSERT_AT_TAIL\nEND_FRAME\n"}});
        init_command_table();
        reset_entities_for_new_game();
        clear_recorded_messages();
        load_prefab_sources();
    }
    void TearDown() override
    {
        reset_runtime_state();
        prepare_run = 0;  // a test that reads as a prepare sets it
        unresolved_names.clear();
    }

    const Prefab &prefab(const char *name) { return prefabs[get_parameter_value("PREFABS", name)]; }
};

}  // namespace

TEST_F(Prefabs, SourcesGiveTheirPairsBetweenStartAndEnd)
{
    ASSERT_EQ(3, prefab_count);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{X, 15}, {LAYER, 2}, {variable_slot("SPEED"), 3}}),
              pairs_of(prefab("HERO")));
    // A CONSTANT word adds its value, a word in no list -1; a variable word in
    // no list keeps its pair in place, with the slot -1.
    EXPECT_EQ((std::vector<std::pair<int, int>>{
                  {variable_slot("SCORE"), 9}, {variable_slot("LIVES"), 5}, {-1, 4}, {X, 1}, {-1, 6}, {X, 2}}),
              pairs_of(prefab("ODD")));
    EXPECT_EQ(PREFAB_PAIR_LIMIT, prefab("MANY").count);
    EXPECT_EQ(PREFAB_PAIR_LIMIT - 1, prefab("MANY").values[PREFAB_PAIR_LIMIT - 1]);

    const std::vector<std::string> &messages = get_recorded_messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_NE(std::string::npos, messages[0].find("'TIMER'")) << messages[0];
    EXPECT_EQ("Prefab 'ODD': 'NOT_A_SLOT' is no entity variable; its value is kept with slot -1 and not applied.",
              messages[1])
        << "once per prefab and word";

    // A term in no list is read in silence; a prepare keeps it, with its
    // file, its line, the word and the list it was looked up in, for it to
    // tell.
    EXPECT_TRUE(unresolved_names.empty());
    prepare_run = 1;
    clear_recorded_messages();
    forget_shown_messages();
    load_prefab_sources();
    EXPECT_EQ(2u, get_recorded_messages().size()) << "the same messages, and none for the word";
    ASSERT_EQ(1u, unresolved_names.size());
    const UnresolvedName &word = unresolved_names[0];
    EXPECT_EQ(UNRESOLVED_PREFAB_WORD, word.kind);
    EXPECT_EQ("interp/prefabs/ODD.TXT", word.file);
    EXPECT_EQ(2, word.line);
    EXPECT_EQ("NO_SUCH_WORD", word.name);
    EXPECT_EQ("CONSTANT", word.list);
}

// Each kind of damage a source can hold names it, with its line, and the
// pairs read as the reading takes them; the readings the format allows,
// and the sample games' sources as written, in CRLF and with a byte order
// mark, stay silent.
TEST_F(Prefabs, DamagedSourcesAreNamedAndTheReadingsTheFormatAllowsAreNot)
{
    const int SPEED = variable_slot("SPEED"), HEALTH = variable_slot("HEALTH");
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::vector<std::pair<int, int>> pairs;
        const char *says;  // after "Prefab '<path>' is damaged: "; "" for silence
        // The words noted as in no list, "<line>:<word>".
        std::vector<std::string> unknown = {};
    } cases[] = {
        {"#START\nX 1\nSPEED 2\n",
         {{X, 1}, {SPEED, 2}},
         "it has no '#END' line: it may be cut short; if it is whole, add '#END' as its last line."},
        {"#START\nX 1\nSPEED 123456789012345678", {{X, 1}, {SPEED, INT32_MAX}}, "it has no '#END' line"},
        {"#START\nX 99999999999999999999\nSPEED 2\n#END\n",
         {{X, INT32_MAX}, {SPEED, 2}},
         "its 'X' value '99999999999999999999' is not a number from -2147483648 to 2147483647: write the value as "
         "its field holds it (its line 2: 'X 99999999999999999999')."},
        {"#START\nX 1.5, 2\n#END\n", {{X, 3}}, "its 'X' value '1.5' is not a number"},
        // Begun as a number and read as a word, a term would count as -1
        // unseen; it keeps that value, and names the file damaged.
        {"#START\nX 1\nHEALTH 5 3\n#END\n",
         {{X, 1}, {HEALTH, -1}},
         "its 'HEALTH' value '5 3' is not a number from -2147483648 to 2147483647: write the value as its field holds "
         "it (its line 3: 'HEALTH 5 3')."},
        {"#START\nX 12abc\n#END\n", {{X, -1}}, "its 'X' value '12abc' is not a number"},
        {"#START\nX 2, +4a\n#END\n", {{X, 1}}, "its 'X' value '+4a' is not a number"},
        // The long line is cut at 511 characters; the line after it still
        // counts.
        {"#START\nSPEED " + std::string(2000, '1') + "\nHEALTH 6\n#END\n",
         {{SPEED, INT32_MAX}, {HEALTH, 6}},
         "a line is longer than 511 characters, and its end was not read: shorten the line to what it should hold "
         "(its line 2: 'SPEED 1111111111111111111111111111111111...')."},
        {"#START\nX 1\nSPEED 2\0 3\n#END\n"s,
         {{X, 1}, {SPEED, 2}},
         "a line holds a NUL byte, and what follows the byte was not read: remove the byte, and mend what the line "
         "lost (its line 3: 'SPEED 2')."},
        {"// no start line\nX 1\n#END\n",
         {},
         "it holds none of a prefab's keys ('#START', '#END'): it may not be a prefab, or its '#START' line may be "
         "lost."},
        // Silent: comments, a word in no list (-1), a line without terms,
        // anything after the end, two-byte line ends and a byte order mark.
        {"a comment\n#START\nX 10, NO_SUCH_WORD\nSPEED\n\n#END\nX junk \0\n"s, {{X, 9}}, "", {"3:NO_SUCH_WORD"}},
        // A sign and a number is no decimal term of the format: a word, in
        // no list. UNSET is the name of nothing, -1 as meant.
        {"#START\nX 10, TRUE\nSPEED UNSET, +3 | -\n#END\n", {{X, 11}, {SPEED, -3}}, "", {"3:+3", "3:-"}},
        {"\xEF\xBB\xBF#START\r\nX 1\r\n#END\r\n", {{X, 1}}, ""},
        // A carriage return inside a line parts its terms.
        {"#START\nX 10\r5\n#END\n", {{X, 15}}, ""},
        // An empty source, of no byte or of blank lines, may have lost all it held.
        {"", {}, "it is empty: it may have lost all it held; give it its keys again."},
        {"\r\n\n", {}, "it is empty"},
    };
    prepare_run = 1;  // as a prepare reads them, keeping the words in no list
    for (const auto &c : cases) {
        SCOPED_TRACE(escape_line_text(c.text.c_str()));
        folder.write_file("interp/prefabs/CASE.TXT", c.text);
        clear_recorded_messages();
        unresolved_names.clear();
        Prefab read;
        parse_prefab_source("interp/prefabs/CASE.TXT", "CASE", &read);
        EXPECT_EQ(c.pairs, pairs_of(read));
        std::vector<std::string> unknown;
        for (const UnresolvedName &word : unresolved_names) {
            EXPECT_EQ("interp/prefabs/CASE.TXT", word.file);
            unknown.push_back(std::to_string(word.line) + ":" + word.name);
        }
        EXPECT_EQ(c.unknown, unknown);
        if (!*c.says) {
            EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
            continue;
        }
        ASSERT_EQ(1u, get_recorded_messages().size());
        const std::string &message = get_recorded_messages()[0];
        EXPECT_EQ(0u, message.find(std::string("Prefab 'interp/prefabs/CASE.TXT' is damaged: ") + c.says)) << message;
    }
    for (const char *project : {"zentha", "orbit"}) {
        for (const char *name : {"GLYPH", "NO_FAMILY"}) {
            std::string text = read_whole_file(committed_game_path(std::string(project) + "/prefabs/" + name + ".TXT"));
            if (text.empty()) continue;
            std::string crlf;
            for (char ch : text) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
            for (const std::string &copy : {text, crlf, "\xEF\xBB\xBF" + crlf}) {
                folder.write_file("interp/prefabs/COPY.TXT", copy);
                clear_recorded_messages();
                unresolved_names.clear();
                Prefab read;
                parse_prefab_source("interp/prefabs/COPY.TXT", name, &read);
                EXPECT_TRUE(get_recorded_messages().empty()) << project << "/" << name;
                EXPECT_LT(0, read.count) << project << "/" << name;
                EXPECT_TRUE(unresolved_names.empty()) << project << "/" << name;
            }
        }
    }
    // A second damaged source is logged, not boxed. Each is named as it is
    // spelt on disk, not by its word.
    clear_recorded_messages();
    Prefab read;
    folder.write_file("interp/prefabs/CUT.TXT", "#START\nX 1\n");
    folder.write_file("interp/prefabs/cut_too.txt", "#START\nX 1\n");
    parse_prefab_source("interp/prefabs/CUT.TXT", "CUT", &read);
    parse_prefab_source("interp/prefabs/CUT_TOO.TXT", "CUT_TOO", &read);
    EXPECT_EQ(1u, get_recorded_messages().size());
    ASSERT_EQ(1u, get_recorded_kind_repeats().size());
    EXPECT_EQ(0u, get_recorded_kind_repeats()[0].find("Prefab 'interp/prefabs/cut_too.txt' is damaged"))
        << get_recorded_kind_repeats()[0];
}

// Later pairs win; the template's values reach the entities allocated after
// it, but creation still sets what it sets.
TEST_F(Prefabs, AppliedToTheEntityOrToTheTemplate)
{
    int e = create_boot_entity("STARTUP", 0, 0, 0, 0, 0);
    run_entity_script(e, -1);
    EXPECT_EQ(2, entity_table[e].slots[X]);
    EXPECT_EQ(9, entity_table[e].slots[variable_slot("SCORE")]);
    int child = entity_table[e].slots[LAST_CHILD];
    EXPECT_EQ(0, entity_table[child].slots[variable_slot("SCORE")]) << "an entity's prefab changes no other";

    reset_entities_for_new_game();
    int boot = create_boot_entity("TEMPLATE", 0, 0, 0, 0, 0);
    int before = create_child_entity(boot, 0, 0, 0, INSERT_AT_TAIL, -1);
    run_entity_script(boot, -1);
    EXPECT_EQ(2, entity_template.slots[LAYER]);
    EXPECT_EQ(15, entity_template.slots[X]);
    int after = entity_table[boot].slots[LAST_CHILD];
    ASSERT_NE(before, after);
    EXPECT_EQ(0, entity_table[before].slots[LAYER]) << "an existing entity keeps its values";
    EXPECT_EQ(0, entity_table[after].slots[LAYER]) << "creation takes the creator's layer";
    EXPECT_EQ(entity_table[boot].slots[X], entity_table[after].slots[X]) << "and its position";
    EXPECT_EQ(3, entity_table[after].slots[variable_slot("SPEED")])
        << "what creation does not set comes from the template";
    EXPECT_EQ(0, entity_table[before].slots[variable_slot("SPEED")]);
    ASSERT_TRUE(allocate_entity());
    int fresh = new_entity;
    EXPECT_EQ(2, entity_table[fresh].slots[LAYER]);
    EXPECT_EQ(15, entity_table[fresh].slots[X]);

    clear_recorded_messages();
    apply_prefab_to_entity(prefab_count, boot);
    apply_prefab_to_template(-1);
    EXPECT_EQ(1u, get_recorded_messages().size());
}

TEST_F(Prefabs, TheCompiledFileGivesTheSamePairs)
{
    std::vector<std::vector<std::pair<int, int>>> written;
    for (int p = 0; p < prefab_count; p++) written.push_back(pairs_of(prefabs[p]));
    write_prefabs_dat();
    free_prefabs();
    std::string bytes = folder.read_file("interp/prefabs.dat");
    EXPECT_EQ(le32_text({3}), bytes.substr(0, 4));
    read_prefabs_dat();
    ASSERT_EQ(3, prefab_count);
    for (int p = 0; p < prefab_count; p++) EXPECT_EQ(written[p], pairs_of(prefabs[p]));
    ASSERT_EQ(6, pairs_of(prefab("ODD")).size()) << "the pairs of unknown words are written and read back";
    EXPECT_EQ(-1, prefab("ODD").slots[2]);

    // The header of HERO (the second in list order) and its pairs.
    int hero = get_parameter_value("PREFABS", "HERO");
    EXPECT_EQ(le32_text({3, 0, 0}), bytes.substr(4 + 12 * hero, 12));

    // With a source read damaged the file is left as it was, and the log
    // says why: packed, the prefab would lose what its source lost.
    folder.write_file("interp/prefabs/HERO.TXT", "#START\nX 10\n");
    clear_recorded_messages();
    load_prefab_sources();
    size_t boxes = get_recorded_messages().size();
    EXPECT_EQ(0u, get_recorded_messages()[0].find("Prefab 'interp/prefabs/HERO.TXT' is damaged"));
    debug_mode = 1;  // the log is written
    remove_file("logfile.txt");
    write_prefabs_dat();
    debug_mode = 0;
    EXPECT_EQ(bytes, folder.read_file("interp/prefabs.dat"));
    EXPECT_EQ(boxes, get_recorded_messages().size()) << "no second box";
    EXPECT_EQ("prefabs.dat was left as it was: the prefab 'HERO' was not read whole from its file, and packed it "
              "would lose what the file lost.\n",
              folder.read_file("logfile.txt"));
}

// A damaged file is refused whole; a missing one leaves no prefabs.
TEST_F(Prefabs, DamagedCompiledFilesAreRefusedWhole)
{
    const std::vector<std::vector<int32_t>> damaged = {
        {}, {-1}, {2, 1, 0, 0}, {1, 1, 0, 0, X}, {1, 1, 0, 0, X, 5, 99}, {1, -1, 0, 0}, {1, 257, 0, 0}, {0x40000000},
    };
    for (const auto &file : damaged) {
        clear_recorded_messages();
        folder.write_file("interp/prefabs.dat", le32_text(file));
        read_prefabs_dat();
        EXPECT_EQ(0, prefab_count);
        EXPECT_EQ(nullptr, prefabs);
        EXPECT_EQ(1u, get_recorded_messages().size());
    }
    folder.write_file("interp/prefabs.dat", le32_text({2, 1, 7, 7, 0, 0, 0, X, 5}) + std::string("\x01", 1));
    read_prefabs_dat();
    EXPECT_EQ(0, prefab_count);

    folder.write_file("interp/prefabs.dat", le32_text({2, 1, 7, 7, 0, 0, 0, X, 5}));
    read_prefabs_dat();
    ASSERT_EQ(2, prefab_count);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{X, 5}}), pairs_of(prefabs[0]));
    EXPECT_EQ(0, prefabs[1].count);

    // Any slot loads as written; applying skips those outside the record.
    folder.write_file("interp/prefabs.dat", le32_text({1, 4, 0, 0, -1, X, 300, LAYER, 11, 22, 33, 44}));
    clear_recorded_messages();
    read_prefabs_dat();
    ASSERT_EQ(1, prefab_count);
    EXPECT_TRUE(get_recorded_messages().empty());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{-1, 11}, {X, 22}, {300, 33}, {LAYER, 44}}), pairs_of(prefabs[0]));
    reset_entities_for_new_game();
    int e = create_boot_entity("STARTUP", 0, 0, 0, 0, 0);
    Entity before = entity_table[e];
    Entity template_before = entity_template;
    apply_prefab_to_entity(0, e);
    apply_prefab_to_template(0);
    before.slots[X] = 22;
    before.slots[LAYER] = 44;
    template_before.slots[X] = 22;
    template_before.slots[LAYER] = 44;
    EXPECT_EQ(0, memcmp(&before, &entity_table[e], sizeof before)) << "only the two good pairs are written";
    EXPECT_EQ(0, memcmp(&template_before, &entity_template, sizeof template_before));
    EXPECT_TRUE(get_recorded_messages().empty());

    remove_file("interp/prefabs.dat");
    clear_recorded_messages();
    read_prefabs_dat();
    EXPECT_EQ(0, prefab_count);
    EXPECT_TRUE(get_recorded_messages().empty());
}
