// Golden outputs of the compiler back end, written by hand: the listing, the
// triples of "scriptfile.tsl" byte for byte, and the program the loader
// builds from that file.
#include <gtest/gtest.h>

#include "tests/compiler/back_fixture.h"

namespace {

// Gives two program lines, so the script after it starts at 2 and every label or jump target of
// that script shows whether it was relocated.
const char *ALPHA = "LET X = 1\nEND_FRAME\n";

// Thirteen source lines but ten program lines: the define and the two labels give none. The
// lower-case line and the trailing // comment must leave no trace, since the golden listing has
// that line in capitals and without the comment.
const char *BETA = "#DEFINE SPEED 5\n"
                   ".TOP\n"
                   "IF X > SPEED THEN\n"
                   "  LET Y = -X\n"
                   "ELSE_IF X = 0 THEN   // a comment\n"
                   "  let y = !parent.x\n"
                   "ELSE\n"
                   "  LET Y = -5\n"
                   "END_IF\n"
                   "GOSUB SUB\n"
                   "GOTO TOP\n"
                   ".SUB\n"
                   "RETURN\n";

// One argument of a program line, in the order the file stores it. B holds the mark bits: by the
// listing, 1 is dotted, 2 negate and 4 invert, so !parent.x has 5.
struct Triple {
    int32_t T, V, B;
};
using Line = std::vector<Triple>;

// Program lines 0-1 are ALPHA, 2-11 BETA: jump targets and labels of BETA
// are relocated by 2.
const std::vector<Line> GOLDEN_PROGRAM = {
    {{-4, 6, 0}, {-12, 0, 0}, {4, 0, 0}, {2, 1, 0}},
    {{-4, 1, 0}},
    {{-4, 5, 0}, {-12, 0, 0}, {6, 4, 0}, {2, 5, 0}, {4, 1, 0}, {3, 4, 0}},
    {{-4, 6, 0}, {-12, 1, 0}, {4, 0, 0}, {-12, 0, ARG_NEGATE}},
    {{-4, 26, 0}, {-12, 0, 0}, {6, 2, 0}, {2, 0, 0}, {4, 1, 0}, {3, 6, 0}},
    {{-4, 6, 0}, {-12, 1, 0}, {4, 0, 0}, {2, 0, ARG_DOTTED | ARG_INVERT}},
    {{-4, 25, 0}, {3, 8, 0}},
    {{-4, 6, 0}, {-12, 1, 0}, {4, 0, 0}, {2, -5, 0}},
    {{-4, 27, 0}},
    {{-4, 2, 0}, {1, 10, 0}},
    {{-4, 33, 0}, {1, 2, 0}},
    {{-4, 4, 0}},
};

const char *GOLDEN_LISTING =
    "ALPHA\n\n"
    "(    0)   0:\tLET X = 1  // (B0 : T-4 : V6)(B0 : T-12 : V0)(B0 : T4 : V0)(B0 : T2 : V1)\n"
    "(    1)   1:\tEND_FRAME  // (B0 : T-4 : V1)\n"
    "\n\n\n"
    "BETA\n\n"
    "(    2)   0:\tIF X > SPEED THEN (ELSE GOTO LINE 3)  // (B0 : T-4 : V5)(B0 : T-12 : V0)(B0 : T6 : V4)"
    "(B0 : T2 : V5)(B0 : T4 : V1)(B0 : T3 : V2)\n"
    "(    3)   1:\t\tLET Y = X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B2 : T-12 : V0)\n"
    "(    4)   2:\tELSE_IF X = 0 THEN (ELSE GOTO LINE 5)  // (B0 : T-4 : V26)(B0 : T-12 : V0)(B0 : T6 : V2)"
    "(B0 : T2 : V0)(B0 : T4 : V1)(B0 : T3 : V4)\n"
    "(    5)   3:\t\tLET Y = PARENT.X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B5 : T2 : V0)\n"
    "(    6)   4:\tELSE (ELSE GOTO LINE 7)  // (B0 : T-4 : V25)(B0 : T3 : V6)\n"
    "(    7)   5:\t\tLET Y = -5  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B0 : T2 : V-5)\n"
    "(    8)   6:\tEND_IF  // (B0 : T-4 : V27)\n"
    "(    9)   7:\tGOSUB SUB  // (B0 : T-4 : V2)(B0 : T1 : V8)\n"
    "(   10)   8:\tGOTO TOP  // (B0 : T-4 : V33)(B0 : T1 : V0)\n"
    "(   11)   9:\tRETURN  // (B0 : T-4 : V4)\n"
    "\n\n\n";

// Builds the expected file from GOLDEN_PROGRAM: four header integers, the script starts, the
// argument count of each line, then all triples in one run. A reader finds a line's triples only
// by adding up the counts before it, so the order of lines must be the same in both parts.
std::vector<int32_t> golden_file_integers()
{
    // Written by hand, not derived from the table: a line added to ALPHA moves the 2, and also the
    // label and jump targets of BETA in the table.
    std::vector<int32_t> starts = {0, 2};
    std::vector<int32_t> counts, triples;
    for (const Line &line : GOLDEN_PROGRAM) {
        // Counted in triples, not in integers: the first LET line counts 4 though it adds 12
        // integers.
        counts.push_back((int32_t)line.size());
        for (const Triple &t : line) triples.insert(triples.end(), {t.T, t.V, t.B});
    }
    // 111 integers make 37 triples.
    int32_t A = (int32_t)triples.size() / 3;
    // N leaves out the four header integers: 2 starts + 12 counts + 111 triple integers = 125, in
    // a file of 129 integers.
    int32_t N = (int32_t)(starts.size() + counts.size() + triples.size());
    std::vector<int32_t> file = {N, (int32_t)starts.size(), (int32_t)counts.size(), A};
    file.insert(file.end(), starts.begin(), starts.end());
    file.insert(file.end(), counts.begin(), counts.end());
    file.insert(file.end(), triples.begin(), triples.end());
    return file;
}

}  // namespace

