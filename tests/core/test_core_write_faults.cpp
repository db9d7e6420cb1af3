// What a hostile or damaged folder holds at a name the program writes: a
// link planted at the file or at its temporary name, a pipe, a folder, a
// stopped run's leftover, a size limit and a full device. A whole file is
// written beside its name and renamed over it, so a link's target is never
// written and no temporary file is left; a file written as it goes opens
// no link but one to a device, and no open waits on a pipe.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

#include "core/files.h"
#include "tests/support/hang_guard.h"
#include "tests/support/temp_folder.h"

namespace {

const char FILE_PATH[] = "proj/out.txt";
const char TEMP_PATH[] = "proj/out.txt.new";
const char VICTIM[] = "outside/victim.txt";
const char VICTIM_TEXT[] = "the victim's own bytes\n";
const char OLD_TEXT[] = "the old file\n";

// Files may grow to this many bytes while the limit is on; a write past it
// fails with EFBIG, the signal ignored as the programs ignore it.
const rlim_t SIZE_LIMIT = 1000;
struct SizeLimit {
    struct rlimit old_limit;
    void (*old_handler)(int);
    SizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &old_limit);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = old_limit;
        limit.rlim_cur = SIZE_LIMIT;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~SizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_limit);
        signal(SIGXFSZ, old_handler);
    }
};

enum Planted {
    NOTHING_PLANTED,
    LINK_AT_FILE,
    LINK_AT_TEMP,
    DANGLING_LINK_AT_FILE,
    PIPE_AT_FILE,
    PIPE_WITH_READER_AT_FILE,
    PIPE_AT_TEMP,
    FOLDER_AT_FILE,
    FOLDER_AT_TEMP,
    LEFTOVER_AT_TEMP,
    NULL_DEVICE_LINK_AT_FILE,
    FULL_DEVICE_LINK_AT_FILE,
    FULL_DEVICE_LINK_AT_TEMP,
    SIZE_LIMITED,
};

const char *planted_name(Planted planted)
{
    static const char *NAMES[] = {"nothing",
                                  "a link at the file",
                                  "a link at the temporary name",
                                  "a dangling link",
                                  "a pipe at the file",
                                  "a pipe with a reader at the file",
                                  "a pipe at the temporary name",
                                  "a folder at the file",
                                  "a folder at the temporary name",
                                  "a leftover temporary file",
                                  "a link to /dev/null",
                                  "a link to /dev/full at the file",
                                  "a link to /dev/full at the temporary name",
                                  "a size limit"};
    return NAMES[planted];
}

// Clears the names a row plants at.
void clear_planted_names()
{
    if (std::system("rm -rf proj/out.txt proj/out.txt.new") != 0) ADD_FAILURE() << "the names could not be cleared";
}

// Runs the write with the size limit on when the row asks for it.
template <typename Write> auto write_limited_if(bool limited, Write write)
{
    if (!limited) return write();
    SizeLimit limit;
    return write();
}

