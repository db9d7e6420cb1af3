#include "program/startup.h"

#include <allegro.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "compiler/compiler_driver.h"
#include "compiler/listing.h"
#include "core/datafiles.h"
#include "core/files.h"
#include "core/input.h"
#include "core/log.h"
#include "core/project_lock.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "core/sound.h"
#include "core/text_helpers.h"
#include "core/text_table.h"
#include "core/trig.h"
#include "core/word_lists.h"
#include "editor/editor_menu.h"
#include "program/loading.h"
#include "program/loops.h"
#include "platform/gl_driver_settings.h"
#include "platform/window_watch.h"
#include "program/quit_requests.h"
#include "render/primitives.h"
#include "render/screen.h"
#include "render/sprite_sets.h"
#include "runtime/datatables.h"
#include "runtime/debug_outputs.h"
#include "runtime/entity_arrays.h"
#include "runtime/hiscores.h"
#include "runtime/prefabs.h"
#include "runtime/script_loader.h"
#include "world/paths.h"
#include "world/report.h"
#include "world/tilemap_files.h"
#include "world/tileset_files.h"

// --- run flags ----------------------------------------------------------------

struct BuildModeFlags {
    unsigned char parse_scripts, debug_mode, output_datfiles, load_from_datfiles;
};

static const BuildModeFlags BUILD_MODE_FLAGS[BUILD_MODE_COUNT] = {
    {1, 1, 1, 0},  // 1. Parse, debug, output datfiles.
    {1, 1, 0, 0},  // 2. Parse, debug.
    {1, 0, 0, 0},  // 3. Parse.
    {1, 0, 1, 0},  // 4. Parse, output datfiles.
    {0, 0, 0, 1},  // 5. Load from datfiles.
};

void set_build_mode_flags(int mode)
{
    if (mode < 1 || mode > BUILD_MODE_COUNT) return;
    const BuildModeFlags &flags = BUILD_MODE_FLAGS[mode - 1];
    parse_scripts = flags.parse_scripts;
    debug_mode = flags.debug_mode;
    output_datfiles = flags.output_datfiles;
    load_from_datfiles = flags.load_from_datfiles;
}

void set_direct_start_flags()
{
    parse_scripts = 0;
    output_datfiles = 0;
    load_from_datfiles = 1;
    debug_mode = 1;
}

// --- projects -----------------------------------------------------------------

// The ".prj" file each entry of project_names was read from, by its listed
// name, for the message about a name that is no project's.
static char (*project_files)[LISTING_NAME_SIZE] = nullptr;

void free_project_names()
{
    free(project_names);
    project_names = nullptr;
    free(project_files);
    project_files = nullptr;
    project_count = 0;
}

static void add_project_name(const char *name, const char *file)
{
    void *grown_files = realloc(project_files, sizeof *project_files * (project_count + 1));
    if (grown_files == nullptr) return;
    project_files = (char(*)[LISTING_NAME_SIZE])grown_files;
    snprintf(project_files[project_count], LISTING_NAME_SIZE, "%s", file);
    void *grown = realloc(project_names, sizeof *project_names * (project_count + 1));
    if (grown == nullptr) return;
    project_names = (char(*)[PROJECT_NAME_SIZE])grown;
    // A name longer than a project name may be is cut to fit.
    size_t length = strnlen(name, PROJECT_NAME_SIZE - 1);
    memcpy(project_names[project_count], name, length);
    project_names[project_count][length] = '\0';
    project_count++;
}

void find_projects()
{
    static char line[PROJECT_LINE_SIZE];
    // The listing is copied out first: each name is opened while listing.
    char(*names)[LISTING_NAME_SIZE] = nullptr;
    int name_count = 0;
    for (const char *name = find_first_file("", ".prj"); name; name = find_next_file(true)) {
        void *grown = realloc(names, sizeof *names * (name_count + 1));
        if (grown == nullptr) break;
        names = (char(*)[LISTING_NAME_SIZE])grown;
        snprintf(names[name_count++], LISTING_NAME_SIZE, "%s", name);
    }
    close_file_listing();
    for (int i = 0; i < name_count; i++) {
        // Every readable .prj file keeps its place in the menu, a blank or
        // empty first line as an empty name, so that the letters of the
        // projects after it stay those of the listing. A folder or a file
        // that cannot be opened is not a project file at all.
        if (!file_exists(names[i])) continue;
        FILE *file = open_file(names[i], "r");
        if (file == nullptr) continue;
        // An editor's mark would be taken for the first letters of the name.
        skip_byte_order_mark(file);
        if (fgets(line, sizeof line, file) == nullptr) line[0] = '\0';
        fclose(file);
        trim_whitespace(line);
        add_project_name(line, names[i]);
    }
    free(names);
}

