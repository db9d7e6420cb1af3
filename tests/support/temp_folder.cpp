/*
 * Gives a test a fresh folder under /tmp as its working directory and removes it afterwards. A
 * set-up step that fails aborts the whole test process, so no test runs on in a half-made folder.
 * Apart from these per-test folders, one copy of the committed game files is made on demand and
 * shared until the process exits.
 */
#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "core/log.h"
#include "tests/support/whole_file.h"

static void run_or_die(const std::string &command)
{
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "test set-up failed: %s\n", command.c_str());
        abort();
    }
}

TempFolder::TempFolder(bool copy_game)
{
    char buffer[4096];
    if (getcwd(buffer, sizeof buffer)) previous_ = buffer;
    char name[] = "/tmp/arcade_test_XXXXXX";
    if (!mkdtemp(name)) abort();
    path_ = name;
    // The committed files: what a user changed or played in game/ is no source.
    if (copy_game) run_or_die("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' '" + path_ + "'");
    if (chdir(path_.c_str()) != 0) abort();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    clear_recorded_messages();
}

TempFolder::~TempFolder()
{
    // Leaves the folder before deleting it; previous_ is empty when the constructor could not read
    // the old directory.
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) {}
    if (!getenv("ARCADE_KEEP_TEMP")) run_or_die("rm -rf '" + path_ + "'");
}

void TempFolder::write_file(const std::string &relative, const std::string &text) const
{
    std::string full = path_ + "/" + relative;
    // The parent folder is made first, since opening a file for writing creates no directories.
    std::string folder = full.substr(0, full.rfind('/'));
    run_or_die("mkdir -p '" + folder + "'");
    std::ofstream out(full, std::ios::binary);
    out << text;
}

std::string TempFolder::read_file(const std::string &relative) const { return read_whole_file(path_ + "/" + relative); }

std::string source_path(const std::string &relative) { return std::string(ARCADE_SOURCE_DIR) + "/" + relative; }

static std::string committed_game_folder;

static void remove_committed_game()
{
    if (!committed_game_folder.empty() && !getenv("ARCADE_KEEP_TEMP"))
        run_or_die("rm -rf '" + committed_game_folder + "'");
}

std::string committed_game_path(const std::string &relative)
{
    // Only the first call copies; later ones return paths into the same folder, so a test that
    // changed a file there would change it for those after it.
    if (committed_game_folder.empty()) {
        char name[] = "/tmp/arcade_committed_XXXXXX";
        if (!mkdtemp(name)) abort();
        committed_game_folder = name;
        atexit(remove_committed_game);
        run_or_die("sh '" ARCADE_SOURCE_DIR "/tools/copy_game.sh' '" + committed_game_folder + "'");
    }
    return committed_game_folder + "/" + relative;
}
