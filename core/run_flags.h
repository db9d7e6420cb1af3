// Run flags and counters that steer every subsystem. Set once at start-up
// (except the counters) and read everywhere.
#pragma once
#include <atomic>
#include <csignal>

enum ProgramMode {
    PROGRAM_MODE_TILEMAP_EDITOR = 1,
    PROGRAM_MODE_EDITOR_MENU = 2,
    PROGRAM_MODE_GAME = 3,
    PROGRAM_MODE_TILESET_EDITOR = 5,
    PROGRAM_MODE_QUIT = 99
};

#define PROJECT_NAME_SIZE 256

extern unsigned char parse_scripts;
extern unsigned char direct_start;
extern unsigned char debug_mode;
extern unsigned char output_datfiles;
extern unsigned char load_from_datfiles;
extern int editor_chosen;
extern char project_name[PROJECT_NAME_SIZE];
extern char (*project_names)[PROJECT_NAME_SIZE];
extern int project_count;
extern int program_mode;
// This run is a prepare (tools/prepare_project.cpp), which refuses what a
// run of the program reads in silence, since the game would not play as its
// files say: its compile names a NEXT that closes no FOR (a run shows "NEXT
// WITHOUT FOR!" each time it runs) and a language file whose word-list
// files would not be this compile's own (no parameter-list block, or one
// without its start or its end line); its compile keeps what each
// "#LIST_DIR" listed, and the names of the maps and the prefabs that name
// nothing are kept (core/unresolved_names.h), for the prepare to judge and
// tell. Set by the prepare alone; off in every run of the program.
extern unsigned char prepare_run;

// Pending logic ticks: incremented by the timer thread, consumed by the loops.
extern std::atomic<int> logic_ticks;
extern int frame_counter;
extern int show_debug_overlay;

// Set by Ctrl+C, SIGTERM, SIGHUP, SIGQUIT or the window's close button: the
// loops and menus end at their next pass and the run goes through its
// normal shutdown.
extern volatile sig_atomic_t quit_requested;
// Also sets quit_requested when the run's window was destroyed from outside
// or its X display went away; true once a quit was asked for. Cheap enough
// for every logic step.
bool poll_quit_request();

const char *get_project_name();
// A project name is the name of a folder directly in the working folder:
// false for an empty name, "." and "..", a name holding '/' or '\', and
// one too long for project_name. Every program checks a name with it before
// it reads or writes anything of the project.
bool is_plain_project_name(const char *name);