// --- the start-up menus -------------------------------------------------------

void build_project_menu_text(char *text, int size)
{
    if (size <= 0) return;
    text[0] = '\0';
    int length = 0;
    for (int n = 0; n < project_count; n++) {
        char entry[PROJECT_NAME_SIZE + 8];
        int entry_length = snprintf(entry, sizeof entry, "%c = %s\n", 'A' + n, project_names[n]);
        if (length + entry_length >= size) break;  // only whole lines that fit
        memcpy(text + length, entry, entry_length + 1);
        length += entry_length;
    }
}

const char *get_project_file_name(int project)
{
    return project >= 0 && project < project_count && project_files ? project_files[project] : "";
}

// A name that would lead out of the working folder (or name no folder)
// keeps its letter, so that the letters of the others stay; choosing it
// says which file names it, and the menu stays.
bool refuse_unplain_project(int project)
{
    if (is_plain_project_name(project_names[project])) return false;
    char message[LISTING_NAME_SIZE + PROJECT_NAME_SIZE + 160];
    snprintf(
        message, sizeof message,
        "The project file '%s' names '%s', which is not a project name: a project is a folder of the working folder. Choose another project.",
        get_project_file_name(project), project_names[project]);
    show_error_message(message);
    return true;
}

static int choose_project()
{
    char text[PROJECT_MENU_TEXT_SIZE];
    build_project_menu_text(text, sizeof text);
    show_text_screen(text);
    watch_game_window();
    int chosen = -1;
    while (chosen == -1 && !poll_quit_request()) {
        update_input();
        for (int n = 0; n < project_count; n++)
            if (is_key_pressed(n + 1)) chosen = n;
        if (chosen != -1 && refuse_unplain_project(chosen)) chosen = -1;
    }
    return chosen;
}

static int choose_build_mode()
{
    show_build_mode_menu();
    watch_game_window();
    int mode = -1;
    while (mode == -1 && !poll_quit_request()) {
        update_input();
        for (int n = 0; n < BUILD_MODE_COUNT; n++)
            if (is_key_pressed(KEYCODE_1 + n)) mode = n + 1;
    }
    return mode;
}

const char *choose_project_and_build_mode()
{
    int project = choose_project();
    if (project == -1) return nullptr;
    int mode = choose_build_mode();
    if (mode == -1) return nullptr;
    set_build_mode_flags(mode);
    return project_names[project];
}

// --- the "1 = GAME" / "2 = EDITOR" prompt ---------------------------------------

void begin_mode_prompt(ModePrompt *prompt)
{
    // Unlike the loops it keeps the ticks of the loading time and works them
    // off one step and one render at a time.
    prompt->step_done = false;
    prompt->chosen = false;
}

bool run_mode_prompt_pass(ModePrompt *prompt)
{
    if (logic_ticks.load() > 0 && !prompt->step_done) {
        poll_quit_request();
        update_input();
        if (is_key_pressed(KEYCODE_1)) {
            editor_chosen = 0;
            prompt->chosen = true;
        }
        if (is_key_pressed(KEYCODE_2)) {
            editor_chosen = 1;
            prompt->chosen = true;
        }
        frame_counter++;
        logic_ticks.fetch_sub(1);
        prompt->step_done = true;
    } else if (prompt->step_done && !quit_requested) {
        if (begin_x_drawing()) {
            clear_screen();
            draw_text(base_width / 2 - 80, base_height / 2 - 16, "1 = GAME", 255, 255, 0, 2 * TEXT_SCALE_ONE);
            draw_text(base_width / 2 - 80, base_height / 2, "2 = EDITOR", 0, 255, 255, 2 * TEXT_SCALE_ONE);
            flip_screen();
            end_x_drawing();
        }
        prompt->step_done = false;
        if (prompt->chosen) return true;
    }
    return quit_requested != 0;
}

