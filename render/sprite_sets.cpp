// Cutting sprite sets into frames (an even grid, or a frame descriptor
// file), loading every set of the SPRITES list, the frame queries and the
// freeing at shutdown.
#include "render/sprite_sets.h"

#include <allegro.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_damage.h"
#include "core/word_lists.h"
#include "render/screen.h"

bool is_valid_sprite_set(int set) { return set >= 0 && set < sprite_set_count; }

bool is_valid_sprite_frame(int set, int frame)
{
    return is_valid_sprite_set(set) && frame >= 0 && frame < sprite_sets[set].frame_count;
}

void allocate_sprite_frames(int set, int count)
{
    if (!is_valid_sprite_set(set)) return;
    SpriteSet &s = sprite_sets[set];
    std::free(s.frames);
    if (count < 0) count = 0;
    s.frames = count ? (SpriteFrame *)std::calloc(count, sizeof(SpriteFrame)) : nullptr;
    s.frame_count = count;
}

void set_sprite_frame(int set, int frame, const char *name, int x, int y, int width, int height, int handle_x,
                      int handle_y)
{
    if (!is_valid_sprite_frame(set, frame)) return;
    SpriteSet &s = sprite_sets[set];
    SpriteFrame &f = s.frames[frame];
    std::snprintf(f.name, sizeof f.name, "%s", name);
    f.set = set;
    f.x = x;
    f.y = y;
    f.width = width;
    f.height = height;
    f.handle_x = handle_x;
    f.handle_y = handle_y;
    // Single precision, pixel value times the reciprocal, as window drawing
    // expects; an empty set (image missing) keeps the coordinates 0.
    float inverse_width = s.width > 0 ? 1.0f / (float)s.width : 0.0f;
    float inverse_height = s.height > 0 ? 1.0f / (float)s.height : 0.0f;
    f.u_left = (float)x * inverse_width;
    // A frame list may give any 32-bit numbers: the far edges are summed
    // where they cannot overflow, and round as the int sum would.
    f.u_right = (float)((double)x + width) * inverse_width;
    f.v_top = 1.0f - (float)y * inverse_height;
    f.v_bottom = 1.0f - (float)((double)y + height) * inverse_height;
}

static void name_frame(char *out, const char *base_name, int index)
{
    std::snprintf(out, SPRITE_FRAME_NAME_SIZE, "%.40s%i", base_name, index);
}

void cut_sprite_set_into_grid(int set, const char *base_name, int frame_width, int frame_height, int handle_x,
                              int handle_y)
{
    if (!is_valid_sprite_set(set)) return;
    if (frame_width <= 0 || frame_height <= 0) {
        show_error_format("Bad frame size %i x %i for sprite set %i!", frame_width, frame_height, set);
        return;
    }
    const SpriteSet &s = sprite_sets[set];
    int width = s.width, height = s.height;
    allocate_sprite_frames(set, (height / frame_height) * (width / frame_width));
    int i = 0;
    char name[SPRITE_FRAME_NAME_SIZE];
    for (int y = 0; y <= height - frame_height; y += frame_height) {
        for (int x = 0; x <= width - frame_width; x += frame_width) {
            name_frame(name, base_name, i);
            set_sprite_frame(set, i, name, x, y, frame_width, frame_height, handle_x, handle_y);
            i++;
        }
    }
}

#define FRAME_COUNT_VALUES "a count from 0 to 65536"

static bool is_frame_separator(char c) { return c == ',' || c == ' ' || c == '\t'; }

// The six numbers of a frame line, separated by commas and/or blanks;
// anything after the sixth is ignored. False when fewer than six are there.
// A number beyond 32 bits, or one that runs into the next without a
// separator, is damage.
static bool read_frame_numbers(const char *line, int frame, int numbers[6], TextDamage *damage)
{
    static const char *const NAMES[6] = {"x", "y", "width", "height", "handle x", "handle y"};
    const char *p = line;
    for (int n = 0; n < 6; n++) {
        while (is_frame_separator(*p)) p++;
        const char *end;
        long long value = parse_decimal(p, &end);
        if (end == p) return false;
        numbers[n] = value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : (int)value;
        bool whole = value == numbers[n] && (n == 5 || *end == '\0' || is_frame_separator(*end));
        if (!whole) {
            std::string field = "frame " + std::to_string(frame) + " " + NAMES[n];
            std::string text(p, std::strcspn(p, ", \t"));
            note_bad_value(damage, line, field.c_str(), show_damaged_value(text.c_str()).c_str(), INT_VALUES);
        }
        p = end;
    }
    return true;
}

