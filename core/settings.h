// The two settings files of the project folder: "config.txt" (the player's
// screen, sound, drawing path, colour depth and control bindings) and
// "project_settings.txt" (the loading screen and the system font). Both are
// read once at start-up; scripts rewrite "config.txt" for the next run.
//
// Lines are read into a SETTINGS_LINE_SIZE buffer, cut at the line end and
// upper-cased; a key is found anywhere in its line and every key test runs
// on every line in table order, so a later key on the same line wins. The
// line holding "#END OF FILE" is still read in full; nothing after it is.
//
// "project_settings.txt", written by hand, is read by the damage rule
// (core/text_damage.h): a line that holds no key, a number that does not
// read whole, a NUL byte, an over-long line, no "#END OF FILE" line or none
// of its keys names the file once; it is read as far as it goes all the
// same. "config.txt", which the game writes and reads back, is read as it
// always was.
#pragma once
#include <cstdio>

#define SETTINGS_LINE_SIZE 512
#define SETTINGS_NAME_SIZE 64

// "config.txt"
extern int windowed;          // 1
extern int software_mode;     // 0: OpenGL drawing; 1: Allegro's software pages
extern int opengl13_setting;  // 1
extern int colour_depth;      // 16 (only 16 or 32 are taken)

// "project_settings.txt"
extern char loading_screen_name[SETTINGS_NAME_SIZE];  // "" : the SPRITES entry of the loading image
extern int loading_frame;                             // -1: no loading screen
extern float loading_scale;                           // 1.0
extern int loading_bar_x;                             // 200
extern int loading_bar_y;                             // 400
extern char system_font_name[SETTINGS_NAME_SIZE];     // "" : the SPRITES entry of the font
extern int loading_bar_width;                         // 240
extern int loading_bar_height;                        // 16
// The screen the loading bar is kept on as the settings are read: it is
// always 640 by 480.
#define LOADING_SCREEN_WIDTH 640
#define LOADING_SCREEN_HEIGHT 480

// The "config.txt" that scripts write, or null: its temporary file until
// it is closed.
extern FILE *config_file;

// Reads make_project_path("config.txt"); a missing file is silent.
void load_config();
// Empties loading_screen_name, then reads make_project_path("project_settings.txt");
// a missing file shows "Project setting file not found!".
void load_project_settings();
// The same from the object "project_settings.txt" of the project's "data.dat".
void load_project_settings_from_packfile();
// Puts every setting of both files back to its initial value (for tests and
// a fresh start in the same process).
void reset_settings();

// The script commands that rewrite "config.txt". Misuse shows a message and
// leaves the file's state as it was.
void open_config_file();
void write_config_line(const char *text);
void close_config_file();
// The end of a run: a "config.txt" still open is put in place as written.
void finish_config_file();
// A reset: a "config.txt" still open is given up and the old file kept,
// and one this run could not read may be written again.
void reset_config_file();
