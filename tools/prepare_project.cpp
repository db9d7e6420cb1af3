// Prepares a project for the direct start from its sources, with the
// program's own code: the scripts are compiled as in a source run (the
// tokenised script file, the word-list files and "DATATABLE.DAT"), the
// tileset and tilemap text files are written as "tilesets.dat" and
// "tilemaps.dat" and the prefab sources as "prefabs.dat" (each as an editor
// run's exit writes it from the same files), and the loose files are then
// packed into the datafiles by the same batch file a source run with
// output_datfiles writes at exit. A project without a STARTUP script is
// refused: its game could not start.
//
// A prepare is all or nothing, even when it is stopped dead: every prepared
// file is written beside its place (an output set, core/files.h) and the
// earlier files stay as they are until the whole new set is written without
// a single message. Then a mark listing the set is written, the files are
// put in their places and the mark goes. A prepare that finds a mark
// finishes what it lists; one that finds staged files without a mark
// removes them, so the earlier set stays.
//
// The report of the tilesets and tilemaps ("report.txt") is no part of the
// set: every prepare that compiled writes it beside the project, whether it
// passes or fails, so that it describes the maps as they are, not as an
// earlier run found them. One that stopped before its compile has no word
// lists to make it with, and leaves it.
//
// One prepare of a project runs at a time: each holds the project's lock
// (core/project_lock.h) from before its recovery to its end, and a second
// one waits for it, saying so.
//
// It says one line per step (compiled, packed, done, each with its count of
// files) on standard output; dat's own lines are shown only when the
// packing failed, or with -v.
//
// Exit status: 0 when every prepared file was written whole, 1 when the
// prepare failed (the earlier files left as they were), 2 for a wrong call.
//
// Run from the working folder: arcade_prepare [-v] <project>
#include <allegro.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/project_lock.h"
#include "core/run_flags.h"
#include "core/stop_points.h"
#include "core/terminal_text.h"
#include "core/text_table.h"
#include "core/word_lists.h"
#include "program/loading.h"
#include "program/quit_requests.h"
#include "runtime/prefabs.h"
#include "tools/prepare_checks.h"
#include "tools/prepare_text_files.h"
#include "tools/shipped_defaults.h"
#include "world/tilemap_files.h"
#include "world/report.h"
#include "world/tileset_files.h"

#define MARK_NAME "prepared_set.mark"

static std::string mark_path() { return std::string(project_name) + "/" MARK_NAME; }

