#include "world/path_files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <vector>

#include "core/datafiles.h"
#include "core/files.h"
#include "core/log.h"
#include "core/run_flags.h"
#include "core/text_helpers.h"
#include "core/word_lists.h"
#include "world/path_baking.h"
#include "world/paths.h"

static const char *PATHS_FOLDER = "paths";
static const char *UNSET_NAME = "UNSET";
static const char *END_OF_NODES_KEY = "#END OF NODE DATA";

// A leading decimal number as the C library reads one (0 when there is
// none), held inside the 32-bit range.
static int read_int(const char *text)
{
    long long v = strtoll(text, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return (int)v;
}

static int find_name(const char *const *names, int count, const char *text)
{
    for (int i = 0; i < count; i++)
        if (strcmp(names[i], text) == 0) return i;
    return -1;
}

struct PathReader {
    TextSource *source;
    const char *file_name;
    bool warned_long_line;
};

// The next line, cut at its line end; false at the end of the text.
static bool next_line(PathReader *reader, char *line, int size)
{
    bool cut = false;
    if (!read_text_line(reader->source, line, size, &cut)) return false;
    if (cut && !reader->warned_long_line) {
        show_error_format("A line of path file '%.300s' is too long: its end was ignored.", reader->file_name);
        reader->warned_long_line = true;
    }
    cut_at_line_end(line);
    return true;
}

// Sizes the node array from the file's count; every node starts with the
// defaults of a new one.
static void make_nodes(Path *p, int count, const char *file_name)
{
    if (count < 0) count = 0;
    if (count > PATH_NODE_LIMIT) {
        show_error_format("Path file '%.300s' has %d nodes, more than %d: only the first %d were read.", file_name,
                          count, PATH_NODE_LIMIT, PATH_NODE_LIMIT);
        count = PATH_NODE_LIMIT;
    }
    free(p->nodes);
    p->nodes = nullptr;
    p->node_count = 0;
    if (count == 0) return;
    p->nodes = (PathNode *)malloc(sizeof(PathNode) * count);
    if (!p->nodes) {
        show_error_message("Out of memory while reading a path file.");
        return;
    }
    for (int i = 0; i < count; i++) reset_path_node(&p->nodes[i], 0, 0);
    p->node_count = count;
}

static void read_node_line(Path *p, const char *line, int *current)
{
    if (const char *v = find_after(line, "#NODE NUMBER = ")) {
        *current = read_int(v);
        if (*current >= 0 && *current < p->node_count) {
            PathNode &n = p->nodes[*current];
            n.pre_handle_x = n.pre_handle_y = -PATH_NODE_DEFAULT_HANDLE;
            n.aft_handle_x = n.aft_handle_y = PATH_NODE_DEFAULT_HANDLE;
        }
    }
    // A node number outside the array leaves its lines without a node.
    if (*current < 0 || *current >= p->node_count) return;
    PathNode &n = p->nodes[*current];
    if (const char *v = find_after(line, "#X POS = ")) n.x = read_int(v);
    if (const char *v = find_after(line, "#Y POS = ")) n.y = read_int(v);
    if (const char *v = find_after(line, "#PRE X POS = ")) n.pre_handle_x = read_int(v);
    if (const char *v = find_after(line, "#PRE Y POS = ")) n.pre_handle_y = read_int(v);
    if (const char *v = find_after(line, "#AFT X POS = ")) n.aft_handle_x = read_int(v);
    if (const char *v = find_after(line, "#AFT Y POS = ")) n.aft_handle_y = read_int(v);
    if (const char *v = find_after(line, "#SEGMENTS = ")) n.segments = read_int(v);
    if (const char *v = find_after(line, "#SPEED = ")) n.speed = read_int(v);
    if (const char *v = find_after(line, "#FLAG = ")) snprintf(n.flag_name, sizeof n.flag_name, "%s", v);
}

// The head is positional: each of its six lines is read once and searched
// for its own key only.
static void read_path_lines(PathReader *reader, Path *p)
{
    char line[PATH_LINE_SIZE];
    if (!next_line(reader, line, sizeof line)) return;
    if (const char *v = find_after(line, "#PATH TYPE = ")) {
        int type = find_name(path_type_names, PATH_TYPE_COUNT, v);
        if (type >= 0) p->type = type;
    }
    if (!next_line(reader, line, sizeof line)) return;
    if (const char *v = find_after(line, "#LOOPING TYPE = ")) {
        int looping = find_name(path_looping_type_names, PATH_LOOPING_TYPE_COUNT, v);
        if (looping >= 0) p->looping_type = looping;
    }
    if (!next_line(reader, line, PATH_LOOPED_LINE_SIZE)) return;
    if (const char *v = find_after(line, "#LOOPED = ")) p->looped = strcmp(v, "TRUE") == 0 ? 1 : 0;
    if (!next_line(reader, line, sizeof line)) return;
    if (const char *v = find_after(line, "#INITIAL X POSITION = ")) p->initial_x = read_int(v);
    if (!next_line(reader, line, sizeof line)) return;
    if (const char *v = find_after(line, "#INITIAL Y POSITION = ")) p->initial_y = read_int(v);
    if (!next_line(reader, line, sizeof line)) return;
    const char *count = find_after(line, "#NODE DATA = ");
    if (!count) return;
    make_nodes(p, read_int(count), reader->file_name);

    int current = 0;
    while (next_line(reader, line, sizeof line) && !strstr(line, END_OF_NODES_KEY)) read_node_line(p, line, &current);
}

static void name_path_after_file(Path *p, const char *file_name)
{
    char name[PATH_NAME_SIZE];
    snprintf(name, sizeof name, "%s", file_name);
    for (char *c = name; *c; c++) *c = (char)toupper((unsigned char)*c);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    snprintf(p->name, sizeof p->name, "%s", name);
    snprintf(p->disk_name, sizeof p->disk_name, "%s", name);
}

static bool read_path_source(TextSource *source, bool opened, const char *file_name, int path)
{
    if (!opened) return false;
    if (path < 0 || path >= path_count) {
        close_text(source);
        return false;
    }
    PathReader reader = {source, file_name, false};
    read_path_lines(&reader, &paths[path]);
    close_text(source);
    name_path_after_file(&paths[path], file_name);
    return true;
}

bool read_path_text_file(const char *file_name, int path)
{
    std::string relative = std::string(PATHS_FOLDER) + "/" + file_name;
    TextSource source;
    bool opened = open_loose_text(&source, make_project_path(relative.c_str()));
    // A missing file is silent; one that is there but cannot be read is not.
    if (!opened && errno != ENOENT) show_unreadable_file(make_project_path(relative.c_str()), errno);
    return read_path_source(&source, opened, file_name, path);
}

bool read_path_from_datafile(const char *file_name, int path)
{
    TextSource source;
    bool opened = open_packed_text(&source, "paths.dat", file_name);
    return read_path_source(&source, opened, file_name, path);
}

void load_all_paths()
{
    free_all_paths();
    int first = -1, end = -1;
    get_parameter_list_range("PATHS", &first, &end);
    const char *extension = get_parameter_list_extension("PATHS");
    for (int entry = first; entry >= 0 && entry < end; entry++) {
        std::string file_name = std::string(get_parameter_entry_name(entry)) + (extension ? extension : "");
        int path = add_path(false);
        if (path < 0) {
            show_error_message("Out of memory while loading the paths.");
            return;
        }
        if (load_from_datfiles) read_path_from_datafile(file_name.c_str(), path);
        else read_path_text_file(file_name.c_str(), path);
        compute_path_bounds(path);
        bake_path(path);
    }
}

// ---- Saving

static void report_unsaved_path(const char *name, const char *why)
{
    show_error_format("Could not save path '%.100s': %s", name, why);
}

static std::string paths_folder()
{
    char resolved[RESOLVED_PATH_SIZE];
    resolve_file_case(make_project_path(PATHS_FOLDER), resolved, sizeof resolved);
    return resolved;
}

static void write_path_lines(FILE *file, const Path *p)
{
    int type = (p->type >= 0 && p->type < PATH_TYPE_COUNT) ? p->type : CATMULL;
    int looping = (p->looping_type >= 0 && p->looping_type < PATH_LOOPING_TYPE_COUNT) ? p->looping_type : LOOP_TO_START;
    fprintf(file, "#PATH TYPE = %s\n", path_type_names[type]);
    fprintf(file, "#LOOPING TYPE = %s\n", path_looping_type_names[looping]);
    fprintf(file, p->looped == 1 ? "#LOOPED = TRUE\n" : "#LOOPED = FALSE\n");
    fprintf(file, "#INITIAL X POSITION = %i\n", p->initial_x);
    fprintf(file, "#INITIAL Y POSITION = %i\n", p->initial_y);
    fprintf(file, "#NODE DATA = %i\n", p->node_count);
    for (int i = 0; i < p->node_count; i++) {
        const PathNode &n = p->nodes[i];
        fprintf(file, "\t#NODE NUMBER = %d\n", i);
        fprintf(file, "\t#X POS = %d\n", n.x);
        fprintf(file, "\t#Y POS = %d\n", n.y);
        if (p->type == BEZIER) {
            fprintf(file, "\t#PRE X POS = %d\n", n.pre_handle_x);
            fprintf(file, "\t#PRE Y POS = %d\n", n.pre_handle_y);
            fprintf(file, "\t#AFT X POS = %d\n", n.aft_handle_x);
            fprintf(file, "\t#AFT Y POS = %d\n", n.aft_handle_y);
        }
        fprintf(file, "\t#FLAG = %s\n", n.flag_name);
        fprintf(file, "\t#SPEED = %i\n", n.speed);
        fprintf(file, "\t#SEGMENTS = %i\n", n.segments);
    }
    fprintf(file, "%s\n", END_OF_NODES_KEY);
}

// Files of the folder that differ from file_name only in case: what the
// case-insensitive project folder sees as the same file.
static void remove_other_cases(const std::string &folder, const std::string &file_name)
{
    DIR *dir = opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> others;
    while (struct dirent *entry = readdir(dir))
        if (strcasecmp(entry->d_name, file_name.c_str()) == 0 && file_name != entry->d_name)
            others.push_back(entry->d_name);
    closedir(dir);
    for (const std::string &other : others) remove((folder + "/" + other).c_str());
}

bool write_path_text_file(int path)
{
    if (path < 0 || path >= path_count) return false;
    const Path *p = &paths[path];
    if (strcmp(p->name, UNSET_NAME) == 0) {
        report_unsaved_path(p->name, "it has no name.");
        return false;
    }
    if (!is_plain_file_name(p->name)) {
        report_unsaved_path(p->name, "its name cannot be a file name.");
        return false;
    }
    std::string file_name = p->name;
    for (char &c : file_name) c = (char)tolower((unsigned char)c);
    file_name += ".txt";
    std::string folder = paths_folder();
    std::string target = folder + "/" + file_name;
    std::string temporary = target + ".tmp";

    FILE *file = fopen(temporary.c_str(), "w");
    if (!file) {
        report_unsaved_path(p->name, "its file could not be created.");
        return false;
    }
    write_path_lines(file, p);
    bool written = !ferror(file);
    if (fclose(file) != 0) written = false;
    if (!written || rename(temporary.c_str(), target.c_str()) != 0) {
        remove(temporary.c_str());
        report_unsaved_path(p->name, "its file could not be written.");
        return false;
    }
    remove_other_cases(folder, file_name);
    return true;
}

static bool is_any_path_named(const char *name)
{
    for (int i = 0; i < path_count; i++)
        if (strcasecmp(paths[i].name, name) == 0) return true;
    return false;
}

void save_all_paths()
{
    // Every file is written before an old one is deleted, and a file whose
    // path could not be saved is kept: a failed save loses nothing.
    std::vector<bool> saved(path_count, false);
    for (int i = 0; i < path_count; i++) {
        // Names that differ only in case share one file of the folder.
        bool shared = false;
        for (int j = 0; j < i && !shared; j++) shared = strcasecmp(paths[j].name, paths[i].name) == 0;
        if (shared) report_unsaved_path(paths[i].name, "another path's file has the same name.");
        else saved[i] = write_path_text_file(i);
    }
    for (int i = 0; i < path_count; i++) {
        const Path &p = paths[i];
        if (!saved[i] || strcmp(p.disk_name, UNSET_NAME) == 0 || !is_plain_file_name(p.disk_name)) continue;
        // A disk name that some path now has was just written again.
        if (is_any_path_named(p.disk_name)) continue;
        std::string relative = std::string(PATHS_FOLDER) + "/" + p.disk_name + ".txt";
        remove_file(make_project_path(relative.c_str()));
    }
}
