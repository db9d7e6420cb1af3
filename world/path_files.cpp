#include "world/path_files.h"

#include <cctype>
#include <cerrno>
#include <cstddef>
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
#include "core/text_damage.h"
#include "core/text_helpers.h"
#include "core/unsaved_files.h"
#include "core/word_lists.h"
#include "world/path_baking.h"
#include "world/paths.h"

static const char *PATHS_FOLDER = "paths";
static const char *UNSET_NAME = "UNSET";
static const char *END_OF_NODES_KEY = "#END OF NODE DATA";

static int find_name(const char *const *names, int count, const char *text)
{
    for (int i = 0; i < count; i++)
        if (strcmp(names[i], text) == 0) return i;
    return -1;
}

#define NODE_PART "its node data"
#define NODE_COUNT_VALUES "a count from 0 to 16384"
static_assert(PATH_NODE_LIMIT == 16384, "NODE_COUNT_VALUES names the limit");

// The head's six lines, in their order; each key is spelt here once, for
// the reader and the writer.
#define PATH_TYPE_KEY "#PATH TYPE = "
#define LOOPING_TYPE_KEY "#LOOPING TYPE = "
#define LOOPED_KEY "#LOOPED = "
#define INITIAL_X_KEY "#INITIAL X POSITION = "
#define INITIAL_Y_KEY "#INITIAL Y POSITION = "
#define NODE_COUNT_KEY "#NODE DATA = "

static const RecordPart NODE_RECORDS = {NODE_PART, "node", "#NODE NUMBER = ", NODE_COUNT_KEY};

// What one reading of a path file met, beside the path it fills.
struct PathReading {
    TextSource *source;
    TextDamage damage;
    bool keyed;               // a key of the file was read
    int current;              // the node the node lines set
    bool numbered;            // a '#NODE NUMBER' line was read
    bool first_node_unnamed;  // lines before any number set node 0
    RecordNumbers nodes;      // the nodes that '#NODE NUMBER' lines named
};

// The next line, cut at its line end; false at the end of the text.
static bool next_line(PathReading *reading, char *line, int size)
{
    return read_noted_text_line(reading->source, line, size, &reading->damage);
}

static int read_number(PathReading *reading, const char *line, const char *key, const char *value, long long lowest,
                       long long highest, const char *values)
{
    return read_noted_number(&reading->damage, line, key, value, lowest, highest, values);
}

// Sizes the node array from the file's count (held to PATH_NODE_LIMIT);
// every node starts with the defaults of a new one.
// count_line: the '#NODE DATA' line, the line read last.
static void make_nodes(PathReading *reading, Path *p, int count, const char *count_line)
{
    if (count < 0) count = 0;
    if (count > PATH_NODE_LIMIT) count = PATH_NODE_LIMIT;
    free(p->nodes);
    p->nodes = nullptr;
    p->node_count = 0;
    start_record_numbers(&reading->nodes, count, count, reading->damage, count_line);
    if (count == 0) return;
    p->nodes = (PathNode *)malloc(sizeof(PathNode) * count);
    if (!p->nodes) {
        show_error_message("Out of memory while reading a path file.");
        return;
    }
    for (int i = 0; i < count; i++) reset_path_node(&p->nodes[i], 0, 0);
    p->node_count = count;
}

static void read_node_number(PathReading *reading, Path *p, const char *line, const char *value)
{
    int number = read_record_number(&reading->damage, &reading->nodes, NODE_RECORDS, line, value);
    reading->current = number;
    reading->numbered = true;
    if (number < 0 || number >= p->node_count) return;
    PathNode &n = p->nodes[number];
    n.pre_handle_x = n.pre_handle_y = -PATH_NODE_DEFAULT_HANDLE;
    n.aft_handle_x = n.aft_handle_y = PATH_NODE_DEFAULT_HANDLE;
}

