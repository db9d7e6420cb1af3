// The debug-mode header fragments and the plain syntax list file.
#include <gtest/gtest.h>

#include "compiler/header_outputs.h"
#include "core/files.h"
#include "core/text_helpers.h"
#include "tests/compiler/back_fixture.h"

TEST(CompilerHeaderOutputs, EnumsCasesAndSyntaxListFiles)
{
    TempFolder folder;
    folder.write_file("scripting_cases.h", "stale");
    // TWELVE has more words than fit on one enum line, and OPS holds symbols that cannot stand in
    // a C name, so its directives ask for REPLACE_YES. NOPE and NOSUCHLIST are unknown on purpose.
    const std::string language = "#AUTONUMBER TWELVE 1\nA\nB\nC\nD\nE\nF\nG\nH\nI\nJ\nK\nL\n#END\n"
                                 "#NUMBERED OPS 2\n0 <=\n1 !=\n2 !>=\n#END\n"
                                 "#CREATE_EMTPY_LIST EMPTY 3\n"
                                 "#LIST_DIR SCRIPTS 8 .TXT\n"
                                 "#START_C_DEFINE_FILE\n"
                                 "#OUTPUT_ENUMS TWELVE P_\n"
                                 "#OUTPUT_ENUMS OPS OP_ REPLACE_YES\n"
                                 "#OUTPUT_ENUMS EMPTY NONE\n"
                                 "#OUTPUT_CASES OPS NONE REPLACE_YES\n"
                                 "#OUTPUT_ENUMS NOSUCHLIST P_\n"
                                 "#COMMAND_SYNTAX_LIST\n"
                                 "(>I@) OPS:<=[C] TWELVE(NAME)[P] NOPE|TWELVE:B\n"
                                 "() TWELVE:L\n"
                                 "#END\n"
                                 "#OUTPUT_COMMAND_SYNTAX_LIST syntax_out.txt\n"
                                 "#INTERPRET_DIR\n";
    // Creates the SCRIPTS folder with no .TXT file in it, so there are no scripts to compile.
    folder.write_file("proj/SCRIPTS/README.MD", "");
    reset_back_end();
    debug_mode = 1;
    folder.write_file("scriptlanguage.txt", language);
    compile_scripts("scriptlanguage.txt");
    debug_mode = 0;

    // An enum line holds ten names. The eleventh opens a new enum, which must state "= 10" because
    // a fresh enum would count from 0 again. The empty list gives just the opening, and NOSUCHLIST
    // gives nothing.
    EXPECT_EQ("enum { P_A = 0 , P_B , P_C , P_D , P_E , P_F , P_G , P_H , P_I , P_J };\n"
              "enum { P_K = 10 , P_L };\n\n"
              "enum { OP_LESS_THAN_OR_EQUAL = 0 , OP_UNEQUAL , OP_NOT_GREATER_THANEQUAL };\n\n"
              "enum { \n",
              folder.read_file("scripting_enums.h"));
    // The stale content is gone, and the prefix NONE means that no prefix is put before the words.
    EXPECT_EQ("switch ()\n{\n\n"
              "case LESS_THAN_OR_EQUAL:\n\tbreak;\n\n"
              "case UNEQUAL:\n\tbreak;\n\n"
              "case NOT_GREATER_THANEQUAL:\n\tbreak;\n\n"
              "default:\n\tbreak;\n\n}\n\n",
              folder.read_file("scripting_cases.h"));
    // The leading bracket and the marks [C], (NAME) and [P] are dropped, the unknown NOPE is
    // written as UNSET, and each item ends with a space unless "|" joins it to the next.
    EXPECT_EQ("OPS:<= TWELVE UNSET|TWELVE:B \nTWELVE:L \n", folder.read_file("SYNTAX_OUT.TXT"));
    EXPECT_TRUE(has_message_containing("ERROR! WORD LIST 'NOSUCHLIST' NOT FOUND FOR HEADER OUTPUT!"))
        << recorded_messages_text();
}

// The syntax list is written in the working folder under a plain name: a
// name that leads elsewhere is refused, and nothing is written anywhere.
TEST(CompilerHeaderOutputs, SyntaxListNameLeadingOutOfTheWorkingFolderIsRefused)
{
    TempFolder folder;
    // Makes the folder sub exist, so that "sub/x" could be written. Its refusal then comes from
    // the name and not from a missing folder.
    folder.write_file("sub/.keep", "");
    for (const char *name : {"../x", "sub/x"}) {
        SCOPED_TRACE(name);
        // The directive's file name is put in capitals, so the message shows "../X" and "SUB/X".
        std::string shown = upper_text(name);
        reset_back_end();
        debug_mode = 1;
        folder.write_file("scriptlanguage.txt", std::string("#AUTONUMBER ITEMS 1\nA\n#END\n#LIST_DIR SCRIPTS 8 .TXT\n"
                                                            "#COMMAND_SYNTAX_LIST\n() ITEMS\n#END\n"
                                                            "#OUTPUT_COMMAND_SYNTAX_LIST ") +
                                                    name + "\n#INTERPRET_DIR\n");
        compile_scripts("scriptlanguage.txt");
        debug_mode = 0;
        EXPECT_TRUE(has_message_containing("ERROR! #OUTPUT_COMMAND_SYNTAX_LIST FILE NAME '" + shown +
                                           "' IS NOT ALLOWED: IT MUST BE A PLAIN NAME IN THE WORKING FOLDER! NOTHING "
                                           "WAS WRITTEN."))
            << recorded_messages_text();
        // Both spellings are looked for, because on a case-sensitive disk a file written under one
        // would not be found under the other.
        EXPECT_FALSE(entry_exists(shown.c_str()));
        EXPECT_FALSE(entry_exists(name));
    }
}

TEST(CompilerHeaderOutputs, OperatorSymbolsInTheirOrder)
{
    // Where symbols overlap, the result depends on which is replaced first: "!>=" becomes
    // NOT_GREATER_THAN and then EQUAL for the "=" left over. Both "!=" and "<>" give UNEQUAL, so
    // different symbols can end in the same name. Letters and "_" pass through unchanged.
    const struct {
        const char *symbol, *word;
    } cases[] = {
        {"<=", "LESS_THAN_OR_EQUAL"},
        {"!=", "UNEQUAL"},
        {"<>", "UNEQUAL"},
        {"!>=", "NOT_GREATER_THANEQUAL"},
        {"++", "INCREASE"},
        {"!||", "NOT_LOGICAL_OR"},
        {">>", "RIGHT_SHIFT"},
        {"K_+-*/%", "K_PLUSMINUSMULTIPLYDIVIDEPERCENTAGE"},
        {"A==B", "AEQUALB"},
        {"?!", "QUESTION_MARKNOT"},
    };
    for (const auto &c : cases) {
        // The text is replaced in place and grows, "<=" from 2 characters to 18, so it is copied
        // into a roomy buffer first.
        char text[128];
        snprintf(text, sizeof text, "%s", c.symbol);
        replace_operator_symbols(text, sizeof text);
        EXPECT_STREQ(c.word, text) << c.symbol;
    }
    // A result longer than the buffer is cut, never written past it.
    char small[8] = "<=<=";
    // Both symbols together would need 36 characters; the 8-byte buffer keeps the first 7 and the
    // ending zero.
    replace_operator_symbols(small, sizeof small);
    EXPECT_STREQ("LESS_TH", small);
}
