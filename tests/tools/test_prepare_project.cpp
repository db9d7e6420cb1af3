// arcade_prepare, run as the README's run command runs it: a compile or a
// packing that reported an error must fail the command, so that no game
// starts whose faulty lines compiled to nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

// Runs arcade_prepare on the project in the working folder; the exit status
// and everything it printed.
int run_prepare(const char *project, std::string *output)
{
    ToolRun run = run_tool(std::string("ARCADE_MESSAGES=stderr ") + ARCADE_BINARY_DIR + "/arcade_prepare " + project);
    *output = run.output;
    return run.status;
}

TEST(PrepareProject, ExitsNonZeroWhenTheCompileReportedAnError)
{
    TempFolder folder(true);
    std::string said;
    ASSERT_EQ(0, run_prepare("zentha", &said)) << said;
    EXPECT_EQ(std::string::npos, said.find("arcade_prepare:")) << said;

    folder.write_file("zentha/scripts/PLAYER.TXT",
                      folder.read_file("zentha/scripts/PLAYER.TXT") + "THIS IS NO LINE OF THE LANGUAGE\n");
    EXPECT_NE(0, run_prepare("zentha", &said)) << said;
    EXPECT_NE(std::string::npos, said.find("ERROR = 'THIS IS NO LINE OF THE LANGUAGE '")) << said;
    EXPECT_NE(std::string::npos, said.find("arcade_prepare:")) << said;
}

// Every file below the folder with its bytes.
void read_tree(const std::string &root, const std::string &relative, std::map<std::string, std::string> *files)
{
    DIR *folder = opendir((root + "/" + relative).c_str());
    if (!folder) return;
    while (dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string path = relative.empty() ? name : relative + "/" + name;
        struct stat info;
        if (lstat((root + "/" + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            read_tree(root, path, files);
        } else {
            FILE *file = fopen((root + "/" + path).c_str(), "rb");
            std::string bytes;
            char buffer[65536];
            size_t got;
            while (file && (got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
            if (file) fclose(file);
            (*files)[path] = bytes;
        }
    }
    closedir(folder);
}

// The README's example of a faulty script: every "THEN" misspelt.
void misspell_then(const TempFolder &folder)
{
    std::string text = folder.read_file("zentha/scripts/BULLET.TXT");
    for (size_t at = text.find("THEN"); at != std::string::npos; at = text.find("THEN", at)) text.replace(at, 4, "THN");
    folder.write_file("zentha/scripts/BULLET.TXT", text);
}

TEST(PrepareProject, AFailedPrepareLeavesTheEarlierPreparedFilesByteForByte)
{
    for (bool prepared_before : {true, false}) {
        SCOPED_TRACE(prepared_before ? "prepared before" : "never prepared");
        TempFolder folder(true);
        std::string said;
        if (prepared_before) {
            ASSERT_EQ(0, run_prepare("zentha", &said)) << said;
        }
        misspell_then(folder);
        std::map<std::string, std::string> before, after;
        read_tree(folder.path(), "", &before);
        if (prepared_before) {
            ASSERT_EQ(1u, before.count("zentha/scriptfile.tsl"));
        }

        EXPECT_EQ(1, run_prepare("zentha", &said)) << said;
        EXPECT_NE(std::string::npos, said.find("IN SCRIPT 'SCRIPTS/BULLET.TXT'")) << said;
        EXPECT_NE(std::string::npos, said.find("were left as they were")) << said;
        read_tree(folder.path(), "", &after);
        for (const auto &file : after) {
            auto old = before.find(file.first);
            if (old == before.end())
                ADD_FAILURE() << "made by the failed prepare: " << file.first;
            else
                EXPECT_TRUE(old->second == file.second) << "changed by the failed prepare: " << file.first;
        }
        for (const auto &file : before) EXPECT_EQ(1u, after.count(file.first)) << "removed: " << file.first;
    }
}

// The state a run keeps ships in defaults/: a prepare puts each shipped
// file in place where the project has none, and never over a user's file,
// whatever the case of its name.
TEST(PrepareProject, PutsTheShippedDefaultsInPlaceOnlyWhereMissing)
{
    TempFolder folder(true);
    const std::string shipped_save = folder.read_file("zentha/defaults/PROGRESS.SAV");
    ASSERT_FALSE(shipped_save.empty());
    ASSERT_TRUE(tool_succeeds("rm zentha/PROGRESS.SAV zentha/hiscores.txt"));
    folder.write_file("zentha/HISCORES.TXT", "a user's table\n");
    std::string errors;
    ASSERT_EQ(0, run_prepare("zentha", &errors)) << errors;
    EXPECT_EQ(shipped_save, folder.read_file("zentha/PROGRESS.SAV"));
    EXPECT_EQ("a user's table\n", folder.read_file("zentha/HISCORES.TXT"));
    EXPECT_FALSE(tool_succeeds("test -e zentha/hiscores.txt")) << "a second table beside the user's";
}

} // namespace