void run_mode_prompt()
{
    ModePrompt prompt;
    begin_mode_prompt(&prompt);
    while (!run_mode_prompt_pass(&prompt)) {}
}

// --- shutdown -------------------------------------------------------------------

// Whether the shutdown frees the run's data. An end that another thread
// takes over while the main thread is inside a drawing step leaves them in
// place: that frame goes on reading the tilemaps, sprites, texts and
// entities until the main thread reaches a lock or the step's end, and the
// process ends right after the saves all the same.
static bool run_data_freed = true;

static void leave_to_process_end() {}

static void run_freeing_step(const char *text, void (*step)())
{
    if (run_data_freed) run_logged_step(text, step);
    else run_logged_step(text, leave_to_process_end, "\tLeft to the process's end.");
}

void save_and_destroy_project_data()
{
    if (run_data_freed) free_report_lines();
    if (editor_chosen == 1) {
        // A save that failed says so in the log, in place of its "OK!".
        run_logged_save_step("Saving paths...", save_all_paths);
        run_logged_save_step("Saving tilemaps...", save_all_tilemaps);
        run_logged_save_step("Saving tilesets...", save_all_tilesets);
        run_logged_save_step("Saving compiled textfile...", write_compiled_texts);
        run_logged_save_step("Saving editor settings...", save_editor_settings);
        run_logged_save_step("Saving Compiled prefabs...", write_prefabs_dat);
    }
    run_freeing_step("Destroying textfiles...", free_text_table);
    run_freeing_step("Destroying tilemaps...", destroy_all_tilemaps);
    run_freeing_step("Destroying tilesets...", destroy_all_tilesets);
    run_freeing_step("Destroying paths...", free_all_paths);
    run_freeing_step("Destroying prefabs...", free_prefabs);
    run_freeing_step("Destroying trig tables...", free_trig_tables);
    run_freeing_step("Destroying hiscore tables...", destroy_hiscore_tables);
    run_freeing_step("Destroying datatables...", free_datatables);
    run_logged_step("Saving interaction table...", write_interaction_table);
    run_freeing_step("Saving interaction table...", free_interaction_table);
    // Read at every start; without this it would outlive the run's data.
    if (run_data_freed) free_watch_list();
    close_script_trace();
    run_freeing_step("Destroying Scripts...", free_script_data);
    run_freeing_step("Destroying All Entity's Arrays...", destroy_all_entity_arrays);
    run_freeing_step("Destroying Global Parameter Lists...", free_parameter_lists);
}

// The batch file packs the loose data as they were before this run's saves.
// Only the editor's save writes the compiled texts, so a project that was
// never edited nor prepared has none: a source run packs the texts it
// read, which is what that save would have written.
static void pack_project_data()
{
    // A prepare of the project, as arcade_prepare is one: one at a time.
    bool locked = take_project_lock(project_name);
    if (parse_scripts && !file_exists(make_project_path("cptf.txt"))) write_compiled_texts();
    write_data_compile_batch();
    if (locked) release_project_lock();
}

void shut_down(int pack)
{
    write_log_line("CLOSING DOWN...\n");
    // A script may leave config.txt open: it is put in place as written.
    finish_config_file();
    // Its boxes are the exit's: closed, they can be read again in the log.
    if (pack == 1) log_every_failure_of(pack_project_data);
    save_and_destroy_project_data();
}

// --- the whole run ----------------------------------------------------------------

static int platform_result = -1;

static void install_platform() { platform_result = install_allegro(SYSTEM_AUTODETECT, &errno, atexit); }

// Without an X display the platform falls back to a driver with no keyboard
// and no window, and the first input call would crash.
static bool has_display()
{
    const char *display = getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return false;
    return platform_result == 0 && system_driver != nullptr && system_driver->id != SYSTEM_NONE;
}

static void show_wrong_folder_message(const char *what)
{
    char folder[1024];
    if (getcwd(folder, sizeof folder) == nullptr) snprintf(folder, sizeof folder, "?");
    show_error_format("%s in the folder '%s'. Run the program from the game/ folder.", what, folder);
}

// The chosen project has a folder of its own in the working folder. Checked
// once here: each loading step would otherwise report its own missing file.
static bool project_folder_found()
{
    if (!is_plain_project_name(project_name)) {
        show_error_format("'%s' is not a project name: a project is a folder of the working folder.", project_name);
        return false;
    }
    if (folder_exists(project_name)) return true;
    char what[PROJECT_NAME_SIZE + 64];
    snprintf(what, sizeof what, "No project folder '%s'", project_name);
    show_wrong_folder_message(what);
    return false;
}

