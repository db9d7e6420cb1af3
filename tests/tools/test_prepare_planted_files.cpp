// A prepare of a project folder that holds what it should not, as one
// unpacked from someone else's archive may: links at the names the prepare
// writes beside its files, pipes at the outputs it reads back, a size
// limit. Each prepare ends by itself with its answer; a failed one leaves
// the earlier files and no temporary file, and no link's target is written.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/hang_guard.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tool_runs.h"

namespace {

const char PREPARE_VICTIM[] = "outside/victim.txt";
const char PREPARE_VICTIM_TEXT[] = "not the prepare's to write\n";

void plant_link(const TempFolder &folder, const char *at)
{
    if (symlink((folder.path() + "/" + PREPARE_VICTIM).c_str(), at) != 0) ADD_FAILURE() << "no link at " << at;
}

void plant_pipe(const char *at)
{
    remove(at);
    if (mkfifo(at, 0600) != 0) ADD_FAILURE() << "no pipe at " << at;
}

void link_the_temporary_names(const TempFolder &folder)
{
    for (const char *at : {"data_compile_zentha.BAT", "zentha/report.txt.new", "zentha/prepared_set.mark.new",
                           "zentha/scriptfile.tsl.prepared"})
        plant_link(folder, at);
}
void pipe_the_mark(const TempFolder &) { plant_pipe("zentha/prepared_set.mark"); }
void pipe_the_outputs_read_back(const TempFolder &)
{
    plant_pipe("zentha/processed_scripts_test.txt");
    plant_pipe("zentha/global_parameter_list.txt");
}
void nothing_planted(const TempFolder &) {}

struct PreparePlant {
    const char *what;
    void (*plant)(const TempFolder &folder);
    const char *limit;  // shell lines before the prepare
    int status;
    const char *said;  // a part of what the prepare says
};
const PreparePlant PREPARE_PLANTS[] = {
    {"links at the temporary names", link_the_temporary_names, "", 0, "done: 16 prepared file(s)"},
    {"a pipe at the mark", pipe_the_mark, "", 1, "could not all be put in place"},
    {"pipes at the listing and the word list", pipe_the_outputs_read_back, "", 1,
     "CANNOT OUTPUT SCRIPT 'SCRIPTS/STARTUP.TXT' TO PROCESSED SCRIPT FILE"},
    // 100 blocks of 512 bytes: less than the listing and the datafiles.
    {"a size limit", nothing_planted, "ulimit -f 100; ", 1, "could not write"},
};

// The names a write leaves beside its file while it is under way.
bool is_temporary_name(const std::string &name)
{
    for (const char *end : {".new", ".NEW", ".tmp", ".prepared"})
        if (name.size() > strlen(end) && name.compare(name.size() - strlen(end), strlen(end), end) == 0) return true;
    return name.rfind("data_compile_", 0) == 0;
}

std::vector<std::string> list_temporary_files(const std::string &folder)
{
    std::vector<std::string> found;
    DIR *dir = opendir(folder.c_str());
    if (!dir) return found;
    while (dirent *entry = readdir(dir))
        if (is_temporary_name(entry->d_name)) found.push_back(folder + "/" + entry->d_name);
    closedir(dir);
    return found;
}

TEST(PreparePlantedFiles, EachPrepareEndsWithItsAnswerAndWritesThroughNoLink)
{
    for (const PreparePlant &row : PREPARE_PLANTS) {
        SCOPED_TRACE(row.what);
        TempFolder folder(true);
        folder.write_file(PREPARE_VICTIM, PREPARE_VICTIM_TEXT);
        std::string prepare = std::string(ARCADE_BINARY_DIR) + "/arcade_prepare zentha";
        ASSERT_TRUE(tool_succeeds("ARCADE_MESSAGES=stderr " + prepare));
        std::string data_before = folder.read_file("zentha/data.dat");
        std::string script_before = folder.read_file("zentha/scriptfile.tsl");
        row.plant(folder);
        // A wait on a pipe ends with the guard's status, never the run's.
        ToolRun run = run_tool("timeout " + std::to_string(HANG_GUARD_SECONDS) + " sh -c '" + row.limit +
                               "ARCADE_MESSAGES=stderr exec " + prepare + "'");
        EXPECT_EQ(row.status, run.status) << describe_tool_run(run);
        EXPECT_NE(std::string::npos, run.output.find(row.said)) << describe_tool_run(run);
        EXPECT_EQ(PREPARE_VICTIM_TEXT, folder.read_file(PREPARE_VICTIM));
        if (row.status != 0) {
            EXPECT_EQ(data_before, folder.read_file("zentha/data.dat"));
            EXPECT_EQ(script_before, folder.read_file("zentha/scriptfile.tsl"));
        }
        std::vector<std::string> left = list_temporary_files(folder.path());
        for (const std::string &file : list_temporary_files(folder.path() + "/zentha")) left.push_back(file);
        EXPECT_TRUE(left.empty()) << left.size() << " temporary file(s) left, the first " << left[0];
    }
}

}  // namespace
