#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/word_lists.h"
#include "runtime/datatables.h"
#include "runtime/script_loader.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_folder.h"

namespace {

struct Reader {
    const char *file_name;
    void (*read)();
    // What the reader says of a file it cannot read, "%s" standing for the
    // cause; "" for silence.
    const char *message;
};

void read_script_file() { load_script_file("SCRIPTFILE.TSL"); }

const Reader READERS[] = {
    {"SCRIPTFILE.TSL", read_script_file, "'SCRIPTFILE.TSL' is damaged (it cannot be read). No script is loaded."},
    {"DATATABLE.DAT", read_datatables, "'DATATABLE.DAT' cannot be read. No datatable is loaded."},
    {"project_settings.txt", load_project_settings, "'proj/project_settings.txt' cannot be read: %s."},
    {"config.txt", load_config, "'proj/config.txt' cannot be read: %s."},
    {"global_parameter_list.txt", load_parameter_lists, "'proj/global_parameter_list.txt' cannot be read: %s."},
};

// The kinds of file that is there but cannot be read, with the cause the
// readers name.
struct Unreadable {
    const char *kind;
    const char *cause;
};
const Unreadable UNREADABLE_KINDS[] = {
    {"folder", "is a folder"},
    {"pipe", "is not a regular file"},
    {"file denied", "permission denied"},
};

std::string expected_message(const Reader &reader, const Unreadable &kind)
{
    std::string message = reader.message;
    size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, kind.cause);
    return message;
}

// Runs in a child process: a reader that hangs is ended by the alarm, and
// one that gives another message exits non-zero. The child leaves without
// its destructors, so it removes the folder it made itself. A denial is
// read as another user: the tests run as root, whom no mode denies.
void read_and_check(const Reader &reader, const Unreadable &kind, const TempFolder &folder)
{
    alarm(HANG_GUARD_SECONDS);
    clear_recorded_messages();
    bool as_nobody = strcmp(kind.kind, "file denied") == 0 && geteuid() == 0;
    if (as_nobody && seteuid(65534) != 0) _exit(2);
    reader.read();
    if (as_nobody && seteuid(0) != 0) _exit(2);
    const std::vector<std::string> &messages = get_recorded_messages();
    std::string expected = expected_message(reader, kind);
    bool as_expected = expected.empty() ? messages.empty() : messages.size() == 1 && messages[0] == expected;
    if (!as_expected)
        fprintf(stderr, "got %zu message(s): %s\n", messages.size(), messages.empty() ? "" : messages[0].c_str());
    if (system(("rm -rf '" + folder.path() + "'").c_str()) != 0)
        fprintf(stderr, "%s not removed\n", folder.path().c_str());
    _exit(as_expected ? 0 : 1);
}

// A folder, a named pipe or a file the user may not read, standing where a
// file is expected, is refused as a file that cannot be read and named with
// its cause: no size query of a folder, no wait on a pipe.
TEST(FilesDeathTest, WhatIsNotARegularFileIsRefusedAsUnreadable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Reader &reader : READERS) {
        for (const Unreadable &kind : UNREADABLE_KINDS) {
            SCOPED_TRACE(std::string(reader.file_name) + " as a " + kind.kind);
            TempFolder folder;
            strcpy(project_name, "proj");
            std::string path = std::string("proj/") + reader.file_name;
            folder.write_file("proj/keep.txt", "");
            folder.write_file("proj/gpl_list_size.txt", "0\n");
            if (strcmp(kind.kind, "folder") == 0) {
                folder.write_file(path + "/inside.txt", "not the file");
            } else if (strcmp(kind.kind, "pipe") == 0) {
                ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
            } else {
                folder.write_file(path, "#WINDOWED = FALSE\n");
                ASSERT_EQ(0, chmod(path.c_str(), 0));
                // The other user reaches the file through the folders.
                ASSERT_EQ(0, chmod(folder.path().c_str(), 0755));
                ASSERT_EQ(0, chmod("proj", 0755));
            }
            EXPECT_EXIT(read_and_check(reader, kind, folder), ::testing::ExitedWithCode(0), "");
        }
    }
    strcpy(project_name, "zentha");
}

}  // namespace
