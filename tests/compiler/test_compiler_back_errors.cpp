// What the back end does with lines it cannot compile cleanly: the compiler's
// message, and a program that still holds every line in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "compiler/compile_lines.h"
#include "tests/compiler/back_fixture.h"

TEST(CompilerBackErrors, UnmatchedLineIsReportedAndKeepsItsPlace)
{
    TempFolder folder;
    compile_back_project(folder, {{"BAD", "END_FRAME\nFOO BAR\n.AFTER\nGOTO AFTER\n"}});
    ASSERT_EQ(1u, get_recorded_messages().size()) << recorded_messages_text();
    EXPECT_EQ("ERROR = 'FOO BAR '\nIN SCRIPT 'SCRIPTS/BAD.TXT' ON LINE 2", get_recorded_messages()[0]);

    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(3, program_line_count);
    // The bad line holds no argument, so it has no command; the label below
    // it still counts it.
    EXPECT_EQ(0, scr[1].argument_count);
    EXPECT_EQ(-1, scr[1].command_index);
    EXPECT_EQ(-1, get_line_opcode(scr[1]));
    EXPECT_EQ(1, scr[2].arguments[1].V);
    EXPECT_EQ(0, script_listing[1].argument_count);
    free_script_data();
}

TEST(CompilerBackErrors, NegationAndInversionOutsideVariablesAndConstants)
{
    TempFolder folder;
    compile_back_project(folder, {{"NEG", "SET_SPRITE -SHIP\nSET_SPRITE !SHIP\nLET -X = -!NONE\n"}});
    // Sprites may not be negated or inverted: reported, and compiled all the same.
    ASSERT_EQ(2u, get_recorded_messages().size()) << recorded_messages_text();
    EXPECT_EQ("ILLEGAL NEGATION OF WORD 'SHIP' OF FROM WORD LIST 'SPRITES' IN SCRIPT 'SCRIPTS/NEG.TXT' ON LINE 1",
              get_recorded_messages()[0]);
    EXPECT_EQ("ILLEGAL INVERSION OF WORD 'SHIP' OF FROM WORD LIST 'SPRITES' IN SCRIPT 'SCRIPTS/NEG.TXT' ON LINE 2",
              get_recorded_messages()[1]);
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(ARG_NEGATE, scr[0].arguments[1].B);
    EXPECT_EQ(ARG_INVERT, scr[1].arguments[1].B);
    EXPECT_EQ(9, scr[1].arguments[1].T);
    EXPECT_EQ(ARG_NEGATE, scr[2].arguments[1].B);
    EXPECT_EQ(ARG_NEGATE | ARG_INVERT, scr[2].arguments[3].B);
    EXPECT_EQ(-1, scr[2].arguments[3].V);
    free_script_data();
}

TEST(CompilerBackErrors, WordFormsThatDoNotMatch)
{
    TempFolder folder;
    // A dotted word without WORD2; an inner minus read as a negated word
    // missing its first character (XY-Z is "Y-Z", no such variable); a
    // number where only variables may stand.
    compile_back_project(folder, {{"FORMS", "LET Y = PARENT.\nLET XY-Z = 1\nSWITCH 5\n"}});
    const std::string all = recorded_messages_text();
    EXPECT_TRUE(has_message_containing("WORD1.WORD2 missing WORD2 'PARENT' IN SCRIPT 'SCRIPTS/FORMS.TXT' ON LINE 1"))
        << all;
    EXPECT_TRUE(has_message_containing("ERROR = 'LET Y = PARENT. '\nIN SCRIPT 'SCRIPTS/FORMS.TXT' ON LINE 1")) << all;
    EXPECT_TRUE(has_message_containing("ERROR = 'LET XY-Z = 1 '\nIN SCRIPT 'SCRIPTS/FORMS.TXT' ON LINE 2")) << all;
    EXPECT_TRUE(has_message_containing("ERROR = 'SWITCH 5 '\nIN SCRIPT 'SCRIPTS/FORMS.TXT' ON LINE 3")) << all;
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(3, program_line_count);
    free_script_data();
}

