#include "core/settings.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/maths.h"
#include "core/player_controls.h"
#include "core/sound.h"
#include "core/text_damage.h"
#include "core/text_helpers.h"

int windowed = 1;
int software_mode = 0;
int opengl13_setting = 1;
int colour_depth = 16;

char loading_screen_name[SETTINGS_NAME_SIZE] = "";
int loading_frame = -1;
float loading_scale = 1.0f;
int loading_bar_x = 200;
int loading_bar_y = 400;
char system_font_name[SETTINGS_NAME_SIZE] = "";
int loading_bar_width = 240;
int loading_bar_height = 16;

FILE *config_file = nullptr;
// config_file is written beside "config.txt" and renamed over it when
// whole: a write that fails keeps the player's old settings.
static ReplacementFile config_replacement;
// A "config.txt" that was there but could not be read is never written:
// its lines would be lost, and a pipe there would hold the run for good.
static bool config_unreadable = false;

static const char *END_OF_FILE_KEY = "#END OF FILE";

void reset_settings()
{
    windowed = 1;
    software_mode = 0;
    opengl13_setting = 1;
    colour_depth = 16;
    loading_screen_name[0] = '\0';
    loading_frame = -1;
    loading_scale = 1.0f;
    loading_bar_x = 200;
    loading_bar_y = 400;
    system_font_name[0] = '\0';
    loading_bar_width = 240;
    loading_bar_height = 16;
}

static void copy_setting_name(char *dest, const char *value) { snprintf(dest, SETTINGS_NAME_SIZE, "%s", value); }

// The keys whose value was held in the file being read, each said once.
static const char *settings_file_name = "";
static const int HELD_KEY_LIMIT = 16;
static const char *held_keys[HELD_KEY_LIMIT];
static int held_key_count = 0;

static void begin_settings_file(const char *file_name)
{
    settings_file_name = file_name;
    held_key_count = 0;
}

static void say_held_value(const char *key, const char *value, long long held)
{
    for (int i = 0; i < held_key_count; i++)
        if (strcmp(held_keys[i], key) == 0) return;
    if (held_key_count < HELD_KEY_LIMIT) held_keys[held_key_count++] = key;
    char line[SETTINGS_LINE_SIZE + 160];
    snprintf(line, sizeof line, "\t'%s': the value of '%s' (%.40s) is held at %lld.", settings_file_name, key, value,
             held);
    write_log_line(line);
}

// A number read as the C library's decimal conversion reads it (blanks, a
// sign, the digits up to the first other character, 0 without any), but
// held within lowest..highest where it lies beyond them: read with atoi, a
// value beyond 32 bits wrapped, and a script then wrote the wrapped value
// back.
static int read_setting_number(const char *key, const char *value, long long lowest = INT_MIN,
                               long long highest = INT_MAX)
{
    errno = 0;
    long long number = strtoll(value, nullptr, 10);  // beyond 64 bits: the nearest end
    long long held = number < lowest ? lowest : number > highest ? highest : number;
    if (held != number || errno == ERANGE) say_held_value(key, value, held);
    return (int)held;
}

// The volumes' range: 0 to 10000, 10000 the full volume.
static const int VOLUME_SETTING_MAX = 10000;

static void handle_config_line(char *line)
{
    if (find_after(line, "#WINDOWED = TRUE")) windowed = 1;
    if (find_after(line, "#WINDOWED = FALSE")) windowed = 0;
    if (const char *value = find_after(line, "#SOUND EFFECTS VOLUME = "))
        set_effects_volume(read_setting_number("#SOUND EFFECTS VOLUME", value, 0, VOLUME_SETTING_MAX));
    if (const char *value = find_after(line, "#MUSIC VOLUME = "))
        set_music_volume(read_setting_number("#MUSIC VOLUME", value, 0, VOLUME_SETTING_MAX));
    if (const char *value = find_after(line, "#PLAYER_INPUT ")) parse_player_input_line(value);
    if (find_after(line, "#HARDWARE = FALSE")) software_mode = 1;
    if (find_after(line, "#HARDWARE = TRUE")) software_mode = 0;
    if (find_after(line, "#OPENGL_13 = TRUE")) opengl13_setting = 1;
    if (find_after(line, "#OPENGL_13 = FALSE")) opengl13_setting = 0;
    if (const char *value = find_after(line, "#COLOUR DEPTH = ")) {
        int depth = read_setting_number("#COLOUR DEPTH", value);
        colour_depth = (depth == 16 || depth == 32) ? depth : 16;
    }
}