// The node keys with the field each sets and the values it holds.
struct PathNodeKey {
    const char *key;
    size_t offset;
    long long lowest;
    const char *values;
};
// The writer takes them by these places.
enum { NODE_X, NODE_Y, NODE_PRE_X, NODE_PRE_Y, NODE_AFT_X, NODE_AFT_Y, NODE_SEGMENTS, NODE_SPEED };
static const PathNodeKey PATH_NODE_KEYS[] = {
    {"#X POS = ", offsetof(PathNode, x), INT_MIN, INT_VALUES},
    {"#Y POS = ", offsetof(PathNode, y), INT_MIN, INT_VALUES},
    {"#PRE X POS = ", offsetof(PathNode, pre_handle_x), INT_MIN, INT_VALUES},
    {"#PRE Y POS = ", offsetof(PathNode, pre_handle_y), INT_MIN, INT_VALUES},
    {"#AFT X POS = ", offsetof(PathNode, aft_handle_x), INT_MIN, INT_VALUES},
    {"#AFT Y POS = ", offsetof(PathNode, aft_handle_y), INT_MIN, INT_VALUES},
    {"#SEGMENTS = ", offsetof(PathNode, segments), 1, "a number from 1 to 2147483647"},
    {"#SPEED = ", offsetof(PathNode, speed), 0, "a number from 0 to 2147483647"},
};
#define FLAG_KEY "#FLAG = "

// Every key of the line takes effect on the current node; false when the
// line holds none.
static bool read_node_line(PathReading *reading, Path *p, const char *line)
{
    bool keyed = false;
    if (const char *v = find_after(line, NODE_RECORDS.number_key)) {
        keyed = true;
        read_node_number(reading, p, line, v);
    }
    int current = reading->current;
    // A node number outside the array leaves its lines without a node.
    bool has_node = current >= 0 && current < p->node_count;
    for (const PathNodeKey &key : PATH_NODE_KEYS) {
        const char *v = find_after(line, key.key);
        if (!v) continue;
        keyed = true;
        int number = read_number(reading, line, key.key, v, key.lowest, INT_MAX, key.values);
        if (has_node) memcpy((char *)&p->nodes[current] + key.offset, &number, sizeof number);
    }
    if (const char *v = find_after(line, FLAG_KEY)) {
        keyed = true;
        if (has_node) snprintf(p->nodes[current].flag_name, sizeof p->nodes[current].flag_name, "%s", v);
    }
    if (keyed && !reading->numbered) reading->first_node_unnamed = true;
    return keyed;
}

// A head line's value, or nullptr (noted) when the line does not hold its
// key: the head is positional, each line searched for its own key only.
static const char *find_head_value(PathReading *reading, const char *line, int number, const char *key)
{
    if (const char *v = find_after(line, key)) {
        reading->keyed = true;
        return v;
    }
    std::string part = "its head's line " + std::to_string(number) + ", " + quote_text_key(key);
    note_unknown_line(&reading->damage, line, part.c_str());
    return nullptr;
}

static void read_name_value(PathReading *reading, const char *line, const char *key, const char *value,
                            const char *const *names, int count, int *field)
{
    int found = find_name(names, count, value);
    if (found >= 0) {
        *field = found;
        return;
    }
    std::string values = "one of";
    for (int i = 0; i < count; i++) values += std::string(i ? ", " : " ") + names[i];
    note_bad_value(&reading->damage, line, quote_text_key(key).c_str(), show_damaged_value(value).c_str(),
                   values.c_str());
}

// The six head lines; false when the file ends in them or gives no node
// count.
static bool read_path_head(PathReading *reading, Path *p)
{
    char line[PATH_LINE_SIZE];
    if (!next_line(reading, line, sizeof line)) return false;
    if (const char *v = find_head_value(reading, line, 1, PATH_TYPE_KEY))
        read_name_value(reading, line, PATH_TYPE_KEY, v, path_type_names, PATH_TYPE_COUNT, &p->type);
    if (!next_line(reading, line, sizeof line)) return false;
    if (const char *v = find_head_value(reading, line, 2, LOOPING_TYPE_KEY))
        read_name_value(reading, line, LOOPING_TYPE_KEY, v, path_looping_type_names, PATH_LOOPING_TYPE_COUNT,
                        &p->looping_type);
    if (!next_line(reading, line, PATH_LOOPED_LINE_SIZE)) return false;
    if (const char *v = find_head_value(reading, line, 3, LOOPED_KEY)) {
        p->looped = strcmp(v, "TRUE") == 0 ? 1 : 0;
        if (!p->looped && strcmp(v, "FALSE") != 0)
            note_bad_value(&reading->damage, line, quote_text_key(LOOPED_KEY).c_str(), show_damaged_value(v).c_str(),
                           "TRUE or FALSE");
    }
    if (!next_line(reading, line, sizeof line)) return false;
    if (const char *v = find_head_value(reading, line, 4, INITIAL_X_KEY))
        p->initial_x = read_number(reading, line, INITIAL_X_KEY, v, INT_MIN, INT_MAX, INT_VALUES);
    if (!next_line(reading, line, sizeof line)) return false;
    if (const char *v = find_head_value(reading, line, 5, INITIAL_Y_KEY))
        p->initial_y = read_number(reading, line, INITIAL_Y_KEY, v, INT_MIN, INT_MAX, INT_VALUES);
    if (!next_line(reading, line, sizeof line)) return false;
    const char *count = find_head_value(reading, line, 6, NODE_COUNT_KEY);
    if (!count) return false;
    make_nodes(reading, p, read_number(reading, line, NODE_COUNT_KEY, count, 0, PATH_NODE_LIMIT, NODE_COUNT_VALUES),
               line);
    return true;
}

