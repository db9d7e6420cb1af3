// The program's spine: settles the project and the build mode, brings every
// subsystem up in order, runs one main loop and takes everything down again.
#pragma once

#define PROJECT_LINE_SIZE 65536
#define PROJECT_MENU_TEXT_SIZE 1024
#define BUILD_MODE_COUNT 5

// The whole run (what main does); returns the main loop's result.
int run_program(int argc, char **argv);

// Reads the first line of every ".prj" file of the working folder into
// project_names (listing order).
void find_projects();
void free_project_names();
// The ".prj" file (as listed) that project_names[project] was read from.
const char *get_project_file_name(int project);
// For a chosen name that is no project name (is_plain_project_name): shows
// a message naming its ".prj" file and answers true; the menu then stays.
bool refuse_unplain_project(int project);
// The two start-up menus; sets the flags of the chosen build mode and
// returns the chosen project's name.
const char *choose_project_and_build_mode();
// The menu text "A = name\n" per project, cut to whole lines that fit.
void build_project_menu_text(char *text, int size);
// Sets the four run flags of build mode 1 to 5 (others are ignored).
void set_build_mode_flags(int mode);
void set_direct_start_flags();

// The "1 = GAME" / "2 = EDITOR" prompt, paced by the tick. One pass of its
// loop can be run by hand: run_mode_prompt_pass returns true when the prompt
// has ended.
struct ModePrompt {
    bool step_done;
    bool chosen;
};
void begin_mode_prompt(ModePrompt *prompt);
bool run_mode_prompt_pass(ModePrompt *prompt);
void run_mode_prompt();

void shut_down(int pack);
void save_and_destroy_project_data();
