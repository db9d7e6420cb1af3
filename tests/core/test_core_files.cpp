#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "runtime/datatables.h"
#include "runtime/script_loader.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_folder.h"

namespace {

struct Reader {
    const char *file_name;
    void (*read)();
    const char *message;  // what the reader says of a file it cannot read; "" for silence
};

void read_script_file() { load_script_file("SCRIPTFILE.TSL"); }

const Reader READERS[] = {
    {"SCRIPTFILE.TSL", read_script_file, "'SCRIPTFILE.TSL' is damaged (it cannot be read). No script is loaded."},
    {"DATATABLE.DAT", read_datatables, "'DATATABLE.DAT' cannot be read. No datatable is loaded."},
    {"project_settings.txt", load_project_settings, "Project setting file not found!"},
    {"config.txt", load_config, ""},
};

// Runs in a child process: a reader that hangs is ended by the alarm, and
// one that gives another message exits non-zero. The child leaves without
// its destructors, so it removes the folder it made itself.
void read_and_check(const Reader &reader, const TempFolder &folder)
{
    alarm(HANG_GUARD_SECONDS);
    clear_recorded_messages();
    reader.read();
    const std::vector<std::string> &messages = get_recorded_messages();
    bool silent = reader.message[0] == '\0';
    bool as_expected = silent ? messages.empty() : messages.size() == 1 && messages[0] == reader.message;
    if (!as_expected)
        fprintf(stderr, "got %zu message(s): %s\n", messages.size(), messages.empty() ? "" : messages[0].c_str());
    if (system(("rm -rf '" + folder.path() + "'").c_str()) != 0)
        fprintf(stderr, "%s not removed\n", folder.path().c_str());
    _exit(as_expected ? 0 : 1);
}

// A folder or a named pipe standing where a file is expected is refused as
// a file that cannot be read: no size query of a folder, no wait on a pipe.
TEST(FilesDeathTest, WhatIsNotARegularFileIsRefusedAsUnreadable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Reader &reader : READERS) {
        for (const char *kind : {"folder", "pipe"}) {
            SCOPED_TRACE(std::string(reader.file_name) + " as a " + kind);
            TempFolder folder;
            strcpy(project_name, "proj");
            std::string path = std::string("proj/") + reader.file_name;
            folder.write_file("proj/keep.txt", "");
            if (strcmp(kind, "folder") == 0) {
                folder.write_file(path + "/inside.txt", "not the file");
            } else {
                ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
            }
            EXPECT_EXIT(read_and_check(reader, folder), ::testing::ExitedWithCode(0), "");
        }
    }
    strcpy(project_name, "zentha");
}

}  // namespace