TEST(CompilerBackErrors, UnclosedBlocksGetAMessageAndASafeTarget)
{
    TempFolder folder;
    compile_back_project(folder, {{"A", "END_FRAME\n"}, {"OPEN", "LOOP\nIF X = 1 THEN\nEND_FRAME\n"}});
    EXPECT_TRUE(
        has_message_containing("COULD NOT FIND PREVIOUS MATCHING INDENTATION IN SCRIPT 'SCRIPTS/OPEN.TXT' ON LINE 1"))
        << recorded_messages_text();
    EXPECT_TRUE(has_message_containing("COULD NOT FIND MATCHING INDENTATION IN SCRIPT 'SCRIPTS/OPEN.TXT' ON LINE 2"));
    // The failed search targets the line after the jumping one, so neither
    // line can jump onto itself; the last line's target is one past the
    // script, which the loader accepts as the end of the program.
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(4, program_line_count);
    EXPECT_EQ(2, scr[1].arguments[1].V);
    EXPECT_EQ(3, scr[2].arguments[5].V);

    TempFolder other;
    compile_back_project(other, {{"LAST", "IF X = 1 THEN\n"}});
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(1, program_line_count);
    EXPECT_EQ(1, scr[0].arguments[5].V);
    free_script_data();
}

TEST(CompilerBackErrors, DeepNestingBeyondTheBlockStack)
{
    TempFolder folder;
    std::string text;
    for (int i = 0; i < 300; i++) text += "WHILE\n";
    for (int i = 0; i < 300; i++) text += "LOOP\n";
    compile_back_project(folder, {{"DEEP", text}});
    ASSERT_EQ(1u, get_recorded_messages().size()) << recorded_messages_text();
    EXPECT_EQ("MORE THAN 255 OPEN BLOCKS IN SCRIPT 'SCRIPTS/DEEP.TXT' ON LINE 256", get_recorded_messages()[0]);
    ASSERT_EQ(600, script_listing_count);
    // Depths still pair each loop with its head.
    for (int i = 0; i < 300; i++) {
        EXPECT_EQ(i, script_listing[i].depth);
        EXPECT_EQ(299 - i, script_listing[300 + i].depth);
    }
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(599, scr[0].arguments[1].V);
    EXPECT_EQ(0, scr[599].arguments[1].V);
    free_script_data();
}

TEST(CompilerBackErrors, MismatchedClosersOnlyLowerTheDepth)
{
    TempFolder folder;
    // The first LOOP meets the open IF: nothing is popped, only the depth
    // drops, and its jump back finds the IF at its own depth.
    compile_back_project(folder, {{"MIX", "WHILE\nIF X = 1 THEN\nLOOP\nEND_IF\nEND_IF\nLOOP\n"}});
    ASSERT_EQ(6, script_listing_count);
    const int depths[6] = {0, 1, 1, 0, -1, -2};
    for (int l = 0; l < 6; l++) EXPECT_EQ(depths[l], script_listing[l].depth) << "line " << l;
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(1, scr[2].arguments[1].V);
    free_script_data();
}

