/*
 * Checks how the lines of a #COMMAND_SYNTAX_LIST block become entries of the global
 * command_syntaxes table. Each line may open with a flag group in round brackets, followed by
 * positions that name word lists, single words, a position name and a letter mask. The word lists
 * have to exist before the block is read, because positions are stored as indexes into them.
 * Parsing a block replaces the table, and the match buffer is then sized from the longest line
 * form.
 */
#include <gtest/gtest.h>

#include "tests/compiler/front_fixture.h"

// COMPARE_OPERATION has a gap in its values so that a word's place in the list and its value
// differ: = has value 2 but place 1.
static const char *LISTS = "#NUMBERED COMMAND -4\n0 IF\n1 ELSE\n2 END_IF\n3 LOOP\n#END\n"
                           "#AUTONUMBER VARIABLE -12\nX\nY\n#END\n"
                           "#CREATE_EMTPY_LIST NUMBER 2\n"
                           "#NUMBERED COMPARE_OPERATION 6\n0 <\n2 =\n#END\n";

// Puts the word lists ahead of the block, so that the names in the lines can be looked up when it
// is parsed.
static void run_syntax_lines(const TempFolder &folder, const std::string &lines)
{
    run_language_text(folder, std::string(LISTS) + "#COMMAND_SYNTAX_LIST\n" + lines + "#END\n#INTERPRET_DIR\n");
}

TEST(SyntaxList, FlagGroupsGiveFlagsBlockCharacterAndKind)
{
    // A < or > sets the close or open flag and takes the character after it as the block
    // character; @, ~ and ? set the jump flags, and Q or G sets the kind. So (<W~G) closes block
    // W, jumps back and is of the jump kind.
    const struct {
        const char *line;
        int flags;
        int block_character;
        int kind;
    } cases[] = {
        {"(<I>I@) COMMAND:ELSE", SYNTAX_CLOSES_BLOCK | SYNTAX_OPENS_BLOCK | SYNTAX_JUMP_SAME_DEPTH, 'I',
         SYNTAX_KIND_PLAIN},
        {"(>I@Q) COMMAND:IF", SYNTAX_OPENS_BLOCK | SYNTAX_JUMP_SAME_DEPTH, 'I', SYNTAX_KIND_CHECK},
        {"(<W~G) COMMAND:LOOP", SYNTAX_CLOSES_BLOCK | SYNTAX_JUMP_BACK, 'W', SYNTAX_KIND_JUMP},
        {"(>F?) COMMAND:LOOP", SYNTAX_OPENS_BLOCK | SYNTAX_JUMP_OUT, 'F', SYNTAX_KIND_PLAIN},
        // The block character is also read as a flag letter.
        {"(<Q) COMMAND:END_IF", SYNTAX_CLOSES_BLOCK, 'Q', SYNTAX_KIND_CHECK},
        {"() COMMAND:END_IF", 0, 0, SYNTAX_KIND_PLAIN},
        // Without its ")" the group ends with its word; a "<" at the end
        // names no block.
        {"(@G COMMAND:END_IF", SYNTAX_JUMP_SAME_DEPTH, 0, SYNTAX_KIND_JUMP},
        {"(?< COMMAND:END_IF", SYNTAX_JUMP_OUT | SYNTAX_CLOSES_BLOCK, 0, SYNTAX_KIND_PLAIN},
        // Letters after the ")" are not flags.
        {"(Z)@Q COMMAND:END_IF", 0, 0, SYNTAX_KIND_PLAIN},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        run_syntax_lines(folder, std::string(c.line) + "\n");
        // The count is 1 on every pass because each run replaces the list of the pass before.
        ASSERT_EQ(1, command_syntax_count) << c.line;
        const CommandSyntax &syntax = command_syntaxes[0];
        EXPECT_EQ(c.flags, syntax.block_flags) << c.line;
        EXPECT_EQ(c.block_character, syntax.block_character) << c.line;
        EXPECT_EQ(c.kind, syntax.kind) << c.line;
        EXPECT_EQ(1, syntax.position_count) << c.line;
    }
}