bool is_link(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_regular(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool is_folder(const char *path)
{
    struct stat st;
    return lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

class WriteFaults : public ::testing::Test {
protected:
    TempFolder folder;
    int reader = -1;  // the far end of a pipe that has a reader

    void SetUp() override
    {
        folder.write_file(VICTIM, VICTIM_TEXT);
        folder.write_file("proj/keep.txt", "");
    }
    void TearDown() override
    {
        if (reader >= 0) close(reader);
    }
    void plant(Planted planted)
    {
        std::string victim = folder.path() + "/" + VICTIM;
        switch (planted) {
        case LINK_AT_FILE: ASSERT_EQ(0, symlink(victim.c_str(), FILE_PATH)); break;
        case LINK_AT_TEMP: ASSERT_EQ(0, symlink(victim.c_str(), TEMP_PATH)); break;
        case DANGLING_LINK_AT_FILE: ASSERT_EQ(0, symlink((victim + ".made").c_str(), FILE_PATH)); break;
        case PIPE_AT_FILE: ASSERT_EQ(0, mkfifo(FILE_PATH, 0600)); break;
        case PIPE_WITH_READER_AT_FILE:
            ASSERT_EQ(0, mkfifo(FILE_PATH, 0600));
            reader = open(FILE_PATH, O_RDONLY | O_NONBLOCK);
            ASSERT_GE(reader, 0);
            break;
        case PIPE_AT_TEMP: ASSERT_EQ(0, mkfifo(TEMP_PATH, 0600)); break;
        case FOLDER_AT_FILE: folder.write_file(std::string(FILE_PATH) + "/inside.txt", "in the folder"); break;
        case FOLDER_AT_TEMP: folder.write_file(std::string(TEMP_PATH) + "/inside.txt", "in the folder"); break;
        case LEFTOVER_AT_TEMP: folder.write_file(TEMP_PATH, "half of a stopped run's fi"); break;
        case NULL_DEVICE_LINK_AT_FILE: ASSERT_EQ(0, symlink("/dev/null", FILE_PATH)); break;
        case FULL_DEVICE_LINK_AT_FILE: ASSERT_EQ(0, symlink("/dev/full", FILE_PATH)); break;
        case FULL_DEVICE_LINK_AT_TEMP: ASSERT_EQ(0, symlink("/dev/full", TEMP_PATH)); break;
        default: break;
        }
    }
    // The victim's bytes and the temporary name after any write: untouched,
    // and nothing left there but the folder a row put in the way.
    void expect_victim_untouched_and_no_temp(Planted planted)
    {
        EXPECT_EQ(VICTIM_TEXT, folder.read_file(VICTIM));
        EXPECT_FALSE(entry_exists((std::string(VICTIM) + ".made").c_str()));
        if (planted == FOLDER_AT_TEMP)
            EXPECT_EQ("in the folder", folder.read_file(std::string(TEMP_PATH) + "/inside.txt"));
        else EXPECT_FALSE(entry_exists(TEMP_PATH)) << "a temporary file is left";
    }
};

// Each row: what stands at the names before a whole file is saved over the
// old one, and the answer: saved (the file then a regular file with the new
// bytes) or refused with the cause, the old file kept.
struct WholeFileRow {
    Planted planted;
    bool saved;
    int error;  // the cause of a refusal
};
const WholeFileRow WHOLE_FILE_ROWS[] = {
    {NOTHING_PLANTED, true, 0},
    {LINK_AT_FILE, true, 0},  // the link is replaced, its target left
    {LINK_AT_TEMP, true, 0},  // the link is removed, never written through
    {PIPE_AT_FILE, true, 0},  // replaced by the rename, never opened
    {PIPE_AT_TEMP, true, 0},
    {FOLDER_AT_FILE, false, EISDIR},
    {FOLDER_AT_TEMP, false, EISDIR},
    {LEFTOVER_AT_TEMP, true, 0},
    {FULL_DEVICE_LINK_AT_FILE, true, 0},
    {FULL_DEVICE_LINK_AT_TEMP, true, 0},
    {SIZE_LIMITED, false, EFBIG},
};

TEST_F(WriteFaults, AWholeFileIsWrittenBesideItsNameAndRenamedOverIt)
{
    HangAlarm guard("a pipe planted at a name it writes");
    for (const WholeFileRow &row : WHOLE_FILE_ROWS) {
        SCOPED_TRACE(planted_name(row.planted));
        std::string text = row.planted == SIZE_LIMITED ? std::string(3 * SIZE_LIMIT, 'n') : "the new bytes\n";
        clear_planted_names();
        bool has_old = row.planted != LINK_AT_FILE && row.planted != PIPE_AT_FILE && row.planted != FOLDER_AT_FILE &&
                       row.planted != FULL_DEVICE_LINK_AT_FILE;
        if (has_old) folder.write_file(FILE_PATH, OLD_TEXT);
        plant(row.planted);
        bool saved = write_limited_if(row.planted == SIZE_LIMITED,
                                      [&] { return save_file_replacing(FILE_PATH, text.data(), text.size()); });
        int error = saved ? 0 : get_replacement_error();
        EXPECT_EQ(row.saved, saved);
        EXPECT_EQ(row.error, error) << strerror(error);
        if (row.saved) {
            EXPECT_TRUE(is_regular(FILE_PATH));
            EXPECT_EQ(text, folder.read_file(FILE_PATH));
        } else if (row.planted == FOLDER_AT_FILE) {
            EXPECT_TRUE(is_folder(FILE_PATH));
        } else {
            EXPECT_EQ(OLD_TEXT, folder.read_file(FILE_PATH));
        }
        expect_victim_untouched_and_no_temp(row.planted);
    }
}

// The same temporary file for a writer that appends by replacing: the old
// file is read first, and a pipe there is refused, not waited on.
TEST_F(WriteFaults, AnAppendingReplacementRefusesAPipeForItsOldFile)
{
    HangAlarm guard("a pipe planted at a name it writes");
    for (Planted planted : {PIPE_AT_FILE, PIPE_WITH_READER_AT_FILE}) {
        SCOPED_TRACE(planted_name(planted));
        clear_planted_names();
        plant(planted);
        ReplacementFile replacement;
        EXPECT_EQ(nullptr, open_appending_replacement_file(FILE_PATH, &replacement));
        EXPECT_EQ(NOT_REGULAR_FILE_ERROR, get_replacement_error());
        expect_victim_untouched_and_no_temp(planted);
        if (reader >= 0) close(reader);
        reader = -1;
    }
}

// Each row: what stands at the name of a file written as it goes (a log,
// a trace), for an append and for the fresh start of such a file, and the
// answer: opened (the close then succeeds or fails with the cause) or
// refused with the cause.
struct AppendRow {
    Planted planted;
    int open_error;   // 0: opened
    int close_error;  // when opened: 0, or why the bytes could not be written
};
const AppendRow APPEND_ROWS[] = {
    {NOTHING_PLANTED, 0, 0},
    {LINK_AT_FILE, LINK_REFUSED_ERROR, 0},
    {DANGLING_LINK_AT_FILE, LINK_REFUSED_ERROR, 0},
    {PIPE_AT_FILE, NOT_REGULAR_FILE_ERROR, 0},
    {PIPE_WITH_READER_AT_FILE, NOT_REGULAR_FILE_ERROR, 0},
    {FOLDER_AT_FILE, EISDIR, 0},
    {NULL_DEVICE_LINK_AT_FILE, 0, 0},  // a user silenced the file
    {FULL_DEVICE_LINK_AT_FILE, 0, ENOSPC},
    {SIZE_LIMITED, 0, EFBIG},
};

TEST_F(WriteFaults, AFileWrittenAsItGoesOpensNoLinkButToADeviceAndNoPipe)
{
    HangAlarm guard("a pipe planted at a name it writes");
    std::string line(2 * SIZE_LIMIT, 'a');
    for (const char *mode : {"a", "w"}) {
        for (const AppendRow &row : APPEND_ROWS) {
            SCOPED_TRACE(std::string(planted_name(row.planted)) + ", mode " + mode);
            clear_planted_names();
            if (row.planted == NOTHING_PLANTED || row.planted == SIZE_LIMITED) folder.write_file(FILE_PATH, OLD_TEXT);
            plant(row.planted);
            int open_error = 0, close_error = 0;
            write_limited_if(row.planted == SIZE_LIMITED, [&] {
                errno = 0;
                FILE *file = open_file(FILE_PATH, mode);
                if (!file) open_error = errno;
                if (file) {
                    fputs(line.c_str(), file);
                    errno = 0;
                    if (fclose(file) != 0) close_error = errno;
                }
            });
            EXPECT_EQ(row.open_error, open_error) << strerror(open_error);
            EXPECT_EQ(row.close_error, close_error) << strerror(close_error);
            if (row.planted == NOTHING_PLANTED) {
                EXPECT_EQ(mode[0] == 'a' ? OLD_TEXT + line : line, folder.read_file(FILE_PATH));
            } else if (row.planted == SIZE_LIMITED) {
                EXPECT_GE(SIZE_LIMIT, folder.read_file(FILE_PATH).size());
            } else if (row.planted == LINK_AT_FILE || row.planted == DANGLING_LINK_AT_FILE) {
                EXPECT_TRUE(is_link(FILE_PATH));
            }
            expect_victim_untouched_and_no_temp(row.planted);
            if (reader >= 0) close(reader);
            reader = -1;
        }
    }
}

// The mark of an output set is written whole too, and the next run's
// read of it refuses a pipe.
TEST_F(WriteFaults, AnOutputSetMarkIsWrittenWholeAndAPipeForItIsRefused)
{
    HangAlarm guard("a pipe planted at a name it writes");
    ASSERT_EQ(0, symlink((folder.path() + "/" + VICTIM).c_str(), "proj/set.mark.new"));
    open_output_set("proj");
    FILE *file = open_file("proj/keep.txt", "w");
    ASSERT_NE(nullptr, file);
    fclose(file);
    EXPECT_TRUE(write_output_set_mark("proj/set.mark"));
    close_output_set();
    EXPECT_TRUE(is_regular("proj/set.mark"));
    EXPECT_FALSE(entry_exists("proj/set.mark.new"));
    EXPECT_EQ(VICTIM_TEXT, folder.read_file(VICTIM));

    ASSERT_EQ(0, remove("proj/set.mark"));
    ASSERT_EQ(0, mkfifo("proj/set.mark", 0600));
    EXPECT_FALSE(finish_marked_output_set("proj/set.mark", "proj"));
}

}  // namespace
