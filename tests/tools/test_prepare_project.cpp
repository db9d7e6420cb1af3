// arcade_prepare, run as the README's run command runs it: a compile or a
// packing that reported an error must fail the command, so that no game
// starts whose faulty lines compiled to nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "tests/support/temp_folder.h"

namespace {

// Runs arcade_prepare on the project in the working folder; the exit status
// and what it wrote to standard error.
int run_prepare(const TempFolder &folder, const char *project, std::string *errors)
{
    std::string command = std::string("ARCADE_MESSAGES=stderr ") + ARCADE_BINARY_DIR + "/arcade_prepare " + project +
                          " >/dev/null 2>prepare_errors.txt";
    int status = std::system(command.c_str());
    *errors = folder.read_file("prepare_errors.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PrepareProject, ExitsNonZeroWhenTheCompileReportedAnError)
{
    TempFolder folder(true);
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_EQ(std::string::npos, errors.find("arcade_prepare:")) << errors;

    folder.write_file("zentha/scripts/PLAYER.TXT",
                      folder.read_file("zentha/scripts/PLAYER.TXT") + "THIS IS NO LINE OF THE LANGUAGE\n");
    EXPECT_NE(0, run_prepare(folder, "zentha", &errors));
    EXPECT_NE(std::string::npos, errors.find("ERROR = 'THIS IS NO LINE OF THE LANGUAGE '")) << errors;
    EXPECT_NE(std::string::npos, errors.find("arcade_prepare:")) << errors;
}

} // namespace
