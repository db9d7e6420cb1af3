/*
 * Gives a fuzz target a throwaway copy of the sample game to run in. LLVMFuzzerInitialize records
 * the starting folder, rewrites the fuzzer's arguments, makes the copy and runs the target's
 * set-up inside it. Each input then runs between fuzz_begin_input, which enters the copy, and
 * fuzz_end_input, which returns; the file helpers' relative paths land in the copy only between
 * those two calls.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/log.h"
#include "core/run_flags.h"

static std::string folder;
static std::string starting_folder;

static void remove_folder()
{
    // ARCADE_KEEP_TEMP keeps the folder whatever its value, even an empty one.
    if (folder.empty() || getenv("ARCADE_KEEP_TEMP")) return;
    // The process may exit in the middle of an input, still inside the folder.
    if (chdir(starting_folder.c_str()) != 0) return;
    std::string command = "rm -rf '" + folder + "'";
    if (system(command.c_str()) != 0) fprintf(stderr, "fuzz: could not remove %s\n", folder.c_str());
}

static void run_or_die(const std::string &command)
{
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "fuzz set-up failed: %s\n", command.c_str());
        abort();
    }
}

static void make_folder()
{
    // Every input rewrites a file: in memory that costs nothing, while on a
    // disk each truncation can wait for the device.
    const char *base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/arcade_fuzz_XXXXXX";
    // mkdtemp overwrites the X's in place, so it needs a writable, NUL-ended buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) abort();
    folder = name.data();
    run_or_die("cp -r '" ARCADE_FUZZ_GAME "/.' '" + folder + "/'");
    atexit(remove_folder);
    set_message_box_mode(MESSAGE_BOX_RECORD);
    snprintf(project_name, sizeof project_name, "%s", "zentha");
}

// A crash or a hang is written out while the input runs, that is inside the
// working folder, which is removed at exit: the artifact prefix is made
// absolute (the starting folder when none is given) before the fuzzer reads
// its flags.
static void anchor_artifact_prefix(int *argc, char ***argv)
{
    // Static because the fuzzer goes on reading argv after this returns.
    static std::vector<std::string> kept;
    static std::vector<char *> arguments;
    const std::string flag = "-artifact_prefix=";
    bool given = false;
    for (int i = 0; i < *argc; i++) {
        std::string argument = (*argv)[i];
        if (argument.compare(0, flag.size(), flag) == 0) {
            given = true;
            // Started in /work, "-artifact_prefix=out/" becomes "-artifact_prefix=/work/out/"; an
            // absolute prefix stays as given.
            if (argument.size() > flag.size() && argument[flag.size()] != '/')
                argument = flag + starting_folder + "/" + argument.substr(flag.size());
        }
        kept.push_back(argument);
    }
    if (!given) kept.push_back(flag + starting_folder + "/");
    // Pointers are taken only once kept has stopped growing, as a push_back may move its strings.
    for (std::string &argument : kept) arguments.push_back(&argument[0]);
    arguments.push_back(nullptr);
    *argc = (int)kept.size();
    *argv = arguments.data();
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    char buffer[4096];
    if (!getcwd(buffer, sizeof buffer)) abort();
    starting_folder = buffer;
    anchor_artifact_prefix(argc, argv);
    start_input_watchdog(*argc, *argv);
    make_folder();
    fuzz_begin_input();
    // The weak symbol is null in a target without FUZZ_SET_UP.
    if (fuzz_set_up) fuzz_set_up();
    fuzz_end_input();
    return 0;
}

void fuzz_begin_input()
{
    if (chdir(folder.c_str()) != 0) abort();
}

void fuzz_end_input()
{
    clear_recorded_messages();
    if (chdir(starting_folder.c_str()) != 0) abort();
}

void fuzz_write_file(const char *relative, const uint8_t *data, size_t size)
{
    FILE *file = fopen(relative, "wb");
    if (!file) abort();
    // An empty input skips the write and leaves an empty file.
    if (size && fwrite(data, 1, size, file) != size) abort();
    fclose(file);
}

void fuzz_remove_file(const char *relative) { remove(relative); }

void fuzz_write_split_input(const char *first_relative, const char *rest_relative, const uint8_t *data, size_t size)
{
    const void *end = memchr(data, '\n', size);
    // For "3\nabc" first is 2: "3\n" and "abc". Without a line end the second file is written
    // empty.
    size_t first = end ? (size_t)((const uint8_t *)end - data) + 1 : size;
    fuzz_write_file(first_relative, data, first);
    fuzz_write_file(rest_relative, data + first, size - first);
}