static void install_input_step() { install_input(); }

static void set_text_mode() { set_gfx_mode(GFX_TEXT, 0, 0, 0, 0); }

static void compile_scripts_step()
{
    compile_scripts(LANGUAGE_FILE_NAME);  // it reports its own problems
}

static void load_project_settings_step()
{
    if (load_from_datfiles) load_project_settings_from_packfile();
    else load_project_settings();
}

static void install_timer_step() { install_timer(); }

static void install_tick_step() { install_logic_tick(); }

// What the start came to before the loops.
enum StartResult { START_LOADED, START_LEFT, START_NO_SCREEN };

// A quit request while loading (a signal, the close button, the window or
// the display gone): nothing more is loaded, and the run goes straight to
// its shutdown.
static bool left_while_loading()
{
    if (!poll_quit_request()) return false;
    write_log_line("Left while loading.");
    return true;
}

static bool parameter_lists_loaded = false;

static int load_run()
{
    start_debug_trace_file();
    if (parse_scripts) run_logged_step("Parsing scripts...", compile_scripts_step);
    if (left_while_loading()) return START_LEFT;
    run_logged_step("Loading Project Settings...", load_project_settings_step);
    if (left_while_loading()) return START_LEFT;
    run_logged_step("Installing timer...", install_timer_step);
    if (load_from_datfiles)
        run_logged_step("Loading global parameter lists from packfile...", load_parameter_lists_from_packfile);
    else run_logged_step("Loading global parameter lists...", load_parameter_lists);
    parameter_lists_loaded = true;
    if (left_while_loading()) return START_LEFT;
    load_watch_list();
    system_font_sprite = get_parameter_value("SPRITES", system_font_name);
    run_logged_step("Loading Config...", load_config);
    if (left_while_loading()) return START_LEFT;
    // The close button may be pressed while the window opens.
    install_close_button();
    set_up_graphics_mode(windowed, colour_depth);
    // Its message is shown; a run without a window would go on unseen,
    // with nothing to close.
    if (!screen_is_open) {
        if (left_while_loading()) return START_LEFT;
        write_log_line("No screen: the run cannot go on.");
        return START_NO_SCREEN;
    }
    install_close_button();
    watch_game_window();
    if (left_while_loading()) return START_LEFT;
    if (load_from_datfiles) load_media_datafiles();
    if (left_while_loading()) return START_LEFT;
    run_logged_step("Setting up frame counter...", install_tick_step);
    load_resources();
    if (left_while_loading()) return START_LEFT;
    close_loading_bar();
    return left_while_loading() ? START_LEFT : START_LOADED;
}

// The platform's own shutdown talks to the X server about its window, and
// its exit handler would too: with the server or the window gone, those
// requests fail or wait for ever, so the run ends here, its data saved.
[[noreturn]] static int leave_without_platform(const char *why, int result)
{
    write_log_line(why);
    fflush(nullptr);
    _exit(result);
}

// How far the run has got, for an end that another thread may have to take
// over (platform/window_watch.h).
enum RunStage { STAGE_MENUS, STAGE_LOADING, STAGE_RUNNING, STAGE_SAVING, STAGE_SAVED };
static std::atomic<int> run_stage{STAGE_MENUS};
static std::atomic<int> run_result{0};

static void leave_open_editor()
{
    if (editor_chosen == 1) leave_editor_for_quit();
}

static int shutdown_pack_flag()
{
    // The batch file packs the loose files the lists name: without the
    // lists it would have nothing to pack.
    return parameter_lists_loaded ? output_datfiles : 0;
}