// Checks one compile at three stages: the text and bytes written to disk, the listing table left
// in memory, and the program the loader reads back from the file. The load comes last because it
// needs the file from the compile.
TEST(CompilerBackGolden, ListingTriplesFileBytesAndLoaderRoundTrip)
{
    TempFolder folder;
    compile_back_project(folder, {{"ALPHA", ALPHA}, {"BETA", BETA}});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();

    EXPECT_EQ(GOLDEN_LISTING, folder.read_file("proj/processed_scripts_test.txt"));
    EXPECT_EQ(le32_bytes(golden_file_integers()), folder.read_file("proj/scriptfile.tsl"));

    // The listing table: one entry per program line, with depths, kinds and
    // the letter masks of the positions (0 for digits and jump targets).
    ASSERT_EQ(12, script_listing_count);
    EXPECT_EQ(1, script_listing[3].depth);
    EXPECT_EQ(SYNTAX_KIND_CHECK, script_listing[2].kind);
    EXPECT_EQ(SYNTAX_KIND_JUMP, script_listing[9].kind);
    // The table keeps the word as the script wrote it; the 5 it stands for appears only in the
    // triple.
    EXPECT_STREQ("SPEED", script_listing[2].arguments[3].text);
    EXPECT_EQ(2, script_listing[2].arguments[3].letter_mask);  // a define keeps the mask
    EXPECT_EQ(0, script_listing[0].arguments[3].letter_mask);  // digits do not
    // Argument 5 of the IF is the jump target the compiler appends, so no source word belongs to
    // it.
    EXPECT_STREQ("", script_listing[2].arguments[5].text);
    EXPECT_EQ(0, script_listing[2].arguments[5].letter_mask);
    EXPECT_EQ(1, script_listing[2].arguments[0].letter_mask);

    // Read back as "SCRIPTFILE.TSL": the resolver finds the lower-case file.
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_EQ(2, program_script_count);
    ASSERT_EQ((int)GOLDEN_PROGRAM.size(), program_line_count);
    EXPECT_EQ(0, scr_lookup[0]);
    EXPECT_EQ(2, scr_lookup[1]);
    // One entry more than there are scripts: the last holds the total line count, so the lines of
    // script s run from scr_lookup[s] up to, but not including, scr_lookup[s + 1].
    EXPECT_EQ(12, scr_lookup[2]);
    for (size_t l = 0; l < GOLDEN_PROGRAM.size(); l++) {
        // Must hold before the inner loop, which reads as many arguments as the golden line has.
        ASSERT_EQ((int)GOLDEN_PROGRAM[l].size(), scr[l].argument_count) << "line " << l;
        // Each golden line has its command, the triple with T -4, in first place, hence index 0.
        EXPECT_EQ(0, scr[l].command_index);
        for (size_t a = 0; a < GOLDEN_PROGRAM[l].size(); a++) {
            EXPECT_EQ(GOLDEN_PROGRAM[l][a].T, scr[l].arguments[a].T) << l << "/" << a;
            EXPECT_EQ(GOLDEN_PROGRAM[l][a].V, scr[l].arguments[a].V) << l << "/" << a;
            EXPECT_EQ(GOLDEN_PROGRAM[l][a].B, scr[l].arguments[a].B) << l << "/" << a;
        }
    }
    free_script_data();
}

