// arcade_prepare, run as the README's run command runs it: a compile or a
// packing that reported an error must fail the command, so that no game
// starts whose faulty lines compiled to nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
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

// Every file below the folder with its bytes, but the prepare's own
// standard error.
void read_tree(const std::string &root, const std::string &relative, std::map<std::string, std::string> *files)
{
    DIR *folder = opendir((root + "/" + relative).c_str());
    if (!folder) return;
    while (dirent *entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == ".." || name == "prepare_errors.txt") continue;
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
        std::string errors;
        if (prepared_before) {
            ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
        }
        misspell_then(folder);
        std::map<std::string, std::string> before, after;
        read_tree(folder.path(), "", &before);
        if (prepared_before) {
            ASSERT_EQ(1u, before.count("zentha/scriptfile.tsl"));
        }

        EXPECT_EQ(1, run_prepare(folder, "zentha", &errors));
        EXPECT_NE(std::string::npos, errors.find("IN SCRIPT 'SCRIPTS/BULLET.TXT'")) << errors;
        EXPECT_NE(std::string::npos, errors.find("were left as they were")) << errors;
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
    ASSERT_EQ(0, std::system("rm zentha/PROGRESS.SAV zentha/hiscores.txt"));
    folder.write_file("zentha/HISCORES.TXT", "a user's table\n");
    std::string errors;
    ASSERT_EQ(0, run_prepare(folder, "zentha", &errors)) << errors;
    EXPECT_EQ(shipped_save, folder.read_file("zentha/PROGRESS.SAV"));
    EXPECT_EQ("a user's table\n", folder.read_file("zentha/HISCORES.TXT"));
    EXPECT_NE(0, std::system("test -e zentha/hiscores.txt")) << "a second table beside the user's";
}

} // namespace