// The display went away while the main thread was drawing: this thread
// gives the run the end the main thread would have given it, its saves
// alike, but frees nothing. The main thread stops only once it reaches the
// end of its drawing step or a lock this thread holds; until then its frame
// goes on (the driver draws without the server until the swap), reading the
// run's data, which must not be freed under it.
static void end_after_display_loss()
{
    const char *why = "The X display is gone: the platform is not shut down.";
    switch (run_stage.load()) {
    case STAGE_MENUS: leave_without_platform(why, 0);
    case STAGE_LOADING: write_log_line("Left while loading."); [[fallthrough]];
    case STAGE_RUNNING:
        run_stage.store(STAGE_SAVING);
        run_data_freed = false;
        leave_open_editor();
        shut_down(shutdown_pack_flag());
        leave_without_platform(why, run_result.load());
    case STAGE_SAVED: leave_without_platform(why, run_result.load());
    default:
        // The main thread is saving, drawing nothing: it leaves by itself.
        for (;;) pause();
    }
}

static void set_text_mode_step()
{
    if (!begin_x_drawing()) return;
    set_text_mode();
    end_x_drawing();
}

static void shut_down_platform()
{
    if (!begin_x_drawing()) return;
    shut_down_allegro();
    end_x_drawing();
}

int run_program(int argc, char **argv)
{
    for (int i = 0; i < argc; i++)
        if (argv[i] && strcmp(argv[i], "-debug") == 0) debug_mode = 1;
    prepare_gl_driver_settings();
    start_log();
    // The platform puts back the handlers it found when it shuts down: the
    // run's own, so that a signal in the last moments of a saved run (after
    // "Shutting down Allegro...") only asks again for the quit under way,
    // and the run keeps its exit status.
    install_quit_signals();
    run_logged_step("Initialised Allegro...", install_platform);
    if (!has_display()) {
        write_log_line("\tNo display!");
        fprintf(stderr, "arcade: no usable display (DISPLAY %s); the program needs an X display.\n",
                getenv("DISPLAY") && getenv("DISPLAY")[0] ? "cannot be opened" : "is not set");
        return 1;
    }
    install_quit_signals();
    set_display_loss_ending(end_after_display_loss);
    install_x_error_filter();
    run_logged_step("Setting up control code...", install_input_step);
    find_projects();
    if (direct_start) {
        set_direct_start_flags();
    } else {
        if (project_count == 0) {
            show_wrong_folder_message("No project files (.prj)");
            return 1;
        }
        const char *chosen = choose_project_and_build_mode();
        if (chosen == nullptr) {  // left in the menus: nothing loaded yet
            if (check_game_window() != GAME_WINDOW_SHOWN)
                return leave_without_platform("The menu's window is gone: the platform is not shut down.", 0);
            return 0;
        }
        snprintf(project_name, PROJECT_NAME_SIZE, "%s", chosen);
        run_logged_step("Setting graphics mode to text...", set_text_mode_step);
        end_window_watch();  // the menus' window is gone by design
    }
    if (!project_folder_found()) return 1;

    run_stage.store(STAGE_LOADING);
    int start = load_run();
    run_stage.store(STAGE_RUNNING);
    run_result.store(start == START_NO_SCREEN ? 1 : 0);
    if (start == START_LOADED) {
        if (parse_scripts) {
            run_mode_prompt();
            if (!quit_requested) run_result.store(editor_chosen == 0 ? run_game_loop() : run_editor_loop());
        } else {
            draw_text(0, 0, "", 0, 0, 0, TEXT_SCALE_ONE);  // leaves text drawing's state set
            run_result.store(run_game_loop());
        }
    }
    int result = run_result.load();

    run_stage.store(STAGE_SAVING);
    if (quit_requested) leave_open_editor();
    shut_down(shutdown_pack_flag());
    run_stage.store(STAGE_SAVED);
    // A quit request may have come before the window's loss was seen: the
    // platform's shutdown must not meet a window that is gone.
    int window = check_game_window();
    end_window_watch();
    if (x_display_lost())
        return leave_without_platform("The X display is gone: the platform is not shut down.", result);
    install_x_error_filter();
    destroy_graphics();
    shutdown_sound();
    unload_datafiles();
    run_logged_step("Destroying Tracer Script...", free_script_listing);
    run_logged_step("Removing frame counter...", remove_logic_tick);
    if (window != GAME_WINDOW_SHOWN || game_window_destroyed())
        return leave_without_platform("The window is gone: the platform is not shut down.", result);
    run_logged_step("Setting graphics mode to text...", set_text_mode_step);
    run_logged_step("Shutting down Allegro...", shut_down_platform);
    install_quit_signals();
    if (x_display_lost() || game_window_destroyed())
        return leave_without_platform("The window is gone: the platform is not shut down.", result);
    return result;
}