static void read_path_lines(PathReading *reading, Path *p)
{
    char line[PATH_LINE_SIZE];
    bool nodes = read_path_head(reading, p);
    // Without a node count no node is read; the lines up to the end line
    // are still counted, so that a message names what it should.
    while (next_line(reading, line, sizeof line)) {
        if (check_end_line(&reading->damage, line, END_OF_NODES_KEY)) {
            reading->keyed = true;
            break;
        }
        if (nodes && !read_node_line(reading, p, line))
            check_unkeyed_line(&reading->damage, line, NODE_PART, nullptr, nullptr);
    }
    if (!nodes || !has_end_line(reading->damage)) return;
    int found = reading->nodes.numbered_count;
    if (reading->first_node_unnamed && p->node_count > 0 && !reading->nodes.numbered[0]) found++;
    if (found < p->node_count)
        note_missing_records(&reading->damage, reading->nodes, "node", found, p->node_count, "nodes",
                             name_text_key(NODE_COUNT_KEY).c_str());
}

static void name_path_after_file(Path *p, const char *file_name)
{
    char name[PATH_NAME_SIZE];
    snprintf(name, sizeof name, "%s", file_name);
    upper_text_in_place(name);
    if (char *dot = strchr(name, '.')) *dot = '\0';
    snprintf(p->name, sizeof p->name, "%s", name);
    snprintf(p->disk_name, sizeof p->disk_name, "%s", name);
}

// shown_name: the file as a message names it.
static bool read_path_source(TextSource *source, bool opened, const char *file_name, const std::string &shown_name,
                             int path)
{
    if (!opened) return false;
    if (path < 0 || path >= path_count) {
        close_text(source);
        return false;
    }
    PathReading reading = {source, TextDamage(), false, 0, false, false, RecordNumbers()};
    Path *p = &paths[path];
    p->file_damaged = 0;
    read_path_lines(&reading, p);
    close_text(source);
    name_path_after_file(p, file_name);
    if (finish_text_damage(&reading.damage, reading.keyed, "a path's keys ('#PATH TYPE', '#NODE DATA', '#NODE NUMBER')",
                           "a path", END_OF_NODES_KEY)) {
        // Saved, the path would replace its file's whole with what could be
        // read of it.
        p->file_damaged = 1;
        show_text_damage(reading.damage, "Path", shown_name.c_str());
    }
    return true;
}

bool read_path_text_file(const char *file_name, int path)
{
    std::string relative = std::string(PATHS_FOLDER) + "/" + file_name;
    TextSource source;
    bool opened = open_loose_text(&source, make_project_path(relative.c_str()));
    // A missing file is silent; one that is there but cannot be read is not.
    if (!opened && errno != ENOENT) show_unreadable_file(make_project_path(relative.c_str()), errno);
    return read_path_source(&source, opened, file_name, name_project_file_as_on_disk(relative.c_str()), path);
}