TEST(CompilerBackGolden, NestedLoopsSwitchesAndForForms)
{
    TempFolder folder;
    compile_back_project(folder, {{"GAMMA",
                                   "WHILE\n"                        // 0  d0  -> 6
                                   "FOR COUNT = 0 TO 3\n"           // 1  d1
                                   "IF COUNT = 2 THEN\n"            // 2  d2  -> 4
                                   "LET X = COUNT\n"                // 3  d3
                                   "END_IF\n"                       // 4  d2
                                   "NEXT\n"                         // 5  d1
                                   "LOOP\n"                         // 6  d0  -> 0
                                   "WHILE X < 10\n"                 // 7  d0  -> 10
                                   "FOR COUNT = 10 TO 0 STEP -2\n"  // 8  d1
                                   "NEXT\n"                         // 9  d1
                                   "LOOP X > 3\n"                   // 10 d0  -> 7
                                   "SWITCH X\n"                     // 11 d0
                                   "CASE 1\n"                       // 12 d1  -> 14
                                   "LET Y = 1\n"                    // 13 d2
                                   "END_CASE\n"                     // 14 d1
                                   "CASE TRUE\n"                    // 15 d1  -> 16
                                   "END_CASE\n"                     // 16 d1
                                   "END_SWITCH\n"                   // 17 d0
                                   "END_FRAME\n"}});                // 18 d0
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(19, program_line_count);

    const int depths[19] = {0, 1, 2, 3, 2, 1, 0, 0, 1, 1, 0, 0, 1, 2, 1, 1, 1, 0, 0};
    for (int l = 0; l < 19; l++) EXPECT_EQ(depths[l], script_listing[l].depth) << "line " << l;

    struct Jump {
        int line, argument_count, target;
    };
    // Each jumping line has one argument more than its syntax, its target.
    const Jump jumps[] = {{0, 2, 6}, {2, 6, 4}, {6, 2, 0}, {7, 5, 10}, {10, 5, 7}, {12, 3, 14}, {15, 3, 16}};
    for (const Jump &jump : jumps) {
        ASSERT_EQ(jump.argument_count, scr[jump.line].argument_count) << "line " << jump.line;
        const ProgramArgument &last = scr[jump.line].arguments[jump.argument_count - 1];
        // Type 3 marks a block's jump target; the targets of GOTO and GOSUB have type 1 in the
        // golden program.
        EXPECT_EQ(3, last.T) << "line " << jump.line;
        EXPECT_EQ(jump.target, last.V) << "line " << jump.line;
    }
    // FOR never jumps: six arguments, or eight with STEP.
    EXPECT_EQ(6, scr[1].argument_count);
    EXPECT_EQ(8, scr[8].argument_count);
    // The sign of a number goes into V itself, whereas -X keeps its V and sets the negate bit in
    // B.
    EXPECT_EQ(-2, scr[8].arguments[7].V);
    EXPECT_EQ(1, scr[15].arguments[1].V);  // TRUE, a CONSTANT
    free_script_data();
}

TEST(CompilerBackGolden, ScriptStartsAndLabelsAcrossScripts)
{
    TempFolder folder;
    // Three scripts of 3, 0 and 2 lines; a label above the first line and
    // one under it both take line 0 of their script.
    compile_back_project(folder, {{"A1", "END_FRAME\nEND_FRAME\nEND_FRAME\n"},
                                  {"B2", "// nothing but a comment\n"},
                                  {"C3", ".FIRST\nGOTO FIRST\n.SECOND\nGOSUB SECOND\n"}});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    ASSERT_EQ(3, program_script_count);
    EXPECT_EQ(0, scr_lookup[0]);
    // B2 has no lines, so it shares its start with C3, and equal neighbouring entries mean an
    // empty script.
    EXPECT_EQ(3, scr_lookup[1]);
    EXPECT_EQ(3, scr_lookup[2]);
    EXPECT_EQ(5, scr_lookup[3]);
    EXPECT_EQ(3, scr[3].arguments[1].V);  // FIRST: 0 + start 3
    EXPECT_EQ(3, scr[4].arguments[1].V);  // SECOND: the line above it, 0 + 3
    std::string listing = folder.read_file("proj/processed_scripts_test.txt");
    // A script without lines still gets its heading and the blank lines that close a script.
    EXPECT_NE(std::string::npos, listing.find("B2\n\n\n\n\n"));
    // The listing has V0 for the same GOSUB whose loaded argument is 3, because only the program
    // is relocated.
    EXPECT_NE(std::string::npos, listing.find("(    4)   1:\tGOSUB SECOND  // (B0 : T-4 : V2)(B0 : T1 : V0)\n"));
    free_script_data();
}