TEST(SyntaxList, LinesWithoutAFlagGroupInheritTheKindOnly)
{
    TempFolder folder;
    run_syntax_lines(folder,
                     "COMMAND:END_IF\n(>I@Q) COMMAND:IF\nCOMMAND:ELSE VARIABLE\n(G) COMMAND:LOOP\nCOMMAND:LOOP\n");
    ASSERT_EQ(5, command_syntax_count);
    // With no group before it the first line is plain. ELSE takes the check kind from the IF line
    // above it, and the last LOOP the jump kind from the (G) line.
    const int kinds[] = {SYNTAX_KIND_PLAIN, SYNTAX_KIND_CHECK, SYNTAX_KIND_CHECK, SYNTAX_KIND_JUMP, SYNTAX_KIND_JUMP};
    for (int s = 0; s < 5; s++) EXPECT_EQ(kinds[s], command_syntaxes[s].kind) << s;
    // Flags and block character are not carried over from the IF line: inheriting them would make
    // ELSE open a block of its own.
    EXPECT_EQ(0, command_syntaxes[2].block_flags);
    EXPECT_EQ(0, command_syntaxes[2].block_character);
    EXPECT_EQ(2, command_syntaxes[2].position_count);
}

TEST(SyntaxList, PositionsReadAlternativesNamesAndLetterMasks)
{
    TempFolder folder;
    // The log has to be running before the lines are parsed, because the parser's findings are
    // looked for in logfile.txt below.
    debug_mode = 1;
    start_log();
    run_syntax_lines(folder, "(>I@Q) COMMAND:IF VARIABLE|NUMBER(LEFT)[CP] COMPARE_OPERATION:=|COMPARE_OPERATION:<[X] "
                             "COMMAND:IFF|NOWHERE:X|NOWHERE[] VARIABLE:Y(ONLY_Y)[VPO]\n");
    ASSERT_EQ(1, command_syntax_count);
    const CommandSyntax &syntax = command_syntaxes[0];
    ASSERT_EQ(5, syntax.position_count);
    const int command = find_word_list("COMMAND"), variable = find_word_list("VARIABLE");
    const int number = find_word_list("NUMBER"), compare = find_word_list("COMPARE_OPERATION");

    const SyntaxPosition *p = syntax.positions;
    // -1 means that the position has no square brackets at all; empty ones, as at the fourth
    // position, give 0.
    EXPECT_EQ(-1, p[0].letter_mask);
    ASSERT_EQ(1, p[0].alternative_count);
    EXPECT_EQ(command, p[0].alternatives[0].list);
    // This is the word's place in its list, with -1 for any word of the list.
    EXPECT_EQ(0, p[0].alternatives[0].word);

    EXPECT_STREQ("LEFT", p[1].name);
    // C and P together give 3. P is also in [VPO] below, and 2 is the bit the two masks share.
    EXPECT_EQ(3, p[1].letter_mask);
    ASSERT_EQ(2, p[1].alternative_count);
    EXPECT_EQ(variable, p[1].alternatives[0].list);
    EXPECT_EQ(-1, p[1].alternatives[0].word);
    EXPECT_EQ(number, p[1].alternatives[1].list);

    // A letter the parser does not know sets a bit of its own instead of being dropped, so the
    // mask differs from that of empty brackets.
    EXPECT_EQ((int)SYNTAX_LETTER_UNKNOWN_BIT, p[2].letter_mask);
    ASSERT_EQ(2, p[2].alternative_count);
    EXPECT_EQ(compare, p[2].alternatives[0].list);
    // = is the second word of its list, so 1 is stored and not its value 2.
    EXPECT_EQ(1, p[2].alternatives[0].word);
    EXPECT_EQ(0, p[2].alternatives[1].word);

    // A misspelt word takes any word of its list; an unknown list matches
    // nothing.
    EXPECT_EQ(0, p[3].letter_mask);
    // Alternatives with an unknown list are kept with list -1, so the count still matches what the
    // line says.
    ASSERT_EQ(3, p[3].alternative_count);
    EXPECT_EQ(command, p[3].alternatives[0].list);
    EXPECT_EQ(-1, p[3].alternatives[0].word);
    EXPECT_EQ(-1, p[3].alternatives[1].list);
    EXPECT_EQ(-1, p[3].alternatives[1].word);
    EXPECT_EQ(-1, p[3].alternatives[2].list);

    EXPECT_STREQ("ONLY_Y", p[4].name);
    EXPECT_EQ(8 | 2 | 64, p[4].letter_mask);
    EXPECT_EQ(variable, p[4].alternatives[0].list);
    EXPECT_EQ(1, p[4].alternatives[0].word);
    // The reader shows no boxes: in a real run each would be one to close.
    // What it found goes to the log.
    EXPECT_TRUE(get_recorded_messages().empty()) << get_recorded_messages()[0];
    const std::string log = folder.read_file("logfile.txt");
    debug_mode = 0;
    EXPECT_NE(std::string::npos,
              log.find("COMMAND SYNTAX LIST: WORD 'IFF' NOT IN LIST 'COMMAND'; THE POSITION TAKES ANY WORD OF IT\n"))
        << log;
    EXPECT_NE(std::string::npos, log.find("COMMAND SYNTAX LIST: WORD LIST 'NOWHERE' NOT FOUND IN 'NOWHERE:X'\n"));
    EXPECT_NE(std::string::npos, log.find("COMMAND SYNTAX LIST: WORD LIST 'NOWHERE' NOT FOUND IN 'NOWHERE'\n"));
}