// A line whose constant jump cannot work, or whose syntax lacks the jump flag
// that gives it a target, is named at compile time; the program still loads,
// so every other script runs, and the interpreter refuses the line itself.
TEST(CompilerBackErrors, FlowLinesThatCannotJumpAreNamedAndTheProgramStillLoads)
{
    std::string language = back_language_text();
    auto replace = [&](const std::string &from, const std::string &to) {
        size_t at = language.find(from);
        ASSERT_NE(std::string::npos, at) << from;
        language.replace(at, from.size(), to);
    };
    replace("(<I>I@Q) COMMAND:ELSE[C]\n", "(<I>I) COMMAND:ELSE[C]\n");
    replace("33 GOTO\n", "33 GOTO\n7 GOTO_SCRIPT\n");
    replace("(G) COMMAND:GOTO[C] LABEL[L]\n",
            "(G) COMMAND:GOTO[C] LABEL[L]\n(G) COMMAND:GOTO_SCRIPT[C] SCRIPTS|NUMBER[P]\n");
    TempFolder folder;
    compile_back_project(folder,
                         {{"A", "LET X = 1\nGOTO_SCRIPT B\n"},
                          {"B", "GOTO_SCRIPT 99\nIF X = 1 THEN\nELSE\nEND_IF\nGOTO_SCRIPT 1\nEND_FRAME\n"}},
                         language);
    EXPECT_TRUE(has_message_containing("SCRIPT 99 DOES NOT EXIST: SCRIPT JUMP IN SCRIPT 'SCRIPTS/B.TXT' ON LINE 1"))
        << recorded_messages_text();
    EXPECT_TRUE(
        has_message_containing("THE LINE JUMPS BUT ITS SYNTAX GIVES IT NO TARGET IN SCRIPT 'SCRIPTS/B.TXT' ON LINE 3"))
        << recorded_messages_text();
    EXPECT_EQ(2u, get_recorded_messages().size()) << recorded_messages_text();

    clear_recorded_messages();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_EQ(2, program_script_count);
    ASSERT_EQ(8, program_line_count);
    free_script_data();
}

// Scripts that cannot run as written: each is named once, with its script
// and the line it stands on in the file (comments and blank lines count), a
// block never closed by the line that opened it.
TEST(CompilerBackErrors, ScriptsThatCannotRunAsWrittenAreNamedWithTheirLine)
{
    const struct {
        const char *text;
        const char *message;  // " IN SCRIPT '<its name>' ON LINE " and the line follow
        int line;
    } cases[] = {
        {"FOR X = 0 TO 3\nLET Y = 1\nEND_FRAME\n", "COULD NOT FIND THE END OF THE BLOCK OF 'FOR X = 0 TO 3'", 1},
        {"// loops\n\nFOR X = 0 TO 3 STEP 2\nLET Y = 1\n",
         "COULD NOT FIND THE END OF THE BLOCK OF 'FOR X = 0 TO 3 STEP 2'", 3},
        {"SWITCH X\nCASE 1\nEND_CASE\nEND_FRAME\n", "COULD NOT FIND THE END OF THE BLOCK OF 'SWITCH X'", 1},
        // A head whose jump finds no target is named by that search alone.
        {"END_FRAME\n\n// the loop\nIF X = 1 THEN\nEND_FRAME\n", "COULD NOT FIND MATCHING INDENTATION", 4},
        {"END_FRAME\nLOOP\n", "COULD NOT FIND PREVIOUS MATCHING INDENTATION", 2},
        {".HERE\nEND_FRAME\n\n.HERE // again\nGOTO HERE\n", "LABEL 'HERE' IS WRITTEN TWICE (FIRST ON LINE 1)", 4},
        {"END_FRAME\nLET X = 99999999999\n", "NUMBER '99999999999' IS OUTSIDE THE 32-BIT RANGE", 2},
        {"LET X = 2147483648\n", "NUMBER '2147483648' IS OUTSIDE THE 32-BIT RANGE", 1},
        {"LET X = -2147483649\n", "NUMBER '-2147483649' IS OUTSIDE THE 32-BIT RANGE", 1},
        {"LET X = !2147483648\n", "NUMBER '!2147483648' IS OUTSIDE THE 32-BIT RANGE", 1},
        // The word as the define made it.
        {"#DEFINE BIG 4294967296\nLET X = BIG\n", "NUMBER '4294967296' IS OUTSIDE THE 32-BIT RANGE", 2},
        {"END_FRAME\nLET X = 1<NUL> LET Y = 2\n", "NUL BYTE", 2},
        {"END_FRAME\n\nPLAY BOOM 255\n", "ERROR = 'PLAY BOOM 255 '\n", 3},
        {"// a word that may not be negated\nSET_SPRITE -SHIP\n",
         "ILLEGAL NEGATION OF WORD 'SHIP' OF FROM WORD LIST 'SPRITES'", 2},
        {"#DEFINE\n", "#DEFINE MISSING 2 ARGUMENTS", 1},
    };
    // One script a case: each names its own fault once, in a box or, for a
    // kind already shown, in the log.
    std::vector<std::pair<std::string, std::string>> scripts;
    std::vector<std::string> expected;
    for (const auto &c : cases) {
        std::string name = "S" + std::to_string(10 + scripts.size());
        std::string text = c.text;
        size_t nul = text.find("<NUL>");
        if (nul != std::string::npos) text.replace(nul, 5, std::string(1, '\0'));
        scripts.push_back({name, text});
        std::string message = c.message;
        // The unmatched line's message puts its place on a line of its own.
        if (message.back() != '\n') message += " ";
        expected.push_back(message + "IN SCRIPT 'SCRIPTS/" + name + ".TXT' ON LINE " + std::to_string(c.line));
    }
    TempFolder folder;
    compile_back_project(folder, scripts);
    std::vector<std::string> said = get_recorded_messages();
    said.insert(said.end(), get_recorded_kind_repeats().begin(), get_recorded_kind_repeats().end());
    std::sort(said.begin(), said.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, said);
    free_script_data();
}