// The folder holds one file, whose .MD ending keeps it out of the script list. The compile still
// writes a file, which loads without error.
TEST(CompilerBackGolden, EmptyScriptListWritesAnEmptyProgram)
{
    TempFolder folder;
    folder.write_file("proj/SCRIPTS/NOTES.MD", "not a script");
    compile_back_project(folder, {});
    // Only the header remains, 16 zero bytes, as there are no starts, counts or triples to follow.
    EXPECT_EQ(le32_bytes({0, 0, 0, 0}), folder.read_file("proj/scriptfile.tsl"));
    ASSERT_FALSE(load_script_file("SCRIPTFILE.TSL"));
    EXPECT_EQ(0, program_line_count);
    EXPECT_EQ(0, program_script_count);
    EXPECT_EQ(0, scr_lookup[0]);
}

TEST(CompilerBackGolden, ListingNamesTheDefinesOfDottedWords)
{
    TempFolder folder;
    compile_back_project(folder, {{"DOTS", "#DEFINE P PARENT\n#DEFINE Q X\n#DEFINE ONE 1\n"
                                           "LET Y = P.X\nLET Y = PARENT.Q\nLET Y = P.Q\nLET Y = ONE\n"}});
    EXPECT_TRUE(get_recorded_messages().empty()) << recorded_messages_text();
    const std::string listing = folder.read_file("proj/processed_scripts_test.txt");
    // Each half of a dotted word is resolved by itself: the define's value goes in brackets before
    // its name, and a half that is no define stays bare.
    EXPECT_NE(std::string::npos, listing.find("LET Y = [PARENT]P.X  //")) << listing;
    EXPECT_NE(std::string::npos, listing.find("LET Y = PARENT.[X]Q  //")) << listing;
    EXPECT_NE(std::string::npos, listing.find("LET Y = [PARENT]P.[X]Q  //")) << listing;
    // A define that stands for a number gets no brackets; its value shows only as V1 in the
    // comment.
    EXPECT_NE(std::string::npos,
              listing.find("LET Y = ONE  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B0 : T2 : V1)"))
        << listing;
}

// The listing writes a word without its - and ! marks; only the B field of
// the comment (2 negate, 4 invert) tells them. A refused line is an empty
// line that still takes its program line number.
TEST(CompilerBackGolden, ListingShowsMarksInTheBFieldAndARefusedLineEmpty)
{
    TempFolder folder;
    compile_back_project(folder,
                         {{"MARKS", "LET Y = -X\nLET Y = !X\nLET Y = -!X\nFOO BAR\nEND_FRAME\nLET Y = -PARENT.X\n"}});
    const std::string listing = folder.read_file("proj/processed_scripts_test.txt");
    // The bits add up: -!X gives 2 + 4 = 6 and -PARENT.X gives 2 + 1 = 3. The fourth text spans
    // two listing lines, which proves that END_FRAME follows the refused line directly and is
    // numbered 4, not 3.
    for (const char *line :
         {"(    0)   0:\tLET Y = X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B2 : T-12 : V0)\n",
          "(    1)   1:\tLET Y = X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B4 : T-12 : V0)\n",
          "(    2)   2:\tLET Y = X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B6 : T-12 : V0)\n",
          "(    3)   3:\t // \n(    4)   4:\tEND_FRAME  //",
          "(    5)   5:\tLET Y = PARENT.X  // (B0 : T-4 : V6)(B0 : T-12 : V1)(B0 : T4 : V0)(B3 : T"})
        EXPECT_NE(std::string::npos, listing.find(line)) << line << "\nin\n" << listing;
}