// Reads every line of "config.txt" up to and including the one holding
// "#END OF FILE", cut at its line end and upper-cased, into its handler.
// Scripts write the file and the game reads it back: it is read as it
// always was, an over-long line said, nothing else judged.
static void read_config_lines(TextSource *source, const char *file_name)
{
    char line[SETTINGS_LINE_SIZE];
    bool cut = false;
    bool warned = false;
    while (read_text_line(source, line, sizeof line, &cut)) {
        if (cut && !warned) {
            show_error_format("A line of '%s' is too long: its end was ignored.", file_name);
            warned = true;
        }
        cut_at_line_end(line);
        upper_text_in_place(line);
        handle_config_line(line);
        if (strstr(line, END_OF_FILE_KEY)) break;
    }
}

// What the reading of "project_settings.txt" met: the project's author
// writes it by hand, and a line that does not read as what it says would
// leave a setting as it was in silence.
static TextDamage project_settings_damage;
static const char *project_settings_line = "";

static int read_project_number(const char *key, const char *value)
{
    return read_noted_number(&project_settings_damage, project_settings_line, key, value, INT_MIN, INT_MAX, INT_VALUES);
}

// A decimal fraction as a person writes a scale, followed by nothing but
// blanks or another key.
static bool is_decimal_fraction(const char *text)
{
    const char *at = skip_decimal_fraction(text);
    if (!at) return false;
    while (*at == ' ' || *at == '\t') at++;
    return *at == '\0' || *at == '#';
}

static float read_project_scale(const char *value)
{
    if (!is_decimal_fraction(value))
        note_bad_value(&project_settings_damage, project_settings_line, "'#SCALE'", show_damaged_value(value).c_str(),
                       "a decimal fraction");
    return (float)atof(value);
}

enum ProjectSettingType { SETTING_NAME, SETTING_NUMBER, SETTING_SCALE };
struct ProjectSetting {
    const char *key;
    ProjectSettingType type;
    void *value;  // char[SETTINGS_NAME_SIZE], int or float
};
// In the order every line is tried, so that a later key on a line wins.
static const ProjectSetting PROJECT_SETTINGS[] = {
    {"#LOADING_SCREEN = ", SETTING_NAME, loading_screen_name},
    {"#LOADING_FRAME = ", SETTING_NUMBER, &loading_frame},
    {"#SCALE = ", SETTING_SCALE, &loading_scale},
    {"#LOADING_BAR_POSITION_X = ", SETTING_NUMBER, &loading_bar_x},
    {"#LOADING_BAR_POSITION_Y = ", SETTING_NUMBER, &loading_bar_y},
    {"#SYSTEM_FONT = ", SETTING_NAME, system_font_name},
    {"#LOADING_BAR_WIDTH = ", SETTING_NUMBER, &loading_bar_width},
    {"#LOADING_BAR_HEIGHT = ", SETTING_NUMBER, &loading_bar_height},
};

// True when the line holds a key of the file.
static bool handle_project_settings_line(char *line)
{
    project_settings_line = line;
    bool keyed = strstr(line, END_OF_FILE_KEY) != nullptr;
    for (const ProjectSetting &setting : PROJECT_SETTINGS) {
        const char *value = find_after(line, setting.key);
        if (!value) continue;
        keyed = true;
        switch (setting.type) {
        case SETTING_NAME: copy_setting_name((char *)setting.value, value); break;
        case SETTING_NUMBER: *(int *)setting.value = read_project_number(setting.key, value); break;
        case SETTING_SCALE: *(float *)setting.value = read_project_scale(value); break;
        }
    }
    return keyed;
}