// The count of the first line: its first word, up to a comma, blank or TAB
// (the rest of the line is not read). A count that does not read whole is
// damage; one outside 0 to the limit gives no frames.
static int read_frame_count(const char *line, TextDamage *damage)
{
    while (*line == ' ' || *line == '\t') line++;
    char word[DESCRIPTOR_LINE_SIZE];
    std::snprintf(word, sizeof word, "%.*s", (int)std::strcspn(line, ", \t"), line);
    int count;
    if (read_whole_number(word, 0, DESCRIPTOR_FRAME_LIMIT, &count)) return count;
    note_bad_value(damage, line, "frame count", show_damaged_value(word).c_str(), FRAME_COUNT_VALUES);
    return count < 0 || count > DESCRIPTOR_FRAME_LIMIT ? 0 : count;
}

void load_frame_descriptor(int set, const char *base_name, const char *path)
{
    if (!is_valid_sprite_set(set)) return;
    TextSource source;
    bool opened = load_from_datfiles ? open_packed_text(&source, "gfx.dat", path) : open_loose_text(&source, path);
    if (!opened && !load_from_datfiles && errno != ENOENT) {
        show_unreadable_file(path, errno);
        return;
    }
    if (!opened) {
        // The datafile's own box said the run goes without its sprites.
        show_error_format_unless_reported(load_from_datfiles && is_reported_datafile("gfx.dat"),
                                          "Cannot open frame descriptor '%s'!", path);
        return;
    }
    TextDamage damage;
    char line[DESCRIPTOR_LINE_SIZE];
    // An empty file describes no frames.
    if (!read_noted_text_line(&source, line, sizeof line, &damage)) {
        allocate_sprite_frames(set, 0);
        close_text(&source);
        return;
    }
    int count = read_frame_count(line, &damage);
    allocate_sprite_frames(set, count);
    char name[SPRITE_FRAME_NAME_SIZE];
    for (int i = 0; i < count; i++) {
        int v[6];
        bool read = read_noted_text_line(&source, line, sizeof line, &damage);
        if (!read || !read_frame_numbers(line, i, v, &damage)) {
            // Frames the file does not describe do not exist.
            note_short_list(&damage, read ? line : nullptr, i, count, "frames");
            sprite_sets[set].frame_count = i;
            break;
        }
        name_frame(name, base_name, i);
        set_sprite_frame(set, i, name, v[0], v[1], v[2], v[3], v[4], v[5]);
    }
    close_text(&source);
    if (has_text_damage(damage)) show_text_damage(damage, "Frame descriptor", path);
}

// Cuts a copy of the image name into words at '[', ']' and '.', skipping
// empty words. Returns the number of words (at most max_words).
static int split_entry_words(const char *image_name, char words[][SPRITE_PATH_SIZE], int max_words)
{
    int count = 0;
    const char *p = image_name;
    while (*p && count < max_words) {
        while (*p == '[' || *p == ']' || *p == '.') p++;
        if (!*p) break;
        int length = (int)std::strcspn(p, "[].");
        if (length >= SPRITE_PATH_SIZE) length = SPRITE_PATH_SIZE - 1;
        std::memcpy(words[count], p, length);
        words[count][length] = '\0';
        count++;
        p += std::strcspn(p, "[].");
    }
    return count;
}

// The descriptor beside the image: everything from the file name's first
// '.' becomes ".TXT" (a name without one gets ".TXT" added).
static void make_descriptor_name(const char *image_path, char *out, int out_size)
{
    std::snprintf(out, out_size, "%s", image_path);
    char *file_name = std::strrchr(out, '/');
    file_name = file_name ? file_name + 1 : out;
    char *dot = std::strchr(file_name, '.');
    if (!dot) dot = out + std::strlen(out);
    int room = out_size - (int)(dot - out);
    std::snprintf(dot, room, ".TXT");
}