// A line longer than the compiler reads at once comes in pieces, each of
// which names the line it was cut from and says that it is a piece; the line
// after it counts on as usual.
TEST(CompilerBackErrors, ThePiecesOfALongLineNameTheirLine)
{
    const std::string rest(1500, 'X');
    TempFolder folder;
    compile_back_project(folder, {{"LONG", "END_FRAME\n//" + std::string(1021, 'C') + rest + "\nFOO\n"}});
    std::vector<std::string> said = get_recorded_messages();
    said.insert(said.end(), get_recorded_kind_repeats().begin(), get_recorded_kind_repeats().end());
    const std::string piece =
        "\nIN SCRIPT 'SCRIPTS/LONG.TXT' ON LINE 2 (A PIECE OF A LINE LONGER THAN 1023 CHARACTERS)";
    const std::vector<std::string> expected = {
        "ERROR = '" + rest.substr(0, 1023) + " '" + piece,
        "ERROR = '" + rest.substr(1023) + " '" + piece,
        "ERROR = 'FOO '\nIN SCRIPT 'SCRIPTS/LONG.TXT' ON LINE 3",
    };
    EXPECT_EQ(expected, said);
    // The pieces of one line are one fault: one box, the rest in the log.
    EXPECT_EQ(1u, get_recorded_messages().size());
    free_script_data();
}

// A NUL byte ends its line in a script as in the language file: an error
// where it cut text off, wherever the text stood, and none where only NUL
// bytes or a carriage return followed it; what followed it is never read,
// not even as a piece of a long line.
TEST(CompilerBackErrors, ANulByteIsAnErrorWhereItCutTextOff)
{
    const std::string nuls(1100, '\0');
    const std::string language = std::string("// the lists\0 and more\n", 23) + back_language_text();
    TempFolder folder;
    compile_back_project(folder,
                         {{"CRLF", std::string("LET X = 1\0\r\nEND_FRAME\r\n", 23)},
                          {"PADDED", "END_FRAME\nLET X = 1" + nuls + "\n"},
                          {"FAR", "END_FRAME\nLET X = 1" + nuls + "NO SUCH LINE\nEND_FRAME\n"}},
                         language);
    std::vector<std::string> said = get_recorded_messages();
    said.insert(said.end(), get_recorded_kind_repeats().begin(), get_recorded_kind_repeats().end());
    std::sort(said.begin(), said.end());
    EXPECT_EQ((std::vector<std::string>{"NUL BYTE IN SCRIPT 'LANGUAGE FILE' ON LINE 1",
                                        "NUL BYTE IN SCRIPT 'SCRIPTS/FAR.TXT' ON LINE 2"}),
              said);
    free_script_data();
}