static bool ends_with(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What the prepare's steps share, passed to each: a step returns false
// when the prepare ends, with its exit status here, and with why when it
// failed with its prepared files dropped (the failure path main runs).
struct PrepareState {
    bool verbose = false;
    int status = 0;
    std::string failure;  // why it failed; empty when it passed, or ended before the set
    // The messages shown (and told) before the compile: every one after it
    // fails the prepare.
    long messages_before = 0;
    long told_before = 0;
    bool maps_read = false;  // its tilesets and tilemaps were read, their report kept
    KeptReport report;
    int allegro = -1;  // Allegro's system driver: not tried yet, then 0 or 1
};

static bool end_prepare(PrepareState &state, int status)
{
    state.status = status;
    return false;
}

static bool fail_step(PrepareState &state, const std::string &reason)
{
    state.failure = reason;
    return end_prepare(state, 1);
}

// Files that could not be written are what failed, whatever the writers
// said of them; false when every file could be written.
static bool write_unwritten_reason(char *reason, int size)
{
    if (count_unwritten_files() == 0) return false;
    snprintf(reason, size, "could not write %d file(s), the first: %.300s", count_unwritten_files(),
             get_first_unwritten_file());
    return true;
}

// The messages since the compile began, as many as were shown: a repeat of
// a text and a failure only logged (its cause shown already) are counted
// only when nothing else was shown.
static long count_messages_since(const PrepareState &state)
{
    long told = count_told_messages() - state.told_before;
    return told > 0 ? told : count_shown_messages() - state.messages_before;
}

static void fail_prepare(PrepareState &state)
{
    drop_output_set();
    write_kept_report(&state.report);
    print_to_terminal("arcade_prepare: preparing '%s' failed: %s; its prepared files were left as they were\n",
                      project_name, state.failure.c_str());
}

// One line of a step, on standard output.
static void say_step(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void say_step(const char *format, ...)
{
    char line[PROJECT_NAME_SIZE + 256];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    printf("arcade_prepare: %s\n", escape_control_bytes(line).c_str());
    fflush(stdout);
}

// The project named (zentha when none is) and the run flags of a source
// run that packs its datafiles, without debug outputs.
static bool settle_project(PrepareState &state, int argc, char **argv)
{
    const char *name = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-v") == 0) state.verbose = true;
        else if (!name) name = argv[i];
    }
    if (!name) name = "zentha";
    if (!is_plain_project_name(name)) {
        print_to_terminal("arcade_prepare: '%s' is not a project name\n", name);
        return end_prepare(state, 2);
    }
    // Unattended: a message must never wait for a box to be closed.
    if (get_message_box_mode() == MESSAGE_BOX_SHOW) set_message_box_mode(MESSAGE_BOX_STDERR);

    snprintf(project_name, sizeof project_name, "%s", name);
    if (!folder_exists(project_name)) {
        print_to_terminal("arcade_prepare: no project folder '%s' here\n", project_name);
        return end_prepare(state, 2);
    }
    parse_scripts = 1;
    load_from_datfiles = 0;
    output_datfiles = 1;
    debug_mode = 0;
    editor_chosen = 0;
    // Refuses what a game would read in silence, as standing for nothing or
    // as some other thing: the one place this run is said to be a prepare.
    prepare_run = 1;

    int error = check_file_readable(LANGUAGE_FILE_NAME, false);
    if (error == ENOENT) {
        print_to_terminal("arcade_prepare: no '%s' in the working folder\n", LANGUAGE_FILE_NAME);
        return end_prepare(state, 2);
    }
    if (error != 0) {
        print_to_terminal("arcade_prepare: '%s' cannot be read: %s; nothing was prepared\n", LANGUAGE_FILE_NAME,
                          describe_file_error(error));
        return end_prepare(state, 1);
    }
    return true;
}

// What a stopped prepare left: its marked set is finished, its unmarked
// staged files and the datafiles its batch was building go, and so do its
// batch file and its folder of image copies. Only under the lock: the
// staged files of a prepare that runs look the same.
static bool recover_stopped_prepare()
{
    if (!finish_marked_output_set(mark_path().c_str(), project_name)) {
        print_to_terminal(
            "arcade_prepare: the prepared files of '%s' that a stopped prepare left could not all be put in place; %s lists them\n",
            project_name, mark_path().c_str());
        return false;
    }
    std::vector<std::string> left;
    if (DIR *folder = opendir(project_name)) {
        while (dirent *entry = readdir(folder)) {
            std::string name = entry->d_name;
            if (ends_with(name, STAGED_SUFFIX) || ends_with(name, std::string(STAGED_SUFFIX) + ".new") ||
                name == MARK_NAME ".new")
                left.push_back(std::string(project_name) + "/" + name);
        }
        closedir(folder);
    }
    for (const std::string &path : left) remove(path.c_str());
    clear_stopped_data_compile();
    return true;
}

// The lock, what a stopped prepare left, the shipped defaults, and the
// files and folders without which nothing is compiled as its files say.
static bool take_project_in_hand(PrepareState &state)
{
    stop_here_if_asked("started");
    // Held to the process's end.
    if (!take_project_lock(project_name)) {
        print_to_terminal("arcade_prepare: the project folder '%s' cannot be opened; nothing was prepared\n",
                          project_name);
        return end_prepare(state, 1);
    }
    stop_here_if_asked("locked");
    if (!recover_stopped_prepare()) return end_prepare(state, 1);
    stop_here_if_asked("recovered");
    // A run would start without the state it ships with (the hiscore table,
    // the first progress save), as if that were the user's.
    if (!place_shipped_defaults(project_name)) {
        print_to_terminal(
            "arcade_prepare: not every shipped default of '%s' could be put in place; nothing was prepared\n",
            project_name);
        return end_prepare(state, 1);
    }
    // The compiler compiles an empty folder to a program of nothing, which
    // the game cannot start; a folder that is not there is a mistake.
    if (!folder_exists(make_project_path("scripts"))) {
        print_to_terminal("arcade_prepare: the project '%s' has no 'scripts' folder; nothing was prepared\n",
                          project_name);
        return end_prepare(state, 1);
    }
    if (!check_project_settings_file()) return end_prepare(state, 1);
    return true;
}

// Every failure is a message and the work goes on; a program with a faulty
// line, or a set with a file missing, must not be started as if it were
// whole.
static bool compile_project(PrepareState &state)
{
    open_output_set(project_name);
    state.messages_before = count_shown_messages();
    state.told_before = count_told_messages();
    if (load_language_file(LANGUAGE_FILE_NAME)) {
        // The folders as the directives listed them, before a script is
        // compiled from one; nothing of the set they began is kept.
        if (!check_word_list_folders()) {
            drop_output_set();
            return end_prepare(state, 1);
        }
        compile_listed_scripts();
    }
    stop_here_if_asked("compiled");
    char reason[512];
    if (count_shown_messages() > state.messages_before) {
        free_script_listing();
        // The compile's writers each say what they could not write, and
        // those are no errors of the scripts.
        if (write_unwritten_reason(reason, sizeof reason)) return fail_step(state, reason);
        print_to_terminal("arcade_prepare: the compile of '%s' reported %ld error(s); see the messages above\n",
                          project_name, count_messages_since(state));
        return fail_step(state, "the compile reported errors");
    }
    // The batch file names the entries of the run-time word lists, and the
    // compiled text table goes into "data.dat" with them.
    load_parameter_lists();
    // The compiler takes a project without it, but its game would stop at
    // its first frame.
    if (get_parameter_value("SCRIPTS", "STARTUP") == -1) {
        free_parameter_lists();
        free_script_listing();
        snprintf(reason, sizeof reason,
                 "the game cannot start: there is no script \"STARTUP\" (it belongs in '%s/scripts/STARTUP.TXT')",
                 project_name);
        return fail_step(state, reason);
    }
    say_step("compiled '%s': %d script(s)", project_name, get_parameter_list_size("SCRIPTS"));
    return true;
}

// What the step found that names nothing (core/unresolved_names.h), told:
// true when there was any, and the step failed with their number.
static bool fail_on_unresolved_names(PrepareState &state, const char *found_in)
{
    int told = tell_unresolved_names();
    if (told == 0) return false;
    fail_step(state, std::to_string(told) + " name(s) in " + found_in + " name nothing in the project");
    return true;
}

static void free_compiled_project()
{
    free_text_table();
    free_parameter_lists();
    free_script_listing();
}

// The files the packer takes as they are are checked before it runs: it
// would call one it cannot read "not found", and pack an empty one.
static bool check_files_to_pack(PrepareState &state)
{
    PackedFileFaults faults = check_packed_source_files();
    if (faults.unreadable == 0 && faults.empty == 0) return true;
    free_compiled_project();
    std::string reason;
    if (faults.unreadable > 0) reason = std::to_string(faults.unreadable) + " file(s) to pack cannot be read";
    if (faults.unreadable > 0 && faults.empty > 0) reason += ", and ";
    if (faults.empty > 0) reason += std::to_string(faults.empty) + " file(s) to pack are empty";
    return fail_step(state, reason);
}

// Allegro's system driver (no screen), started once: the images are read
// (for the tile sizes of the tilesets), checked and staged as Allegro
// bitmaps before they are packed. False when it cannot be started.
static bool start_allegro(PrepareState &state)
{
    if (state.allegro == -1) {
        state.allegro = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        if (state.allegro) set_color_depth(32);
    }
    return state.allegro == 1;
}

// The word lists the compile of this prepare wrote: both files staged and
// there (a staged name without a file stands for a removed one), and no file
// of the set left unwritten. Otherwise the names would be looked up in the
// earlier prepare's lists, or in lists cut short.
static bool has_compiled_word_lists()
{
    if (count_unwritten_files() > 0) return false;
    for (const char *name : {"gpl_list_size.txt", "global_parameter_list.txt"}) {
        char resolved[RESOLVED_PATH_SIZE];
        resolve_file_case(make_project_path(name), resolved, sizeof resolved);
        struct stat info;
        if (!ends_with(resolved, STAGED_SUFFIX) || stat(resolved, &info) != 0) return false;
    }
    return true;
}

// On the failure path: a prepare that fails before it read the maps still
// leaves a report that describes the tilesets and tilemaps as they are now,
// not as an earlier run found them: they are read for the report alone,
// with the word lists this compile wrote (its staged files, read while the
// set is open). In silence: the prepare says what made its step fail, and
// the prepare after the fix tells what the maps hold.
static void report_maps_as_they_are(PrepareState &state)
{
    if (state.maps_read || !has_compiled_word_lists()) return;
    state.maps_read = true;
    MessageBoxMode mode = get_message_box_mode();
    set_message_box_mode(MESSAGE_BOX_RECORD);
    free_parameter_lists();
    load_parameter_lists();
    if (start_allegro(state)) {
        load_world_data_to_pack();
        keep_report_text(&state.report);
        free_world_data_to_pack();
    }
    free_parameter_lists();
    set_message_box_mode(mode);
}

// The compiled texts and prefabs, and the tilesets and tilemaps as the
// loading leaves them, each written as the packed configuration reads it.
static bool write_packed_world(PrepareState &state)
{
    load_text_files();
    write_compiled_texts();
    read_prepared_text_files();
    // The packed configuration reads its prefabs from "prefabs.dat". A run
    // reads a word in no list as -1 in silence; its game would not play as
    // the prefab says.
    load_prefab_sources();
    if (fail_on_unresolved_names(state, "its prefabs")) {
        free_prefabs();
        free_compiled_project();
        return false;
    }
    write_prefabs_dat();
    free_prefabs();
    if (!start_allegro(state)) {
        free_compiled_project();
        return fail_step(state, "Allegro could not be started");
    }
    // And its tilesets and tilemaps from "tilesets.dat" and "tilemaps.dat",
    // as the loading leaves them: the names linked, each tileset's tile size
    // from its image, the zone lists and grids and the AI node tables.
    state.maps_read = true;
    load_world_data_to_pack();
    keep_report_text(&state.report);
    // A game would run with such a name standing for nothing: no walls for a
    // tileset, no script for a spawn point.
    if (fail_on_unresolved_names(state, "its tilesets and tilemaps")) {
        free_world_data_to_pack();
        free_compiled_project();
        return false;
    }
    save_tilesets_dat();
    save_tilemaps_dat();
    free_world_data_to_pack();
    return true;
}

// The loose files packed into the datafiles; the set is whole only when
// not one message was shown.
static bool pack_and_finish(PrepareState &state)
{
    show_packer_lines(state.verbose);
    int packed = write_data_compile_batch();
    if (packed) say_step("packed '%s': %d file(s) into its datafiles", project_name, count_packed_files());

    free_compiled_project();
    char reason[512];
    if (write_unwritten_reason(reason, sizeof reason)) return fail_step(state, reason);
    if (count_shown_messages() > state.messages_before) {
        snprintf(reason, sizeof reason, "%ld message(s) above", count_messages_since(state));
        return fail_step(state, reason);
    }
    if (!packed) return fail_step(state, "packing the datafiles failed");
    if (!is_output_set_whole()) return fail_step(state, "a prepared file could not be written whole");
    return true;
}

// Puts the whole set in its places under the mark; the last step, which
// leaves what happened in state as every step does.
static void put_set_in_place(PrepareState &state)
{
    std::vector<std::string> finals, staged;
    for (int i = 0; i < count_output_set_files(); i++) {
        finals.push_back(get_output_set_final_path(i));
        staged.push_back(get_output_set_staged_path(i));
    }
    // The report describes the files prepared: beside the project, outside
    // the set, and written before the set goes in place so that a report
    // that cannot be written fails the prepare with the earlier files kept.
    if (!write_kept_report(&state.report)) {
        fail_step(state, "'report.txt' could not be written");
        return;
    }
    if (!write_output_set_mark(mark_path().c_str())) {
        fail_step(state, "the mark of the prepared set could not be written");
        return;
    }
    close_output_set();
    stop_here_if_asked("marked");
    bool ok = true;
    for (size_t i = 0; i < finals.size(); i++) {
        ok = put_staged_file_in_place(finals[i].c_str(), staged[i].c_str()) && ok;
        if (i == 0) stop_here_if_asked("renaming");
    }
    if (!ok || remove(mark_path().c_str()) != 0) {
        print_to_terminal(
            "arcade_prepare: not every prepared file of '%s' could be put in place; the next prepare finishes what %s lists\n",
            project_name, mark_path().c_str());
        end_prepare(state, 1);
        return;
    }
    say_step("done: %d prepared file(s) of '%s' in place", (int)finals.size(), project_name);
    end_prepare(state, 0);
}

int main(int argc, char **argv)
{
    ignore_file_size_limit();
    PrepareState state;
    if (settle_project(state, argc, argv) && take_project_in_hand(state) && compile_project(state) &&
        check_files_to_pack(state) && write_packed_world(state) && pack_and_finish(state))
        put_set_in_place(state);
    if (!state.failure.empty()) {
        report_maps_as_they_are(state);
        fail_prepare(state);
    }
    return state.status;
}
