/*
 * Holds the settings and counters shared across a run, with their starting values, and decides
 * whether the program should leave.
 */
#include "core/run_flags.h"

#include <cstring>

#include "core/log.h"
#include "platform/window_watch.h"

unsigned char parse_scripts = 1;
unsigned char direct_start = ARCADE_DIRECT_START;
unsigned char debug_mode = 0;
unsigned char output_datfiles = 0;
unsigned char load_from_datfiles = 0;
int editor_chosen = 0;
char project_name[PROJECT_NAME_SIZE] = "zentha";
char (*project_names)[PROJECT_NAME_SIZE] = nullptr;
int project_count = 0;
int program_mode = 0;
unsigned char prepare_run = 0;

std::atomic<int> logic_ticks{0};
int frame_counter = 0;
int show_debug_overlay = 0;
volatile sig_atomic_t quit_requested = 0;

const char *get_project_name() { return project_name; }

// Accepts a name that can serve as a single folder name: not empty, short enough for project_name
// with its terminator, and unable to lead to another folder.
bool is_plain_project_name(const char *name)
{
    size_t length = strlen(name);
    if (length == 0 || length >= PROJECT_NAME_SIZE) return false;
    if (strchr(name, '/') || strchr(name, '\\')) return false;
    return strcmp(name, ".") != 0 && strcmp(name, "..") != 0;
}

bool poll_quit_request()
{
    if (quit_requested) return true;
    int window = poll_game_window();
    if (window == GAME_WINDOW_SHOWN) return false;
    write_log_line(window == GAME_WINDOW_DESTROYED ? "The window was destroyed: leaving."
                                                   : "The X display went away: leaving.");
    // Remembers the loss, so later calls return at once without polling or logging again.
    quit_requested = 1;
    return true;
}