// Every line up to and including the one holding "#END OF FILE", each
// judged by the damage rule; shown_name names the file in the message.
static void read_project_settings_lines(TextSource *source, const char *shown_name)
{
    TextDamage &damage = project_settings_damage;
    damage = TextDamage();
    bool keyed = false;
    char line[SETTINGS_LINE_SIZE];
    while (read_noted_text_line(source, line, sizeof line, &damage)) {
        upper_text_in_place(line);
        if (handle_project_settings_line(line)) keyed = true;
        else if (!is_blank_text_line(line)) note_unknown_line(&damage, line, "its settings");
        if (check_end_line(&damage, line, END_OF_FILE_KEY)) break;
    }
    project_settings_line = "";
    if (finish_text_damage(&damage, keyed,
                           "a project settings file's keys ('#SYSTEM_FONT', '#LOADING_SCREEN', '#END OF FILE'...)",
                           "a project settings file", END_OF_FILE_KEY))
        show_text_damage(damage, "Project settings file", shown_name);
}

void load_config()
{
    TextSource source;
    if (!open_loose_text(&source, make_project_path("config.txt"))) {
        if (errno == ENOENT) return;
        config_unreadable = true;
        show_unreadable_file(make_project_path("config.txt"), errno);
        return;
    }
    begin_settings_file("config.txt");
    read_config_lines(&source, "config.txt");
    close_text(&source);
}

// The bar is closed two pixels a side per drawn frame, so a width of two
// thousand million would hold start-up for 500 million frames; and sums of
// extreme positions and sizes leave int. Kept on the screen, neither can
// happen. A width of 0 or less still hides the bar.
static void clamp_loading_bar_to_screen()
{
    loading_bar_x = clamp_int(loading_bar_x, 0, LOADING_SCREEN_WIDTH);
    loading_bar_y = clamp_int(loading_bar_y, 0, LOADING_SCREEN_HEIGHT);
    if (loading_bar_width > LOADING_SCREEN_WIDTH - loading_bar_x)
        loading_bar_width = LOADING_SCREEN_WIDTH - loading_bar_x;
    loading_bar_height = clamp_int(loading_bar_height, 0, LOADING_SCREEN_HEIGHT - loading_bar_y);
}

static void read_project_settings(TextSource *source, bool opened, const char *shown_name)
{
    if (!opened) {
        show_error_message("Project setting file not found!");
        return;
    }
    read_project_settings_lines(source, shown_name);
    close_text(source);
    clamp_loading_bar_to_screen();
}

void load_project_settings()
{
    loading_screen_name[0] = '\0';
    TextSource source;
    bool opened = open_loose_text(&source, make_project_path("project_settings.txt"));
    // There but unreadable is no missing file.
    if (!opened && errno != ENOENT) {
        show_unreadable_file(make_project_path("project_settings.txt"), errno);
        return;
    }
    read_project_settings(&source, opened, "project_settings.txt");
}

void load_project_settings_from_packfile()
{
    loading_screen_name[0] = '\0';
    TextSource source;
    bool opened = open_packed_text(&source, "data.dat", "project_settings.txt");
    read_project_settings(&source, opened, "data.dat#project_settings.txt");
}

void open_config_file()
{
    if (config_file) {
        show_error_message("Trying to open 'config.txt' repeatedly");
        return;
    }
    // Its read named the file already: this open fails as silently as one
    // that cannot create the file.
    if (config_unreadable) return;
    config_file = open_replacement_file(make_project_path("config.txt"), &config_replacement);
}

void write_config_line(const char *text)
{
    if (!config_file) {
        show_error_message("Trying to write to 'config.txt' before opening it.");
        return;
    }
    fputs(text ? text : "", config_file);
    fputc('\n', config_file);
}

void close_config_file()
{
    if (!config_file) {
        show_error_message("Trying to close 'config.txt' without opening it.");
        return;
    }
    fputs("#END OF FILE\n", config_file);
    finish_config_file();
}

void finish_config_file()
{
    if (!config_file) return;
    commit_replacement_file(&config_replacement);
    config_file = nullptr;
}

void reset_config_file()
{
    if (config_file) abandon_replacement_file(&config_replacement);
    config_file = nullptr;
    config_unreadable = false;
}