TEST(SyntaxList, EndLineMatchBufferAndReplacement)
{
    TempFolder folder;
    run_language_text(folder, std::string(LISTS) +
                                  "#COMMAND_SYNTAX_LIST\n() COMMAND:IF VARIABLE NUMBER\n() COMMAND:ELSE\n#END\n"
                                  "#AUTONUMBER AFTER 1\nA\n#END\n#INTERPRET_DIR\n");
    EXPECT_EQ(2, command_syntax_count);
    // The buffer has room for the longest form: IF has three positions, ELSE one.
    EXPECT_EQ(3, syntax_match_buffer_size);
    // The line after the "#END" ran.
    EXPECT_EQ("A=0", words_of("AFTER"));

    // A second list replaces the first; one without "#END" stops at the last
    // line.
    int first_line = source_line_count - 1;
    // Parsing starts on the last line, so no form follows; the result is the index of the last
    // line read, here the starting line itself.
    EXPECT_EQ(first_line, parse_command_syntax_list(first_line));
    EXPECT_EQ(0, command_syntax_count);
    EXPECT_TRUE(has_message_containing("COMMAND SYNTAX LIST HAS NO #END"));

    std::string long_name(70, 'N');
    folder.write_file("s.txt", "#COMMAND_SYNTAX_LIST\n() COMMAND:IF\n() COMMAND:IF VARIABLE VARIABLE(" + long_name +
                                   ") VARIABLE VARIABLE\n");
    clear_recorded_messages();
    // Loaded as a language file, because a script load would split off the brackets that the
    // parser needs.
    load_script_source("s.txt", 0, 0);
    EXPECT_EQ(2, parse_command_syntax_list(0));
    EXPECT_EQ(2, command_syntax_count);
    // A position name is cut to 63 characters, while the message quotes all 70.
    EXPECT_EQ(std::string(63, 'N'), command_syntaxes[1].positions[2].name);
    ASSERT_EQ(2u, get_recorded_messages().size());
    EXPECT_TRUE(has_message_containing("POSITION NAME '" + long_name + "'"));
    EXPECT_TRUE(has_message_containing("COMMAND SYNTAX LIST HAS NO #END"));
    // The parser was called directly here, so the buffer is sized by a separate call. The second
    // form has five positions: COMMAND and four times VARIABLE.
    size_match_buffer();
    EXPECT_EQ(5, syntax_match_buffer_size);
    free_match_buffer();
    // The pointer is cleared as well as freed, so that a later check does not find a stale buffer.
    EXPECT_EQ(nullptr, syntax_match_buffer);
}