bool read_path_from_datafile(const char *file_name, int path)
{
    TextSource source;
    bool opened = open_packed_text(&source, "paths.dat", file_name);
    return read_path_source(&source, opened, file_name, std::string("paths.dat#") + file_name, path);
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

static void write_node_value(FILE *file, const PathNode &node, const PathNodeKey &key)
{
    int value;
    memcpy(&value, (const char *)&node + key.offset, sizeof value);
    fprintf(file, "\t%s%d\n", key.key, value);
}

static void write_path_lines(FILE *file, const Path *p)
{
    int type = (p->type >= 0 && p->type < PATH_TYPE_COUNT) ? p->type : CATMULL;
    int looping = (p->looping_type >= 0 && p->looping_type < PATH_LOOPING_TYPE_COUNT) ? p->looping_type : LOOP_TO_START;
    fprintf(file, PATH_TYPE_KEY "%s\n", path_type_names[type]);
    fprintf(file, LOOPING_TYPE_KEY "%s\n", path_looping_type_names[looping]);
    fprintf(file, LOOPED_KEY "%s\n", p->looped == 1 ? "TRUE" : "FALSE");
    fprintf(file, INITIAL_X_KEY "%i\n", p->initial_x);
    fprintf(file, INITIAL_Y_KEY "%i\n", p->initial_y);
    fprintf(file, NODE_COUNT_KEY "%i\n", p->node_count);
    static const int LINEAR_KEYS[] = {NODE_X, NODE_Y}, BEZIER_KEYS[] = {NODE_PRE_X, NODE_PRE_Y, NODE_AFT_X, NODE_AFT_Y};
    for (int i = 0; i < p->node_count; i++) {
        const PathNode &n = p->nodes[i];
        fprintf(file, "\t%s%d\n", NODE_RECORDS.number_key, i);
        for (int k : LINEAR_KEYS) write_node_value(file, n, PATH_NODE_KEYS[k]);
        if (p->type == BEZIER)
            for (int k : BEZIER_KEYS) write_node_value(file, n, PATH_NODE_KEYS[k]);
        fprintf(file, "\t%s%s\n", FLAG_KEY, n.flag_name);
        write_node_value(file, n, PATH_NODE_KEYS[NODE_SPEED]);
        write_node_value(file, n, PATH_NODE_KEYS[NODE_SEGMENTS]);
    }
    fprintf(file, "%s\n", END_OF_NODES_KEY);
}

// A path file that could not be written, with its cause. One that holds
// the path already, unchanged since it was read, lost nothing.
static void report_unwritten_path(const Path *p, const char *why, const std::string &target, int error)
{
    std::string message = "Could not save path '" + std::string(p->name).substr(0, 100) + "': " + why;
    const char *kind = "Could not save path '%.100s': %s";
    char *lines = nullptr;
    size_t size = 0;
    FILE *memory = open_memstream(&lines, &size);
    if (memory) {
        write_path_lines(memory, p);
        fclose(memory);
        show_unsaved_file_unless_held(message.c_str(), target.c_str(), error, lines, size, kind);
    } else {
        show_unsaved_file(message.c_str(), target.c_str(), error, kind);
    }
    free(lines);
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

    errno = 0;
    FILE *file = create_temporary_file(temporary.c_str());
    if (!file) {
        report_unwritten_path(p, "its file could not be created.", target, errno);
        return false;
    }
    write_path_lines(file, p);
    bool written = !ferror(file);
    int error = written ? 0 : errno;
    if (fclose(file) != 0 && written) {
        error = errno;
        written = false;
    }
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written) {
        remove(temporary.c_str());
        report_unwritten_path(p, "its file could not be written.", target, error);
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

// A path read damaged holds only what could be read of its file: the file
// stays as it is, to be mended by hand. Its box was shown at load.
static void log_damaged_path_kept(const Path &p)
{
    show_error_format_unless_reported(
        true, "Path '%.100s' was not saved: its file was found damaged when it was read, and is left as it is.",
        p.disk_name);
}

// Whether the path's file would be the file of another path read damaged
// (renamed away from it, its name is not its file's).
static bool is_file_of_damaged_path(int path)
{
    for (int i = 0; i < path_count; i++)
        if (i != path && paths[i].file_damaged && strcasecmp(paths[i].disk_name, paths[path].name) == 0) return true;
    return false;
}

void save_all_paths()
{
    // Every file is written before an old one is deleted, and a file whose
    // path could not be saved, or was not saved, is kept: a failed save
    // loses nothing.
    std::vector<bool> saved(path_count, false);
    for (int i = 0; i < path_count; i++) {
        // Names that differ only in case share one file of the folder.
        bool shared = false;
        for (int j = 0; j < i && !shared; j++) shared = strcasecmp(paths[j].name, paths[i].name) == 0;
        if (shared) report_unsaved_path(paths[i].name, "another path's file has the same name.");
        else if (is_file_of_damaged_path(i)) report_unsaved_path(paths[i].name, "its file is a damaged path's, kept.");
        else if (paths[i].file_damaged) log_damaged_path_kept(paths[i]);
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