// What runs as written compiles without a word: numbers at the 32-bit ends,
// closers that match nothing (they close nothing; only the depth drops),
// one label name in two scripts, and blocks closed in order.
TEST(CompilerBackErrors, EdgesThatRunAsWrittenCompileSilently)
{
    TempFolder folder;
    compile_back_project(folder,
                         {{"A", "LET X = -2147483648\nLET Y = 2147483647\nLET X = !-2147483648\n.HERE\n"
                                "NEXT\nEND_IF\nEND_CASE\nEND_SWITCH\nGOTO HERE\n"},
                          {"B", ".HERE\nFOR X = 0 TO 3\nSWITCH X\nCASE 1\nEND_CASE\nEND_SWITCH\nNEXT\nGOTO HERE\n"}});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(INT32_MIN, scr[0].arguments[3].V);
    EXPECT_EQ(INT32_MAX, scr[1].arguments[3].V);
    EXPECT_EQ(INT32_MAX, scr[2].arguments[3].V);
    free_script_data();
}

// A prepare's compile names a NEXT that closes no FOR, with its line, as it
// names a FOR without its NEXT: its run would say "NEXT WITHOUT FOR!" each
// time. The other closers that close nothing stay silent there too, and a
// run's compile reads all of them in silence (above).
TEST(CompilerBackErrors, AStrictCompileNamesANextThatClosesNoFor)
{
    TempFolder folder;
    std::string language = back_language_text();
    language.insert(language.find("#INTERPRET_DIR"), "#START_GLOBAL_PARAMETER_LIST\n#END_GLOBAL_PARAMETER_LIST\n");
    compile_back_project(folder,
                         {{"A", "FOR X = 0 TO 3\nNEXT\n// a comment\nNEXT\nEND_IF\nEND_CASE\nEND_SWITCH\n"},
                          {"B", "IF X = 1 THEN\nNEXT\nEND_IF\n"}},
                         language, true);
    EXPECT_EQ((std::vector<std::string>{"COULD NOT FIND THE FOR OF 'NEXT' IN SCRIPT 'SCRIPTS/A.TXT' ON LINE 4"}),
              get_recorded_messages())
        << recorded_messages_text();
    // Of the same kind: logged.
    EXPECT_EQ((std::vector<std::string>{"COULD NOT FIND THE FOR OF 'NEXT' IN SCRIPT 'SCRIPTS/B.TXT' ON LINE 2"}),
              get_recorded_kind_repeats());
    prepare_run = 0;
}

// A script named for what it cannot run as written still goes into the
// program as read, which a build-mode run then runs: the number at its
// 32-bit end, the line cut at its NUL, the FOR and both labels in place.
TEST(CompilerBackErrors, ScriptsThatCannotRunAsWrittenStayInTheProgramAsRead)
{
    TempFolder folder;
    compile_back_project(folder, {{"A", std::string("LET X = 2147483648\n.HERE\nLET Y = 1\0 LET X = 2\n", 47) +
                                            ".HERE\nGOTO HERE\nFOR X = 0 TO 3\nEND_FRAME\n"}});
    EXPECT_EQ(4u, get_recorded_messages().size() + get_recorded_kind_repeats().size()) << recorded_messages_text();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(5, program_line_count);
    EXPECT_EQ(INT32_MAX, scr[0].arguments[3].V);
    EXPECT_EQ(4, scr[1].argument_count) << "the line ends at its NUL";
    EXPECT_EQ(1, scr[1].arguments[3].V);
    EXPECT_EQ(0, scr[2].arguments[1].V) << "the jump goes to the first of the two labels";
    EXPECT_EQ(10, get_line_opcode(scr[3])) << "the FOR stands without its NEXT";
    free_script_data();
}
