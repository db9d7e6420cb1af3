// tools/make_language_file.py writes the language file that is committed:
// a constant added to game/scriptlanguage.txt by hand would be lost at the
// next regeneration, and a script using it would stop compiling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_folder.h"
#include "tests/support/whole_file.h"

namespace {

// The first line where the two texts differ, both sides shown.
std::string first_difference(const std::string &expected, const std::string &actual)
{
    std::istringstream a(expected), b(actual);
    std::string line_a, line_b;
    for (int number = 1;; number++) {
        bool more_a = (bool)std::getline(a, line_a);
        bool more_b = (bool)std::getline(b, line_b);
        if (!more_a && !more_b) return "the texts differ only in their line ends";
        if (!more_a || !more_b || line_a != line_b)
            return "line " + std::to_string(number) + ": committed '" + (more_a ? line_a : "<end>") + "', generated '" +
                   (more_b ? line_b : "<end>") + "'";
    }
}

TEST(LanguageFileGenerator, WritesTheCommittedLanguageFileByteForByte)
{
    TempFolder folder;
    const std::string command =
        "python3 '" + source_path("tools/make_language_file.py") + "' >generated.txt 2>generator_output.txt";
    int status = std::system(command.c_str());
    const std::string output = folder.read_file("generator_output.txt");
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    const std::string generated = folder.read_file("generated.txt");
    const std::string committed = read_whole_file(committed_game_path("scriptlanguage.txt"));
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(generated == committed) << first_difference(committed, generated) << "\n" << output;
}

}  // namespace