static void load_sprite_entry(const char *entry, const char *extension)
{
    char image_name[SPRITE_PATH_SIZE];
    std::snprintf(image_name, sizeof image_name, "%s%s", entry, extension);
    char words[6][SPRITE_PATH_SIZE];
    int word_count = split_entry_words(image_name, words, 6);
    if (word_count < 2) return;
    bool grid = std::strcmp(words[1], "SET") == 0;
    bool described = std::strcmp(words[1], "ARB") == 0;
    if (!grid && !described) return;

    char path[SPRITE_PATH_SIZE];
    if (load_from_datfiles) {
        std::snprintf(path, sizeof path, "%s", image_name);
    } else {
        char joined[SPRITE_PATH_SIZE];
        append_filename(joined, "sprites", image_name, sizeof joined);
        std::snprintf(path, sizeof path, "%s", make_project_path(joined));
    }
    int set = add_sprite_set(path);
    if (sprite_sets[set].width == 0) return;  // the image is missing (reported)

    if (grid) {
        if (word_count < 6) {
            show_error_format("Sprite entry '%s' lacks its frame sizes!", entry);
            return;
        }
        cut_sprite_set_into_grid(set, "IMAGE", std::atoi(words[2]), std::atoi(words[3]), std::atoi(words[4]),
                                 std::atoi(words[5]));
    } else {
        char descriptor[SPRITE_PATH_SIZE];
        make_descriptor_name(path, descriptor, sizeof descriptor);
        load_frame_descriptor(set, "IMAGE", descriptor);
    }
}

void load_sprites_from_parameter_list()
{
    // Sets are found by their entry's index in the list, so a load starts
    // from an empty table: the sets of an earlier load in this process
    // would push every index along.
    reset_sprite_sets();
    int first = -1, end = -1;
    get_parameter_list_range("SPRITES", &first, &end);
    const char *extension = get_parameter_list_extension("SPRITES");
    if (!extension) extension = "";
    for (int i = first; i >= 0 && i < end; i++) load_sprite_entry(get_parameter_entry_name(i), extension);
}

int get_frame_width(int set, int frame)
{
    return is_valid_sprite_frame(set, frame) ? sprite_sets[set].frames[frame].width : 0;
}

int get_frame_height(int set, int frame)
{
    return is_valid_sprite_frame(set, frame) ? sprite_sets[set].frames[frame].height : 0;
}

int get_frame_handle_x(int set, int frame)
{
    return is_valid_sprite_frame(set, frame) ? sprite_sets[set].frames[frame].handle_x : 0;
}

int get_frame_handle_y(int set, int frame)
{
    return is_valid_sprite_frame(set, frame) ? sprite_sets[set].frames[frame].handle_y : 0;
}

void get_frame_texture_coords(int set, int frame, float *u_left, float *v_top, float *u_right, float *v_bottom)
{
    if (!is_valid_sprite_frame(set, frame)) {
        *u_left = *v_top = *u_right = *v_bottom = 0.0f;
        return;
    }
    const SpriteFrame &f = sprite_sets[set].frames[frame];
    *u_left = f.u_left;
    *v_top = f.v_top;
    *u_right = f.u_right;
    *v_bottom = f.v_bottom;
}

int get_sprite_set_width(int set) { return is_valid_sprite_set(set) ? sprite_sets[set].width : 0; }

int get_sprite_set_height(int set) { return is_valid_sprite_set(set) ? sprite_sets[set].height : 0; }

int get_sprite_set_frame_count(int set) { return is_valid_sprite_set(set) ? sprite_sets[set].frame_count : 0; }

void destroy_graphics()
{
    write_log_line("Destroying graphics...");
    if (software_mode) {
        for (int i = 0; i < sprite_set_count; i++) {
            SpriteSet &set = sprite_sets[i];
            if (set.image && !set.from_datafile) destroy_bitmap(set.image);
            if (!set.from_datafile) set.image = nullptr;
        }
        destroy_screen_pages();
    }
    write_log_line("\tOK!");
}
